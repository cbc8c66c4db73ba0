#include "data/save/JsonDataTool.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "core/AppConstant.h"
#include "core/GameTools.h"
#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SafeFiles.h"

namespace {

bool StartsWithMark(const std::string& text) {
    return text.compare(0, 3, JsonDataTool::ByteOrderMark) == 0;
}

// The names of records loaded in place of a file that exists but could not be
// opened: for the rest of the run nothing is written for them, so that the file
// (and a backup a later start would prefer to it) is left exactly as it was.
std::set<std::string>& HeldInMemory() {
    static std::set<std::string> names;
    static bool registered = false;
    if (!registered) {
        registered = true;
        StaticReset::Register([] { names.clear(); });
    }
    return names;
}

} // namespace

std::string JsonDataTool::JsonDataPath() { return AppConstant::JsonDataPath(); }

std::string JsonDataTool::FullPath(const std::string& _path) { return JsonDataPath() + _path; }

std::string JsonDataTool::JsonText(const IData& jsonData) {
    return jsonData.ToJson().dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonDataTool::ValidUtf8(const std::string& text) {
    // The JSON writer knows UTF-8; its replacing output always parses back.
    const std::string quoted =
        nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return nlohmann::ordered_json::parse(quoted).get<std::string>();
}

std::string JsonDataTool::FileText(const IData& jsonData) {
    return std::string(ByteOrderMark) + GameTools::Encrypt(JsonText(jsonData));
}

bool JsonDataTool::DecodeText(const std::string& text, nlohmann::ordered_json& json, std::string& error) {
    const std::string base64 = StartsWithMark(text) ? text.substr(3) : text;
    if (base64.empty()) {
        error = "the text is empty";
        return false;
    }
    std::string plain;
    if (!GameTools::TryDecrypt(base64, plain, error)) {
        return false;
    }
    json = nlohmann::ordered_json::parse(plain, nullptr, false);
    if (json.is_discarded()) {
        error = "the decrypted text is not JSON";
        return false;
    }
    if (!json.is_object()) {
        error = "the decrypted JSON is not an object";
        return false;
    }
    return true;
}

bool JsonDataTool::ReadWholeFile(const std::string& file, std::string& content, std::string& error) {
    return SafeFiles::ReadWhole(file, content, error);
}

bool JsonDataTool::WriteFileAtomically(const std::string& file, const std::string& content, std::string& error) {
    return SafeFiles::WriteReplacing(file, file + ".tmp", content, error);
}

bool JsonDataTool::WriteJson(const std::string& _path, const IData& jsonData) {
    if (HeldInMemory().count(_path) != 0) {
        return true;
    }
    const std::string text = GameTools::Encrypt(JsonText(jsonData));
    bool fileSaved = true;

    std::error_code folderError;
    std::filesystem::create_directories(JsonDataPath(), folderError);
    if (folderError) {
        Log::Error("cannot create the save folder " + JsonDataPath() + ": " + folderError.message());
        fileSaved = false;
    } else {
        std::string error;
        if (!WriteFileAtomically(FullPath(_path), ByteOrderMark + text, error)) {
            Log::Error(error);
            fileSaved = false;
        }
    }

    // The key-value copy is written even when the file could not be.
    const bool copySaved = KeyValueStore::SetString(_path, text) && KeyValueStore::Save();
    return fileSaved && copySaved;
}

std::string JsonDataTool::KeepDamagedFile(const std::string& file) {
    std::string error;
    const std::string kept = SafeFiles::KeepAside(file, error);
    if (kept.empty()) {
        Log::Error("cannot keep the damaged save file " + file + ": " + error);
    }
    return kept;
}

bool JsonDataTool::IsHeldInMemory(const std::string& _path) { return HeldInMemory().count(_path) != 0; }

std::unique_ptr<IData> JsonDataTool::ReadRecord(const std::string& _path,
    const std::function<std::unique_ptr<IData>()>& create) {
    const std::string file = FullPath(_path);

    const auto fromJson = [&](const nlohmann::ordered_json& json, const std::string& source) {
        std::unique_ptr<IData> record = create();
        std::vector<std::string> problems;
        record->FromJson(json, problems);
        if (!problems.empty()) {
            std::string text = "the stored record from " + source + " had members that took the new record's values:";
            for (const std::string& problem : problems) {
                text += " " + problem + ";";
            }
            Log::Warning(text);
        }
        return record;
    };
    const auto fromBackup = [&](std::string& error) -> std::unique_ptr<IData> {
        if (!KeyValueStore::HasKey(_path)) {
            error = "there is no backup copy";
            return nullptr;
        }
        nlohmann::ordered_json json;
        if (!DecodeText(KeyValueStore::GetString(_path), json, error)) {
            return nullptr;
        }
        return fromJson(json, "the backup copy");
    };

    std::error_code existsError;
    if (!std::filesystem::exists(file, existsError) && !existsError) {
        // A lost file with a sound copy in the store is progress worth keeping.
        std::string backupError;
        if (std::unique_ptr<IData> restored = fromBackup(backupError)) {
            Log::Info("the save file " + file + " is missing; the backup copy was restored");
            WriteJson(_path, *restored);
            return restored;
        }
        std::unique_ptr<IData> record = create();
        WriteJson(_path, *record);
        return record;
    }

    std::string text;
    std::string fileError;
    nlohmann::ordered_json json;
    std::error_code kindError;
    const bool plainFile = std::filesystem::is_regular_file(file, kindError);
    if (!ReadWholeFile(file, text, fileError) && plainFile) {
        // The file is there but could not be read (no permission, an I/O error):
        // its content may be perfectly sound, so it is neither moved nor replaced.
        std::string backupError;
        if (std::unique_ptr<IData> restored = fromBackup(backupError)) {
            Log::Error("the save file cannot be opened (" + fileError + "); the game plays from the backup copy");
            return restored;
        }
        HeldInMemory().insert(_path);
        Log::Error("the save file cannot be opened (" + fileError + ") and the backup copy cannot be used (" +
                   backupError + "); a new record is played and nothing is saved over the file in this run");
        return create();
    }
    if (fileError.empty() && DecodeText(text, json, fileError)) {
        return fromJson(json, file);
    }

    Log::Info("the save file " + file + " cannot be used: " + fileError);
    const std::string kept = KeepDamagedFile(file);
    std::string backupError;
    if (std::unique_ptr<IData> restored = fromBackup(backupError)) {
        Log::Info("the player record was restored from the backup copy; the damaged file is kept as " + kept);
        WriteJson(_path, *restored);
        return restored;
    }

    Log::Error("the save file and its backup copy are both unusable (" + fileError + "; " + backupError +
               "); a new record was started and the damaged file is kept as " + kept);
    std::unique_ptr<IData> record = create();
    WriteJson(_path, *record);
    return record;
}
