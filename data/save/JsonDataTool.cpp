#include "data/save/JsonDataTool.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "core/AppConstant.h"
#include "core/GameTools.h"
#include "engine/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

std::string ErrnoText(const std::string& what, const std::string& file) {
    return what + " " + file + ": " + std::strerror(errno);
}

bool StartsWithMark(const std::string& text) {
    return text.compare(0, 3, JsonDataTool::ByteOrderMark) == 0;
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor(descriptor) {}
    ~FileDescriptor() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return descriptor; }
    // Closes now, reporting whether the close went well.
    bool Close() {
        const int result = ::close(descriptor);
        descriptor = -1;
        return result == 0;
    }

private:
    int descriptor;
};

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &local);
    return buffer;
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
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (descriptor.Get() < 0) {
        error = ErrnoText("cannot open", file);
        return false;
    }
    content.clear();
    char buffer[8192];
    while (true) {
        const ssize_t count = ::read(descriptor.Get(), buffer, sizeof(buffer));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrnoText("cannot read", file);
            return false;
        }
        if (count == 0) {
            return true;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

bool JsonDataTool::WriteFileAtomically(const std::string& file, const std::string& content, std::string& error) {
    const std::filesystem::path target(file);
    const std::string temporary = file + ".tmp";

    FileDescriptor descriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (descriptor.Get() < 0) {
        error = ErrnoText("cannot create", temporary);
        return false;
    }
    const auto fail = [&](const std::string& what) {
        error = ErrnoText(what, temporary);
        ::unlink(temporary.c_str());
        return false;
    };

    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(descriptor.Get(), content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(descriptor.Get()) != 0) {
        return fail("cannot flush");
    }
    if (!descriptor.Close()) {
        return fail("cannot close");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail("cannot rename over " + file + " from");
    }

    // The rename itself is durable only once the folder is flushed.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    FileDescriptor folderDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderDescriptor.Get() >= 0) {
        ::fsync(folderDescriptor.Get());
    }
    return true;
}

bool JsonDataTool::WriteJson(const std::string& _path, const IData& jsonData) {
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
    std::string kept = file + ".damaged-" + TimeStamp();
    std::error_code error;
    for (int attempt = 2; std::filesystem::exists(kept, error); ++attempt) {
        kept = file + ".damaged-" + TimeStamp() + "-" + std::to_string(attempt);
    }
    std::filesystem::rename(file, kept, error);
    if (error) {
        Log::Error("cannot keep the damaged save file " + file + ": " + error.message());
        return "";
    }
    return kept;
}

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
    if (ReadWholeFile(file, text, fileError) && DecodeText(text, json, fileError)) {
        return fromJson(json, file);
    }

    Log::Info("the save file cannot be used: " + fileError + " " + KeyValueStore::GetString(_path));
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
