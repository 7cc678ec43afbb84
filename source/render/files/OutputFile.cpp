#include "OutputFile.h"

#include "InputFile.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <atomic>
#include <csignal>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        const std::string standardOutput = "-";
        const std::string temporaryPrefix = ".dorva-";
        constexpr std::size_t temporaryDigits = 16;
        constexpr int mostLinks = 40; // as the system follows them
        constexpr std::time_t youngestSwept = 60;

        std::string nameOf (const std::string& path)
        {
            const auto slash = path.find_last_of ('/');
            return slash == std::string::npos ? path : path.substr (slash + 1);
        }

        // Why the folder cannot hold the target, if it cannot: the nearest part of the path
        // that exists is not a folder, or the folder is missing.
        std::optional<std::string> whyNoFolder (const std::string& folder)
        {
            struct stat status {};

            if (::stat (folder.c_str(), &status) == 0)
                return S_ISDIR (status.st_mode) ? std::nullopt : std::optional<std::string> (quotedPath (folder) + " is not a folder");

            // A folder there may be, which this process may not reach.
            if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG)
                return "the folder " + quotedPath (folder) + ": " + systemError (errno);

            // A folder that cannot be, as its name is too long for any folder to have it.
            for (auto part = folder; part != "." && part != "/"; part = folderOf (part))
                if (const auto name = part.substr (part.find_last_of ('/') + 1); name.size() > NAME_MAX)
                    return "the folder name " + quotedPath (name) + " is " + std::to_string (name.size())
                           + " bytes long, longer than the " + std::to_string (NAME_MAX) + " a name may have";

            for (auto part = folderOf (folder); part != "." && part != "/"; part = folderOf (part))
                if (::stat (part.c_str(), &status) == 0)
                {
                    if (! S_ISDIR (status.st_mode))
                        return quotedPath (part) + " is not a folder";

                    break;
                }

            return "the folder " + quotedPath (folder) + " does not exist";
        }

        // Names the file system cannot hold are refused before anything is written.
        std::optional<std::string> whyNameTooLong (const std::string& folder, const std::string& name)
        {
            const long longestName = ::pathconf (folder.c_str(), _PC_NAME_MAX);

            if (longestName > 0 && name.size() > static_cast<std::size_t> (longestName))
                return "its name is " + std::to_string (name.size()) + " bytes long, longer than the "
                       + std::to_string (longestName) + " a name may have there";

            if (folder.size() + 1 + name.size() >= PATH_MAX)
                return "its path is longer than the " + std::to_string (PATH_MAX - 1) + " bytes a path may have";

            return std::nullopt;
        }

        std::atomic<int> temporariesBeingMade { 0 };
        std::atomic<bool> temporariesHeld { false };

        static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

        // While it lives, the asynchronous signals are blocked in this thread and the
        // temporary file it makes is counted as being made; nothing may be made once a
        // handler holds the temporary files.
        class MakingTemporary
        {
        public:
            MakingTemporary() noexcept
            {
                sigset_t asynchronous;
                sigfillset (&asynchronous);

                for (const int crash : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS })
                    sigdelset (&asynchronous, crash);

                pthread_sigmask (SIG_BLOCK, &asynchronous, &previous);
                ++temporariesBeingMade;
                allowed = ! temporariesHeld.load();

                if (! allowed)
                    --temporariesBeingMade;
            }

            ~MakingTemporary()
            {
                if (allowed)
                    --temporariesBeingMade;

                pthread_sigmask (SIG_SETMASK, &previous, nullptr);
            }

            bool isAllowed() const noexcept { return allowed; }

            MakingTemporary (const MakingTemporary&) = delete;
            MakingTemporary& operator= (const MakingTemporary&) = delete;

        private:
            sigset_t previous {};
            bool allowed = false;
        };

        std::string temporaryName()
        {
            static constexpr char digits[] = "0123456789abcdef";
            std::random_device device;
            std::uint64_t value = (std::uint64_t { device() } << 32) | device();
            std::string name = temporaryPrefix;

            for (std::size_t i = 0; i < temporaryDigits; ++i, value >>= 4)
                name += digits[value & 0xf];

            return name;
        }

        bool isTemporaryName (const std::string& name)
        {
            if (name.size() != temporaryPrefix.size() + temporaryDigits || name.compare (0, temporaryPrefix.size(), temporaryPrefix) != 0)
                return false;

            return name.find_first_not_of ("0123456789abcdef", temporaryPrefix.size()) == std::string::npos;
        }
    }

    std::string folderOf (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');

        if (slash == std::string::npos)
            return ".";

        return slash == 0 ? "/" : path.substr (0, slash);
    }

    std::optional<std::string> followLinks (const std::string& path, std::string& error)
    {
        std::string at = path;

        for (int hops = 0; hops <= mostLinks; ++hops)
        {
            struct stat status {};

            if (::lstat (at.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
                return at;

            std::string link (PATH_MAX, '\0');
            const ssize_t length = ::readlink (at.c_str(), link.data(), link.size());

            if (length < 0 || static_cast<std::size_t> (length) >= link.size())
                break;

            link.resize (static_cast<std::size_t> (length));
            at = link.front() == '/' || at.find ('/') == std::string::npos ? link : folderOf (at) + "/" + link;
        }

        error = "its symbolic links lead round in a loop, or too far";
        return std::nullopt;
    }

    bool writeAll (int descriptor, const char* data, std::size_t size, std::string& error)
    {
        while (size > 0)
        {
            const ssize_t written = ::write (descriptor, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                error = systemError (errno);
                return false;
            }

            data += written;
            size -= static_cast<std::size_t> (written);
        }

        return true;
    }

    std::unique_ptr<OutputFile> OutputFile::open (const std::string& path, const TemporaryFileWatch& watch, std::string& error)
    {
        std::unique_ptr<OutputFile> output (new OutputFile());
        output->given = path;
        const auto cannotWrite = "cannot write " + quotedPath (path) + ": ";

        if (path.empty())
        {
            error = cannotWrite + "the name is empty";
            return nullptr;
        }

        if (path == standardOutput)
        {
            if (const int flags = ::fcntl (STDOUT_FILENO, F_GETFL); flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
            {
                error = cannotWrite + "standard output is closed";
                return nullptr;
            }

            output->fd = STDOUT_FILENO;
            return output;
        }

        struct stat status {};
        const bool exists = ::stat (path.c_str(), &status) == 0;

        if (! exists && errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG)
        {
            error = cannotWrite + systemError (errno);
            return nullptr;
        }

        if (exists && S_ISDIR (status.st_mode))
        {
            error = cannotWrite + "it is a folder";
            return nullptr;
        }

        const auto target = followLinks (path, error);

        if (! target.has_value())
        {
            error = cannotWrite + error;
            return nullptr;
        }

        // A device or a FIFO, or what the links of /proc lead to without a name (a pipe on
        // standard output as /dev/stdout), is written where it is.
        struct stat named {};

        if (exists && (! S_ISREG (status.st_mode) || ::stat (target->c_str(), &named) != 0 || named.st_ino != status.st_ino
                       || named.st_dev != status.st_dev))
        {
            output->fd = ::open (path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);

            if (output->fd < 0)
            {
                error = cannotWrite + systemError (errno);
                return nullptr;
            }

            output->ownsDescriptor = true;
            return output;
        }

        const auto name = nameOf (*target);

        if (name.empty())
        {
            error = cannotWrite + "it names a folder, not a file";
            return nullptr;
        }

        if (const auto why = whyNoFolder (folderOf (*target)))
        {
            error = cannotWrite + *why;
            return nullptr;
        }

        char resolved[PATH_MAX];

        if (::realpath (folderOf (*target).c_str(), resolved) == nullptr)
        {
            error = cannotWrite + systemError (errno);
            return nullptr;
        }

        const std::string folder = resolved;

        if (const auto why = whyNameTooLong (folder, name))
        {
            error = cannotWrite + *why;
            return nullptr;
        }

        output->target = (folder == "/" ? "" : folder) + "/" + name;
        output->folder = folder;
        output->folderFd = ::open (folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const MakingTemporary making;

        if (! making.isAllowed())
        {
            error = cannotWrite + "the tool is stopping";
            return nullptr;
        }

        do
        {
            output->temporary = (folder == "/" ? "" : folder) + "/" + temporaryName();
            output->fd = ::open (output->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        }
        while (output->fd < 0 && errno == EEXIST);

        if (output->fd < 0)
        {
            error = cannotWrite + systemError (errno);
            output->temporary.clear();
            return nullptr;
        }

        output->ownsDescriptor = true;
        ::flock (output->fd, LOCK_EX);
        if (watch)
            output->cleanup = watch (juce::File (output->temporary));
        return output;
    }

    std::optional<std::string> whyOutputReplacesInput (const std::string& output, const std::vector<ReadFile>& inputs)
    {
        struct stat written {};

        if (output.empty() || output == standardOutput || ::stat (output.c_str(), &written) != 0 || ! S_ISREG (written.st_mode))
            return std::nullopt;

        for (const auto& [path, what] : inputs)
        {
            struct stat read {};

            if (! path.empty() && ::stat (path.c_str(), &read) == 0 && read.st_dev == written.st_dev && read.st_ino == written.st_ino)
                return "cannot write " + quotedPath (output) + ": it is " + what + " " + quotedPath (path)
                       + (path == output ? "" : " (the same file)") + ", which writing would replace";
        }

        return std::nullopt;
    }

    void holdTemporaryFiles() noexcept
    {
        constexpr long nanosecondsPerSecond = 1000000000L;
        temporariesHeld.store (true);
        timespec start {};
        ::clock_gettime (CLOCK_MONOTONIC, &start);

        for (timespec now = start; temporariesBeingMade.load() > 0; ::clock_gettime (CLOCK_MONOTONIC, &now))
            if ((now.tv_sec - start.tv_sec) * nanosecondsPerSecond + (now.tv_nsec - start.tv_nsec) > nanosecondsPerSecond)
                return;
    }

    OutputFile::~OutputFile()
    {
        // In the folder the file was made in, also when that folder was moved since.
        if (! temporary.empty() && ! committed)
        {
            if (folderFd < 0 || ::unlinkat (folderFd, nameOf (temporary).c_str(), 0) != 0)
                ::unlink (temporary.c_str());
        }

        cleanup.reset();

        if (ownsDescriptor)
            ::close (fd); // releases the lock

        if (folderFd >= 0)
            ::close (folderFd);
    }

    std::optional<std::string> OutputFile::whyFolderIsGone() const
    {
        struct stat now {};
        struct stat made {};

        if (folderFd < 0 || ::fstat (folderFd, &made) != 0)
            return std::nullopt;

        if (::stat (folder.c_str(), &now) != 0 || now.st_dev != made.st_dev || now.st_ino != made.st_ino)
            return "its folder " + quotedPath (folder) + " was removed or renamed while the file was written";

        return std::nullopt;
    }

    std::string folderWritten (const std::string& path)
    {
        std::string error;
        const auto target = path == standardOutput ? std::nullopt : followLinks (path, error);
        struct stat status {};

        if (! target.has_value() || (::stat (path.c_str(), &status) == 0 && ! S_ISREG (status.st_mode)))
            return {};

        const auto folder = folderOf (*target);
        return ::stat (folder.c_str(), &status) == 0 && S_ISDIR (status.st_mode) ? folder : std::string();
    }

    bool OutputFile::commit (std::string& error)
    {
        if (isStream())
            return true;

        if (const auto why = whyFolderIsGone())
        {
            error = "cannot write " + quotedPath (given) + ": " + *why;
            return false;
        }

        if (::rename (temporary.c_str(), target.c_str()) != 0)
        {
            error = "cannot move the finished file into place as " + quotedPath (given) + ": " + systemError (errno);
            return false;
        }

        committed = true;
        return true;
    }

    void sweepStaleTemporaries (const std::string& folder)
    {
        DIR* const entries = folder.empty() ? nullptr : ::opendir (folder.c_str());

        if (entries == nullptr)
            return;

        const std::time_t now = std::time (nullptr);

        while (const dirent* entry = ::readdir (entries))
        {
            const std::string name = entry->d_name;

            if (! isTemporaryName (name))
                continue;

            const std::string path = folder + "/" + name;
            const int fd = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

            if (fd < 0)
                continue;

            struct stat status {};
            struct stat named {};

            if (::fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && ::flock (fd, LOCK_EX | LOCK_NB) == 0
                && ! (status.st_size == 0 && now - status.st_mtime < youngestSwept)
                && ::lstat (path.c_str(), &named) == 0 && named.st_ino == status.st_ino && named.st_dev == status.st_dev)
                ::unlink (path.c_str());

            ::close (fd);
        }

        ::closedir (entries);
    }
}
