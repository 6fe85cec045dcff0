#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zibbo::services {

// Standard Base64 alphabet with padding.
std::string Base64Encode(std::string_view bytes);
// Empty optional when the text is not valid padded Base64.
std::optional<std::string> Base64Decode(std::string_view text);

// Compares without an early exit, so the time taken does not reveal how much of a secret matched.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// The decoded "user:password" of an "Authorization" value "Basic <base64>" (surrounding blanks
// tolerated); empty optional for any other form.
std::optional<std::string> ParseBasicAuthorization(std::string_view header);

}  // namespace zibbo::services
