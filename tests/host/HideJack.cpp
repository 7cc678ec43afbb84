// Loaded before everything else into the standalone program by the test that runs it where no
// JACK library is installed: the loader finds no library whose name starts with "libjack".

#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen (const char* file, int mode)
{
    using Open = void* (*) (const char*, int);
    static const auto real = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "dlopen"));

    if (file != nullptr)
    {
        const char* slash = std::strrchr (file, '/');
        const char* name = slash != nullptr ? slash + 1 : file;

        if (std::strncmp (name, "libjack", 7) == 0)
            return nullptr;
    }

    return real (file, mode);
}
