/*
 * Writes, reads and sets aside files through POSIX calls. WriteReplacing is the centre:
 * CreateFresh makes the temporary file, then the content is written, flushed, closed and renamed
 * over the target, with StepAllowed asked before the steps a hook can fail. Failures travel
 * through errno, whether they come from a system call or the hook, and ErrnoText turns them into
 * the caller's error text. ReadCapped does the reading for ReadWhole too. Only the step hook is
 * shared between calls.
 */
#include "engine/platform/SafeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/StaticReset.h"

namespace {

// Built on first use and returned by reference, so SetStepHook assigns to the same object that
// StepAllowed reads.
SafeFiles::StepHook& Hook() {
    static ResettableValue<SafeFiles::StepHook> hook;
    return hook.value;
}

// False with errno set when the hook fails this step.
bool StepAllowed(SafeFiles::WriteStep step) {
    const SafeFiles::StepHook& hook = Hook();
    if (!hook) {
        return true;
    }
    // The hook's number goes into errno, so callers report a forced failure exactly as they report
    // a real one.
    if (const int error = hook(step); error != 0) {
        errno = error;
        return false;
    }
    return true;
}

// Reads errno as it stands, so call it straight after the failing call, before anything else can
// overwrite it.
std::string ErrnoText(const std::string& what, const std::string& file) {
    return what + " " + file + ": " + std::strerror(errno);
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    // Takes ownership of value. A negative one, from a failed open, is accepted and never closed.
    explicit FileDescriptor(int value) : descriptor(value) {}
    ~FileDescriptor() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return descriptor; }
    // Closes now, reporting whether the close went well.
    bool Close() {
        // The descriptor is given up even when close reports an error, so the destructor does not
        // close that number again.
        const int result = ::close(descriptor);
        descriptor = -1;
        return result == 0;
    }

private:
    int descriptor;
};

// Sockets, pipes and devices share the last text. The mode must come from lstat for a link to be
// seen at all.
std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    return "not a plain file";
}

// A new file at path, created here and now: never an existing file, never through
// a link. A plain file left by an interrupted write is removed first, and so is a
// link or other non-folder found at the name when removeStaleLinks (the name is
// removed, never what a link points to). A folder there is refused and left alone.
int CreateFresh(const std::string& path, bool removeStaleLinks, std::string& error) {
    if (!StepAllowed(SafeFiles::WriteStep::Create)) {
        error = ErrnoText("cannot create", path);
        return -1;
    }
    // O_EXCL makes open fail with EEXIST when anything holds the name, even a dangling link.
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = ::open(path.c_str(), flags, 0644);
    if (descriptor < 0 && errno == EEXIST) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            error = ErrnoText("cannot look at", path);
            return -1;
        }
        // A regular file passes and is removed below; a folder is refused whatever the flag; a
        // link or a pipe passes only with removeStaleLinks.
        if (S_ISDIR(status.st_mode) || (!S_ISREG(status.st_mode) && !removeStaleLinks)) {
            error = "refused to write through " + path + ": it is " + KindOf(status.st_mode);
            return -1;
        }
        if (::unlink(path.c_str()) != 0) {
            error = ErrnoText("cannot remove the leftover", path);
            return -1;
        }
        if (!S_ISREG(status.st_mode)) {
            Log::Warning("removed " + KindOf(status.st_mode) + " found at the temporary name " + path +
                         " (what it pointed to is left alone); the file is written fresh");
        }
        // Tried once more only. If something took the name since the unlink, O_EXCL fails again
        // and the error is reported below.
        descriptor = ::open(path.c_str(), flags, 0644);
    }
    if (descriptor < 0) {
        error = ErrnoText("cannot create", path);
    }
    return descriptor;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    // Fifteen characters, such as 20240305-103000, so the buffer has room to spare.
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &local);
    return buffer;
}

} // namespace

