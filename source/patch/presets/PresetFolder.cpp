#include "PresetFolder.h"

#include "PresetName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorva::presets
{
    namespace
    {
        constexpr mode_t folderMode = 0755;
        constexpr mode_t fileMode = 0644;
        constexpr const char* makerFolder = "Kvarnlo";
        constexpr const char* instrumentFolder = "DORVA";

        std::string systemError (const std::string& what, int number)
        {
            return what + ": " + std::strerror (number);
        }

        Result failure (std::string why)
        {
            return { Outcome::failed, std::move (why) };
        }

        bool isAbsolute (const char* path) noexcept
        {
            return path != nullptr && path[0] == '/';
        }

        std::string homeFolder()
        {
            if (const char* home = std::getenv ("HOME"); isAbsolute (home))
                return home;

            std::array<char, 4096> buffer {};
            passwd entry {};
            passwd* found = nullptr;

            if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
                && isAbsolute (found->pw_dir))
                return found->pw_dir;

            return {};
        }

        // Each missing folder of the path made in turn; an existing one (or a link to one) is
        // taken as it is.
        std::string makeFolders (const std::string& path)
        {
            for (std::size_t slash = path.find ('/', 1);; slash = path.find ('/', slash + 1))
            {
                const std::string part = path.substr (0, slash);

                if (! part.empty() && ::mkdir (part.c_str(), folderMode) != 0 && errno != EEXIST)
                    return systemError ("cannot make the folder " + part, errno);

                if (slash == std::string::npos)
                    break;
            }

            struct stat info {};
            if (::stat (path.c_str(), &info) != 0)
                return systemError ("cannot reach the folder " + path, errno);

            if (! S_ISDIR (info.st_mode))
                return path + " is not a folder";

            return {};
        }

        class Descriptor
        {
        public:
            explicit Descriptor (int opened) noexcept : fd (opened) {}
            ~Descriptor() { close(); }
            Descriptor (const Descriptor&) = delete;
            Descriptor& operator= (const Descriptor&) = delete;

            int get() const noexcept { return fd; }
            bool valid() const noexcept { return fd >= 0; }

            int close() noexcept
            {
                const int status = fd >= 0 ? ::close (fd) : 0;
                fd = -1;
                return status;
            }

        private:
            int fd;
        };

        std::string writeAll (int fd, const std::string& text)
        {
            std::size_t done = 0;

            while (done < text.size())
            {
                const auto step = ::write (fd, text.data() + done, text.size() - done);

                if (step < 0 && errno == EINTR)
                    continue;

                if (step <= 0)
                    return systemError ("cannot write", errno);

                done += static_cast<std::size_t> (step);
            }

            return {};
        }

        void syncFolder (const std::string& folder) noexcept
        {
            Descriptor fd (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

            if (fd.valid())
                ::fsync (fd.get());
        }

        std::string folderOf (const std::string& path)
        {
            const auto slash = path.rfind ('/');
            return slash == 0 ? "/" : path.substr (0, slash);
        }

        // Where a write to the path lands: the path, or the file a link at the path leads to.
        // Empty with an error when that is no regular file, or a link that leads nowhere usable.
        std::string writeTarget (const std::string& path, bool& exists, mode_t& mode, std::string& error)
        {
            struct stat info {};
            exists = false;

            if (::lstat (path.c_str(), &info) != 0)
            {
                if (errno == ENOENT)
                    return path;

                error = systemError ("cannot reach " + path, errno);
                return {};
            }

            std::string target = path;

            if (S_ISLNK (info.st_mode))
            {
                struct Freer { void operator() (char* p) const noexcept { std::free (p); } };
                std::unique_ptr<char, Freer> resolved (::realpath (path.c_str(), nullptr));

                if (resolved == nullptr)
                {
                    error = path + " is a link that leads to no file; it is left as it is";
                    return {};
                }

                target = resolved.get();

                if (::stat (target.c_str(), &info) != 0)
                {
                    error = systemError ("cannot reach " + target, errno);
                    return {};
                }
            }

            if (! S_ISREG (info.st_mode))
            {
                error = path + " is not a preset file; it is left as it is";
                return {};
            }

            exists = true;
            mode = info.st_mode & 07777;
            return target;
        }

        // Renames the file to the target only if no file is there, in one step; where the file
        // system has no such rename, a hard link (which fails as well when the name is taken).
        bool moveIfFree (const std::string& from, const std::string& to)
        {
            if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
                return true;

            if (errno != EINVAL && errno != ENOSYS)
                return false;

            if (::link (from.c_str(), to.c_str()) != 0)
                return false;

            ::unlink (from.c_str());
            return true;
        }

        // The text in a new file beside the target, synced, then renamed over it (or, when the
        // target must not be replaced, moved there only if nothing is).
        Result writeFile (const std::string& path, const std::string& text, bool replace)
        {
            bool exists = false;
            mode_t mode = fileMode;
            std::string error;
            const std::string target = writeTarget (path, exists, mode, error);

            if (target.empty())
                return failure (error);

            if (exists && ! replace)
                return { Outcome::exists, "a preset of that name exists" };

            const std::string folder = folderOf (target);
            std::string temporary = folder + "/." + target.substr (folder.size() + 1) + ".XXXXXX";
            Descriptor fd (::mkostemp (temporary.data(), O_CLOEXEC));

            if (! fd.valid())
                return failure (systemError ("cannot write in " + folder, errno));

            error = writeAll (fd.get(), text);

            if (error.empty() && ::fchmod (fd.get(), mode) != 0)
                error = systemError ("cannot set the file's permissions", errno);

            if (error.empty() && ::fsync (fd.get()) != 0)
                error = systemError ("cannot write " + target, errno);

            if (fd.close() != 0 && error.empty())
                error = systemError ("cannot write " + target, errno);

            Result result { Outcome::done, {} };

            if (! error.empty())
                result = failure (error);
            else if (replace)
            {
                if (::rename (temporary.c_str(), target.c_str()) != 0)
                    result = failure (systemError ("cannot write " + target, errno));
            }
            else if (! moveIfFree (temporary, target))
            {
                result = errno == EEXIST ? Result { Outcome::exists, "a preset of that name exists" }
                                         : failure (systemError ("cannot write " + target, errno));
            }

            if (! result.ok())
                ::unlink (temporary.c_str());
            else
                syncFolder (folder);

            return result;
        }

        std::string folded (const std::string& name)
        {
            std::string lower = name;
            std::transform (lower.begin(), lower.end(), lower.begin(),
                            [] (char c) { return static_cast<char> (std::tolower (static_cast<unsigned char> (c))); });
            return lower;
        }
    }

    std::string userFolder()
    {
        std::string data;

        if (const char* given = std::getenv ("XDG_DATA_HOME"); isAbsolute (given))
            data = given;
        else if (const std::string home = homeFolder(); ! home.empty())
            data = home + "/.local/share";
        else
            return {};

        while (data.size() > 1 && data.back() == '/')
            data.pop_back();

        return data + "/" + makerFolder + "/" + instrumentFolder;
    }

    std::string presetPath (const std::string& folder, const std::string& name)
    {
        return folder + "/" + name + std::string (fileSuffix);
    }

    std::vector<std::string> listPresets (const std::string& folder)
    {
        std::vector<std::string> names;
        struct Closer { void operator() (DIR* d) const noexcept { ::closedir (d); } };
        std::unique_ptr<DIR, Closer> dir (::opendir (folder.c_str()));

        if (dir == nullptr)
            return names;

        while (const dirent* entry = ::readdir (dir.get()))
        {
            const auto name = nameOfFile (entry->d_name);
            struct stat info {};

            if (name.has_value() && ::stat (presetPath (folder, *name).c_str(), &info) == 0 && S_ISREG (info.st_mode))
                names.push_back (*name);
        }

        std::sort (names.begin(), names.end(), [] (const std::string& a, const std::string& b)
        {
            const auto fa = folded (a), fb = folded (b);
            return fa != fb ? fa < fb : a < b;
        });
        return names;
    }

    PresetReading readPresetFile (const std::string& path)
    {
        const auto cannot = [&path] (const std::string& why) { return PresetReading { std::nullopt, "cannot read " + path + ": " + why }; };

        // Not blocking: a FIFO is opened without waiting for a writer, and then refused.
        Descriptor fd (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

        if (! fd.valid())
            return cannot (std::strerror (errno));

        struct stat info {};
        if (::fstat (fd.get(), &info) != 0)
            return cannot (std::strerror (errno));

        if (! S_ISREG (info.st_mode))
            return cannot ("not a regular file");

        std::string text (largestFile + 1, '\0');
        std::size_t size = 0;

        while (size < text.size())
        {
            const auto step = ::read (fd.get(), text.data() + size, text.size() - size);

            if (step < 0 && errno == EINTR)
                continue;

            if (step < 0)
                return cannot (std::strerror (errno));

            if (step == 0)
                break;

            size += static_cast<std::size_t> (step);
        }

        text.resize (size);
        auto reading = decodePreset (text);

        if (! reading.preset.has_value())
            reading.error = path + ": " + reading.error;

        return reading;
    }

    PresetReading readPreset (const std::string& folder, const std::string& name)
    {
        if (const auto why = whyNotAName (name))
            return { std::nullopt, *why };

        return readPresetFile (presetPath (folder, name));
    }

    Result writePreset (const std::string& folder, const UserPreset& preset, bool replace)
    {
        if (const auto why = whyNotAName (preset.name))
            return failure (*why);

        if (folder.empty())
            return failure ("there is no home folder to keep presets in");

        if (const auto error = makeFolders (folder); ! error.empty())
            return failure (error);

        return writeFile (presetPath (folder, preset.name), encodePreset (preset), replace);
    }

    Result renamePreset (const std::string& folder, const std::string& from, const std::string& to, bool replace)
    {
        auto reading = readPreset (folder, from);

        if (! reading.preset.has_value())
            return failure (reading.error);

        if (from == to)
            return { Outcome::done, {} };

        reading.preset->name = to;
        const auto written = writePreset (folder, *reading.preset, replace);

        if (! written.ok())
            return written;

        return deletePreset (folder, from);
    }

    Result deletePreset (const std::string& folder, const std::string& name)
    {
        if (const auto why = whyNotAName (name))
            return failure (*why);

        const std::string path = presetPath (folder, name);
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0)
            return failure (systemError ("cannot remove " + path, errno));

        if (! S_ISREG (info.st_mode) && ! S_ISLNK (info.st_mode))
            return failure (path + " is not a preset file; it is left as it is");

        if (::unlink (path.c_str()) != 0)
            return failure (systemError ("cannot remove " + path, errno));

        syncFolder (folder);
        return { Outcome::done, {} };
    }
}
