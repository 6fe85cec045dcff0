#include "common/ServiceDb.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace zibbo::services {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Several worker threads may share the file with another process (tests run a second copy), so
// waits for a lock are bounded rather than failing at once.
constexpr int busyTimeoutMs = 5000;

// Must run before another call on the connection, which could replace the message sqlite3_errmsg
// reads.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error("ServiceDb: " + what + ": " + sqlite3_errmsg(db));
}

// SQLite numbers parameters from 1, so Query passes i + 1. SQLITE_TRANSIENT makes SQLite copy the
// text, so the statement does not depend on the caller's string staying alive.
void Bind(sqlite3* db, sqlite3_stmt* statement, int index, const ServiceDb::Value& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(statement, index);
    } else if (auto* i = std::get_if<long long>(&value)) {
        rc = sqlite3_bind_int64(statement, index, *i);
    } else if (auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(statement, index, *d);
    } else {
        const auto& text = std::get<std::string>(value);
        rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail(db, "bind parameter " + std::to_string(index));
}

ServiceDb::Value Column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_column_int64(statement, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, index);
        case SQLITE_NULL:
            return nullptr;
        default: {
            // Text and blobs both come back as bytes; blobs keep embedded zeros.
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
            // Asked for after the blob pointer, so the size belongs to the form the bytes were
            // fetched in. A zero-length blob gives a null pointer, hence the empty string below.
            int size = sqlite3_column_bytes(statement, index);
            return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
        }
    }
}

}  // namespace

ServiceDb::ServiceDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open usually still yields a handle. Its message is copied before the close
        // releases it, and the close happens here because the destructor does not run when a
        // constructor throws.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw std::runtime_error("ServiceDb: cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

ServiceDb::~ServiceDb() {
    sqlite3_close(db);
}

std::vector<ServiceDb::Row> ServiceDb::Query(const std::string& sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        Fail(db, "prepare");
    }
    // Declared after the lock, so the statement is finalized before the mutex is released, also
    // when an exception leaves the function.
    Statement statement(raw, &sqlite3_finalize);
    // SQLite treats unbound parameters as NULL, so a short list would otherwise run and give wrong
    // results silently.
    if (sqlite3_bind_parameter_count(raw) != static_cast<int>(params.size())) {
        throw std::runtime_error("ServiceDb: statement expects " + std::to_string(sqlite3_bind_parameter_count(raw)) +
                                 " parameters, got " + std::to_string(params.size()));
    }
    for (size_t i = 0; i < params.size(); ++i) Bind(db, raw, static_cast<int>(i + 1), params[i]);

    std::vector<Row> rows;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        int columns = sqlite3_column_count(raw);
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(Column(raw, c));
        rows.push_back(std::move(row));
    }
    // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means the rows are complete,
    // while a lock timeout or constraint failure throws and drops those gathered.
    if (rc != SQLITE_DONE) Fail(db, "step");
    return rows;
}

void ServiceDb::Exec(const std::string& sql) {
    std::lock_guard lock(mutex);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied first and then released with sqlite3_free.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("ServiceDb: " + message);
    }
}

long long ServiceDb::LastInsertId() {
    std::lock_guard lock(mutex);
    return sqlite3_last_insert_rowid(db);
}

// NULL gives an empty string, and a double gets six decimals: 0.5 becomes "0.500000".
std::string ServiceDb::Text(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

// Doubles lose their fraction (2.9 gives 2), text is read up to its first non-digit ("12ab" gives
// 12), and NULL or text without a leading number gives 0.
long long ServiceDb::Int(const Value& v) {
    if (auto* i = std::get_if<long long>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<long long>(*d);
    if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

double ServiceDb::Real(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<long long>(&v)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
    return 0;
}

}  // namespace zibbo::services
