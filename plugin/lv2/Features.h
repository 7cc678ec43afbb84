#pragma once

// The data of a feature the host gives, by its URI, or nothing.

#include <lv2/core/lv2.h>

#include <cstring>

namespace dorva::lv2
{
    inline const void* feature (const LV2_Feature* const* features, const char* uri) noexcept
    {
        for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
            if ((*f)->URI != nullptr && std::strcmp ((*f)->URI, uri) == 0)
                return (*f)->data;
        return nullptr;
    }
}
