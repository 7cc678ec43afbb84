#pragma once

// The real panel of a real Reactor, painted into a software image the way a repaint paints
// it, with helpers to read its pixels in canvas units.

#include "Panel.h"
#include "Primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace dorva
{
    // Paints the panel into an image of the canvas at the given scale.
    inline juce::Image paintFace (dorva::Panel& panel, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (dorva::layout::canvasWidth * scale),
                           juce::roundToInt (dorva::layout::canvasHeight * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paint (g);
        return image;
    }

    // Every pixel of a picture equal to the one from scratch; the first few that are not are named.
    inline void expectSamePixels (const juce::Image& scratch, const juce::Image& picture, const std::string& when,
                                  const char* pictureName)
    {
        ASSERT_EQ (scratch.getBounds(), picture.getBounds()) << when;
        int differing = 0;

        for (int y = 0; y < scratch.getHeight(); ++y)
            for (int x = 0; x < scratch.getWidth(); ++x)
            {
                const juce::Colour a = scratch.getPixelAt (x, y), b = picture.getPixelAt (x, y);

                if (a != b && ++differing <= 3)
                    ADD_FAILURE() << when << ": pixel " << x << ", " << y << " is " << b.toDisplayString (true) << " "
                                  << pictureName << ", " << a.toDisplayString (true) << " from scratch";
            }

        EXPECT_EQ (differing, 0) << when;
    }

    // The largest difference of the three colour channels.
    inline int colourDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
    {
        if (colourDistance (actual, expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within "
                                             << tolerance << " of " << expected.toDisplayString (true);
    }

    // The colour a plate's gradient gives at a point well inside it, away from its outline.
    inline juce::Colour plateColourAt (juce::Rectangle<float> plate, juce::Colour base, float px, float py)
    {
        juce::ColourGradient gradient (base.brighter (0.11f), plate.getX(), plate.getY(), base.darker (0.24f),
                                       plate.getRight(), plate.getBottom(), false);
        gradient.addColour (0.46, base);
        const float dx = plate.getWidth(), dy = plate.getHeight();
        const float along = ((px - plate.getX()) * dx + (py - plate.getY()) * dy) / (dx * dx + dy * dy);
        return gradient.getColourAtPosition (static_cast<double> (along));
    }

    class FaceFixture : public ::testing::Test
    {
    protected:
        // The pixel whose top left corner is the canvas point (x, y), at the scale of the image.
        juce::Colour pixel (const juce::Image& image, float x, float y) const
        {
            const float scale = static_cast<float> (image.getWidth()) / static_cast<float> (dorva::layout::canvasWidth);
            return image.getPixelAt (static_cast<int> (x * scale), static_cast<int> (y * scale));
        }

        juce::Image paint (float scale = 1.0f) { return paintFace (panel, scale); }

        void set (int index, float value)
        {
            reactor.parameter (index).setValueNotifyingHost (reactor.parameter (index).convertTo0to1 (value));
        }

        Reactor reactor;
        dorva::Panel panel { reactor };
    };
}
