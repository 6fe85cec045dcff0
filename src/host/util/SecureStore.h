#pragma once

#include <optional>
#include <string>

namespace host {

// Secrets (passwords, tokens) in the Secret Service via libsecret. Without a session bus the values
// live in memory for this run only and one warning says so. Never written to a plain file.
class SecureStore {
  public:
    static bool Set(const std::string& key, const std::string& secret);
    static std::optional<std::string> Get(const std::string& key);
    static void Delete(const std::string& key);
    static bool IsPersistent();  // false when the in-memory fallback is in use
};

}  // namespace host
