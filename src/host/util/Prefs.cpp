/*
 * Keeps a typed key-value table in memory and mirrors it to a SQLite file. The static calls reach
 * one shared store, take its table lock and open the file on first use, so reads and changes work
 * on memory. Changed keys collect in a dirty set; a save turns that set into a list of copies and
 * commits it under a second lock, either on the caller's thread or through the DurableWriter
 * queue. A failed commit puts its keys back in the set. When the file cannot be opened, the table
 * still works but has nowhere to be saved.
 */
#include "host/util/Prefs.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/core/Log.h"
#include "host/util/DurableWriter.h"
#include "host/util/Paths.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char* FileName = "prefs.sqlite";

// Ints and floats keep their own SQLite storage class so a typed read of another type falls back.
using Value = std::variant<std::string, int64_t, double>;

// SQLite leaves a null handle when it cannot allocate one, hence the fixed text.
std::string SqliteError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Decides whether the file gets moved aside. Other failures, such as missing rights or a lock held
// elsewhere, say nothing about its content, so the file stays where it is.
bool IsDamage(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Owns one prepared statement, so an early return still finalizes it. Finalizing the null pointer
// left by a failed prepare is harmless.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Code() const { return code; }
    int Step() { return code = sqlite3_step(stmt); }
    sqlite3_stmt* Get() const { return stmt; }

  private:
    sqlite3_stmt* stmt = nullptr;
    // Result of the latest step, or of the prepare until the first step; callers check it before
    // using the statement.
    int code = SQLITE_OK;
};

// The table, its change tracking and the connection behind them. `mutex` guards the table and the
// dirty set, `dbMutex` the writing; code that needs both must not wait for one while holding the
// other, except through a joint lock as in Reload.
class Store {
  public:
    ~Store() { Close(); }
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The table the app reads and changes. Commits take a copy of what changed and write it
    // through `db` under a lock of their own, so a read never waits for the disk.
    std::mutex mutex;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;  // keys changed or deleted since the last save was asked for
    std::mutex dbMutex;

    // Call with `mutex` held. The flag is set before the attempt, so a failed open is not retried
    // on each access; Reset clears it.
    void EnsureOpen() {
        if (opened) return;
        opened = true;
        fs::path file = Paths::DataDir() / FileName;
        int code = Open(file);
        if (IsDamage(code)) {
            // The connection must be closed before its file is renamed, and the second Open needs
            // a fresh handle.
            Close();
            KeepAside(file);
            code = Open(file);
        }
        if (code != SQLITE_OK) {
            // The message is read from the handle, so this has to come before Close.
            Log::Error("Prefs: cannot open " + file.string() + ": " + SqliteError(db) +
                       "; preferences are kept in memory only");
            Close();
            // Load may have failed after reading some rows; a partial table must not pass for the
            // stored one.
            values.clear();
        }
    }

    void Close() {
        // Does nothing on a null handle, so closing twice or before any open is fine. A failed
        // open can still leave a handle that needs this.
        sqlite3_close_v2(db);
        db = nullptr;
    }

    // Forgets everything in memory; the next use opens the file again, in the data folder of then.
    void Reset() {
        Close();
        opened = false;
        values.clear();
        dirty.clear();
    }

    bool IsOpen() const { return db != nullptr; }

    // What a commit writes: each changed key with its value, or none when it was deleted.
    using Changes = std::vector<std::pair<std::string, std::optional<Value>>>;

    // Under `mutex`: the changes since the last call; nullopt when the file is not open.
    std::optional<Changes> TakeChanges() {
        // Without an open file the dirty keys stay marked. With nothing dirty the result is an
        // empty list rather than nullopt, and Commit counts that as success.
        if (db == nullptr) {
            if (!dirty.empty()) Log::Error("Prefs: not saved, the preference file is not open");
            return dirty.empty() ? std::optional<Changes>(Changes{}) : std::nullopt;
        }
        Changes changes;
        for (const auto& key : dirty) {
            auto it = values.find(key);
            // The value is looked up now, not when the key was marked: a key set to 1 and then to
            // 2 yields one entry with 2, and a dirty key missing from the table yields a deletion.
            changes.emplace_back(key, it != values.end() ? std::optional<Value>(it->second) : std::nullopt);
        }
        dirty.clear();
        return changes;
    }

