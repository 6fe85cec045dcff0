#include "host/util/SecureStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "host/core/Log.h"

namespace host {
namespace {

const SecretSchema& Schema() {
    static const SecretSchema schema = {"org.zibbo.Secrets",
                                        SECRET_SCHEMA_NONE,
                                        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return schema;
}

// Unknown until the first call to the service tells whether it works.
enum class Backend { Unknown, Service, Memory };

// Owns a GError so every path frees it; its message names the failure, never the secret.
class ErrorSlot {
  public:
    ~ErrorSlot() { g_clear_error(&error); }
    GError** Out() { return &error; }
    bool Failed() const { return error != nullptr; }
    std::string Message() const { return error != nullptr ? error->message : ""; }

  private:
    GError* error = nullptr;
};

class Secrets {
  public:
    std::mutex mutex;

    // Runs `call` against the service unless the run is already on the memory fallback; a failure of
    // the very first call switches to the fallback. Returns true when the service answered.
    template <typename Call>
    bool TryService(const char* what, Call call) {
        if (Decide() == Backend::Memory) return false;
        ErrorSlot error;
        call(error.Out());
        if (!error.Failed()) {
            backend = Backend::Service;
            return true;
        }
        if (backend == Backend::Unknown) {
            Log::Info("SecureStore: the secret service did not answer: " + error.Message());
            UseMemory();
        } else {
            Log::Warning(std::string("SecureStore: could not ") + what + ": " + error.Message());
        }
        return false;
    }

    bool InMemory() const { return backend == Backend::Memory; }
    Backend Current() { return Decide(); }

    std::map<std::string, std::string> memory;

  private:
    Backend backend = Backend::Unknown;

    // Without a session bus libsecret would try to autolaunch one, which can block on a hidden prompt.
    Backend Decide() {
        if (backend == Backend::Unknown) {
            const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            if (bus == nullptr || bus[0] == '\0' || std::strcmp(bus, "disabled:") == 0) UseMemory();
        }
        return backend;
    }

    void UseMemory() {
        backend = Backend::Memory;
        Log::Warning("SecureStore: no secret service; secrets are kept in memory for this run only");
    }
};

Secrets& State() {
    static Secrets secrets;
    return secrets;
}

std::string Label(const std::string& key) {
    return "Zibbo secret " + key;
}

}  // namespace

bool SecureStore::Set(const std::string& key, const std::string& secret) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    bool stored = false;
    bool answered = state.TryService("store a secret", [&](GError** error) {
        stored = secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, Label(key).c_str(), secret.c_str(),
                                            nullptr, error, "key", key.c_str(), nullptr);
    });
    if (answered) return stored;
    if (!state.InMemory()) return false;
    state.memory[key] = secret;
    return true;
}

std::optional<std::string> SecureStore::Get(const std::string& key) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::optional<std::string> found;
    bool answered = state.TryService("read a secret", [&](GError** error) {
        gchar* password = secret_password_lookup_sync(&Schema(), nullptr, error, "key", key.c_str(), nullptr);
        if (password != nullptr) found = std::string(password);
        secret_password_free(password);  // wipes the copy libsecret made
    });
    if (answered || !state.InMemory()) return found;
    auto it = state.memory.find(key);
    return it != state.memory.end() ? std::optional<std::string>(it->second) : std::nullopt;
}

void SecureStore::Delete(const std::string& key) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    bool answered = state.TryService("delete a secret", [&](GError** error) {
        secret_password_clear_sync(&Schema(), nullptr, error, "key", key.c_str(), nullptr);
    });
    if (!answered && state.InMemory()) state.memory.erase(key);
}

bool SecureStore::IsPersistent() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.Current() == Backend::Unknown) {
        // A lookup of a key nobody stores tells whether the service answers, without changing anything.
        state.TryService("reach the secret service", [](GError** error) {
            secret_password_free(secret_password_lookup_sync(&Schema(), nullptr, error, "key", "", nullptr));
        });
    }
    return state.Current() == Backend::Service;
}

}  // namespace host
