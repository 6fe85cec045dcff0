#pragma once

#include <string>
#include <string_view>

namespace zibbo::services {

// A new random token from the kernel's generator: 32 bytes as 64 lower-case hex digits.
std::string NewRandomToken();

// SHA-256 as lower-case hex. Session tokens are kept only in this form, so a copy of the
// database does not hand out live sessions.
std::string Sha256Hex(std::string_view text);

// Salted PBKDF2-HMAC-SHA256 in the form "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
std::string HashPassword(std::string_view password);
// False for a wrong password and for a stored form this code does not recognise.
bool VerifyPassword(std::string_view password, const std::string& stored);

}  // namespace zibbo::services
