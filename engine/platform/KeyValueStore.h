#pragma once
// The persistent key-value store ("prefs"): string values under string keys, kept
// in the SQLite file "prefs.sqlite" in the persistent data folder. Writes are
// committed as they happen; Save() additionally forces them into the main
// database file. When the persistent data folder changes (a test, the command
// line), the next call opens the store of the new folder.

#include <string>

class KeyValueStore {
public:
    static constexpr const char* FileName = "prefs.sqlite";

    // False (and an error logged) when the value could not be stored.
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    // Makes every write so far durable on disk.
    static bool Save();

    // Closes the open database; the next call reopens it.
    static void Close();
};
