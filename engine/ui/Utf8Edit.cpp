/*
 * Finds character starts in UTF-8 by skipping continuation bytes. Previous and Next first go
 * through Boundary, so any offset will do, and counting and cutting are built on Next.
 */
#include "engine/ui/Utf8Edit.h"

#include <algorithm>

namespace Utf8Edit {

namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 masked with 0xC0 gives 0x80.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

int Clamp(const std::string& text, int offset) { return std::clamp(offset, 0, static_cast<int>(text.size())); }

} // namespace

// For the bytes C3 A9, offset 1 moves back to 0. The end of the text is already a boundary.
int Boundary(const std::string& text, int offset) {
    offset = Clamp(text, offset);
    // At most three continuation bytes follow a lead byte.
    for (int back = 0; back < 3 && offset > 0 && offset < static_cast<int>(text.size()) &&
                       IsContinuation(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]));
         ++back) {
        --offset;
    }
    return offset;
}

int Previous(const std::string& text, int offset) {
    offset = Boundary(text, offset);
    if (offset <= 0) {
        return 0;
    }
    --offset;
    for (int back = 0; back < 3 && offset > 0 &&
                       IsContinuation(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]));
         ++back) {
        --offset;
    }
    return offset;
}

// Advances at least one byte before the end, even in malformed text, so loops built on it finish.
int Next(const std::string& text, int offset) {
    offset = Boundary(text, offset);
    const int size = static_cast<int>(text.size());
    if (offset >= size) {
        return size;
    }
    ++offset;
    for (int ahead = 0;
         ahead < 3 && offset < size && IsContinuation(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]));
         ++ahead) {
        ++offset;
    }
    return offset;
}

int CountCharacters(const std::string& text) {
    int count = 0;
    for (int at = 0; at < static_cast<int>(text.size()); at = Next(text, at)) {
        ++count;
    }
    return count;
}

// A count of zero or less gives an empty string.
std::string Truncate(const std::string& text, int characters) {
    int at = 0;
    for (int i = 0; i < characters && at < static_cast<int>(text.size()); ++i) {
        at = Next(text, at);
    }
    return text.substr(0, static_cast<std::size_t>(at));
}

} // namespace Utf8Edit
