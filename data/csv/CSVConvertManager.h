/*
 * Turns CSV text into a table of records keyed by the integer in the first cell. ReadCSVData
 * fetches the text and passes it to ReadCSVText, which can also be called directly with text at
 * hand. Cells are matched to the fields of T::Describe() by position, and problems are logged
 * rather than returned, so a caller sees just the rows that were kept.
 */
#pragma once
// The second CSV reader: from a file or a built-in resource, cells taken as they
// are (strings keep their spaces), and a repeated id ends the reading: what was
// read before it is kept and the rest of the text is dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv/CsvLines.h"
#include "data/tables/FieldText.h"
#include "data/tables/OrderedTable.h"
#include "data/tables/RecordInfo.h"
#include "engine/Log.h"

class CSVConvertManager {
public:
    template <class T>
    static OrderedTable<std::int32_t, T> ReadCSVData(const std::string& _csvPath, bool _isFilePath) {
        std::string text;
        const bool found = _isFilePath ? CsvLines::ReadFile(_csvPath, text) : CsvLines::ReadResource(_csvPath, text);
        // A missing source gives an empty table, which the caller cannot tell from a source
        // without data rows except by the log.
        if (!found) {
            Log::Error("the csv file is not exist" + _csvPath);
            return {};
        }
        return ReadCSVText<T>(text, _csvPath);
    }

    template <class T>
    static OrderedTable<std::int32_t, T> ReadCSVText(std::string_view text, const std::string& _csvPath) {
        const RecordInfo<T>& info = T::Describe();
        const std::vector<std::string> lines = CsvLines::Split(text);

        OrderedTable<std::int32_t, T> table;
        // Starts at 1 because the first line is taken as the header and never parsed; the line
        // numbers in the log therefore count from 0 at the header.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> cells = CsvLines::Cells(lines[i]);
            std::int32_t id = 0;
            if (!FieldText::ParseInt(cells[0], id)) {
                Log::Error("the csv id is not an integer: line " + std::to_string(i) + " of " + _csvPath + ": " +
                           cells[0]);
                // A bad id costs only its own line, unlike a repeated id, which stops the loop.
                continue;
            }
            if (table.Contains(id)) {
                Log::Error("the id is already exist!!");
                break;
            }

            T record{};
            // Surplus cells are ignored and missing ones leave defaults: 3 cells for 5 fields fill
            // the first 3. Field 0 is included, so the id cell is also written into the record.
            const std::size_t count = std::min(cells.size(), info.Fields().size());
            for (std::size_t field = 0; field < count; ++field) {
                std::string error;
                // A cell that does not fit is logged, but the remaining cells are still read and
                // the record is still stored.
                if (!FieldText::SetField(info.Fields()[field], record, cells[field], error)) {
                    Log::Error(info.TypeName() + "里的字段,行数" + std::to_string(i) + "对应不上值" + cells[field] +
                               "路径为" + _csvPath);
                }
            }
            if (cells.size() < info.Fields().size()) {
                Log::Warning("the csv line " + std::to_string(i) + " of " + _csvPath + " has " +
                             std::to_string(cells.size()) + " cells for " + std::to_string(info.Fields().size()) +
                             " fields; the rest keep their defaults");
            }
            table.Set(id, std::move(record));
        }
        return table;
    }
};
