/*
 * Paints the face's plates, screws, discs and knobs straight into a juce::Graphics, with colours
 * from palette and rail measures from layout. The larger objects are stacked from the smaller:
 * drawTitlePlate and drawBackground start with drawPlate, and drawKnobBody lays drawShadedDisc
 * over a shadow. Later shapes cover earlier ones, so the order of the calls is the layering.
 * Positions come from small geometry functions that draw nothing.
 */
#include "Primitives.h"

#include "Layout.h"
#include "Palette.h"

#include <cmath>

namespace dorva
{
    namespace
    {
        // Plates: the light falls from the top left.
        constexpr float plateBrighter = 0.11f;
        constexpr float plateDarker = 0.24f;
        constexpr double plateBaseAt = 0.46;

        constexpr float screwRadius = 4.0f;
        constexpr float screwSlotHalf = 3.0f;
        constexpr float screwSlotThickness = 1.2f;

        constexpr float titleCorner = 4.0f;
        constexpr float titleTextHeight = 0.79f; // of the plate's height
        constexpr float titleTextScale = 0.84f;
        constexpr float titleTextInsetX = 14.0f;
        constexpr float titleTextInsetY = 1.0f;
        // From the plate's end to the screw's centre. With a radius of 4 the screw covers 4 to 12
        // from the end, which leaves 2 before the text area at 14.
        constexpr float titleScrewInset = 8.0f;
        constexpr float titleScrewSlot[2] { -0.6f, 0.7f };

        // 21 ticks make 20 equal steps. With major ticks at 0, 5, 10, 15 and 20, both ends of the
        // scale are major; that holds while tickCount - 1 is a multiple of majorTickEvery.
        constexpr int tickCount = 21;
        constexpr int majorTickEvery = 5;
        constexpr float majorTickThickness = 1.55f;
        constexpr float minorTickThickness = 0.85f;
        constexpr int gripPoints = 80;
        constexpr float gripLobes = 10.0f;
        constexpr float gripOutlineThickness = 0.9f;
        constexpr float fullTurn = 6.2831855f;

        // The point at angle a (clockwise from twelve o'clock) and distance r from (cx, cy).
        juce::Point<float> onDial (float cx, float cy, float r, float a) noexcept
        {
            // Screen y grows downwards, hence the minus: angle 0 gives (cx, cy - r) and a quarter
            // turn gives (cx + r, cy).
            return { cx + r * std::sin (a), cy - r * std::cos (a) };
        }

