#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio/AudioDecodeResult.h"
#include "host/backend/HeadlessHost.h"
#include "support/LocalHttpServer.h"

namespace zibbo::fuzz {

// The input as text (bytes as they are, NUL included).
std::string_view Text(const uint8_t* data, size_t size);

// The parts of `text` between NUL bytes, for targets whose input is several stored texts.
std::vector<std::string> Parts(std::string_view text);

// What every target runs in, set up once per process by its first call: home, data and XDG folders in
// a temporary folder removed at exit, the secret store's in-memory fallback (no session bus) and the
// log kept off stderr below errors, so a run spends its time in the readers.
void PrepareProcess();

// Reports a broken promise of the code under test and stops, so the fuzzer keeps the input.
[[noreturn]] void Fault(const std::string& what);

// A decode gives a clip or a reason, never both or neither; a clip is whole frames of at least one
// channel at a real rate.
void CheckDecoded(const host::AudioDecodeResult& decoded);

// Runs frames until `answered` holds. An answer that never comes leaves its caller waiting for ever,
// so after `maxRealSeconds` the target stops with a report, as for a crash.
void RunUntilAnswered(host::HeadlessHost& host, const std::function<bool()>& answered, const std::string& what,
                      double maxRealSeconds = 10);

// A loopback HTTP server that answers every GET and POST with the status and body last given.
class AnswerServer {
  public:
    AnswerServer();

    void Answer(int status, std::string_view body);
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const { return server.Url(path); }

  private:
    mutable std::mutex mutex;
    int status = 200;
    std::string body;
    testsupport::LocalHttpServer server;
};

// A headless app whose requests the answer server takes. A target points the client under test at
// `server` and subscribes to its answers after this is made (a new host resets every event).
class ServedApp {
  public:
    AnswerServer server;
    host::HeadlessHost host;

    // Answers every request with `status` and `body`, calls `ask` and runs frames until `answered`
    // holds and no request is left in flight.
    void Exchange(int status, std::string_view body, const std::function<void()>& ask,
                  const std::function<bool()>& answered, const std::string& what);
};

}  // namespace zibbo::fuzz
