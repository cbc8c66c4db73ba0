#include "engine/platform/KeyValueStore.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SafeFiles.h"

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

struct Store {
    std::string folder;
    Database database;
    Statement set;
    Statement get;
    Statement has;
    Statement remove;
    // The folder whose failure to open was logged, and the one whose store was
    // rebuilt in this run.
    std::string reportedFolder;
    std::string rebuiltFolder;
};

Store& State() {
    static Store store;
    static bool registered = false;
    if (!registered) {
        registered = true;
        StaticReset::Register([] { KeyValueStore::Close(); });
    }
    return store;
}

void LogSqlError(const std::string& what, sqlite3* database) {
    Log::Error("the key-value store failed to " + what + ": " +
               (database != nullptr ? sqlite3_errmsg(database) : "no database"));
}

Statement Prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        LogSqlError("prepare a statement", database);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// What opening a database file came to: the store's handles, or the SQLite code
// and the message it failed with.
struct Opened {
    Database database;
    Statement set;
    Statement get;
    Statement has;
    Statement remove;
    int code = SQLITE_OK;
    std::string message;
};

Opened OpenFile(const std::string& file) {
    Opened opened;
    sqlite3* raw = nullptr;
    opened.code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    opened.database.reset(raw);
    const auto failed = [&] {
        opened.message = raw != nullptr ? sqlite3_errmsg(raw) : "no database";
        opened.code = raw != nullptr ? sqlite3_errcode(raw) : opened.code;
        return std::move(opened);
    };
    if (opened.code != SQLITE_OK) {
        return failed();
    }
    sqlite3_busy_timeout(raw, 2000);
    // WAL keeps the many small writes of the game cheap; Save() checkpoints them.
    for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"}) {
        if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failed();
        }
    }
    opened.set = Prepare(raw, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    opened.get = Prepare(raw, "SELECT value FROM prefs WHERE key = ?1;");
    opened.has = Prepare(raw, "SELECT 1 FROM prefs WHERE key = ?1;");
    opened.remove = Prepare(raw, "DELETE FROM prefs WHERE key = ?1;");
    if (!opened.set || !opened.get || !opened.has || !opened.remove) {
        return failed();
    }
    return opened;
}

// A file that SQLite cannot take as a database at all, as opposed to a busy or
// full disk: moving it aside and starting an empty store is the only way back.
bool IsUnusableFile(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_CANTOPEN;
}

// Moves the database and its journal files aside; false (logged) when it could not.
bool MoveAside(const std::string& file, const std::string& reason) {
    std::string error;
    const std::string kept = SafeFiles::KeepAside(file, error);
    if (kept.empty()) {
        Log::Error("the key-value store " + file + " cannot be used (" + reason +
                   ") and cannot be moved aside: " + error);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(file + suffix, ignored);
    }
    Log::Error("the key-value store " + file + " cannot be used (" + reason + "); it is kept as " + kept +
               " and a new store is started");
    return true;
}

// The store of the current persistent data folder, opened on demand; none when
// it cannot be opened (the error is logged once per folder).
Store* Open() {
    Store& store = State();
    const std::string folder = Paths::PersistentDataPath();
    if (store.database && store.folder == folder) {
        return &store;
    }
    KeyValueStore::Close();

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        if (store.reportedFolder != folder) {
            store.reportedFolder = folder;
            Log::Error("the key-value store's folder cannot be created: " + folder + ": " + error.message());
        }
        return nullptr;
    }
    const std::string file = (std::filesystem::path(folder) / KeyValueStore::FileName).string();
    // Never through a link at the store's own name (the data folder above it may be
    // one): the store is the game's own file, not one it is pointed at.
    if (SafeFiles::IsLink(file) && !MoveAside(file, "it is a symbolic link")) {
        // The link stays and is never written through; the game plays without the store.
        store.reportedFolder = folder;
        return nullptr;
    }
    Opened opened = OpenFile(file);
    std::error_code existsError;
    if (opened.code != SQLITE_OK && IsUnusableFile(opened.code) && store.rebuiltFolder != folder &&
        std::filesystem::is_regular_file(file, existsError)) {
        // Once per folder and run: a store that breaks again is not rebuilt in a loop.
        store.rebuiltFolder = folder;
        const std::string reason = opened.message;
        opened = Opened(); // closes the file before it is moved
        if (MoveAside(file, reason)) {
            opened = OpenFile(file);
        } else {
            store.reportedFolder = folder;
            return nullptr;
        }
    }
    if (opened.code != SQLITE_OK) {
        if (store.reportedFolder != folder) {
            store.reportedFolder = folder;
            Log::Error("the key-value store failed to open " + file + ": " + opened.message);
        }
        return nullptr;
    }

    store.folder = folder;
    store.reportedFolder.clear();
    store.database = std::move(opened.database);
    store.set = std::move(opened.set);
    store.get = std::move(opened.get);
    store.has = std::move(opened.has);
    store.remove = std::move(opened.remove);
    return &store;
}

// Resets a statement when the call is done with it, whatever path it leaves by.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

} // namespace

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Store* store = Open();
    if (store == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = store->set.get();
    StatementUse use(statement);
    if (!BindText(statement, 1, key) || !BindText(statement, 2, value) || sqlite3_step(statement) != SQLITE_DONE) {
        LogSqlError("store the key " + key, store->database.get());
        return false;
    }
    return true;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    Store* store = Open();
    if (store == nullptr) {
        return fallback;
    }
    sqlite3_stmt* statement = store->get.get();
    StatementUse use(statement);
    if (!BindText(statement, 1, key)) {
        LogSqlError("read the key " + key, store->database.get());
        return fallback;
    }
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int length = sqlite3_column_bytes(statement, 0);
        return text != nullptr ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }
    if (result != SQLITE_DONE) {
        LogSqlError("read the key " + key, store->database.get());
    }
    return fallback;
}

bool KeyValueStore::HasKey(const std::string& key) {
    Store* store = Open();
    if (store == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = store->has.get();
    StatementUse use(statement);
    if (!BindText(statement, 1, key)) {
        return false;
    }
    return sqlite3_step(statement) == SQLITE_ROW;
}

bool KeyValueStore::DeleteKey(const std::string& key) {
    Store* store = Open();
    if (store == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = store->remove.get();
    StatementUse use(statement);
    if (!BindText(statement, 1, key) || sqlite3_step(statement) != SQLITE_DONE) {
        LogSqlError("delete the key " + key, store->database.get());
        return false;
    }
    return true;
}

bool KeyValueStore::Save() {
    Store* store = Open();
    if (store == nullptr) {
        return false;
    }
    int logFrames = 0;
    int checkpointed = 0;
    if (sqlite3_wal_checkpoint_v2(store->database.get(), nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed) !=
        SQLITE_OK) {
        LogSqlError("save", store->database.get());
        return false;
    }
    return true;
}

void KeyValueStore::Close() {
    Store& store = State();
    // Statements go before the database they belong to.
    store.set.reset();
    store.get.reset();
    store.has.reset();
    store.remove.reset();
    store.database.reset();
    store.folder.clear();
}
