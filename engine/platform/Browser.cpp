/*
 * Checks an address, then passes it either to a replacement function, if one is set, or to a newly
 * spawned desktop opener. The check comes first on both paths, so a replacement sees the same
 * addresses the opener would.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Log.h"
#include "engine/StaticReset.h"

extern char** environ;

namespace {

std::function<bool(const std::string&)>& Opener() {
    static ResettableValue<std::function<bool(const std::string&)>> opener;
    return opener.value;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Starts "xdg-open ADDRESS" and reaps it in the background; the opener hands
// the address to the browser and ends.
bool SpawnOpener(const std::string& address) {
    // Local non-const strings, because argv takes pointers to writable characters.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so the message is built from
    // that result and not from errno.
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        Log::Error("the browser could not be started for " + address + ": " + std::strerror(failed));
        return false;
    }
    // Without the wait the finished child would stay a zombie; waiting here would block the
    // caller. A wait interrupted by a signal is repeated.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

namespace Browser {

bool IsOpenableAddress(const std::string& address) {
    std::string rest;
    if (StartsWith(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWith(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    for (const char c : address) {
        // Where char is signed, UTF-8 bytes above 0x7F would be negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

bool OpenAddress(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Error("the address is not a web address and is not opened: " + address);
        return false;
    }
    if (Opener()) {
        return Opener()(address);
    }
    return SpawnOpener(address);
}

void SetOpener(std::function<bool(const std::string& address)> opener) { Opener() = std::move(opener); }

} // namespace Browser