        // Steps 1 to 5 of a knob: the scale, the shadow, the two discs, the grip and the cap.
        void drawKnobBody (juce::Graphics& g, float cx, float cy, float radius, const KnobGeometry& k,
                           float startAngle, float endAngle, juce::Colour tickColour)
        {
            g.setColour (tickColour);

            for (int e = 0; e < tickCount; ++e)
            {
                // Dividing by tickCount - 1 puts tick 20 on endAngle; dividing by tickCount would
                // stop the scale one step short.
                const float a = startAngle + static_cast<float> (e) * (endAngle - startAngle) / static_cast<float> (tickCount - 1);
                const bool major = e % majorTickEvery == 0;
                g.drawLine (juce::Line<float> (onDial (cx, cy, k.tickStart, a), onDial (cx, cy, major ? radius : k.minorTickEnd, a)),
                            major ? majorTickThickness : minorTickThickness);
            }

            const float b = k.body;
            g.setColour (juce::Colour (palette::knobShadow));
            // As large as the outer disc but shifted by 1 right and 3 down, so that disc leaves a
            // crescent of it showing at the lower right.
            g.fillEllipse (cx - b + 1.0f, cy - b + 3.0f, 2.0f * b, 2.0f * b);

            drawShadedDisc (g, cx, cy, b, juce::Colour (palette::knobOuterLight), juce::Colour (palette::knobOuterDark));
            drawShadedDisc (g, cx, cy, 0.93f * b, juce::Colour (palette::knobInnerLight), juce::Colour (palette::knobInnerDark));

            juce::Path grip;
            // A juce::Path stores a marker and two coordinates for each point, and one marker for
            // the close: 3 * 80 + 1 = 241 values.
            grip.preallocateSpace (3 * gripPoints + 1);

            for (int i = 0; i < gripPoints; ++i)
            {
                const float t = static_cast<float> (i) * fullTurn / static_cast<float> (gripPoints);
                // The radius runs between 0.775 and 0.865 of b. At i = 0 the cosine is 1, a lobe's
                // tip at twelve o'clock; at i = 4, t is a twentieth of a turn and the cosine is
                // -1, the dip beside it.
                const float w = (0.82f + 0.045f * std::cos (gripLobes * t)) * b;
                const juce::Point<float> p (cx + w * std::sin (t), cy - w * std::cos (t));

                if (i == 0)
                    grip.startNewSubPath (p);
                else
                    grip.lineTo (p);
            }

            grip.closeSubPath();
            g.setColour (juce::Colour (palette::gripFill));
            g.fillPath (grip);
            g.setColour (juce::Colour (palette::gripOutline));
            g.strokePath (grip, juce::PathStrokeType (gripOutlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

            // The cap reaches 0.69 of b, inside the grip's smallest 0.775, so the lobed edge stays
            // visible around it.
            drawShadedDisc (g, cx, cy, k.cap, juce::Colour (palette::capLight), juce::Colour (palette::capDark));
        }
    }

    KnobGeometry knobGeometry (float radius) noexcept
    {
        // The scale is measured from the radius, the rest from body. Radius 40 gives body 31.6 and
        // pointer thickness about 3.48; the limits hold the thickness at 1.3 below a radius of
        // about 15 and at 3.5 above about 40.3. The values must stay in the order of
        // KnobGeometry's fields.
        const float body = 0.79f * radius;
        return { 0.84f * radius, 0.91f * radius, body, 0.82f * body, 0.045f * body, 0.69f * body,
                 0.23f * body, 0.95f * body, juce::jlimit (1.3f, 3.5f, 0.11f * body) };
    }

    juce::Rectangle<int> titleTextArea (juce::Rectangle<float> plate) noexcept
    {
        // A plate smaller than its two insets gets an empty area instead of a negative size. A 120
        // by 20 plate at the origin gives 14, 1, 92, 18.
        return { juce::roundToInt (plate.getX() + titleTextInsetX), juce::roundToInt (plate.getY() + titleTextInsetY),
                 juce::roundToInt (juce::jmax (plate.getWidth() - 2.0f * titleTextInsetX, 0.0f)),
                 juce::roundToInt (juce::jmax (plate.getHeight() - 2.0f * titleTextInsetY, 0.0f)) };
    }

    juce::Point<float> titleScrew (juce::Rectangle<float> plate, int side) noexcept
    {
        const float x = side == 0 ? plate.getX() + titleScrewInset : plate.getRight() - titleScrewInset;
        return { x, plate.getY() + plate.getHeight() / 2.0f };
    }

    juce::Font faceFont (float height)
    {
        return juce::Font (juce::FontOptions (juce::String(), height, juce::Font::bold));
    }

    void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float corner)
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

        juce::ColourGradient gradient (base.brighter (plateBrighter), x, y, base.darker (plateDarker), x + w, y + h, false);
        gradient.addColour (plateBaseAt, base);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (area, corner);

        g.setColour (juce::Colours::black.withAlpha (palette::outlineAlpha));
        // Half a unit in on each side keeps the 1 wide stroke inside the area instead of
        // straddling its edge; jmax covers areas narrower than the stroke.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), corner, 1.0f);

        g.setColour (juce::Colour (palette::highlight));
        // Lies just under the outline's top edge and stops short by the corner radius at both
        // ends, where the plate curves away.
        g.drawHorizontalLine (static_cast<int> (y + 1.0f), x + corner, x + w - corner);
    }

