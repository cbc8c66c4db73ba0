/*
 * Opens system libraries with dlopen on first need and looks up their symbols. Find goes through
 * Open, which tries the candidate names once and remembers the outcome, and a mutex guards that
 * state. Each library has one object, a function-local static built on first use.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/Log.h"

SharedLibrary::SharedLibrary(std::initializer_list<const char*> libraryNames, const char* name)
    : names(libraryNames.begin(), libraryNames.end()), what(name) {}

bool SharedLibrary::Open() {
    std::lock_guard<std::mutex> lock(mutex);
    if (tried) {
        return handle != nullptr;
    }
    // Set before the attempt, so a failure is final for the process.
    tried = true;
    std::string why;
    for (const std::string& candidate : names) {
        // RTLD_NOW makes a library with unresolved functions fail here rather than at a later
        // call.
        handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            return true;
        }
        const char* error = dlerror();
        // Keeps the first candidate's reason only.
        if (why.empty() && error != nullptr) {
            why = error;
        }
    }
    Log::Error("the " + what + " library cannot be loaded" + (why.empty() ? std::string() : ": " + why));
    return false;
}

bool SharedLibrary::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return handle != nullptr;
}

void* SharedLibrary::Find(const char* symbol) {
    // Open takes the same non-recursive mutex, so it must run before the lock below. The handle is
    // never reset once set, so it still holds after Open lets go.
    if (!Open()) {
        return nullptr;
    }
    void* address = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dlerror();
        address = dlsym(handle, symbol);
    }
    if (address == nullptr) {
        Log::Error("the " + what + " library has no " + symbol);
    }
    return address;
}

SharedLibrary& SharedLibrary::Sdl() {
    static SharedLibrary library({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL2");
    return library;
}

SharedLibrary& SharedLibrary::SdlMixer() {
    static SharedLibrary library({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL2_mixer");
    return library;
}

SharedLibrary& SharedLibrary::Curl() {
    static SharedLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, "libcurl");
    return library;
}

SharedLibrary& SharedLibrary::Zip() {
    static SharedLibrary library({"libzip.so.4", "libzip.so"}, "libzip");
    return library;
}

SharedLibrary& SharedLibrary::FreeType() {
    static SharedLibrary library({"libfreetype.so.6", "libfreetype.so"}, "FreeType");
    return library;
}

SharedLibrary& SharedLibrary::HarfBuzz() {
    static SharedLibrary library({"libharfbuzz.so.0", "libharfbuzz.so"}, "HarfBuzz");
    return library;
}
