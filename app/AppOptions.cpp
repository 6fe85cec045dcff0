#include "AppOptions.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

struct OptionSpec {
    const char* name;
    const char* value;  // nullptr: a flag
    const char* help;
    std::function<bool(AppOptions&, const std::string&)> set;
};

bool ToDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

bool ToSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    w = std::atoi(text.substr(0, x).c_str());
    h = std::atoi(text.substr(x + 1).c_str());
    return w > 0 && h > 0;
}

const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs{
        {"help", nullptr, "show this text", [](AppOptions& o, const std::string&) { return o.help = true; }},
        {"data", "DIR", "persistent data folder (default $XDG_DATA_HOME/zibbo)",
         [](AppOptions& o, const std::string& v) { return o.dataDir = v, true; }},
        {"resources", "DIR", "packaged resources folder (default: the build's)",
         [](AppOptions& o, const std::string& v) { return o.resourceDir = v, true; }},
        {"fonts", "DIR", "folder with Andika-Regular.ttf and its faces",
         [](AppOptions& o, const std::string& v) { return o.fontDir = v, true; }},
        {"services", "URL", "use the services at this origin (http://host:port) instead of starting local ones",
         [](AppOptions& o, const std::string& v) { return o.servicesUrl = v, true; }},
        {"assessment-url", "URL", "assessment service base address (ends in v1/)",
         [](AppOptions& o, const std::string& v) { return o.assessmentUrl = v, true; }},
        {"maker-url", "URL", "maker API base address",
         [](AppOptions& o, const std::string& v) { return o.makerUrl = v, true; }},
        {"word-content-url", "URL", "word content address",
         [](AppOptions& o, const std::string& v) { return o.wordContentUrl = v, true; }},
        {"ads-url", "URL", "house advert list address",
         [](AppOptions& o, const std::string& v) { return o.adsUrl = v, true; }},
        {"trusted-ca", "FILE", "also trust the CA certificate(s) in this PEM file for HTTPS",
         [](AppOptions& o, const std::string& v) { return o.trustedCaFile = v, true; }},
        {"headless", nullptr, "run without a window",
         [](AppOptions& o, const std::string&) { return o.headless = true; }},
        {"screenshot", "FILE", "draw offscreen and write the picture as PNG (with --after), then quit",
         [](AppOptions& o, const std::string& v) { return o.screenshot = v, true; }},
        {"after", "SECONDS", "how long to run before the screenshot (or before quitting)",
         [](AppOptions& o, const std::string& v) { return ToDouble(v, o.after); }},
        {"size", "WxH", "window or screenshot size in pixels (default 1280x720)",
         [](AppOptions& o, const std::string& v) { return ToSize(v, o.width, o.height); }},
    };
    return specs;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::filesystem::path AppOptions::ConfigFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "zibbo" / "zibbo.conf";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".config" / "zibbo" / "zibbo.conf";
    return {};
}

std::string AppOptions::Usage() {
    std::ostringstream out;
    out << "Usage: zibbo [options]\n";
    for (const auto& option : Specs()) {
        std::string left = std::string("  --") + option.name + (option.value ? std::string(" ") + option.value : "");
        out << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << option.help << "\n";
    }
    out << "Settings may also be written as \"name = value\" lines in " << ConfigFile().string() << ".\n";
    return out.str();
}

bool AppOptions::Apply(const std::string& name, const std::string& value, bool hasValue, std::string& error) {
    for (const auto& option : Specs()) {
        if (name != option.name) continue;
        if (option.value && !hasValue) {
            error = "--" + name + " needs " + option.value;
            return false;
        }
        if (!option.set(*this, value)) {
            error = "--" + name + ": not a valid " + (option.value ? option.value : "value") + ": " + value;
            return false;
        }
        return true;
    }
    error = "unknown option --" + name;
    return false;
}

bool AppOptions::ReadConfigFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
        if (!Apply(name, value, eq != std::string::npos, error)) {
            error = file.string() + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool AppOptions::Parse(int argc, char** argv, std::string& error) {
    if (auto file = ConfigFile(); !file.empty() && std::filesystem::exists(file) && !ReadConfigFile(file, error)) {
        return false;
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!arg.starts_with("--")) {
            error = "unexpected argument " + arg;
            return false;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        } else {
            for (const auto& option : Specs()) {
                if (name == option.name && option.value && i + 1 < argc) {
                    value = argv[++i];
                    hasValue = true;
                }
            }
        }
        if (!Apply(name, value, hasValue, error)) return false;
    }
    if (!screenshot.empty() && after <= 0) after = 1.0;
    return true;
}

bool AppOptions::HasRemoteAddresses() const {
    return !servicesUrl.empty() || !assessmentUrl.empty() || !makerUrl.empty() || !wordContentUrl.empty() ||
           !adsUrl.empty();
}
