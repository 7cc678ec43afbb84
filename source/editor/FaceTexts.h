#pragma once

// Every text the face shows, in both interface languages. The tables hold UTF-8; the panel
// turns them into juce::Strings once, so painting only looks them up.

#include "Language.h"
#include "Patch.h"

#include <juce_core/juce_core.h>

#include <array>

namespace dorva
{
    inline constexpr int sectionTitleCount = 8;

    // The texts of the musician's own sounds: the program menu's group of user presets and its
    // commands, the control menu, the typing line and the status line's MIDI notes.
    struct SoundTexts
    {
        juce::String mySounds, noSounds, saveAs, saveOver, rename, remove, undo, redo;
        juce::String saveAsPrompt, renamePrompt, replacePrompt, removePrompt, valuePrompt;
        juce::String typeValue, programValue, learn, forget, noController, controlledBy, learning, notANumber;
    };

    // The texts of one language.
    struct FaceTexts
    {
        std::array<juce::String, sectionTitleCount> sectionTitles;
        std::array<juce::String, parameterCount> parameterNames; // knob labels and "source > destination"
        std::array<juce::String, matrixSide> destinationLabels;
        std::array<juce::String, matrixSide> sourceLabels;
        juce::String matrixTitle, positiveLegend, negativeLegend;
        juce::String mutate, reset, hint;
        SoundTexts sounds;
    };

    // The texts that read the same in both languages.
    struct CommonTexts
    {
        juce::String productTitle, makerLine, padLabel, footer, previous, next, plus, minus;
        std::array<juce::String, languageCount> languageButtons; // indexed by Language
    };

    FaceTexts makeFaceTexts (Language language);
    CommonTexts makeCommonTexts();

    // The one place the editor asks the parameter table for a name.
    juce::String parameterLabel (int index, Language language);

    // The program's name as the display shows it.
    juce::String programLabel (int program);

    constexpr int textIndex (Language language) noexcept { return static_cast<int> (language); }
}
