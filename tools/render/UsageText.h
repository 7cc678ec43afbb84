#pragma once

// The text --help prints: the command forms, the options and the exit statuses.

#include <string>

namespace dorva
{
    std::string usageText();
}
