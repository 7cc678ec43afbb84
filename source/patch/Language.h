#pragma once

namespace dorva
{
    // The two interface languages; tables of texts are indexed by them.

    inline constexpr int languageCount = 2;

    enum class Language : int { swedish = 0, english = 1 };

    // The row of a table of texts.
    constexpr int languageIndex (Language language) noexcept
    {
        return language == Language::english ? 1 : 0;
    }

    // The saved state and the Reactor keep the language as a flag: true is English.
    constexpr Language languageOfFlag (bool english) noexcept
    {
        return english ? Language::english : Language::swedish;
    }

    constexpr bool isEnglish (Language language) noexcept
    {
        return language == Language::english;
    }
}
