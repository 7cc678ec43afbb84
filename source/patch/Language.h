#pragma once

// The two interface languages; tables of texts are indexed by them.

inline constexpr int languageCount = 2;

enum class Language : int { swedish = 0, english = 1 };

constexpr int languageIndex (bool english) noexcept
{
    return english ? static_cast<int> (Language::english) : static_cast<int> (Language::swedish);
}
