#include "Turtle.h"

#include <cstdio>

namespace dorva::presets::turtle
{
    std::string quoted (const std::string& text)
    {
        std::string out = "\"";
        for (const char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }

    std::string inBothLanguages (const std::string& swedish, const std::string& english)
    {
        if (swedish == english)
            return quoted (swedish);

        return quoted (swedish) + " ,\n\t\t" + quoted (swedish) + "@sv ,\n\t\t" + quoted (english) + "@en";
    }

    std::string number (float value)
    {
        char text[40];
        std::snprintf (text, sizeof (text), "%.17g", static_cast<double> (value));
        std::string out = text;
        // Whole numbers as decimals too ("1.0"): a Turtle integer would be another type. An
        // exponent makes the number a double, which reads the same.
        if (out.find_first_of (".e") == std::string::npos)
            out += ".0";
        return out;
    }

    std::string padded (int number, std::size_t digits)
    {
        auto text = std::to_string (number);
        if (text.size() < digits)
            text.insert (0, digits - text.size(), '0');
        return text;
    }
}
