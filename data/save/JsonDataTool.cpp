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
// opened: for the rest of the run they are saved to the key-value copy only, so
// that the file, which may hold more than any copy, is never replaced by less.
std::set<std::string>& HeldBack() {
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

std::string JsonDataTool::SaveFolder() {
    std::string folder = JsonDataPath();
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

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
    // The temporary name is the game's own: whatever is planted there goes, so no
    // link can block every later save.
    return SafeFiles::WriteReplacing(file, file + ".tmp", content, error, true);
}

bool JsonDataTool::WriteJson(const std::string& _path, const IData& jsonData) {
    const std::string text = GameTools::Encrypt(JsonText(jsonData));
    bool fileSaved = true;

    std::string folderError;
    if (HeldBack().count(_path) != 0) {
        // Said once when the record was loaded.
    } else if (!MakeSaveFolder(folderError)) {
        Log::Error(folderError);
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

bool JsonDataTool::MakeSaveFolder(std::string& error) {
    // The data folder itself may be a link (a player who moved it elsewhere); the
    // save folder inside it is the game's own, and a link planted there is moved
    // aside (the link, never what it points to) for a real folder.
    const std::string folder = SaveFolder();
    if (SafeFiles::IsLink(folder)) {
        std::string keepError;
        const std::string kept = SafeFiles::KeepAside(folder, keepError);
        if (kept.empty()) {
            error = "the save folder " + folder + " is a symbolic link and cannot be moved aside (" + keepError +
                    "); nothing is saved through it";
            return false;
        }
        Log::Warning("the save folder " + folder + " was a symbolic link; the link is kept as " + kept +
                     ", what it points to is left alone, and the save is kept in a new folder");
    }
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create the save folder " + folder + ": " + code.message();
        return false;
    }
    return SafeFiles::MakeOwnFolder(folder, error);
}

std::string JsonDataTool::KeepDamagedFile(const std::string& file) {
    std::string error;
    const std::string kept = SafeFiles::KeepAside(file, error);
    if (kept.empty()) {
        Log::Error("cannot keep the damaged save file " + file + ": " + error);
    }
    return kept;
}

bool JsonDataTool::IsFileHeldBack(const std::string& _path) { return HeldBack().count(_path) != 0; }

std::unique_ptr<IData> JsonDataTool::ReadRecord(const std::string& _path,
    const std::function<std::unique_ptr<IData>()>& create) {
    const std::string file = FullPath(_path);
    // A save folder planted as a link is moved aside before anything is read through it.
    if (std::string folderError; SafeFiles::IsLink(SaveFolder()) && !MakeSaveFolder(folderError)) {
        Log::Error(folderError);
    }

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
        HeldBack().insert(_path);
        std::string backupError;
        if (std::unique_ptr<IData> restored = fromBackup(backupError)) {
            Log::Error("the save file cannot be opened (" + fileError +
                       "); the game plays from the backup copy and saves to it only, never over the file");
            return restored;
        }
        Log::Error("the save file cannot be opened (" + fileError + ") and the backup copy cannot be used (" +
                   backupError + "); a new record is played and saved to the backup copy only, never over the file");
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
