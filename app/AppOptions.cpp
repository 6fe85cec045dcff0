#include "AppOptions.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/backend/SdlHost.h"
#include "host/backend/UiScript.h"
#include "host/core/Log.h"
#include "host/net/WebAddress.h"

namespace {

// Empty when the value was taken, else why not.
using Setter = std::function<std::string(AppOptions&, const std::string&)>;

enum class Where { Anywhere, CommandLineOnly };

struct OptionSpec {
    const char* name;
    const char* value;  // nullptr: a flag, which may still be given "yes" or "no"
    const char* help;
    Setter set;
    // Options that choose a kind of run (a screenshot, a script, a look at one scene) belong to one
    // command: in the file they would turn every start from the menu into that run.
    Where where = Where::Anywhere;
};


std::string ToFlag(const std::string& text, bool& out) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* yes : {"yes", "true", "1"}) {
        if (lower == yes) return out = true, "";
    }
    for (const char* no : {"no", "false", "0"}) {
        if (lower == no) return out = false, "";
    }
    return "say yes or no (yes/no/true/false/1/0), not " + AppOptions::Quoted(text);
}

std::string ToSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > AppOptions::MaxAfterSeconds) {
        return "SECONDS must be a number from 0 to " + std::to_string(static_cast<int>(AppOptions::MaxAfterSeconds)) +
               ", not " + AppOptions::Quoted(text);
    }
    out = value;
    return "";
}

bool ToSide(std::string_view text, int smallest, int& out) {
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), out);
    return code == std::errc() && end == text.data() + text.size() && out >= smallest && out <= AppOptions::MaxSide;
}

// No smaller than the window can be, where every screen is laid out: a screenshot of a size no
// family can see would show faults that are not there.
std::string ToSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos || !ToSide(std::string_view(text).substr(0, x), host::SdlHost::MinimumWidth, width) ||
        !ToSide(std::string_view(text).substr(x + 1), host::SdlHost::MinimumHeight, height)) {
        return "WxH must be from " + std::to_string(host::SdlHost::MinimumWidth) + "x" +
               std::to_string(host::SdlHost::MinimumHeight) + " to " + std::to_string(AppOptions::MaxSide) + "x" +
               std::to_string(AppOptions::MaxSide) + " pixels, not " + AppOptions::Quoted(text);
    }
    w = width;
    h = height;
    return "";
}

std::string ToLayout(const std::string& text, bool& steps) {
    if (text != "panel" && text != "steps") return "LAYOUT is \"panel\" or \"steps\", not " + AppOptions::Quoted(text);
    steps = text == "steps";
    return "";
}

std::string ToRenderer(const std::string& text, std::string& out) {
    if (text != "auto" && text != "gl" && text != "software") {
        return "WAY is \"auto\", \"gl\" or \"software\", not " + AppOptions::Quoted(text);
    }
    out = text;
    return "";
}

// "~" and "~user" at the start of a path, as a shell would expand them; config-file values and
// "--data=~/x" never meet a shell.
std::string ToPath(const std::string& text, std::string& out) {
    if (!text.starts_with("~")) return out = text, "";
    const auto slash = text.find('/');
    const std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? "" : text.substr(slash);
    const char* home = user.empty() ? std::getenv("HOME") : nullptr;
    if (!home || !*home) {
        const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
        if (!entry) return "no home folder for " + AppOptions::Quoted("~" + user) + " in " + AppOptions::Quoted(text);
        home = entry->pw_dir;
    }
    out = home + rest;
    return "";
}

// Captures a pointer to the member, not to an object, so the shared table can write to whichever
// AppOptions Apply hands it.
Setter Path(std::string AppOptions::*field) {
    return [field](AppOptions& o, const std::string& v) { return ToPath(v, o.*field); };
}

Setter Text(std::string AppOptions::*field) {
    // Accepts any text. An empty one puts the field back to its default, so "--services=" undoes a
    // line in the config file.
    return [field](AppOptions& o, const std::string& v) { return o.*field = v, std::string(); };
}

Setter Address(std::string AppOptions::*field) {
    return [field](AppOptions& o, const std::string& v) {
        const std::string problem = host::WebAddress::Problem(v);
        return problem.empty() ? (o.*field = v, problem) : AppOptions::Quoted(v) + " " + problem;
    };
}

// The app adds each service's path to the origin, so a "/" given after it would be doubled.
std::string ToOrigin(const std::string& text, std::string& out) {
    if (const std::string problem = host::WebAddress::OriginProblem(text); !problem.empty()) {
        return AppOptions::Quoted(text) + " " + problem;
    }
    out = text.ends_with('/') ? text.substr(0, text.size() - 1) : text;
    return "";
}

Setter Flag(bool AppOptions::*field) {
    return [field](AppOptions& o, const std::string& v) { return ToFlag(v, o.*field); };
}

