#pragma once
// Stores records in the save folder. A record is written as pretty-printed JSON,
// encrypted (GameTools::Encrypt), and kept twice: as a file in the save folder (UTF-8 with
// a byte-order mark, then the Base64 text) and as the same text in the key-value
// store under the file's name.
//
// Writing replaces the file atomically, so a crash or a full disk leaves the old
// file whole, and never writes through a link planted at the temporary name.
// Reading falls back to the key-value copy when the file cannot be decrypted or
// parsed; when neither is usable a new record is started and the damaged file is
// kept beside it under a ".damaged-<time>" name. A file that exists but cannot
// be opened is never moved or replaced: the game plays from the key-value copy,
// or, when that is unusable too, from a new record held in memory only.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "data/save/IData.h"

class JsonDataTool {
public:
    static constexpr const char* ByteOrderMark = "\xEF\xBB\xBF";

    // Saves the record under the file name _path. False when the file or the
    // key-value copy could not be written (each failure is logged).
    static bool WriteJson(const std::string& _path, const IData& jsonData);

    // Loads a record of T from the file name _path; never fails (see above).
    template <class T>
    static std::unique_ptr<T> ReadJson(const std::string& _path) {
        std::unique_ptr<IData> record = ReadRecord(_path, [] { return std::make_unique<T>(); });
        return std::unique_ptr<T>(static_cast<T*>(record.release()));
    }

    // Whether the record under _path is held in memory only for this run (its file
    // could not be opened and there was no usable copy): saving it writes nothing.
    static bool IsHeldInMemory(const std::string& _path);

    // The save folder (AppConstant::JsonDataPath).
    static std::string JsonDataPath();
    static std::string FullPath(const std::string& _path);

    // The pretty-printed JSON of the record. A text member that is not valid
    // UTF-8 is written with each bad byte sequence replaced by U+FFFD, so the file
    // stays JSON (and nothing throws).
    static std::string JsonText(const IData& jsonData);
    // text as JsonText stores it: sound UTF-8 unchanged, each bad sequence U+FFFD.
    static std::string ValidUtf8(const std::string& text);
    // The whole content of a save file for the record.
    static std::string FileText(const IData& jsonData);
    // Turns the content of a save file or the key-value copy (with or without the
    // byte-order mark) into its JSON object; false and the reason when it is unsound.
    static bool DecodeText(const std::string& text, nlohmann::ordered_json& json, std::string& error);

    // Writes a temporary file beside file, flushes it to disk and renames it over
    // file, so readers see the old content or the new, never a part.
    static bool WriteFileAtomically(const std::string& file, const std::string& content, std::string& error);
    static bool ReadWholeFile(const std::string& file, std::string& content, std::string& error);

private:
    static std::unique_ptr<IData> ReadRecord(const std::string& _path,
        const std::function<std::unique_ptr<IData>()>& create);
    // Moves an unusable save file aside; the name it now has, or "" when it could not be moved.
    static std::string KeepDamagedFile(const std::string& file);
};
