#include "FaceTexts.h"

#include "Parameters.h"
#include "ProgramBank.h"

namespace dorva
{
    namespace
    {
        // Indexed by Language: Swedish, English.
        const char* const sectionTitleTable[languageCount][sectionTitleCount] {
            { "01    GENERATOR", "02    BLANDARE", "03    MODULATOR", "04    K\xc3\x84RNA",
              "05    F\xc3\x96RST\xc3\x84RKARE", "06    R\xc3\x96RELSE", "07    EKO", "08    UTG\xc3\x85NG" },
            { "01    GENERATOR", "02    MIXER", "03    MODULATOR", "04    CORE",
              "05    AMPLIFIER", "06    MOTION", "07    ECHO", "08    OUTPUT" },
        };

        const char* const matrixTitleTable[languageCount] { "KOPPLING   /   8 x 8", "MATRIX   /   8 x 8" };
        const char* const positiveLegendTable[languageCount] { " +   POSITIV", " +   POSITIVE" };
        const char* const negativeLegendTable[languageCount] { " -   NEGATIV", " -   NEGATIVE" };
        const char* const mutateTable[languageCount] { "MUTERA", "MUTATE" };
        // A hex escape swallows every hex digit that follows it, so these literals depend on each
        // escaped character being followed by a letter beyond F, such as the T after \x85. Where a
        // text has A to F there, split the literal after the escape.
        const char* const resetTable[languageCount] { "\xc3\x85TERST\xc3\x84LL", "RESET" };
        const char* const hintTable[languageCount] {
            "Klicka f\xc3\xb6r kontakt   /   Dra f\xc3\xb6r djup   /   H\xc3\xb6gerklick v\xc3\xa4nder",
            "Click to connect   /   Drag for depth   /   Right-click to invert",
        };
        const char* const languageButtonTable[languageCount] { "SV", "EN" };

        // Indexed by Language, in the order of SoundTexts.
        constexpr int soundTextCount = 21;
        const char* const soundTextTable[languageCount][soundTextCount] {
            { "Mina ljud", "(inga sparade ljud)", "Spara ljudet som\xe2\x80\xa6", "Spara \xc3\xb6ver ", "Byt namn p\xc3\xa5 ",
              "Ta bort ", "\xc3\x85ngra", "G\xc3\xb6r om", "Spara som: ", "Nytt namn: ",
              " finns redan: Enter ers\xc3\xa4tter, Esc avbryter", "? Enter tar bort, Esc avbryter", " = ",
              "Skriv v\xc3\xa4rde\xe2\x80\xa6", "Programmets v\xc3\xa4rde", "L\xc3\xa4r MIDI-styrning", "Gl\xc3\xb6m MIDI-styrning",
              "Ingen MIDI-styrning", "Styrs av CC ", "R\xc3\xb6r en MIDI-styrning f\xc3\xb6r ", "inget tal" },
            { "My sounds", "(no saved sounds)", "Save sound as\xe2\x80\xa6", "Save over ", "Rename ",
              "Delete ", "Undo", "Redo", "Save as: ", "New name: ",
              " exists: Enter replaces, Esc cancels", "? Enter deletes, Esc cancels", " = ",
              "Type value\xe2\x80\xa6", "Program's value", "Learn MIDI controller", "Forget MIDI controller",
              "No MIDI controller", "Controlled by CC ", "Move a MIDI controller for ", "not a number" },
        };

        // The juce::String made here holds its own text, so a caller may pass the c_str() of a
        // temporary.
        juce::String utf8 (const char* text)
        {
            return juce::String::fromUTF8 (text);
        }
    }

    juce::String parameterLabel (int parameterIndex, Language language)
    {
        return utf8 (parameterName (parameterIndex, language).c_str());
    }

    juce::String programLabel (int program)
    {
        return utf8 (ProgramBank::programName (program).c_str());
    }

    FaceTexts makeFaceTexts (Language language)
    {
        const int l = textIndex (language);
        FaceTexts texts;

        for (int p = 0; p < sectionTitleCount; ++p)
            texts.sectionTitles[static_cast<std::size_t> (p)] = utf8 (sectionTitleTable[l][p]);

        for (int i = 0; i < parameterCount; ++i)
            texts.parameterNames[static_cast<std::size_t> (i)] = parameterLabel (i, language);

        for (int i = 0; i < matrixSide; ++i)
        {
            texts.destinationLabels[static_cast<std::size_t> (i)] = utf8 (destinationWords[l][i]);
            texts.sourceLabels[static_cast<std::size_t> (i)] = utf8 (sourceWords[i]);
        }

        texts.matrixTitle = utf8 (matrixTitleTable[l]);
        texts.positiveLegend = utf8 (positiveLegendTable[l]);
        texts.negativeLegend = utf8 (negativeLegendTable[l]);
        texts.mutate = utf8 (mutateTable[l]);
        texts.reset = utf8 (resetTable[l]);
        texts.hint = utf8 (hintTable[l]);

        const auto* sound = soundTextTable[l];
        auto& t = texts.sounds;
        for (juce::String* field : { &t.mySounds, &t.noSounds, &t.saveAs, &t.saveOver, &t.rename, &t.remove, &t.undo, &t.redo,
                                     &t.saveAsPrompt, &t.renamePrompt, &t.replacePrompt, &t.removePrompt, &t.valuePrompt,
                                     &t.typeValue, &t.programValue, &t.learn, &t.forget, &t.noController, &t.controlledBy,
                                     &t.learning, &t.notANumber })
            *field = utf8 (*sound++);

        return texts;
    }

    CommonTexts makeCommonTexts()
    {
        CommonTexts texts;
        // These literals are plain ASCII, which juce::String's const char* constructor expects; a
        // text with other characters has to go through utf8().
        texts.productTitle = "DORVA DEMO";
        texts.makerLine = "BRANVIKEN  /  KVARNLO AUDIO";
        texts.padLabel = "X / Y";
        texts.footer = "MONO    /    2x DSP    /    BV  1.0";
        texts.previous = "<";
        texts.next = ">";
        texts.plus = "+";
        texts.minus = "-";

        for (int l = 0; l < languageCount; ++l)
            texts.languageButtons[static_cast<std::size_t> (l)] = utf8 (languageButtonTable[l]);

        return texts;
    }
}