    void drawBackground (juce::Graphics& g, int width, int height)
    {
        g.fillAll (juce::Colour (palette::canvasFill));

        for (const int x0 : { 0, width - layout::railWidth })
        {
            drawPlate (g, { static_cast<float> (x0), 0.0f, static_cast<float> (layout::railWidth), static_cast<float> (height) },
                       juce::Colour (palette::rail), layout::railCorner);
            // Set again for each rail, because drawPlate leaves the highlight colour behind.
            g.setColour (juce::Colour (palette::railGroove));

            for (const int groove : layout::railGrooves)
                g.drawVerticalLine (x0 + groove, static_cast<float> (layout::railGrooveInset),
                                    static_cast<float> (height - layout::railGrooveInset));
        }
    }

    void drawScrew (juce::Graphics& g, float cx, float cy, float slotAngle)
    {
        const float d = 2.0f * screwRadius;

        g.setColour (juce::Colour (palette::screwShadow));
        g.fillEllipse (cx - screwRadius, cy - screwRadius + 1.0f, d, d);

        g.setGradientFill (juce::ColourGradient (juce::Colour (palette::screwLight), cx - 2.0f, cy - 3.0f,
                                                 juce::Colour (palette::screwDark), cx + 2.0f, cy + 3.0f, false));
        g.fillEllipse (cx - screwRadius, cy - screwRadius, d, d);

        // Angle 0 is a horizontal slot here, unlike onDial. The offset is taken to both sides of
        // the centre, for a slot 6 long.
        const float dx = screwSlotHalf * std::cos (slotAngle), dy = screwSlotHalf * std::sin (slotAngle);
        g.setColour (juce::Colour (palette::screwSlot));
        g.drawLine (cx - dx, cy - dy, cx + dx, cy + dy, screwSlotThickness);
    }

    void drawTitlePlate (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text)
    {
        drawPlate (g, area, juce::Colour (palette::titlePlate), titleCorner);

        g.setColour (juce::Colour (palette::titleText));
        g.setFont (juce::Font (juce::FontOptions (juce::String(), titleTextHeight * area.getHeight(), juce::Font::bold)
                                   .withHorizontalScale (titleTextScale)));
        g.drawFittedText (text, titleTextArea (area), juce::Justification::centred, 1, 0.0f);

        for (int side = 0; side < 2; ++side)
        {
            const auto screw = titleScrew (area, side);
            drawScrew (g, screw.x, screw.y, titleScrewSlot[side]);
        }
    }

    void drawShadedDisc (juce::Graphics& g, float cx, float cy, float radius, juce::Colour light, juce::Colour dark)
    {
        // Both gradient ends scale with the radius, so discs of different sizes look lit from the
        // same upper left.
        g.setGradientFill (juce::ColourGradient (light, cx - 0.47f * radius, cy - 0.72f * radius,
                                                 dark, cx + 0.5f * radius, cy + 0.72f * radius, false));
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }

    void drawKnob (juce::Graphics& g, float cx, float cy, float radius, float pointerAngle,
                   float startAngle, float endAngle, juce::Colour tickColour, KnobParts parts)
    {
        const KnobGeometry k = knobGeometry (radius);

        // Each test excludes the other part, so KnobParts::all passes both. The body has to come
        // before the pointer, or its discs would cover it; a caller that draws them separately
        // needs the same order.
        if (parts != KnobParts::pointer)
            drawKnobBody (g, cx, cy, radius, k, startAngle, endAngle, tickColour);

        if (parts != KnobParts::body)
        {
            g.setColour (juce::Colour (palette::pointer));
            g.drawLine (juce::Line<float> (onDial (cx, cy, k.pointerStart, pointerAngle), onDial (cx, cy, k.pointerEnd, pointerAngle)),
                        k.pointerThickness);
        }
    }
}
