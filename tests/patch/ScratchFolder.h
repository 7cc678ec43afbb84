#pragma once

// A folder of the test's own under the system's temporary folder, removed with what it holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dorva
{
    class ScratchFolder
    {
    public:
        ScratchFolder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "dorva-presets-XXXXXX").string();
            if (::mkdtemp (pattern.data()) == nullptr)
                ADD_FAILURE() << "no scratch folder";
            path = pattern;
        }

        ~ScratchFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }

        ScratchFolder (const ScratchFolder&) = delete;
        ScratchFolder& operator= (const ScratchFolder&) = delete;

        std::string operator/ (const std::string& child) const { return (path / child).string(); }

        std::filesystem::path path;
    };
}
