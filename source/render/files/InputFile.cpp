#include "InputFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        constexpr std::size_t chunk = 64 * 1024;

        std::string whyNotOpened (int error)
        {
            switch (error)
            {
                case ENOENT: return "no such file";
                case EISDIR: return "it is a folder";
                default: return systemError (error);
            }
        }

        // A FIFO opened without a writer reports nothing until one writes or has come and gone.
        bool hasWriterWithin (int fd, int milliseconds)
        {
            pollfd wanted { fd, POLLIN, 0 };

            for (;;)
            {
                const int ready = ::poll (&wanted, 1, milliseconds);

                if (ready >= 0 || errno != EINTR)
                    return ready > 0;
            }
        }

        class Descriptor
        {
        public:
            explicit Descriptor (int descriptor) noexcept : fd (descriptor) {}
            ~Descriptor()
            {
                if (fd >= 0)
                    ::close (fd);
            }

            const int fd;

            Descriptor (const Descriptor&) = delete;
            Descriptor& operator= (const Descriptor&) = delete;
        };
    }

    std::string systemError (int error)
    {
        std::string text = std::strerror (error);

        if (! text.empty())
            text[0] = static_cast<char> (std::tolower (static_cast<unsigned char> (text[0])));

        return text;
    }

    std::string quotedPath (const std::string& path)
    {
        std::string text (1, '\'');
        text += path;
        text += '\'';
        return text;
    }

    InputFile readInputFile (const std::string& path, std::size_t largest, const std::string& tooLarge)
    {
        InputFile file;

        if (path.empty())
        {
            file.error = "no file named (the name is empty)";
            return file;
        }

        // Not blocking, so that opening a FIFO does not wait for a writer.
        const Descriptor input (::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));

        if (input.fd < 0)
        {
            file.error = whyNotOpened (errno);
            return file;
        }

        struct stat status {};

        if (::fstat (input.fd, &status) == 0)
        {
            if (S_ISFIFO (status.st_mode) && ! hasWriterWithin (input.fd, fifoWaitMilliseconds))
            {
                file.error = "it is a FIFO that gave nothing within " + std::to_string (fifoWaitMilliseconds / 1000)
                             + " s (is anyone writing to it?)";
                return file;
            }

            if (S_ISDIR (status.st_mode))
            {
                file.error = whyNotOpened (EISDIR);
                return file;
            }

            if (S_ISREG (status.st_mode) && static_cast<std::uint64_t> (status.st_size) > largest)
            {
                file.error = tooLarge;
                return file;
            }
        }

        // Reading waits for data from here on.
        if (const int flags = ::fcntl (input.fd, F_GETFL); flags != -1)
            ::fcntl (input.fd, F_SETFL, flags & ~O_NONBLOCK);

        // A file that grows while it is read, or a device, is cut off one byte past the bound.
        while (file.bytes.size() <= largest)
        {
            const std::size_t start = file.bytes.size();
            const std::size_t wanted = std::min (chunk, largest + 1 - start);
            file.bytes.resize (start + wanted);
            const ssize_t got = ::read (input.fd, file.bytes.data() + start, wanted);

            if (got < 0 && errno == EINTR)
            {
                file.bytes.resize (start);
                continue;
            }

            if (got < 0)
            {
                file.bytes.clear();
                file.error = whyNotOpened (errno);
                return file;
            }

            file.bytes.resize (start + static_cast<std::size_t> (got));

            if (got == 0)
                return file;
        }

        file.bytes.clear();
        file.error = tooLarge;
        return file;
    }
}
