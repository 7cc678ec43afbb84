#pragma once

// Small pieces of Turtle text the bundle's files are written with.

#include <string>

namespace dorva::presets::turtle
{
    // A string literal.
    std::string quoted (const std::string& text);

    // One label for hosts that read any, in the language a new instance shows (Swedish), and the
    // two languages tagged where they differ: the objects of a label or name property.
    std::string inBothLanguages (const std::string& swedish, const std::string& english);

    // A number that reads back as the same float: a decimal of 17 digits, which names the
    // float's exact value as a double.
    std::string number (float value);

    std::string padded (int number, std::size_t digits);
}