    // Any thread: writes the changes in one transaction. A failed commit leaves its keys to the
    // next save.
    bool Commit(const Changes& changes) {
        if (changes.empty()) return true;
        std::unique_lock lock(dbMutex);
        // IMMEDIATE takes the write lock at the start, so a wait for another connection happens
        // here and not halfway through the changes. The chain stops at the first failure.
        if (Exec("BEGIN IMMEDIATE") && WriteChanges(changes) && Exec("COMMIT")) return true;
        // Logged before the rollback, which would replace the connection's error message.
        Log::Error(std::string("Prefs: save failed: ") + SqliteError(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Released before taking `mutex`, so this thread never holds one lock while waiting for
        // the other.
        lock.unlock();
        std::lock_guard valuesLock(mutex);
        // Just the keys go back, not the copied values. If a key changed from 1 to 2 during the
        // failed commit, the next save writes 2.
        for (const auto& [key, value] : changes) dirty.insert(key);
        return false;
    }

  private:
    sqlite3* db = nullptr;
    bool opened = false;

    // Returns SQLITE_NOTADB/SQLITE_CORRUPT when the file is damaged, another code on other failures.
    int Open(const fs::path& file) {
        // Open can run twice in a row, so rows read by a failed first attempt must go.
        values.clear();
        dirty.clear();
        int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) return code;
        // Milliseconds to wait for a lock held by another connection before giving up; set first
        // so that it covers the check below too.
        sqlite3_busy_timeout(db, 2000);
        // Checked before the setup statements, which could write to a damaged file.
        if ((code = CheckIntegrity()) != SQLITE_OK) return code;
        // The value column has no declared type, so SQLite converts nothing: an integer comes back
        // as an integer and a text "5" as text. FULL syncs the log at each commit, and
        // secure_delete overwrites deleted content with zeros.
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA secure_delete=ON;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)";
        if ((code = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return code;
        return Load();
    }

    int CheckIntegrity() {
        Statement check(db, "PRAGMA integrity_check");
        if (check.Code() != SQLITE_OK) return check.Code();
        // A healthy database, a newly created one included, answers with the single row "ok"; no
        // row at all counts as damage. Otherwise the first row already describes a problem.
        if (check.Step() != SQLITE_ROW) return check.Code() == SQLITE_DONE ? SQLITE_CORRUPT : check.Code();
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        return text != nullptr && std::string(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }

    int Load() {
        Statement select(db, "SELECT key, value FROM prefs");
        if (select.Code() != SQLITE_OK) return select.Code();
        while (select.Step() == SQLITE_ROW) {
            sqlite3_stmt* row = select.Get();
            // The byte count sets the length, so a zero byte inside a key does not cut it short.
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), sqlite3_column_bytes(row, 0));
            values[key] = ReadValue(row);
        }
        // The loop ends on the last row and on errors alike; damage met here also sends the file
        // aside.
        return select.Code() == SQLITE_DONE ? SQLITE_OK : select.Code();
    }

    static Value ReadValue(sqlite3_stmt* row) {
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER:
                return static_cast<int64_t>(sqlite3_column_int64(row, 1));
            case SQLITE_FLOAT:
                return sqlite3_column_double(row, 1);
            // Text lands here, as do blobs and NULL; NULL has no text and becomes an empty string.
            default: {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                return text != nullptr ? std::string(text, sqlite3_column_bytes(row, 1)) : std::string();
            }
        }
    }

