#include "PresetName.h"

namespace dorva::presets
{
    namespace
    {
        constexpr unsigned char deleteCharacter = 0x7f;

        // The length of the UTF-8 sequence that starts at text[i] and its code point, or 0 when
        // the bytes there are no valid, shortest sequence of a character.
        std::size_t sequenceAt (std::string_view text, std::size_t i, char32_t& codePoint) noexcept
        {
            const auto lead = static_cast<unsigned char> (text[i]);

            if (lead < 0x80)
            {
                codePoint = lead;
                return 1;
            }

            std::size_t length = 0;
            char32_t smallest = 0;

            if ((lead & 0xe0) == 0xc0) { length = 2; smallest = 0x80; codePoint = lead & 0x1fu; }
            else if ((lead & 0xf0) == 0xe0) { length = 3; smallest = 0x800; codePoint = lead & 0x0fu; }
            else if ((lead & 0xf8) == 0xf0) { length = 4; smallest = 0x10000; codePoint = lead & 0x07u; }
            else return 0;

            if (i + length > text.size())
                return 0;

            for (std::size_t k = 1; k < length; ++k)
            {
                const auto next = static_cast<unsigned char> (text[i + k]);
                if ((next & 0xc0) != 0x80)
                    return 0;
                codePoint = (codePoint << 6) | (next & 0x3fu);
            }

            const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
            return codePoint < smallest || codePoint > 0x10ffff || surrogate ? 0 : length;
        }
    }

    std::optional<std::string> whyNotAName (std::string_view name)
    {
        if (name.empty())
            return "a preset needs a name";

        if (name.size() > longestName)
            return "a preset's name is at most " + std::to_string (longestName) + " bytes long";

        if (name.front() == '.')
            return "a preset's name cannot begin with a dot";

        if (name.front() == ' ' || name.back() == ' ')
            return "a preset's name cannot begin or end with a space";

        for (std::size_t i = 0; i < name.size();)
        {
            char32_t c = 0;
            const std::size_t length = sequenceAt (name, i, c);

            if (length == 0)
                return "a preset's name must be UTF-8 text";

            if (c < 0x20 || c == deleteCharacter || (c >= 0x80 && c < 0xa0))
                return "a preset's name cannot hold a control character (a new line, a tab)";

            if (c == '/')
                return "a preset's name cannot hold a slash";

            i += length;
        }

        return std::nullopt;
    }

    std::optional<std::string> nameOfFile (std::string_view fileName)
    {
        if (fileName.size() <= fileSuffix.size() || fileName.substr (fileName.size() - fileSuffix.size()) != fileSuffix)
            return std::nullopt;

        const auto name = fileName.substr (0, fileName.size() - fileSuffix.size());

        if (whyNotAName (name).has_value())
            return std::nullopt;

        return std::string (name);
    }
}
