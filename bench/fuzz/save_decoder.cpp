// Feeds arbitrary text to the save decoder, both as a whole file and as the
// plaintext inside a sound ciphertext, and checks that whatever record comes out
// saves and loads back equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/save/JsonDataTool.h"
#include "core/GameTools.h"
#include "data/save/UserData.h"
#include "engine/Log.h"
#include "bench/fuzz/QuietLog.h"

namespace {

void Load(const std::string& text) {
    nlohmann::ordered_json json;
    std::string error;
    if (!JsonDataTool::DecodeText(text, json, error)) {
        return;
    }
    UserData record;
    std::vector<std::string> problems;
    record.FromJson(json, problems);

    nlohmann::ordered_json again;
    if (!JsonDataTool::DecodeText(JsonDataTool::FileText(record), again, error)) {
        std::abort();
    }
    UserData reloaded;
    std::vector<std::string> reloadProblems;
    reloaded.FromJson(again, reloadProblems);
    // NaN has no JSON form; every other record must come back exactly.
    bool hasNan = false;
    for (const SoliderData& skin : record.soliderDataList) {
        hasNan = hasNan || skin.propertyValue != skin.propertyValue;
    }
    if (!hasNan && !(reloaded == record)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Load(text);
    Load(JsonDataTool::ByteOrderMark + GameTools::Encrypt(text));
    return 0;
}
