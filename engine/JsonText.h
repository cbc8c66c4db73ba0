#pragma once
// JSON text read into nlohmann's tree, quickly for the plain text the game
// ships (prefabs and scenes: UTF-8 strings, one-letter escapes, numbers that
// fit). Anything else - a \u escape, a number too long for 64 bits, a number
// beyond a double, deep nesting, or any fault - is handed to nlohmann's own
// parser, so the tree, and what counts as malformed, are exactly what
// nlohmann::json::parse gives: the same value kinds (unsigned, signed,
// floating), the last of repeated keys, the same doubles.

#include <string>

#include <nlohmann/json.hpp>

namespace JsonText {
// The tree of the text, or a discarded value when it is not JSON (as
// nlohmann::json::parse(text, nullptr, false) gives).
nlohmann::json Parse(const std::string& text);
// The quick reader alone: false when it leaves the text to nlohmann's parser.
bool ReadPlain(const std::string& text, nlohmann::json& out);
} // namespace JsonText
