#pragma once

// The text sizes of the face, in canvas units, and one font for each, built once.

#include "Primitives.h"

namespace dorva
{
    namespace textHeight
    {
        inline constexpr float maker = 9.5f;       // maker line
        inline constexpr float small = 12.0f;      // knob labels and values, legends, column labels
        inline constexpr float line = 13.0f;       // SV / EN, row labels, status line, footer
        inline constexpr float title = 14.0f;      // section titles, RESET, the signs in the cells
        inline constexpr float large = 15.0f;      // MUTATE, matrix title, X / Y
        inline constexpr float program = 17.0f;    // program name
        inline constexpr float arrow = 22.0f;      // < and >
    }

    struct FaceFonts
    {
        juce::Font maker { faceFont (textHeight::maker) };
        juce::Font small { faceFont (textHeight::small) };
        juce::Font line { faceFont (textHeight::line) };
        juce::Font title { faceFont (textHeight::title) };
        juce::Font large { faceFont (textHeight::large) };
        juce::Font program { faceFont (textHeight::program) };
        juce::Font arrow { faceFont (textHeight::arrow) };
    };
}
