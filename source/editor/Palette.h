#pragma once

// The colours of the face, as 32-bit ARGB values. The six named ones start the panel's
// palette members; the rest are fixed colours of single objects.

#include <juce_graphics/juce_graphics.h>

namespace dorva::palette
{
    // Starting values of the panel's palette.
    inline constexpr juce::uint32 accent = 0xffefba68;
    inline constexpr juce::uint32 softAccent = 0xffd9c79d;
    inline constexpr juce::uint32 background = 0xff201f1b;
    inline constexpr juce::uint32 brightText = 0xfff8eed2;
    inline constexpr juce::uint32 softText = 0xffe3d6ba;
    inline constexpr juce::uint32 frame = 0xff75674d;

    // Plates and the canvas.
    inline constexpr juce::uint32 canvasFill = 0xff201f1b;
    inline constexpr juce::uint32 rail = 0xff714731;
    inline constexpr juce::uint32 railGroove = 0x40ffca89;
    inline constexpr juce::uint32 titlePlate = 0xffcca96d;
    inline constexpr juce::uint32 titleText = 0xff28251e;
    inline constexpr juce::uint32 display = 0xff171713;
    inline constexpr juce::uint32 section = 0xff45463e;
    inline constexpr float outlineAlpha = 0.82f; // black
    inline constexpr juce::uint32 highlight = 0x66ede0bb;

    // Matrix sockets and discs.
    inline constexpr juce::uint32 cellWell = 0xff302f29;
    inline constexpr juce::uint32 socket = 0xffb49a6c;
    inline constexpr juce::uint32 socketHole = 0xff15130f;
    inline constexpr juce::uint32 negative = 0xffbcc9ae;

    // Screws.
    inline constexpr juce::uint32 screwShadow = 0x90000000;
    inline constexpr juce::uint32 screwLight = 0xfffce7b4;
    inline constexpr juce::uint32 screwDark = 0xff55412b;
    inline constexpr juce::uint32 screwSlot = 0xff362719;

    // Knobs.
    inline constexpr juce::uint32 knobShadow = 0x80000000;
    inline constexpr juce::uint32 knobOuterLight = 0xffc7af84;
    inline constexpr juce::uint32 knobOuterDark = 0xff16130f;
    inline constexpr juce::uint32 knobInnerLight = 0xff615b51;
    inline constexpr juce::uint32 knobInnerDark = 0xff100f0e;
    inline constexpr juce::uint32 gripFill = 0xff201d18;
    inline constexpr juce::uint32 gripOutline = 0xff796d5d;
    inline constexpr juce::uint32 capLight = 0xff554f46;
    inline constexpr juce::uint32 capDark = 0xff161411;
    inline constexpr juce::uint32 pointer = 0xfff6e8c6;

    // The X/Y pad's cross-hair is the soft accent at this opacity.
    inline constexpr float crossHairAlpha = 0.55f;
}
