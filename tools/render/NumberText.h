#pragma once

// Numbers typed on the command line, read strictly: the whole text must be the number,
// with no blanks or trailing characters.

#include <optional>
#include <string>

namespace dorva
{
    // A decimal integer such as "12" or "-3".
    std::optional<long long> readInteger (const std::string& text);

    // A real number such as "0.5", "1e-3" or "48000"; "nan" and "inf" are read too, as the
    // caller reports non-finite values with their own message.
    std::optional<double> readReal (const std::string& text);
}
