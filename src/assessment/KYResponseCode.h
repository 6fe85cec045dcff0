#pragma once

#include <cstdint>
#include <string>

namespace KrelbyLabs {

// The parent-facing text for an HTTP status of the assessment service.
class KYResponseCode {
  public:
    // What a sign-in without an answer (status 0: no connection, a time-out) tells the parent, so a
    // dropped connection is not taken for a wrong password.
    static constexpr const char* NoAnswerMessage =
        "Could not reach the service. Please check the internet connection and try again.";

    static std::string GetErrorMessage(int64_t responseCode);
};

}  // namespace KrelbyLabs
