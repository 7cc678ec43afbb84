#include "ParameterSections.h"

#include "FaceTexts.h"
#include "Layout.h"
#include "Parameters.h"

namespace dorva::sections
{
    int sectionCount() noexcept
    {
        return layout::sectionCount + matrixSide;
    }

    int sectionOf (int index) noexcept
    {
        if (! isMatrixIndex (index))
            return index / layout::knobsPerSection;
        return layout::sectionCount + (index - knobCount) / matrixSide;
    }

    juce::String sectionPath (int section, Language language)
    {
        const FaceTexts texts = makeFaceTexts (language);
        const auto words = [] (const juce::String& title)
        {
            auto split = juce::StringArray::fromTokens (title, " ", "");
            split.removeEmptyStrings();
            return split;
        };

        if (section < layout::sectionCount)
            return words (texts.sectionTitles[static_cast<std::size_t> (section)]).joinIntoString (" ");

        return words (texts.matrixTitle)[0] + "/" + juce::String::fromUTF8 (sourceWords[section - layout::sectionCount]);
    }
}
