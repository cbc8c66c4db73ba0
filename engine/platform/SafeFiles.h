#pragma once
// Writing the player's files without following links: a file is written under a
// temporary name that is created fresh (never opened through a link someone
// planted there), flushed, and renamed over its target, so readers see the old
// content or the new, never a part. A file that cannot be used is moved aside
// under a ".damaged-<time>" name instead of being deleted.

#include <string>

namespace SafeFiles {

// Writes content to temporary (beside file) and renames it over file. A leftover
// temporary file of an interrupted write is replaced; a link, folder or other
// non-file at the temporary path is refused and left alone. False and the reason
// in error on any failure; file is then as it was.
bool WriteReplacing(const std::string& file, const std::string& temporary, const std::string& content,
                    std::string& error);

// Reads all of file; false and the reason (naming the file) when it cannot be
// opened or read.
bool ReadWhole(const std::string& file, std::string& content, std::string& error);

// Creates folder (and its parents) unless it exists; refuses a folder that is a
// symbolic link, so nothing is written where the link points.
bool MakeOwnFolder(const std::string& folder, std::string& error);

// Moves file aside as "<file>.damaged-<local time>"; the new name, or "" (with
// the reason in error) when it could not be moved.
std::string KeepAside(const std::string& file, std::string& error);

} // namespace SafeFiles
