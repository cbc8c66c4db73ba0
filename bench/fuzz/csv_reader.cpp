// Feeds arbitrary text to both CSV readers for records of every field kind the
// readers fill.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/csv/CSVConvertManager.h"
#include "data/catalogue/ConfigRecords.h"
#include "data/csv/CsvDataTools.h"
#include "engine/Log.h"
#include "bench/fuzz/QuietLog.h"

namespace {

// Holds one field of each kind converted here: two integer widths, float, double, bool, string and
// array. The table records alone need not cover them all.
struct MixedRecord {
    std::int32_t id = 0;
    float ratio = 0.0f;
    double weight = 0.0;
    std::int16_t small = 0;
    bool flag = false;
    std::string name;
    TableArray<std::int32_t> values;

    // The static local is built on the first call and reused by every later input, so the field
    // list is set up once per process.
    static const RecordInfo<MixedRecord>& Describe() {
        static const RecordInfo<MixedRecord> info("MixedRecord", {"mixed", "Config.xlsx"},
            {Field("id", &MixedRecord::id, PrimeKeyAttribute{}), Field("ratio", &MixedRecord::ratio),
                Field("weight", &MixedRecord::weight), Field("small", &MixedRecord::small),
                Field("flag", &MixedRecord::flag), Field("name", &MixedRecord::name),
                Field("values", &MixedRecord::values)});
        return info;
    }
};

} // namespace

// The input isn't null-terminated, so its length travels in the view. Results are discarded: a run
// fails only by crashing or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CsvDataTools::ReadCsvText<PlayerConfigure>(text, "fuzz");
    CsvDataTools::ReadCsvText<MixedRecord>(text, "fuzz");
    CSVConvertManager::ReadCSVText<HeadConfig>(text, "fuzz");
    CSVConvertManager::ReadCSVText<MixedRecord>(text, "fuzz");
    return 0;
}
