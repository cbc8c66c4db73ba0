#pragma once
// Stores records in the save folder. A record is written as pretty-printed JSON,
// encrypted (GameTools::Encrypt), and kept twice: as a file in the save folder (UTF-8 with
// a byte-order mark, then the Base64 text) and as the same text in the key-value
// store under the file's name.
//
// Writing replaces the file atomically, so a crash or a full disk leaves the old
// file whole, and never writes through a link planted at the temporary name (the
// link is removed) or at the save folder (the link is moved aside for a real
// folder, and the record then comes from the key-value copy). The data folder
// holding the save folder may itself be a link.
// Reading falls back to the key-value copy when the file cannot be decrypted or
// parsed; when neither is usable a new record is started and the damaged file is
// kept beside it under a ".damaged-<time>" name. A file that exists but cannot
// be opened is never moved or replaced, not even by a later save of this run:
// the game plays from the key-value copy (or, when that is unusable too, from a
// new record) and saves to the key-value copy only.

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

    // Whether the file of the record under _path is held back for this run: it
    // exists but could not be opened, so saving writes the key-value copy only.
    static bool IsFileHeldBack(const std::string& _path);

    // The save folder (AppConstant::JsonDataPath).
    static std::string JsonDataPath();
    static std::string FullPath(const std::string& _path);
    // The save folder's own name, without the closing slash.
    static std::string SaveFolder();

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
    // file, so readers see the old content or the new, never a part. Anything but a
    // folder at the temporary name is removed first (a link itself, never its target).
    static bool WriteFileAtomically(const std::string& file, const std::string& content, std::string& error);
    static bool ReadWholeFile(const std::string& file, std::string& content, std::string& error);

private:
    static std::unique_ptr<IData> ReadRecord(const std::string& _path,
        const std::function<std::unique_ptr<IData>()>& create);
    // Creates the save folder; a link at its name is moved aside first. False and
    // the reason in error when there is no folder of the game's own to write to.
    static bool MakeSaveFolder(std::string& error);
    // Moves an unusable save file aside; the name it now has, or "" when it could not be moved.
    static std::string KeepDamagedFile(const std::string& file);
};
