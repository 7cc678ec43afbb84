#include "Panel.h"

#include "Primitives.h"
#include "StatusLine.h"
#include "ValueText.h"

#include <cmath>

// The face, back to front: canvas and rails, header, sections, matrix panel, knobs, cells, pad,
// status line, scope. What depends only on the language, the hovered control and the device's
// placement of the canvas is kept in an image and redrawn only when one of those changes (a new
// hovered control redraws only its own box and that of the control hovered before); the
// live parts (program name, value texts, pointers, discs, the pad's cross-hair and point, the
// status line and the trace) are drawn over it on every frame.

namespace dorva
{
    namespace
    {
        juce::Rectangle<float> shifted (layout::Area inner, float x, float y) noexcept
        {
            return inner.toFloat().translated (x, y);
        }
    }

    void Panel::paintText (juce::Graphics& g, const juce::String& text, layout::Area area,
                           const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area.toRectangle(), juce::Justification::centred, true);
    }

    void Panel::paintFrame (juce::Graphics& g, layout::Area area) const
    {
        g.setColour (frameColour);
        g.drawRoundedRectangle (area.toFloat(), layout::frameCorner, layout::frameThickness);
    }

    void Panel::paint (juce::Graphics& g)
    {
        juce::AffineTransform device;

        if (! keepsFixedLayer || ! findDeviceTransform (g, device))
        {
            paintFromScratch (g);
            return;
        }

        const Language language = reactor.language();
        updateFixedLayer (device, language);

        {
            // The layer's pixels are the device's pixels: it is copied without resampling.
            const juce::Graphics::ScopedSaveState saved (g);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (fixedLayer.image, device.inverted());
        }

        paintLayers (g, language, Layers::live);
    }

    void Panel::paintFromScratch (juce::Graphics& g)
    {
        paintLayers (g, reactor.language(), Layers::all);
    }

    // The transform from canvas units to the pixels of the top-level component's device: the
    // component transforms and positions up to the top level, then the device's own scale, which
    // is what the context's scale adds to theirs.
    bool Panel::findDeviceTransform (juce::Graphics& g, juce::AffineTransform& device) const
    {
        auto& context = g.getInternalContext();

        if (context.isVectorDevice())
            return false;

        juce::AffineTransform chain;

        for (const juce::Component* c = this; c->getParentComponent() != nullptr; c = c->getParentComponent())
        {
            const auto position = juce::AffineTransform::translation (static_cast<float> (c->getX()), static_cast<float> (c->getY()));
            chain = chain.followedBy (c->isTransformed() ? position.followedBy (c->getTransform()) : position);
        }

        if (getParentComponent() == nullptr && isTransformed())
            chain = getTransform();

        const float contextScale = context.getPhysicalPixelScaleFactor();
        const float chainScale = std::sqrt (std::abs (chain.getDeterminant()));

        if (! (contextScale > 0.0f) || ! (chainScale > 0.0f))
            return false;

        device = juce::exactlyEqual (contextScale, chainScale) ? chain : chain.scaled (contextScale / chainScale);

        auto corner = juce::Point<float> (static_cast<float> (layout::canvasWidth), static_cast<float> (layout::canvasHeight));
        device.transformPoint (corner.x, corner.y);
        return corner.x >= 1.0f && corner.y >= 1.0f
            && corner.x <= static_cast<float> (largestLayerSide) && corner.y <= static_cast<float> (largestLayerSide);
    }

    void Panel::updateFixedLayer (const juce::AffineTransform& device, Language language)
    {
        const bool sameFace = fixedLayer.valid && fixedLayer.device == device && fixedLayer.language == language;

        if (sameFace && fixedLayer.hoverTarget == hoverTarget)
            return;

        if (sameFace)
        {
            // Only the control that lost the highlight and the one that took it are drawn again.
            juce::Graphics g (fixedLayer.image);
            redrawFixedControl (g, device, language, fixedLayer.hoverTarget);
            redrawFixedControl (g, device, language, hoverTarget);
            fixedLayer.hoverTarget = hoverTarget;
            return;
        }

        auto corner = juce::Point<float> (static_cast<float> (layout::canvasWidth), static_cast<float> (layout::canvasHeight));
        device.transformPoint (corner.x, corner.y);
        const int width = static_cast<int> (std::ceil (corner.x)), height = static_cast<int> (std::ceil (corner.y));

        // Opaque: the canvas fill covers it first, so it is kept without alpha and copied fast.
        if (fixedLayer.image.getWidth() != width || fixedLayer.image.getHeight() != height)
            fixedLayer.image = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());

        {
            juce::Graphics g (fixedLayer.image);
            g.addTransform (device);
            paintLayers (g, language, Layers::fixed);
        }

        fixedLayer.device = device;
        fixedLayer.language = language;
        fixedLayer.hoverTarget = hoverTarget;
        fixedLayer.valid = true;
    }

    // Everything fixed drawn again within the rows of device pixels that hold a knob's or cell's
    // box, where the highlight of that control lies. The rows are taken whole: the renderer steps
    // gradients along each row from where a shape starts, so a clip that cut a row would shift
    // their rounding, while whole rows come out as a pass over the whole face draws them.
    void Panel::redrawFixedControl (juce::Graphics& g, const juce::AffineTransform& device, Language language, int target)
    {
        if (target < 0 || target >= parameterCount)
            return;

        const layout::Area box = target < knobCount ? layout::knobArea (target) : layout::cellArea (target);
        const auto pixels = box.toFloat().transformedBy (device).getSmallestIntegerContainer();
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, pixels.getY(), fixedLayer.image.getWidth(), pixels.getHeight());
        g.addTransform (device);
        paintLayers (g, language, Layers::fixed);
    }

    // The order of painting. Live parts never lie under a fixed part drawn after them, so the
    // fixed layer followed by the live parts gives the same picture as one pass over all.
    void Panel::paintLayers (juce::Graphics& g, Language language, Layers layers)
    {
        const FaceTexts& texts = faceTexts[static_cast<std::size_t> (textIndex (language))];
        const bool fixed = layers != Layers::live, live = layers != Layers::fixed;

        if (fixed)
        {
            drawBackground (g, layout::canvasWidth, layout::canvasHeight);
            paintLogo (g);
            drawTitlePlate (g, layout::productTitle.toFloat(), commonTexts.productTitle);
            paintLanguageSwitch (g, language);
            paintText (g, commonTexts.makerLine, layout::makerLine, fonts.maker, softTextColour);
        }

        paintProgramDisplay (g, layers);

        if (fixed)
        {
            paintButtons (g, texts);
            paintSections (g, texts);
            paintMatrixPanel (g, texts);
        }

        const Patch values = reactor.currentPatch();

        for (int i = 0; i < parameterCount; ++i)
        {
            if (i < knobCount)
                paintKnob (g, i, values[i], texts, layers);
            else
                paintCell (g, i, values[i], layers);
        }

        paintPad (g, values[knob::x], values[knob::y], layers);

        if (fixed)
            paintText (g, commonTexts.padLabel, layout::padLabel, fonts.large, softAccentColour);

        if (live)
            paintText (g, statusText (hoverTarget, values, texts), layout::statusLine, fonts.line, brightTextColour);

        paintScope (g, layers);

        if (fixed)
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
                g.addTransform (juce::AffineTransform::rotation (layout::logoTurn, layout::logoPivotX, layout::logoPivotY));
            }
        }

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

    void Panel::paintProgramDisplay (juce::Graphics& g, Layers layers) const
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
            const int program = juce::jlimit (0, ProgramBank::programCount - 1, static_cast<int> (reactor.currentProgram.load()));
            paintText (g, programNames[static_cast<std::size_t> (program)], layout::programName, fonts.program, brightTextColour);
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
            const float x = static_cast<float> (box.x), y = static_cast<float> (box.y);

            drawPlate (g, box.toFloat(), juce::Colour (palette::section), layout::plateCorner);
            drawScrew (g, x + layout::leftScrewX, y + layout::screwY, layout::leftScrewSlot);
            drawScrew (g, x + layout::rightScrewX, y + layout::screwY, layout::rightScrewSlot);

            const layout::Area title { box.x + layout::sectionTitle.x, box.y + layout::sectionTitle.y,
                                       layout::sectionTitle.width, layout::sectionTitle.height };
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

        for (int i = 0; i < matrixSide; ++i)
        {
            paintText (g, texts.destinationLabels[static_cast<std::size_t> (i)], layout::columnLabel (i), fonts.small, softTextColour);
            paintText (g, texts.sourceLabels[static_cast<std::size_t> (i)], layout::rowLabel (i), fonts.line, softTextColour);
        }
    }

    void Panel::paintKnob (juce::Graphics& g, int k, float value, const FaceTexts& texts, Layers layers) const
    {
        if (layers != Layers::live)
            paintText (g, texts.parameterNames[static_cast<std::size_t> (k)], layout::knobLabel (k), fonts.small, brightTextColour);

        if (layers != Layers::fixed)
            paintText (g, formatValue (k, value), layout::knobValueText (k), fonts.small, softTextColour);

        const auto parts = layers == Layers::all ? KnobParts::all : layers == Layers::fixed ? KnobParts::body : KnobParts::pointer;
        const layout::Point centre = layout::knobCentre (k);
        drawKnob (g, centre.x, centre.y, layout::knobRadius, layout::knobAngleSpan * value + layout::knobStartAngle,
                  layout::knobStartAngle, layout::knobEndAngle, k == hoverTarget ? accentColour : softAccentColour, parts);
    }

    void Panel::paintCell (juce::Graphics& g, int i, float value, Layers layers) const
    {
        const layout::Area cell = layout::cellArea (i);
        const float cx = static_cast<float> (cell.x), cy = static_cast<float> (cell.y);

        if (layers != Layers::live)
            paintSocket (g, i, cx, cy);

        if (layers == Layers::fixed || ! (value > 0.0f || value < 0.0f))
            return;

        const float r = layout::discSmallestRadius + layout::discRadiusPerDepth * std::abs (value);
        const juce::Colour base = value > 0.0f ? accentColour : juce::Colour (palette::negative);
        const float mx = cx + layout::discCentre, my = cy + layout::discCentre;

        g.setGradientFill (juce::ColourGradient (base.brighter (0.6f), mx, my, base.darker (0.48f), mx + r, my, true));
        g.fillEllipse (mx - r, my - r, 2.0f * r, 2.0f * r);
        paintText (g, value > 0.0f ? commonTexts.plus : commonTexts.minus, cell, fonts.title, backgroundColour);
    }

    void Panel::paintSocket (juce::Graphics& g, int i, float cx, float cy) const
    {
        drawPlate (g, shifted (layout::cellWell, cx, cy), juce::Colour (palette::cellWell), layout::wellCorner);

        g.setColour (i == hoverTarget ? brightTextColour : juce::Colour (palette::socket));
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

            for (int k = 1; k < layout::padColumns; ++k)
                g.drawVerticalLine (pad.x + pad.width * k / layout::padColumns, static_cast<float> (layout::padGridTop),
                                    static_cast<float> (layout::padGridBottom));

            for (int k = 1; k < layout::padRows; ++k)
                g.drawHorizontalLine (pad.y + pad.height * k / layout::padRows, static_cast<float> (layout::padGridLeft),
                                      static_cast<float> (layout::padGridRight));
        }

        if (layers == Layers::fixed)
            return;

        const int px = juce::roundToInt (static_cast<float> (pad.width) * x);
        const int py = juce::roundToInt (static_cast<float> (pad.height) * y);
        const int pointX = pad.x + px, pointY = pad.bottom() - py;

        g.setColour (softAccentColour.withAlpha (palette::crossHairAlpha));
        g.drawVerticalLine (pointX, static_cast<float> (pad.y), static_cast<float> (pad.bottom()));
        g.drawHorizontalLine (pointY, static_cast<float> (pad.x), static_cast<float> (pad.right()));

        const float half = layout::padPointDiameter / 2.0f;
        g.setColour (accentColour);
        g.fillEllipse (static_cast<float> (pointX) - half, static_cast<float> (pointY) - half,
                       layout::padPointDiameter, layout::padPointDiameter);
    }

    void Panel::paintScope (juce::Graphics& g, Layers layers) const
    {
        if (layers != Layers::live)
        {
            drawPlate (g, layout::scope.toFloat(), backgroundColour, layout::plateCorner);
            paintFrame (g, layout::scope);
        }

        if (layers == Layers::fixed)
            return;

        std::array<float, Reactor::scopeRingSize> samples;
        reactor.readScope (samples);

        juce::Path trace;
        trace.preallocateSpace (3 * Reactor::scopeRingSize);

        for (int j = 0; j < Reactor::scopeRingSize; ++j)
        {
            const juce::Point<float> p (layout::scopeTraceLeft + static_cast<float> (j),
                                        layout::scopeCentreY - layout::scopeAmplitude * samples[static_cast<std::size_t> (j)]);
            if (j == 0)
                trace.startNewSubPath (p);
            else
                trace.lineTo (p);
        }

        g.setColour (accentColour);
        g.strokePath (trace, juce::PathStrokeType (layout::scopeThickness));
    }
}
