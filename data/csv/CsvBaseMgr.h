#pragma once
// Base of a manager for one CSV table: the table is read from the resource at
// filePath() the first time it is asked for, then kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/csv/CsvDataTools.h"
#include "data/tables/OrderedTable.h"

template <class T>
class CsvBaseMgr {
public:
    virtual ~CsvBaseMgr() = default;

    // The table's resource path.
    virtual std::string filePath() const = 0;

    // Every record, in the table's order.
    std::vector<T> GetData() {
        Load();
        return Datas->Values();
    }

    // The record with the id, or none.
    const T* GetSingleData(int _id) {
        Load();
        return Datas->Find(_id);
    }

    // Absent until first use.
    std::optional<OrderedTable<std::int32_t, T>> Datas;

private:
    void Load() {
        if (!Datas) {
            Datas = CsvDataTools::ReadCsvData<T>(filePath());
        }
    }
};
