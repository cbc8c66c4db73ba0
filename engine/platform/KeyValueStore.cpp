#include "engine/platform/KeyValueStore.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"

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

bool Execute(sqlite3* database, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error(std::string("the key-value store failed to run a command: ") + (message ? message : ""));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The store of the current persistent data folder, opened on demand; none when
// it cannot be opened (the error is logged).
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
        Log::Error("the key-value store's folder cannot be created: " + folder + ": " + error.message());
        return nullptr;
    }
    const std::string file = (std::filesystem::path(folder) / KeyValueStore::FileName).string();
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database database(raw);
    if (result != SQLITE_OK) {
        LogSqlError("open " + file, raw);
        return nullptr;
    }
    sqlite3_busy_timeout(database.get(), 2000);
    // WAL keeps the many small writes of the game cheap; Save() checkpoints them.
    if (!Execute(database.get(), "PRAGMA journal_mode=WAL;") || !Execute(database.get(), "PRAGMA synchronous=NORMAL;") ||
        !Execute(database.get(), "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);")) {
        return nullptr;
    }

    Statement set = Prepare(database.get(), "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    Statement get = Prepare(database.get(), "SELECT value FROM prefs WHERE key = ?1;");
    Statement has = Prepare(database.get(), "SELECT 1 FROM prefs WHERE key = ?1;");
    Statement remove = Prepare(database.get(), "DELETE FROM prefs WHERE key = ?1;");
    if (!set || !get || !has || !remove) {
        return nullptr;
    }

    store.folder = folder;
    store.database = std::move(database);
    store.set = std::move(set);
    store.get = std::move(get);
    store.has = std::move(has);
    store.remove = std::move(remove);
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
