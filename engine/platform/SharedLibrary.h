#pragma once
// A system library opened the first time something needs it, so that a process
// that never opens a window, a web connection or a bundle, nor lays out a text,
// never loads the window, sound, network, archive and font libraries (and the dozens they bring) at its start.

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

class SharedLibrary {
public:
    // `names` are tried in order (the soname first); `what` names the library in
    // the log ("SDL2").
    SharedLibrary(std::initializer_list<const char*> names, const char* what);
    ~SharedLibrary() = default; // never closed: its code may still be on a thread's stack
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library once; true when it is loaded. A library that cannot be
    // found is logged once and every later call answers false at once.
    bool Open();
    // Whether Open() has loaded it (without trying to).
    bool IsOpen() const;
    // The address of `symbol`, opening the library first; nullptr (logged once
    // per symbol) when the library or the symbol is missing.
    void* Find(const char* symbol);

    // The window, sound and network libraries the platform layer loads on demand.
    static SharedLibrary& Sdl();
    static SharedLibrary& SdlMixer();
    static SharedLibrary& Curl();
    // The asset bundles' zip archives.
    static SharedLibrary& Zip();
    // The text engine's font rasteriser and shaper.
    static SharedLibrary& FreeType();
    static SharedLibrary& HarfBuzz();

private:
    std::vector<std::string> names;
    std::string what;
    mutable std::mutex mutex;
    bool tried = false;
    void* handle = nullptr;
};
