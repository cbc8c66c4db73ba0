// The layer check: every quoted include of every source folder must point at the
// folder itself or at a layer below it. The table of layers is read from the
// architecture document, so the document and the check cannot drift apart.
//
//   layercheck --root <repository> [--table docs/architecture.md] [--exclude tests/fixtures]
//
// Prints "file:line: ..." for each include that runs the wrong way and exits 1;
// exits 2 when the table cannot be read.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace fs = std::filesystem;

namespace {

// The heading above the table's fenced block in the document.
constexpr const char* TableHeading = "## Layer table";

struct Layers {
    // Each layer with the layers it may use directly; Allowed() adds what those use.
    std::map<std::string, std::vector<std::string>> uses;
    std::map<std::string, std::set<std::string>> allowed;

    // The layer a repository path belongs to: the longest layer name that is the
    // path itself or a folder above it; "" when none is.
    std::string LayerOf(const std::string& path) const {
        std::string best;
        for (const auto& [layer, below] : uses) {
            const bool inside = path == layer || path.rfind(layer + "/", 0) == 0;
            if (inside && layer.size() > best.size()) {
                best = layer;
            }
        }
        return best;
    }
};

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void Collect(const Layers& layers, const std::string& layer, std::set<std::string>& reached) {
    if (!reached.insert(layer).second) {
        return;
    }
    const auto found = layers.uses.find(layer);
    if (found != layers.uses.end()) {
        for (const std::string& below : found->second) {
            Collect(layers, below, reached);
        }
    }
}

// The table is the first fenced block after the heading: one layer a line, its
// name, a colon and the layers it uses directly ("-" for none).
bool ReadTable(const fs::path& document, Layers& layers, std::string& error) {
    std::ifstream file(document);
    if (!file) {
        error = "cannot read the layer table in " + document.string();
        return false;
    }
    std::string line;
    bool underHeading = false;
    bool inBlock = false;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::string text = Trim(line);
        if (!underHeading) {
            underHeading = text == TableHeading;
            continue;
        }
        if (text.rfind("```", 0) == 0) {
            if (inBlock) {
                break;
            }
            inBlock = true;
            continue;
        }
        if (!inBlock || text.empty() || text[0] == '#') {
            continue;
        }
        const auto colon = text.find(':');
        if (colon == std::string::npos) {
            error = document.string() + ":" + std::to_string(lineNumber) + ": a layer line is \"name: layers below\"";
            return false;
        }
        const std::string name = Trim(text.substr(0, colon));
        std::vector<std::string>& below = layers.uses[name];
        std::istringstream words(text.substr(colon + 1));
        for (std::string word; words >> word;) {
            if (word != "-") {
                below.push_back(word);
            }
        }
    }
    if (layers.uses.empty()) {
        error = "no layer table under \"" + std::string(TableHeading) + "\" in " + document.string();
        return false;
    }
    for (const auto& [layer, below] : layers.uses) {
        for (const std::string& name : below) {
            if (layers.uses.count(name) == 0) {
                error = "the layer " + layer + " uses " + name + ", which the table does not name";
                return false;
            }
        }
        Collect(layers, layer, layers.allowed[layer]);
    }
    return true;
}

// The target of a line's quoted include, or "".
std::string QuotedInclude(const std::string& line) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] != '#') {
        return "";
    }
    const std::string directive = Trim(text.substr(1));
    if (directive.rfind("include", 0) != 0) {
        return "";
    }
    const auto open = directive.find('"');
    const auto close = open == std::string::npos ? std::string::npos : directive.find('"', open + 1);
    return close == std::string::npos ? "" : directive.substr(open + 1, close - open - 1);
}

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".inl";
}

} // namespace

int main(int argc, char** argv) {
    std::string root = ".";
    std::string table;
    std::vector<std::string> excludes;
    CLI::App app{"Checks that every include of the game's folders runs down the layers."};
    app.add_option("--root", root, "The repository to check");
    app.add_option("--table", table, "The document holding the layer table (default: <root>/docs/architecture.md)");
    app.add_option("--exclude", excludes, "A folder (relative to the root) left out of the check");
    CLI11_PARSE(app, argc, argv);

    const fs::path rootPath = fs::path(root).lexically_normal();
    const fs::path tablePath = table.empty() ? rootPath / "docs" / "architecture.md" : fs::path(table);
    Layers layers;
    std::string error;
    if (!ReadTable(tablePath, layers, error)) {
        std::fprintf(stderr, "layercheck: %s\n", error.c_str());
        return 2;
    }

    std::vector<std::string> files;
    for (const auto& [layer, below] : layers.uses) {
        const fs::path folder = rootPath / layer;
        std::error_code walkError;
        if (!fs::is_directory(folder, walkError)) {
            continue; // a layer without a folder yet
        }
        for (fs::recursive_directory_iterator it(folder, walkError), end; it != end; it.increment(walkError)) {
            if (walkError) {
                break;
            }
            if (!it->is_regular_file() || !IsSource(it->path())) {
                continue;
            }
            const std::string relative = fs::relative(it->path(), rootPath).generic_string();
            const bool excluded = std::any_of(excludes.begin(), excludes.end(), [&](const std::string& skip) {
                return relative.rfind(skip + "/", 0) == 0;
            });
            if (!excluded && layers.LayerOf(relative) == layer) {
                files.push_back(relative);
            }
        }
    }
    std::sort(files.begin(), files.end());

    int includes = 0;
    int faults = 0;
    for (const std::string& relative : files) {
        const std::string layer = layers.LayerOf(relative);
        const std::set<std::string>& allowed = layers.allowed[layer];
        std::ifstream file(rootPath / relative);
        std::string line;
        for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
            const std::string target = QuotedInclude(line);
            const std::string targetLayer = target.empty() ? "" : layers.LayerOf(target);
            if (targetLayer.empty()) {
                continue; // a file beside the includer, or no layer's at all
            }
            ++includes;
            if (allowed.count(targetLayer) == 0) {
                std::printf("%s:%d: %s may not include %s (a %s header)\n", relative.c_str(), lineNumber,
                            layer.c_str(), target.c_str(), targetLayer.c_str());
                ++faults;
            }
        }
    }

    if (faults > 0) {
        std::printf("layercheck: %d wrong-way includes in %zu files\n", faults, files.size());
        return 1;
    }
    std::printf("layercheck: %zu files, %d includes, every one runs down the layers\n", files.size(), includes);
    return 0;
}
