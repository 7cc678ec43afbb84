#pragma once

// The folder of the user's presets, shared by every format, the standalone program, the renderer
// and the Python module, and the file operations on it: $XDG_DATA_HOME/Kvarnlo/DORVA, or
// ~/.local/share/Kvarnlo/DORVA when XDG_DATA_HOME is not an absolute path. One file a preset,
// named as PresetName.h says. Writes go to a temporary file beside the preset, which is synced
// and renamed over it: a crash leaves the old file or the new one, never half of one. A folder
// or a preset file that is a link is written through; nothing that is not a regular file is
// ever replaced or removed. Free of JUCE (POSIX calls).

#include "PresetText.h"

#include <string>
#include <vector>

namespace dorva::presets
{
    // The folder's path, or an empty text when the user has no home folder.
    std::string userFolder();

    // The path of the named preset's file in a folder.
    std::string presetPath (const std::string& folder, const std::string& name);

    // The names of the presets a folder holds (their files' names, without the suffix), sorted
    // by name, letters of either case together; empty when the folder does not exist.
    std::vector<std::string> listPresets (const std::string& folder);

    // A preset file read whole, at most largestFile bytes: a path that is no regular file (a
    // folder, a FIFO, a device) is refused without waiting on it.
    PresetReading readPresetFile (const std::string& path);

    // The named preset of a folder.
    PresetReading readPreset (const std::string& folder, const std::string& name);

    enum class Outcome
    {
        done,
        exists, // a preset of that name is there and replacing it was not asked for
        failed
    };

    struct Result
    {
        Outcome outcome = Outcome::failed;
        std::string error; // why, when failed or exists

        bool ok() const noexcept { return outcome == Outcome::done; }
    };

    // Writes the preset under its name, making the folder (and its parents) when missing; a
    // preset of that name is replaced only when asked.
    Result writePreset (const std::string& folder, const UserPreset& preset, bool replace);

    // Gives a preset a new name: the file under the new name holds it, the old one goes.
    Result renamePreset (const std::string& folder, const std::string& from, const std::string& to, bool replace);

    // Removes a preset's file (a link: the link alone).
    Result deletePreset (const std::string& folder, const std::string& name);
}
