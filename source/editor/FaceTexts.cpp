/*
 * Builds the strings of the face by turning UTF-8 byte tables into juce::Strings. Most tables have
 * one entry per language, and makeFaceTexts picks it by textIndex, so the order of the entries has
 * to match the values of Language. Parameter and program names come from outside these tables,
 * through parameterLabel and programLabel. Both builders return their result by value, and nothing
 * is kept here between calls.
 */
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
            // Source words take no language index: both languages share them, while the
            // destinations above are looked up by language.
            texts.sourceLabels[static_cast<std::size_t> (i)] = utf8 (sourceWords[i]);
        }

        texts.matrixTitle = utf8 (matrixTitleTable[l]);
        texts.positiveLegend = utf8 (positiveLegendTable[l]);
        texts.negativeLegend = utf8 (negativeLegendTable[l]);
        texts.mutate = utf8 (mutateTable[l]);
        texts.reset = utf8 (resetTable[l]);
        texts.hint = utf8 (hintTable[l]);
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
