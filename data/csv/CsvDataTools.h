#pragma once
// Reads a CSV table from a built-in resource into records, filling each record's
// fields by position: the i-th cell fills the i-th declared field, so the id cell
// also fills the first field. A repeated id skips its line; a cell that does not
// parse leaves its field at the default. Both are logged, and reading goes on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/csv/CsvLines.h"
#include "data/tables/FieldText.h"
#include "data/tables/OrderedTable.h"
#include "data/tables/RecordInfo.h"
#include "engine/Log.h"

class CsvDataTools {
public:
    template <class T>
    static OrderedTable<std::int32_t, T> ReadCsvData(const std::string& _path) {
        std::string text;
        if (!CsvLines::ReadResource(_path, text)) {
            Log::Error("the csv resource is not exist" + _path);
            return {};
        }
        return ReadCsvText<T>(text, _path);
    }

    // The same reading from text already at hand; _path names it in the log.
    template <class T>
    static OrderedTable<std::int32_t, T> ReadCsvText(std::string_view text, const std::string& _path) {
        const RecordInfo<T>& info = T::Describe();
        const std::vector<std::string> lines = CsvLines::Split(text);

        OrderedTable<std::int32_t, std::vector<std::string>> kept;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> cells = CsvLines::Cells(lines[i]);
            std::int32_t id = 0;
            if (!FieldText::ParseInt(FieldText::Trim(cells[0]), id)) {
                Log::Error("the csv id is not an integer: line " + std::to_string(i) + " of " + _path + ": " +
                           cells[0]);
                continue;
            }
            if (kept.Contains(id)) {
                Log::Error("表 " + _path + "第一列数据（ID）重复");
                continue;
            }
            kept.Set(id, std::move(cells));
        }

        OrderedTable<std::int32_t, T> table;
        for (const auto& [id, cells] : kept) {
            T record{};
            const std::size_t count = std::min(cells.size(), info.Fields().size());
            for (std::size_t field = 0; field < count; ++field) {
                const RecordField<T>& declared = info.Fields()[field];
                const std::string_view cell = FieldText::Trim(cells[field]);
                std::string error;
                if (!FieldText::SetField(declared, record, cell, error)) {
                    Log::Error("报错信息: " + error + "  --》 \r\n  " + info.TypeName() + "  里的字段 ：" +
                               declared.name + "类型  对应不上值 " + std::string(cell) + "路径" + _path);
                }
            }
            if (cells.size() < info.Fields().size()) {
                Log::Warning("the csv line of id " + std::to_string(id) + " in " + _path + " has " +
                             std::to_string(cells.size()) + " cells for " + std::to_string(info.Fields().size()) +
                             " fields; the rest keep their defaults");
            }
            table.Set(id, std::move(record));
        }
        return table;
    }
};