const char* SafeFiles::StepName(WriteStep step) {
    switch (step) {
    case WriteStep::Create: return "create";
    case WriteStep::Write: return "write";
    case WriteStep::Sync: return "sync";
    case WriteStep::Rename: return "rename";
    case WriteStep::FolderSync: return "folder sync";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

void SafeFiles::SetStepHook(StepHook hook) { Hook() = std::move(hook); }

// Both paths must lie on one file system, since rename cannot move a file across two.
bool SafeFiles::WriteReplacing(const std::string& file, const std::string& temporary, const std::string& content,
                               std::string& error, bool removeStaleLinks) {
    FileDescriptor descriptor(CreateFresh(temporary, removeStaleLinks, error));
    if (descriptor.Get() < 0) {
        return false;
    }
    // The error text is built before the unlink, which may change errno. The descriptor, if still
    // open, is closed by its destructor.
    const auto fail = [&](const std::string& what) {
        error = ErrnoText(what, temporary);
        ::unlink(temporary.c_str());
        return false;
    };

    std::size_t written = 0;
    // write may take only part: of 10000 bytes it may accept 4096, and the next round offers the
    // remaining 5904 from there. Empty content skips the loop and still produces an empty file.
    // The hook is asked again on every round.
    while (written < content.size()) {
        if (!StepAllowed(WriteStep::Write)) {
            return fail("cannot write");
        }
        const ssize_t count = ::write(descriptor.Get(), content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (!StepAllowed(WriteStep::Sync) || ::fsync(descriptor.Get()) != 0) {
        return fail("cannot flush");
    }
    // Some file systems report a failed write only at close, so this is checked while the old file
    // is still in place.
    if (!descriptor.Close()) {
        return fail("cannot close");
    }
    // A rename replaces a link at the target itself; it never writes where one points.
    if (!StepAllowed(WriteStep::Rename) || ::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail("cannot rename over " + file + " from");
    }

    // The rename itself is durable only once the folder is flushed.
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // A bare name such as "save.dat" has no parent path, so the current folder is flushed.
    const std::string folder = parent.empty() ? "." : parent.string();
    FileDescriptor folderDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is already in place here, so a failure to open or flush the folder does not
    // turn the result into false.
    if (folderDescriptor.Get() >= 0 && StepAllowed(WriteStep::FolderSync)) {
        ::fsync(folderDescriptor.Get());
    }
    return true;
}

bool SafeFiles::ReadCapped(const std::string& file, std::size_t cap, std::string& content, std::string& error) {
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (descriptor.Get() < 0) {
        error = ErrnoText("cannot open", file);
        return false;
    }
    struct stat status {};
    // A folder can be opened for reading, so it is caught here to give a clearer reason than the
    // failing read would.
    if (::fstat(descriptor.Get(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = "cannot read " + file + ": it is a folder";
        return false;
    }
    // Cleared only now: when the open fails or the path is a folder, content keeps what it held.
    content.clear();
    // Read straight into the content, a regular file in one read at its size
    // (one byte more shows the end) rather than a small buffer at a time. One
    // byte past the cap tells a larger file.
    const std::size_t limit = cap < content.max_size() ? cap + 1 : cap;
    std::size_t room = 8192;
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        // A 10000-byte file gets 10001 bytes of room: the first read can take it whole and the
        // second, into the spare byte, returns 0. The size is only a hint, as the file may grow
        // meanwhile.
        room = std::max(room, static_cast<std::size_t>(status.st_size) + 1);
    }
    content.resize(std::min(room, limit));
    std::size_t filled = 0;
    while (true) {
        if (filled == content.size()) {
            // Doubles up to the limit. With a limit of 10001, 8192 is over half, so it goes
            // straight to 10001; comparing with the half also keeps the doubling from overflowing.
            content.resize(std::min(limit, content.size() > limit / 2 ? limit : content.size() * 2));
        }
        const ssize_t count = ::read(descriptor.Get(), content.data() + filled, content.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            content.clear();
            error = ErrnoText("cannot read", file);
            return false;
        }
        if (count == 0) {
            // Cuts off the room that was never filled.
            content.resize(filled);
            return true;
        }
        filled += static_cast<std::size_t>(count);
        if (filled > cap) {
            content.clear();
            error = file + " is larger than " + std::to_string(cap) + " bytes, the most it may hold";
            return false;
        }
    }
}

bool SafeFiles::ReadWhole(const std::string& file, std::string& content, std::string& error) {
    // With the cap at max_size, ReadCapped leaves out its extra byte, which no string could hold.
    return ReadCapped(file, content.max_size(), content, error);
}

bool SafeFiles::MakeOwnFolder(const std::string& folder, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    struct stat status {};
    // The outcome is judged by what is at the path, not by code, which only supplies the reason.
    // lstat shows a link to a folder as a link, so it is refused; links higher up in the path are
    // still followed.
    if (::lstat(folder.c_str(), &status) != 0) {
        error = "cannot create the folder " + folder + ": " + (code ? code.message() : std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        error = "refused to write into " + folder + ": it is " + KindOf(status.st_mode);
        return false;
    }
    return true;
}

bool SafeFiles::IsLink(const std::string& path) {
    struct stat status {};
    // A path that cannot be examined, such as a missing one, counts as no link.
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string SafeFiles::KeepAside(const std::string& file, std::string& error) {
    std::string kept = file + ".damaged-" + TimeStamp();
    std::error_code code;
    // rename would silently replace a file already at that name, so a free one is sought: first
    // without a number, then with -2, -3 and so on. symlink_status makes a dangling link count as
    // taken.
    for (int attempt = 2; std::filesystem::exists(std::filesystem::symlink_status(kept, code)); ++attempt) {
        kept = file + ".damaged-" + TimeStamp() + "-" + std::to_string(attempt);
    }
    std::filesystem::rename(file, kept, code);
    if (code) {
        error = code.message();
        return "";
    }
    return kept;
}
