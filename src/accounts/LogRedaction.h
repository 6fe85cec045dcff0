#pragma once

#include <string>
#include <vector>

// Makes outside text fit for the debug log: answers of the services may carry tokens and the
// parent's e-mail address, which never reach a log line.
class LogRedaction {
  public:
    static constexpr const char* Withheld = "<withheld>";

    // The text with the values of the named members withheld wherever they occur in it, when it is
    // JSON, and every e-mail address withheld in any case.
    static std::string Redact(const std::string& text, const std::vector<std::string>& members);
    // The text with every run that looks like an e-mail address (a@b) replaced.
    static std::string WithholdAddresses(const std::string& text);
};
