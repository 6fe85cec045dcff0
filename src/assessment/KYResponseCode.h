#pragma once

#include <cstdint>
#include <string>

namespace KrelbyLabs {

// The parent-facing text for an HTTP status of the assessment service.
class KYResponseCode {
  public:
    static std::string GetErrorMessage(int64_t responseCode);
};

}  // namespace KrelbyLabs
