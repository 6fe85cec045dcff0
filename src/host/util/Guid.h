#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

// Random version-4 GUID.
class Guid {
  public:
    static Guid NewGuid();
    // The 16 bytes in the .NET/Windows byte order (first three fields little-endian).
    std::array<uint8_t, 16> ToByteArray() const;
    std::string ToString() const;  // lower-case 8-4-4-4-12

  private:
    std::array<uint8_t, 16> bytes{};  // RFC 4122 (big-endian) order
};

}  // namespace host
