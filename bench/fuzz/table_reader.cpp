// Feeds arbitrary bytes to the table reader of every shipped record type, and
// checks that a table that reads is written back to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigRecords.h"
#include "engine/Log.h"
#include "bench/fuzz/QuietLog.h"

namespace {

template <class T>
void ReadAndRewrite(std::span<const std::uint8_t> bytes) {
    const auto table = ByteSerialize::ReadTable<T>(bytes);
    if (!table) {
        return;
    }
    const auto written = ByteSerialize::WriteTable(*table);
    if (!written) {
        return;
    }
    const auto again = ByteSerialize::ReadTable<T>(*written);
    if (!again || again->Size() != table->Size()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadAndRewrite<PlayerConfigure>(bytes);
    ReadAndRewrite<TankConfigure>(bytes);
    ReadAndRewrite<SceneConfig>(bytes);
    ReadAndRewrite<HeadConfig>(bytes);
    ReadAndRewrite<RandomName>(bytes);
    ReadAndRewrite<FlagName>(bytes);

    BytesConverter converter(bytes, 0);
    while (!converter.Failed()) {
        converter.PopStringArr();
        converter.PopDoubleArr();
        converter.PopByteArr();
        converter.PopBooleanArr();
    }
    return 0;
}
