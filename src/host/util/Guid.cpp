/*
 * Makes random GUIDs and renders them as text or bytes. The bytes are held in the order the text
 * shows them, so ToString needs no swapping and ToByteArray does it on a copy.
 */
#include "host/util/Guid.h"

#include <openssl/rand.h>

#include <algorithm>
#include <random>

#include "host/core/Log.h"
#include "host/util/Crypto.h"

namespace host {

Guid Guid::NewGuid() {
    Guid guid;
    if (RAND_bytes(guid.bytes.data(), static_cast<int>(guid.bytes.size())) != 1) {
        // The system generator is still unpredictable; only OpenSSL's own pool failed.
        Log::Warning("Guid: RAND_bytes failed; using the system random device");
        std::random_device device;
        std::generate(guid.bytes.begin(), guid.bytes.end(), [&] { return static_cast<uint8_t>(device()); });
    }
    // The low four bits stay random: 0xAB becomes 0x4B.
    guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
    // Only the top two bits are fixed, so 0xFF becomes 0xBF.
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

std::array<uint8_t, 16> Guid::ToByteArray() const {
    std::array<uint8_t, 16> net = bytes;
    // Bytes 00 11 22 33 44 55 66 77 become 33 22 11 00 55 44 77 66; the last eight keep their
    // order.
    std::reverse(net.begin(), net.begin() + 4);
    std::reverse(net.begin() + 4, net.begin() + 6);
    std::reverse(net.begin() + 6, net.begin() + 8);
    return net;
}

std::string Guid::ToString() const {
    std::string hex = HexUpper(bytes.data(), bytes.size());
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c; });
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace host
