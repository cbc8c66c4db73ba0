#pragma once
// Moving through UTF-8 text by whole characters (code points), so that the
// caret never stands inside a character and backspace removes all its bytes.

#include <string>

namespace Utf8Edit {

// The byte offset of the character before / after offset (clamped to the text).
int Previous(const std::string& text, int offset);
int Next(const std::string& text, int offset);
// Moves offset back to the start of the character it is inside of.
int Boundary(const std::string& text, int offset);
int CountCharacters(const std::string& text);
// The text cut after that many characters.
std::string Truncate(const std::string& text, int characters);

} // namespace Utf8Edit