const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs{
        {"help", nullptr, "show this text (also -h)", Flag(&AppOptions::help), Where::CommandLineOnly},
        {"version", nullptr, "show the version", Flag(&AppOptions::version), Where::CommandLineOnly},
        {"data", "DIR", "persistent data folder (default $XDG_DATA_HOME/zibbo)", Path(&AppOptions::dataDir)},
        {"resources", "DIR", "packaged resources folder (default: the installed ones, else the build's)",
         Path(&AppOptions::resourceDir)},
        {"fonts", "DIR", "folder with Andika-Regular.ttf and its faces", Path(&AppOptions::fontDir)},
        {"services", "URL", "use the services at this origin (http://host:port) instead of starting local ones",
         [](AppOptions& o, const std::string& v) { return ToOrigin(v, o.servicesUrl); }},
        {"assessment-url", "URL", "assessment service base address (ends in v1/)",
         Address(&AppOptions::assessmentUrl)},
        {"maker-url", "URL", "maker API base address", Address(&AppOptions::makerUrl)},
        {"word-content-url", "URL", "word content address", Address(&AppOptions::wordContentUrl)},
        {"ads-url", "URL", "house advert list address", Address(&AppOptions::adsUrl)},
        {"trusted-ca", "FILE", "also trust the CA certificate(s) in this PEM file for HTTPS",
         Path(&AppOptions::trustedCaFile)},
        {"headless", nullptr, "run without a window", Flag(&AppOptions::headless)},
        {"screenshot", "FILE",
         "draw offscreen and write the picture as PNG (with --after), then quit; uses a fresh data folder "
         "unless --data is given",
         Path(&AppOptions::screenshot), Where::CommandLineOnly},
        {"script", "FILE",
         "run the commands in FILE (below) in the window, or headless as fast as it goes with --headless; "
         "exits 0 when all ran, 1 at the first that failed; uses a fresh data folder unless --data is given",
         Path(&AppOptions::script), Where::CommandLineOnly},
        {"scene", "NAME", "start at this scene instead of the first, to look at one screen (e.g. Listen)",
         Text(&AppOptions::scene), Where::CommandLineOnly},
        {"list-widgets", nullptr, "print the widget paths of the screen shown (after --after), then quit",
         Flag(&AppOptions::listWidgets), Where::CommandLineOnly},
        {"after", "SECONDS", "how long to run before the screenshot (or before quitting)",
         [](AppOptions& o, const std::string& v) { return ToSeconds(v, o.after); }, Where::CommandLineOnly},
        {"sign-in", "LAYOUT",
         "how the first scene signs the family in: \"panel\" (one account panel, the default) or \"steps\" "
         "(one screen per step)",
         [](AppOptions& o, const std::string& v) { return ToLayout(v, o.signInSteps); }},
        {"renderer", "WAY",
         "how the window draws: \"software\" by the processor into the window, GL never loaded; \"gl\" through "
         "GL; \"auto\" (the default) GL only where it runs on a graphics processor",
         [](AppOptions& o, const std::string& v) { return ToRenderer(v, o.renderer); }},
        {"size", "WxH", "window or screenshot size in pixels (default 1280x720, at least 640x480)",
         [](AppOptions& o, const std::string& v) { return ToSize(v, o.width, o.height); }},
    };
    return specs;
}

// The name must match exactly, case included; null means there is no such option.
const OptionSpec* Find(const std::string& name) {
    const auto& specs = Specs();
    const auto it = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& o) { return name == o.name; });
    return it == specs.end() ? nullptr : &*it;
}

// The carriage return is in the set so that a config file with Windows line ends reads the same.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string AppOptions::Quoted(const std::string& text) {
    std::string shown;
    for (char c : host::Log::Printable(text)) {
        if (c == '\n' || c == '\t') {
            shown += c == '\n' ? "\\x0A" : "\\x09";
        } else {
            shown += c;
        }
    }
    return "\"" + shown + "\"";
}

std::filesystem::path AppOptions::ConfigFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path in either variable is passed over. With neither usable the result is empty,
    // which Parse takes as having no config file.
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
    std::string runKinds;
    for (const auto& option : Specs()) {
        if (option.where == Where::CommandLineOnly) runKinds += std::string(runKinds.empty() ? "" : ", ") + option.name;
    }
    out << "Flags also take a value: --headless=no. Settings may also be written as \"name = value\" lines in "
        << ConfigFile().string() << ",\nall but those that choose a kind of run (" << runKinds << ").\n"
        << host::UiScript::Usage();
    return out.str();
}

bool AppOptions::Apply(const std::string& name, const std::string& value, bool hasValue, bool inFile,
                       std::string& error) {
    const OptionSpec* option = Find(name);
    if (!option) {
        error = "unknown option " + Quoted("--" + name);
        return false;
    }
    if (inFile && option->where == Where::CommandLineOnly) {
        error = name + " chooses a kind of run, so it belongs on the command line (--" + name + "), not in this file";
        return false;
    }
    if (option->value && !hasValue) {
        error = "--" + name + " needs " + option->value;
        return false;
    }
    if (const std::string refused = option->set(*this, option->value || hasValue ? value : "yes"); !refused.empty()) {
        error = "--" + name + ": " + refused;
        return false;
    }
    return true;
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
        if (!Apply(name, value, eq != std::string::npos, true, error)) {
            error = file.string() + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool AppOptions::ReadArguments(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        if (!arg.starts_with("--")) {
            error = "unexpected argument " + Quoted(arg);
            return false;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        } else if (const OptionSpec* option = Find(name); option && option->value && i + 1 < argc) {
            value = argv[++i];
            hasValue = true;
        }
        if (!Apply(name, value, hasValue, false, error)) return false;
        dataOnCommandLine |= name == "data";
    }
    return true;
}

bool AppOptions::Parse(int argc, char** argv, std::string& error) {
    if (auto file = ConfigFile(); !file.empty() && std::filesystem::exists(file)) ReadConfigFile(file, configError);
    if (!ReadArguments(argc, argv, error)) return false;
    // A broken config file must not hide the help that explains how to mend it.
    if (!configError.empty() && !help && !version) {
        error = configError;
        return false;
    }
    if (!screenshot.empty() && after <= 0) after = 1.0;
    return true;
}

bool AppOptions::HasRemoteAddresses() const {
    return !servicesUrl.empty() || !assessmentUrl.empty() || !makerUrl.empty() || !wordContentUrl.empty() ||
           !adsUrl.empty();
}
