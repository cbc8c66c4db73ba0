// Table converter: builds the binary table files the game ships from one CSV per
// sheet, and lists the records of a table file.
//
//   tablegen build SRC_DIR OUT_DIR   SRC_DIR/<sheet>.csv -> OUT_DIR/Configs/<sheet>.bytes
//   tablegen dump FILE TYPE          TYPE is a record type ("PlayerConfigure") or a sheet ("solider")
//
// Authoring CSV: the first row names the fields (any order, every field once);
// cells may be quoted with '"' to hold commas, quotes ("") or line breaks; array
// cells separate their elements with '|'.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigRecords.h"
#include "data/tables/FieldText.h"
#include "data/save/JsonDataTool.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// A row remembers the text line on which it begins, so an error message points at the right place
// even after quoted cells that span several lines.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
};

// Splits authoring CSV into rows; false with a message on an unterminated quote.
bool ParseAuthoringCsv(const std::string& text, std::vector<CsvRow>& rows, std::string& error) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first header name
    // and keep that field from being matched.
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    CsvRow row{line, {}};
    std::string cell;
    bool quoted = false;
    // Set by the first character of a cell, an opening quote included. A quote opens quoting only
    // while this is false, so in 5"x the quote is plain text.
    bool cellStarted = false;
    // Closes the last cell and stores the row. The counter must already stand on the next line
    // when this runs, because the fresh row takes its number from it.
    const auto endRow = [&] {
        row.cells.push_back(cell);
        cell.clear();
        cellStarted = false;
        // A blank line parses as one empty cell and is dropped. A line holding just a comma gives
        // two empty cells and is kept.
        const bool blank = row.cells.size() == 1 && row.cells[0].empty();
        if (!blank) {
            rows.push_back(row);
        }
        row = CsvRow{line, {}};
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one: "a""b" yields a"b. The second is
                // stepped over here, or it would be taken for the closing quote.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                cell += c;
            }
            continue;
        }
        if (c == '"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == ',') {
            row.cells.push_back(cell);
            cell.clear();
            // A carriage return is dropped only right before a line feed; a lone one, or one
            // inside quotes, stays in the cell.
            cellStarted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            ++line;
            endRow();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) {
        error = "a quoted cell is not closed";
        return false;
    }
    // Stores a last row that has no line break after it. Text ending in a line break leaves
    // nothing pending, so no extra row appears.
    if (cellStarted || !row.cells.empty() || !cell.empty()) {
        endRow();
    }
    return true;
}

bool ReadText(const fs::path& file, std::string& text) {
    std::string error;
    if (!JsonDataTool::ReadWholeFile(file.string(), text, error)) {
        std::cerr << error << "\n";
        return false;
    }
    return true;
}

// Turns one CSV into a table keyed by record id. The first error is printed and fails the whole
// sheet, so the caller gets either every row or nothing.
template <class T>
std::optional<OrderedTable<std::int32_t, T>> LoadSheet(const fs::path& csvFile) {
    const RecordInfo<T>& info = T::Describe();
    const std::string where = csvFile.filename().string();
    std::string text;
    if (!ReadText(csvFile, text)) {
        return std::nullopt;
    }
    std::vector<CsvRow> rows;
    std::string error;
    if (!ParseAuthoringCsv(text, rows, error)) {
        std::cerr << where << ": " << error << "\n";
        return std::nullopt;
    }
    if (rows.empty()) {
        std::cerr << where << ": no header row\n";
        return std::nullopt;
    }

    // Column of each declared field, by the header's names.
    const std::vector<std::string>& header = rows[0].cells;
    // Entry f is the header position of the f-th declared field: for the fields id, name and the
    // header "name,id" it holds 1, 0. Columns may thus be reordered without touching the record
    // type.
    std::vector<std::size_t> columns;
    for (const RecordField<T>& field : info.Fields()) {
        std::optional<std::size_t> column;
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (FieldText::Trim(header[c]) == field.name) {
                if (column) {
                    std::cerr << where << ": the field " << field.name << " is named twice in the header\n";
                    return std::nullopt;
                }
                column = c;
            }
        }
        if (!column) {
            std::cerr << where << ": the header has no column for the field " << field.name << "\n";
            return std::nullopt;
        }
        columns.push_back(*column);
    }
    // Each declared field has found its column by now, so a different count means the header has
    // columns that belong to no field.
    if (header.size() != info.Fields().size()) {
        std::cerr << where << ": the header has " << header.size() << " columns for " << info.Fields().size()
                  << " fields of " << info.TypeName() << "\n";
        return std::nullopt;
    }

    // T must declare a key field held as a std::int32_t member, because the id of each row is read
    // through this pointer.
    const RecordField<T>* keyField = info.KeyField();
    OrderedTable<std::int32_t, T> table;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // Equal counts also keep the lookup below in range, since the entries of columns are
        // positions in the header.
        if (row.cells.size() != header.size()) {
            std::cerr << where << ":" << row.line << ": " << row.cells.size() << " cells, expected " << header.size()
                      << "\n";
            return std::nullopt;
        }
        T record{};
        for (std::size_t f = 0; f < info.Fields().size(); ++f) {
            const RecordField<T>& field = info.Fields()[f];
            const std::string& cell = row.cells[columns[f]];
            std::string cellError;
            if (!FieldText::SetField(field, record, cell, cellError)) {
                std::cerr << where << ":" << row.line << ": " << field.name << " = \"" << cell << "\": " << cellError
                          << "\n";
                return std::nullopt;
            }
        }
        // The id can be read only once all fields are set, as its column may stand anywhere, and
        // it has to be copied out before the record is moved into the table.
        const std::int32_t key = record.*std::get<std::int32_t T::*>(keyField->member);
        if (table.Contains(key)) {
            std::cerr << where << ":" << row.line << ": the id " << key << " is used twice\n";
            return std::nullopt;
        }
        table.Set(key, std::move(record));
    }
    return table;
}

