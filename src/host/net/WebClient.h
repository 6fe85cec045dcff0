#pragma once

#include <cstddef>
#include <string>

namespace host {

class WebRequest;

// The process-wide transfer pump over one libcurl multi handle. Main thread only.
class WebClient {
  public:
    // Larger answers fail instead of filling memory.
    static constexpr std::size_t MaxBodyBytes = 64 * 1024 * 1024;

    // Advances all transfers without waiting and completes the finished ones on the calling thread.
    static void Pump();
    // Waits up to `seconds` until a transfer's connection has something to do, then pumps; sleeps
    // the whole time when nothing runs. Frame loops spend their idle time here, so an answer is read
    // as it arrives instead of at the next frame.
    static void Wait(double seconds);
    static int ActiveCount();
    // Extra trusted certificate(s), PEM text, trusted besides the system store by every later request.
    // Returns false (and adds nothing) when the text holds no certificate.
    static bool AddTrustedCertificatePem(const std::string& pem);
    // Closes the kept-alive connections as soon as no transfer runs (at once when none does), so a
    // server being stopped need not wait for them to time out.
    static void CloseConnections();
    // Forgets the extra certificates; connections verified with them close as soon as no transfer runs.
    static void ClearTrustedCertificates();

  private:
    friend class WebRequest;
    static void Start(WebRequest& request);
    static void Cancel(WebRequest& request);
};

}  // namespace host