    // A damaged file is never overwritten: it stays beside the new one for inspection or recovery.
    void KeepAside(const fs::path& file) {
        const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
        std::string aside = base;
        // A rename would replace an existing file, so a taken name gets a number:
        // "….corrupt-1700000000", then "….corrupt-1700000000-1", then "-2".
        for (int n = 1; fs::exists(aside); ++n) aside = base + "-" + std::to_string(n);
        std::error_code error;
        fs::rename(file, aside, error);
        if (error) {
            Log::Error("Prefs: " + file.string() + " is damaged and cannot be moved aside: " + error.message());
            // With the file still in place, the second Open meets the same damage and the store
            // falls back to memory.
            return;
        }
        // A journal left by the damaged file must not be replayed into the new one.
        fs::rename(file.string() + "-wal", aside + "-wal", error);
        fs::remove(file.string() + "-shm", error);
        Log::Error("Prefs: " + file.string() + " was damaged; kept it aside as " + aside +
                   " and started with empty preferences");
    }

    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool WriteChanges(const Changes& changes) {
        Statement upsert(db,
                         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
        if (upsert.Code() != SQLITE_OK || remove.Code() != SQLITE_OK) return false;
        for (const auto& [key, value] : changes) {
            Statement& statement = value ? upsert : remove;
            sqlite3_stmt* stmt = statement.Get();
            // A statement that has been stepped refuses new bindings until it is reset.
            sqlite3_reset(stmt);
            // SQLITE_STATIC makes no copy, so the bytes must outlive the step; `changes` holds
            // them until then.
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (value) BindValue(stmt, *value);
            if (statement.Step() != SQLITE_DONE) return false;
        }
        return true;
    }

    static void BindValue(sqlite3_stmt* stmt, const Value& value) {
        if (auto text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text64(stmt, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        } else if (auto integer = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(stmt, 2, *integer);
        } else {
            sqlite3_bind_double(stmt, 2, std::get<double>(value));
        }
    }
};

// Built on first use, and closed by its destructor at process exit.
Store& State() {
    static Store store;
    return store;
}

// T picks the one stored type that counts. A key holding the integer 3 read as float gives the
// fallback, not 3.0.
template <typename T>
T Read(const std::string& key, T fallback) {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    auto it = store.values.find(key);
    if (it == store.values.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        auto value = std::get_if<std::string>(&it->second);
        return value != nullptr ? *value : fallback;
    } else if constexpr (std::is_same_v<T, int>) {
        auto value = std::get_if<int64_t>(&it->second);
        return value != nullptr ? static_cast<int>(*value) : fallback;
    } else {
        auto value = std::get_if<double>(&it->second);
        return value != nullptr ? static_cast<float>(*value) : fallback;
    }
}

void Write(const std::string& key, Value value) {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    store.values[key] = std::move(value);
    // Marked even when the value is unchanged, and also while the file is not open.
    store.dirty.insert(key);
}

}  // namespace

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    return Read(key, fallback);
}
int Prefs::GetInt(const std::string& key, int fallback) {
    return Read(key, fallback);
}
float Prefs::GetFloat(const std::string& key, float fallback) {
    return Read(key, fallback);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}
void Prefs::SetInt(const std::string& key, int value) {
    Write(key, static_cast<int64_t>(value));
}
// Widening to double is exact, so GetFloat returns the same number.
void Prefs::SetFloat(const std::string& key, float value) {
    Write(key, static_cast<double>(value));
}

// True for a value of any type, so a typed read of the same key may still return its fallback.
bool Prefs::HasKey(const std::string& key) {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    return store.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    // An absent key leaves nothing to write.
    if (store.values.erase(key) > 0) store.dirty.insert(key);
}

void Prefs::DeleteAll() {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    // The keys must be marked before the table is cleared, or the save would not know which rows
    // to delete.
    for (const auto& [key, value] : store.values) store.dirty.insert(key);
    store.values.clear();
}

namespace {

std::optional<Store::Changes> TakeChanges() {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    return store.TakeChanges();
}

}  // namespace

bool Prefs::SaveNow() {
    // After the commits asked for before, so an older copy never lands over a newer one.
    DurableWriter::Flush();
    auto changes = TakeChanges();
    return changes && State().Commit(*changes);
}

bool Prefs::Save(std::function<void(bool saved)> answer) {
    auto changes = TakeChanges();
    if (!changes) return false;
    // The copies move into the task, so later changes do not alter what it writes. An empty list
    // is queued too, and its `answer` hears true.
    DurableWriter::Enqueue([changes = std::move(*changes)] { return State().Commit(changes); }, std::move(answer));
    return true;
}

bool Prefs::IsPersistent() {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.EnsureOpen();
    return store.IsOpen();
}

void Prefs::Reload() {
    // Queued commits must reach the old file before it is closed. This comes before locking
    // because a commit needs these same locks and would otherwise wait forever.
    DurableWriter::Flush();
    auto& store = State();
    // Takes both locks without risk of deadlock, so no read or commit sees the store half reset.
    // Changes not yet handed to a save are dropped.
    std::scoped_lock lock(store.mutex, store.dbMutex);
    store.Reset();
}

}  // namespace host