// Loads, serialises and reads back a sheet before touching the output folder, so a sheet that
// fails any of these steps leaves an earlier output file as it was. The read-back has to succeed
// and give the same number of records.
template <class T>
bool BuildSheet(const fs::path& sourceDir, const fs::path& outDir) {
    const RecordInfo<T>& info = T::Describe();
    const fs::path csvFile = sourceDir / (info.Excel().Sheet + ".csv");
    const std::optional<OrderedTable<std::int32_t, T>> table = LoadSheet<T>(csvFile);
    if (!table) {
        return false;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = ByteSerialize::WriteTable(*table);
    if (!bytes) {
        std::cerr << csvFile.filename().string() << ": the table cannot be written\n";
        return false;
    }
    // What the game will read must come back whole.
    const auto check = ByteSerialize::ReadTable<T>(*bytes);
    if (!check || check->Size() != table->Size()) {
        std::cerr << csvFile.filename().string() << ": the written table does not read back\n";
        return false;
    }

    const fs::path target = outDir / "Configs" / (info.Excel().Sheet + ".bytes");
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error. The test below looks at it first, so no write is tried without a folder,
    // and the message comes from whichever step failed.
    std::error_code folderError;
    fs::create_directories(target.parent_path(), folderError);
    std::string error;
    if (folderError ||
        !JsonDataTool::WriteFileAtomically(target.string(), std::string(bytes->begin(), bytes->end()), error)) {
        std::cerr << target.string() << ": " << (folderError ? folderError.message() : error) << "\n";
        return false;
    }
    std::cout << info.Excel().Sheet << ": " << table->Size() << " records\n";
    return true;
}

// Prints one line per record, with the fields in declared order as name=value. Bytes that do not
// parse as a table of T are reported and nothing is listed.
template <class T>
bool DumpTable(const fs::path& file) {
    std::string text;
    if (!ReadText(file, text)) {
        return false;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto table = ByteSerialize::ReadTable<T>(bytes);
    if (!table) {
        std::cerr << file.string() << ": not a sound table of " << T::Describe().TypeName() << "\n";
        return false;
    }
    const RecordInfo<T>& info = T::Describe();
    std::cout << info.TypeName() << " (" << info.Excel().Sheet << "): " << table->Size() << " records\n";
    for (const auto& [key, record] : *table) {
        std::cout << key << ":";
        for (const RecordField<T>& field : info.Fields()) {
            std::cout << " " << field.name << "=" << FieldText::GetField(field, record);
        }
        std::cout << "\n";
    }
    return true;
}

// Hides the record type behind plain functions, so that tables of different types fit in one list
// and can be picked by name at run time.
struct Sheet {
    std::string typeName;
    std::string sheet;
    std::function<bool(const fs::path&, const fs::path&)> build;
    std::function<bool(const fs::path&)> dump;
};

template <class T>
Sheet MakeSheet() {
    const RecordInfo<T>& info = T::Describe();
    return Sheet{info.TypeName(), info.Excel().Sheet, &BuildSheet<T>, &DumpTable<T>};
}

// The list is built on the first call and kept. Both commands work from it, so a new record type
// has to be added here to be built or dumped.
const std::vector<Sheet>& Sheets() {
    static const std::vector<Sheet> sheets{MakeSheet<PlayerConfigure>(), MakeSheet<TankConfigure>(),
        MakeSheet<SceneConfig>(), MakeSheet<HeadConfig>(), MakeSheet<RandomName>(), MakeSheet<FlagName>()};
    return sheets;
}

} // namespace

// Returns 0 on success and 1 when a sheet fails or the type is unknown; errors in the arguments
// end the program with the parser's own code.
int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    // Log lines are sent to stderr, which leaves stdout to the record counts and listings.
    Log::AddListener([](const LogLine& line) { std::cerr << line.text << "\n"; });

    CLI::App app{"Builds and lists the game's binary table files"};
    // Exactly one subcommand is demanded, so once parsing has succeeded, anything that is not
    // build must be dump.
    app.require_subcommand(1);

    std::string sourceDir;
    std::string outDir;
    CLI::App* build = app.add_subcommand("build", "Convert SRC_DIR/<sheet>.csv to OUT_DIR/Configs/<sheet>.bytes");
    build->add_option("SRC_DIR", sourceDir)->required();
    build->add_option("OUT_DIR", outDir)->required();

    std::string file;
    std::string type;
    CLI::App* dump = app.add_subcommand("dump", "List the records of a table file");
    dump->add_option("FILE", file)->required();
    dump->add_option("TYPE", type, "record type or sheet name")->required();

    // This macro returns from main by itself on bad arguments or a help request.
    CLI11_PARSE(app, argc, argv);

    if (build->parsed()) {
        bool allBuilt = true;
        for (const Sheet& sheet : Sheets()) {
            // The build call stands left of && so that it runs even after an earlier failure. One
            // run then reports the errors of every sheet.
            allBuilt = sheet.build(sourceDir, outDir) && allBuilt;
        }
        return allBuilt ? 0 : 1;
    }

    for (const Sheet& sheet : Sheets()) {
        // Either name is accepted, but it must match exactly, letter case included.
        if (sheet.typeName == type || sheet.sheet == type) {
            return sheet.dump(file) ? 0 : 1;
        }
    }
    std::cerr << "unknown table type " << type << "; known:";
    for (const Sheet& sheet : Sheets()) {
        std::cerr << " " << sheet.typeName << " (" << sheet.sheet << ")";
    }
    std::cerr << "\n";
    return 1;
}
