#pragma once

// The six routines that draw the hardware objects of the face: bevelled plates, the canvas
// with its side rails, slotted screws, the title plate, shaded discs and knobs. They keep no
// state and leave the context's colour or fill at whatever they used last.

#include <juce_graphics/juce_graphics.h>

namespace dorva
{
    // The radii of a knob of radius R, from its centre.
    struct KnobGeometry
    {
        float tickStart;     // every tick starts here
        float minorTickEnd;  // major ticks end at R
        float body;          // the outer disc
        float gripRadius;    // mean radius of the lobed grip
        float gripSwing;     // how far the lobes reach in and out
        float cap;
        float pointerStart;
        float pointerEnd;
        float pointerThickness;
    };

    KnobGeometry knobGeometry (float radius) noexcept;

    // The title plate writes its text into this rectangle and puts its screws at its two ends.
    juce::Rectangle<int> titleTextArea (juce::Rectangle<float> plate) noexcept;
    juce::Point<float> titleScrew (juce::Rectangle<float> plate, int side) noexcept; // 0 left, 1 right

    // The font of every text on the face: the default sans-serif typeface in bold.
    juce::Font faceFont (float height);

    void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float corner);
    void drawBackground (juce::Graphics& g, int width, int height);
    void drawScrew (juce::Graphics& g, float cx, float cy, float slotAngle);
    void drawTitlePlate (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text);
    void drawShadedDisc (juce::Graphics& g, float cx, float cy, float radius, juce::Colour light, juce::Colour dark);
    // Which steps of a knob to draw: the scale and body (everything below the pointer), the
    // pointer, or both in their order.
    enum class KnobParts { all, body, pointer };

    void drawKnob (juce::Graphics& g, float cx, float cy, float radius, float pointerAngle,
                   float startAngle, float endAngle, juce::Colour tickColour, KnobParts parts = KnobParts::all);
}
