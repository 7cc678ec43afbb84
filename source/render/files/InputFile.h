#pragma once

// Reading a file the user names (a MIDI file, a saved state, a manifest): the path as given,
// relative to the working folder, with no "~" taken for the home folder. At most a bound of
// bytes suited to the kind of file is read, so that a device such as /dev/zero, a FIFO or a
// huge file is refused once it has given one byte more than the bound, never read whole.
// A FIFO (or a pipe) must give its first byte, or its end, within a bounded wait: one that no
// one writes to is refused then, never waited on for ever.

#include <cstddef>
#include <string>

namespace dorva
{
    // How long a FIFO is waited on for its first byte or its end.
    inline constexpr int fifoWaitMilliseconds = 2000;

    struct InputFile
    {
        std::string bytes;
        std::string error; // why it cannot be read; empty when it was

        bool isValid() const noexcept { return error.empty(); }
    };

    // Reads the whole file when it holds at most largest bytes; refuses it with tooLarge
    // ("larger than ...") otherwise.
    InputFile readInputFile (const std::string& path, std::size_t largest, const std::string& tooLarge);

    // The path in single quotes, for messages.
    std::string quotedPath (const std::string& path);

    // What the system says of an error number, as a part of a sentence.
    std::string systemError (int error);
}
