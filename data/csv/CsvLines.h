#pragma once
// The plain comma-separated text of the game's CSV tables: lines end at a line
// feed and empty lines are dropped; a carriage return stays part of the last cell;
// cells are split at every comma (there is no quoting).

#include <string>
#include <string_view>
#include <vector>

class CsvLines {
public:
    // The non-empty lines of text, without a leading byte-order mark.
    static std::vector<std::string> Split(std::string_view text);
    static std::vector<std::string> Cells(std::string_view line);
    // The text of a built-in resource; false (nothing logged) when there is none.
    static bool ReadResource(const std::string& path, std::string& text);
    // The text of a file; false (nothing logged) when it cannot be read.
    static bool ReadFile(const std::string& path, std::string& text);
};
