#include "engine/audio/AlsaQuiet.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's error handler: file, line, function, error number, printf format.
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}
#endif

} // namespace

bool AlsaQuiet::Install() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool installed = [] {
        // Kept open for the whole run: the handler lives in this copy of the
        // library, the one SDL's own dlopen gets back.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            return false;
        }
        auto* setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return setHandler != nullptr && setHandler(&DropAlsaLine) == 0;
    }();
    return installed;
#else
    return false;
#endif
}
