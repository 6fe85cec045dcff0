#pragma once

#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zibbo::services {

// The services' own SQLite file. httplib answers on worker threads, so every call takes the lock.
class ServiceDb {
  public:
    using Value = std::variant<std::nullptr_t, long long, double, std::string>;
    using Row = std::vector<Value>;

    explicit ServiceDb(const std::string& path);
    ~ServiceDb();
    ServiceDb(const ServiceDb&) = delete;
    ServiceDb& operator=(const ServiceDb&) = delete;

    // Runs one statement with bound parameters (never string-built SQL); returns all rows. Throws
    // std::runtime_error on failure; the server answers such a request with 500. To learn a new row's
    // id from several threads, prefer "INSERT ... RETURNING id" over LastInsertId.
    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {});
    // Runs statements without results (schema); throws std::runtime_error on failure.
    void Exec(const std::string& sql);
    long long LastInsertId();

    static std::string Text(const Value& v);
    static long long Int(const Value& v);
    static double Real(const Value& v);

  private:
    sqlite3* db = nullptr;
    std::recursive_mutex mutex;
};

}  // namespace zibbo::services
