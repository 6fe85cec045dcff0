#pragma once

#include <string>

namespace zibbo::testsupport {

// "http://127.0.0.1:<port>" + path for a loopback port that was bound a moment ago and never listened
// on, so connecting is refused: a request there fails as one without a network does (status 0).
std::string RefusingUrl(const std::string& path = "/");

}  // namespace zibbo::testsupport
