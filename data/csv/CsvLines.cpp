/*
 * Splits CSV text into lines and lines into cells, and fetches such text from the resource cache
 * or straight from disk. The readers fill a string that can go to Split, whose lines can go to
 * Cells. No state is kept between calls, and the results are copies that outlive the text.
 */
#include "data/csv/CsvLines.h"

#include <fstream>
#include <sstream>

#include "engine/Resources.h"
#include "engine/World.h"

std::vector<std::string> CsvLines::Split(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        // The last line may lack a line feed. Going on would compute npos + 1, which wraps to 0,
        // so nothing would be removed and the loop would not end.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> CsvLines::Cells(std::string_view line) {
    std::vector<std::string> cells;
    while (true) {
        const std::size_t comma = line.find(',');
        // Empty cells are kept, so columns hold their places: "a,,b" gives "a", "" and "b", and
        // "a," gives "a" and "".
        cells.emplace_back(line.substr(0, comma));
        if (comma == std::string_view::npos) {
            return cells;
        }
        line.remove_prefix(comma + 1);
    }
}

bool CsvLines::ReadResource(const std::string& path, std::string& text) {
    // Inside the game the resource cache of the world serves the text; tools and
    // tests without a world read the same file directly.
    if (World::CurrentOrNull() != nullptr) {
        const std::shared_ptr<TextAsset> asset = Resources::LoadText(path);
        if (!asset) {
            return false;
        }
        text = asset->text;
        return true;
    }
    const std::string file = Resources::FindFile(path, Resources::Extensions<TextAsset>());
    return !file.empty() && ReadFile(file, text);
}

bool CsvLines::ReadFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    // An empty file sets only the fail state of content, which is not checked, so it counts as
    // read, with empty text.
    if (file.bad()) {
        return false;
    }
    text = content.str();
    return true;
}
