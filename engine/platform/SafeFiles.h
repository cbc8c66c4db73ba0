#pragma once
// Writing the player's files without following links: a file is written under a
// temporary name that is created fresh (never opened through a link someone
// planted there), flushed, and renamed over its target, so readers see the old
// content or the new, never a part. A file that cannot be used is moved aside
// under a ".damaged-<time>" name instead of being deleted.

#include <cstddef>
#include <functional>
#include <string>

namespace SafeFiles {

// The steps of WriteReplacing, in the order it takes them.
enum class WriteStep { Create, Write, Sync, Rename, FolderSync };
const char* StepName(WriteStep step);

// Called before each step of every WriteReplacing; a non-zero return makes that
// step fail with it as the error number (ENOSPC for a full disk, EIO...). Tests
// use it to fail or to kill the process at one exact step. An empty hook (the
// default) lets every step run.
using StepHook = std::function<int(WriteStep step)>;
void SetStepHook(StepHook hook);

// Writes content to temporary (beside file) and renames it over file. A leftover
// temporary file of an interrupted write is replaced; a link, folder or other
// non-file at the temporary path is refused and left alone, unless
// removeStaleLinks: then a link or other non-folder there is removed as well (the
// name itself, never what a link points to; one line says so) and the file is
// written fresh. A folder is always refused. False and the reason in error on any
// failure; file is then as it was.
bool WriteReplacing(const std::string& file, const std::string& temporary, const std::string& content,
                    std::string& error, bool removeStaleLinks = false);

// Reads all of file; false and the reason (naming the file) when it cannot be
// opened or read.
bool ReadWhole(const std::string& file, std::string& content, std::string& error);

// Reads file as ReadWhole does, but never more than cap bytes: a larger file (or
// an endless one, such as a device) is refused with a reason naming the file and
// the cap, so that no outside file can make the game hold more than that.
bool ReadCapped(const std::string& file, std::size_t cap, std::string& content, std::string& error);

// Creates folder (and its parents) unless it exists; refuses a folder that is a
// symbolic link, so nothing is written where the link points.
bool MakeOwnFolder(const std::string& folder, std::string& error);

// Whether path itself is a symbolic link.
bool IsLink(const std::string& path);

// Moves file aside as "<file>.damaged-<local time>"; the new name, or "" (with
// the reason in error) when it could not be moved.
std::string KeepAside(const std::string& file, std::string& error);

} // namespace SafeFiles
