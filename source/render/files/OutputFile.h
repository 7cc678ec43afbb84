#pragma once

// Where a finished output (a WAV file, a PNG image) goes: the path as given, relative to the
// working folder, with no "~" taken for the home folder. A symbolic link is written through:
// the bytes go to a hidden temporary file beside the file the link leads to, which replaces
// that file only once it is complete, so the link stays a link. "-" is standard output, and an
// existing output that is not a regular file (a device, a FIFO) is written directly as a
// stream and never replaced. Until the commit, and if anything fails, the target is left as
// it was and the temporary file is deleted, also when the tool is interrupted.
//
// Each writer holds a lock on its temporary file while it lives, so that a later run can tell
// the temporary files of a writer that was killed (and could not clean up) from those of a
// live one, and sweep them away.

#include "TemporaryFileWatch.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorva
{
    class OutputFile
    {
    public:
        // Opens the output; on failure returns nothing and explains why in error, naming the
        // output by the path given. Names too long for the file system are refused here,
        // before anything is rendered.
        // The watch, when given, is told of the temporary file.
        static std::unique_ptr<OutputFile> open (const std::string& path, const TemporaryFileWatch& watch, std::string& error);

        ~OutputFile();

        // The output as it was named.
        const std::string& path() const noexcept { return given; }

        // Where the bytes go.
        int descriptor() const noexcept { return fd; }

        // Standard output, a device or a FIFO: written in place, with nothing to move.
        bool isStream() const noexcept { return temporary.empty(); }

        // The temporary file being written, a full path; empty for a stream.
        const std::string& temporaryPath() const noexcept { return temporary; }

        // Why the folder of the temporary file is no longer where it was (removed or renamed
        // while the file was written), if it is not.
        std::optional<std::string> whyFolderIsGone() const;

        // Moves a complete file into place (nothing for a stream).
        bool commit (std::string& error);

        OutputFile (const OutputFile&) = delete;
        OutputFile& operator= (const OutputFile&) = delete;

    private:
        OutputFile() = default;

        std::string given;     // the output as the command line or the manifest names it
        std::string target;    // the file replaced at the commit, links resolved
        std::string temporary; // beside the target
        std::string folder;    // of the target and the temporary file, links resolved
        int folderFd = -1;     // that folder, wherever it goes: the temporary file is deleted in it
        int fd = -1;
        bool ownsDescriptor = false;
        bool committed = false;
        std::shared_ptr<void> cleanup; // what the watch gave for the temporary file
    };

    // The folder part of a path ("." for a bare name).
    std::string folderOf (const std::string& path);

    // The path a chain of symbolic links leads to (the path itself when it is no link);
    // nothing, with the reason, for a loop.
    std::optional<std::string> followLinks (const std::string& path, std::string& error);

    // The folder in which writing the path makes its temporary file (the folder of the file a
    // link leads to); empty for standard output, a device, a FIFO, or a path that leads nowhere.
    std::string folderWritten (const std::string& path);

    // Deletes from the folder the temporary files that no live writer holds: those left by a
    // writer that was killed. A temporary file that is empty and was made in the last minute
    // is spared, as its writer may not have taken its lock yet.
    void sweepStaleTemporaries (const std::string& folder);

    // A file the job reads, with what it is to the job ("the MIDI file").
    using ReadFile = std::pair<std::string, std::string>;

    // Why writing the output would replace a file the job reads: the same file (by device and
    // inode, so through any link, hard link or mount), refused before anything is rendered.
    std::optional<std::string> whyOutputReplacesInput (const std::string& output, const std::vector<ReadFile>& inputs);

    // For a signal handler that deletes the temporary files: from now on no temporary file is
    // made, and those being made at this moment are waited for (at most a second) until their
    // watch holds them. A temporary file is made, locked and given to its watch with the
    // asynchronous signals blocked in its thread, so that a signal never finds one made and
    // not yet watched. Async-signal-safe.
    void holdTemporaryFiles() noexcept;

    // Writes every byte, or tells why not.
    bool writeAll (int descriptor, const char* data, std::size_t size, std::string& error);
}
