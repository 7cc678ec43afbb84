#include "Panel.h"

#include "Primitives.h"
#include "StatusLine.h"
#include "ValueText.h"

#include <cmath>

// The face, back to front: canvas and rails, header, sections, matrix panel, knobs, cells, pad,
// status line, scope. A pass draws only the pieces that meet the context's clip, so a pass over a
// few boxes costs what those boxes hold.

namespace dorva
{
    namespace
    {
        constexpr float changedMarkSize = 7.0f; // canvas units across the dot
        constexpr float changedMarkGap = 7.0f;  // between the name and the dot
        constexpr int typingLines = 2;          // the typing line's text in the name strip
        constexpr float typingSqueeze = 0.85f;  // the narrowest its letters are drawn

        // Takes an area measured from a cell's top left corner and moves it to that cell's place
        // on the canvas, so one set of socket shapes serves each cell.
        juce::Rectangle<float> shifted (layout::Area inner, float x, float y) noexcept
        {
            return inner.toFloat().translated (x, y);
        }
    }

    // Text is centred both ways and ends in an ellipsis when it is too wide. The colour and font
    // stay set on the context afterwards, so a caller that goes on to draw shapes must set its own
    // colour again.
    void Panel::paintText (juce::Graphics& g, const juce::String& text, layout::Area area,
                           const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area.toRectangle(), juce::Justification::centred, true);
    }

    // The stroke is centred on the area's edge, so half of frameThickness falls outside it. A
    // frame thicker than two units would outgrow the one unit margin used in the clip tests.
    void Panel::paintFrame (juce::Graphics& g, layout::Area area) const
    {
        g.setColour (frameColour);
        g.drawRoundedRectangle (area.toFloat(), layout::frameCorner, layout::frameThickness);
    }

    // The order of painting. Live pieces never lie under a fixed piece drawn after them, so the
    // fixed layer followed by the live pieces gives the same picture as one pass over all.
    void Panel::paintLayers (juce::Graphics& g, const Face& face, Layers layers) const
    {
        const FaceTexts& texts = faceTexts[static_cast<std::size_t> (textIndex (face.language))];
        const bool fixed = layers != Layers::live, live = layers != Layers::fixed;

        // A piece is drawn when its box, with the half unit a frame reaches beyond it, meets the clip.
        const auto meets = [&g] (layout::Area area) { return g.clipRegionIntersects (area.toRectangle().expanded (1)); };

        if (fixed)
        {
            drawBackground (g, layout::canvasWidth, layout::canvasHeight);

            if (meets (layout::logoBox))
                paintLogo (g);
            if (meets (layout::productTitle))
                drawTitlePlate (g, layout::productTitle.toFloat(), commonTexts.productTitle);
            if (meets (layout::languageSwitch))
                paintLanguageSwitch (g, face.language);
            if (meets (layout::makerLine))
                paintText (g, commonTexts.makerLine, layout::makerLine, fonts.maker, softTextColour);
        }

        if (meets (layout::programDisplay))
            paintProgramDisplay (g, face, layers);

        if (fixed)
        {
            if (meets (layout::mutateButton) || meets (layout::resetButton))
                paintButtons (g, texts);

            paintSections (g, texts);

            if (meets (layout::matrixPanel))
                paintMatrixPanel (g, texts);
        }

        for (int i = 0; i < parameterCount; ++i)
        {
            if (i < knobCount)
            {
                if (meets (layout::knobArea (i)))
                    paintKnob (g, i, face.values[i], face.hoverTarget, texts, layers);
            }
            else if (meets (layout::cellArea (i)))
            {
                paintCell (g, i, face.values[i], face.hoverTarget, layers);
            }
        }

        if (meets (layout::padReach))
            paintPad (g, face.padX, face.padY, layers);

        if (fixed && meets (layout::padLabel))
            paintText (g, commonTexts.padLabel, layout::padLabel, fonts.large, softAccentColour);

        if (live && meets (layout::statusLine))
        {
            Patch shownValues {};
            if (isParameterIndex (face.statusTarget))
                shownValues[face.statusTarget] = face.statusValue;
            paintText (g, face.note.isNotEmpty() ? face.note : statusText (face.statusTarget, shownValues, texts),
                       layout::statusLine, fonts.line, brightTextColour);
        }

        if (g.clipRegionIntersects (live ? face.traceBox.getUnion (layout::scope.toRectangle()).expanded (1)
                                         : layout::scope.toRectangle().expanded (1)))
            paintScope (g, face.scope, layers);

        if (fixed && meets (layout::footer))
            paintText (g, commonTexts.footer, layout::footer, fonts.line, softTextColour);
    }

    // Three ellipses a third of a turn apart, in a saved state so that the rotations leave
    // nothing behind in the rest of the frame.
    void Panel::paintLogo (juce::Graphics& g) const
    {
        {
            const juce::Graphics::ScopedSaveState saved (g);

            for (int turn = 0; turn < layout::logoTurns; ++turn)
            {
                g.setColour (accentColour);
                g.drawEllipse (layout::logoEllipse.toFloat(), layout::logoThickness);
                // Transforms add up on the context, so turn 0 is drawn unrotated, turn 1 at
                // logoTurn and turn 2 at twice that. The rotation added after the last ellipse
                // affects nothing, as the saved state drops it.
                g.addTransform (juce::AffineTransform::rotation (layout::logoTurn, layout::logoPivotX, layout::logoPivotY));
            }
        }

        // Leaving the block also restored the earlier colour, so it has to be set again for the
        // dot.
        g.setColour (accentColour);
        g.fillEllipse (layout::logoDot.toFloat());
    }

    void Panel::paintLanguageSwitch (juce::Graphics& g, Language language) const
    {
        drawPlate (g, languageSwitchArea.toFloat(), frameColour, layout::plateCorner);
        paintFrame (g, layout::languageSwitch);

        for (int i = 0; i < languageCount; ++i)
        {
            const layout::Area button = layout::languageButton (i);
            // The position in the row is the text index of the language, so button i must stand
            // for the language whose texts are at index i. The lit plate is part of the fixed
            // layer.
            const bool lit = i == textIndex (language);

            if (lit)
            {
                drawPlate (g, button.toFloat(), accentColour, layout::plateCorner);
                paintFrame (g, button);
            }

            paintText (g, commonTexts.languageButtons[static_cast<std::size_t> (i)], button, fonts.line,
                       lit ? backgroundColour : brightTextColour);
        }
    }

    void Panel::paintProgramDisplay (juce::Graphics& g, const Face& face, Layers layers) const
    {
        const bool fixed = layers != Layers::live;

        if (fixed)
        {
            drawPlate (g, layout::programDisplay.toFloat(), juce::Colour (palette::display), layout::plateCorner);
            paintFrame (g, layout::programDisplay);
            paintText (g, commonTexts.previous, layout::previousArrow, fonts.arrow, accentColour);
        }

        if (layers != Layers::fixed)
        {
            if (face.typing.isNotEmpty())
            {
                // A long question takes a second line rather than losing its end.
                g.setColour (brightTextColour);
                g.setFont (fonts.line);
                g.drawFittedText (face.typing, layout::programName.toRectangle(), juce::Justification::centred, typingLines, typingSqueeze);
            }
            else
            {
                const juce::String& name = face.presetName.isNotEmpty() ? face.presetName
                                                                         : programNames[static_cast<std::size_t> (face.program)];
                paintText (g, name, layout::programName, fonts.program, brightTextColour);

                // The changed-sound mark: an accent dot after the name.
                if (face.changed)
                {
                    const float width = juce::GlyphArrangement::getStringWidth (fonts.program, name);
                    const auto box = layout::programName.toFloat();
                    const float x = juce::jmin (box.getCentreX() + width * 0.5f + changedMarkGap, box.getRight() - changedMarkSize);
                    g.setColour (accentColour);
                    g.fillEllipse (x, box.getCentreY() - changedMarkSize * 0.5f, changedMarkSize, changedMarkSize);
                }
            }
        }

        if (fixed)
        {
            g.setColour (accentColour);
            juce::Path marker;
            marker.addTriangle (layout::menuMarker[0].x, layout::menuMarker[0].y, layout::menuMarker[1].x,
                                layout::menuMarker[1].y, layout::menuMarker[2].x, layout::menuMarker[2].y);
            g.fillPath (marker);
            paintText (g, commonTexts.next, layout::nextArrow, fonts.arrow, accentColour);
        }
    }

    // Both buttons are drawn when either one meets the clip; the context trims the other.
    void Panel::paintButtons (juce::Graphics& g, const FaceTexts& texts) const
    {
        drawPlate (g, layout::mutateButton.toFloat(), frameColour, layout::plateCorner);
        paintFrame (g, layout::mutateButton);
        paintText (g, texts.mutate, layout::mutateButton, fonts.large, softTextColour);

        drawPlate (g, layout::resetButton.toFloat(), frameColour, layout::plateCorner);
        paintFrame (g, layout::resetButton);
        paintText (g, texts.reset, layout::resetButton, fonts.title, brightTextColour);
    }

    void Panel::paintSections (juce::Graphics& g, const FaceTexts& texts) const
    {
        for (int p = 0; p < layout::sectionCount; ++p)
        {
            const layout::Area box = layout::sectionArea (p);

            if (! g.clipRegionIntersects (box.toRectangle().expanded (1)))
                continue;

            const float x = static_cast<float> (box.x), y = static_cast<float> (box.y);

            drawPlate (g, box.toFloat(), juce::Colour (palette::section), layout::plateCorner);
            drawScrew (g, x + layout::leftScrewX, y + layout::screwY, layout::leftScrewSlot);
            drawScrew (g, x + layout::rightScrewX, y + layout::screwY, layout::rightScrewSlot);

            // The layout gives one title box measured from a section's corner, and adding the
            // section's position puts it on the canvas.
            const layout::Area title { box.x + layout::sectionTitle.x, box.y + layout::sectionTitle.y,
                                       layout::sectionTitle.width, layout::sectionTitle.height };
            // Colours alternate along the sections: 0 and 2 take the accent, 1 and 3 the softer
            // one.
            paintText (g, texts.sectionTitles[static_cast<std::size_t> (p)], title, fonts.title,
                       p % 2 == 0 ? accentColour : softAccentColour);

            g.setColour (frameColour);
            g.drawHorizontalLine (box.y + layout::separatorY, x + static_cast<float> (layout::separatorLeft),
                                  x + static_cast<float> (layout::separatorRight));
        }
    }

    void Panel::paintMatrixPanel (juce::Graphics& g, const FaceTexts& texts) const
    {
        drawPlate (g, layout::matrixPanel.toFloat(), juce::Colour (palette::section), layout::plateCorner);
        paintFrame (g, layout::matrixPanel);

        paintText (g, texts.matrixTitle, layout::matrixTitle, fonts.large, brightTextColour);
        paintText (g, texts.positiveLegend, layout::positiveLegend, fonts.small, accentColour);
        paintText (g, texts.negativeLegend, layout::negativeLegend, fonts.small, softAccentColour);

        // The matrix is square, so one index labels both a column, which is a destination, and a
        // row, which is a source. The cells themselves are drawn later by the parameter loop in
        // paintLayers.
        for (int i = 0; i < matrixSide; ++i)
        {
            paintText (g, texts.destinationLabels[static_cast<std::size_t> (i)], layout::columnLabel (i), fonts.small, softTextColour);
            paintText (g, texts.sourceLabels[static_cast<std::size_t> (i)], layout::rowLabel (i), fonts.line, softTextColour);
        }
    }

    void Panel::paintKnob (juce::Graphics& g, int k, float value, int hovered, const FaceTexts& texts, Layers layers) const
    {
        if (layers != Layers::live)
            paintText (g, texts.parameterNames[static_cast<std::size_t> (k)], layout::knobLabel (k), fonts.small, brightTextColour);

        if (layers != Layers::fixed)
            paintText (g, formatValue (k, value), layout::knobValueText (k), fonts.small, softTextColour);

        // The body belongs to the fixed layer and the pointer to the live one. The highlight
        // colour reaches the body too, so when the hovered control changes, updatePicture redraws
        // the knob's box in the fixed layer and marks the piece stale.
        const auto parts = layers == Layers::all ? KnobParts::all : layers == Layers::fixed ? KnobParts::body : KnobParts::pointer;
        const layout::Point centre = layout::knobCentre (k);
        // The value is mapped linearly to an angle: 0 points to knobStartAngle, and 0.5 lies half
        // of knobAngleSpan further on.
        drawKnob (g, centre.x, centre.y, layout::knobRadius, layout::knobAngleSpan * value + layout::knobStartAngle,
                  layout::knobStartAngle, layout::knobEndAngle, k == hovered ? accentColour : softAccentColour, parts);
    }

    void Panel::paintCell (juce::Graphics& g, int i, float value, int hovered, Layers layers) const
    {
        const layout::Area cell = layout::cellArea (i);
        const float cx = static_cast<float> (cell.x), cy = static_cast<float> (cell.y);

        if (layers != Layers::live)
            paintSocket (g, i, hovered, cx, cy);

        // Written as a negation so that NaN counts as no connection along with zero and negative
        // zero: the socket is left without a disc.
        if (layers == Layers::fixed || ! (value > 0.0f || value < 0.0f))
            return;

        // The size shows the depth and the colour shows the sign. Values of 0.5 and -0.5 both get
        // discSmallestRadius plus half of discRadiusPerDepth, but differ in colour and in the sign
        // written on them.
        const float r = layout::discSmallestRadius + layout::discRadiusPerDepth * std::abs (value);
        const juce::Colour base = value > 0.0f ? accentColour : juce::Colour (palette::negative);
        const float mx = cx + layout::discCentre, my = cy + layout::discCentre;

        // A radial gradient whose second point lies r from the centre, so the darkest shade falls
        // exactly on the disc's rim at any size.
        g.setGradientFill (juce::ColourGradient (base.brighter (0.6f), mx, my, base.darker (0.48f), mx + r, my, true));
        g.fillEllipse (mx - r, my - r, 2.0f * r, 2.0f * r);
        paintText (g, value > 0.0f ? commonTexts.plus : commonTexts.minus, cell, fonts.title, backgroundColour);
    }

    void Panel::paintSocket (juce::Graphics& g, int i, int hovered, float cx, float cy) const
    {
        // Well, ring, hole and inner ring are stacked from the back, each covering part of what
        // came before, so their order matters. Only the ring changes when the cell is hovered.
        drawPlate (g, shifted (layout::cellWell, cx, cy), juce::Colour (palette::cellWell), layout::wellCorner);

        g.setColour (i == hovered ? brightTextColour : juce::Colour (palette::socket));
        g.fillEllipse (shifted (layout::socketRing, cx, cy));
        g.setColour (juce::Colour (palette::socketHole));
        g.fillEllipse (shifted (layout::socketHole, cx, cy));
        g.setColour (frameColour);
        g.drawEllipse (shifted (layout::socketInnerRing, cx, cy), layout::socketInnerRingThickness);
    }

    void Panel::paintPad (juce::Graphics& g, float x, float y, Layers layers) const
    {
        const layout::Area pad = layout::padArea;

        if (layers != Layers::live)
        {
            drawPlate (g, pad.toFloat(), backgroundColour, layout::plateCorner);
            paintFrame (g, pad);

            g.setColour (frameColour);

            // Counting from 1 leaves out the pad's edges, where the frame already is. Multiplying
            // before the integer division keeps the spacing even: a width of 200 in 3 columns
            // gives 66 and 133, where dividing first would give 66 and 132.
            for (int k = 1; k < layout::padColumns; ++k)
                g.drawVerticalLine (pad.x + pad.width * k / layout::padColumns, static_cast<float> (layout::padGridTop),
                                    static_cast<float> (layout::padGridBottom));

            for (int k = 1; k < layout::padRows; ++k)
                g.drawHorizontalLine (pad.y + pad.height * k / layout::padRows, static_cast<float> (layout::padGridLeft),
                                      static_cast<float> (layout::padGridRight));
        }

        if (layers == Layers::fixed)
            return;

        // Expects x and y from 0 to 1. Rounding to whole units gives the line calls their integer
        // positions, and the disc uses the same rounded point so that it stays centred on the
        // cross hair.
        const int px = juce::roundToInt (static_cast<float> (pad.width) * x);
        const int py = juce::roundToInt (static_cast<float> (pad.height) * y);
        // Canvas y grows downwards while the pad's y grows upwards, so the offset is taken from
        // the bottom: y = 0 lies on the lower edge and y = 1 on the upper.
        const int pointX = pad.x + px, pointY = pad.bottom() - py;

        g.setColour (softAccentColour.withAlpha (palette::crossHairAlpha));
        g.drawVerticalLine (pointX, static_cast<float> (pad.y), static_cast<float> (pad.bottom()));
        g.drawHorizontalLine (pointY, static_cast<float> (pad.x), static_cast<float> (pad.right()));

        // The cross hair ends at the pad's edges, but the disc may reach half its diameter beyond
        // them.
        const float half = layout::padPointDiameter / 2.0f;
        g.setColour (accentColour);
        g.fillEllipse (static_cast<float> (pointX) - half, static_cast<float> (pointY) - half,
                       layout::padPointDiameter, layout::padPointDiameter);
    }

    void Panel::paintScope (juce::Graphics& g, const std::array<float, Reactor::scopeRingSize>& samples, Layers layers) const
    {
        if (layers != Layers::live)
        {
            drawPlate (g, layout::scope.toFloat(), backgroundColour, layout::plateCorner);
            paintFrame (g, layout::scope);
        }

        if (layers == Layers::fixed)
            return;

        juce::Path trace;
        // JUCE stores a marker and two coordinates for each point of such a path, hence three
        // floats a sample, reserved at once instead of growing during the loop.
        trace.preallocateSpace (3 * Reactor::scopeRingSize);

        for (int j = 0; j < Reactor::scopeRingSize; ++j)
        {
            // Each sample takes one unit of width and positive values go up: a sample of 0.5 at j
            // = 10 lies at scopeTraceLeft + 10, half of scopeAmplitude above the centre.
            // traceBoxOf repeats this mapping to find the trace's box, so the two must change
            // together.
            const juce::Point<float> p (layout::scopeTraceLeft + static_cast<float> (j),
                                        layout::scopeCentreY - layout::scopeAmplitude * samples[static_cast<std::size_t> (j)]);
            // The first point has to open the subpath, because a JUCE path that begins with lineTo
            // starts from the origin and would draw a stray line from the canvas corner.
            if (j == 0)
                trace.startNewSubPath (p);
            else
                trace.lineTo (p);
        }

        g.setColour (accentColour);
        // The stroke spreads to both sides of the path. traceBoxOf allows for that with
        // scopeReach, which must keep covering scopeThickness or old edges of the trace would stay
        // in the picture.
        g.strokePath (trace, juce::PathStrokeType (layout::scopeThickness));
    }
}
