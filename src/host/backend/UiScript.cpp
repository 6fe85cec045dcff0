/*
 * Runs a text script against the widgets, one command at a time. Parse turns each line into a
 * command name with its arguments and checks them against the Commands table before anything runs,
 * so the start functions can use their arguments without testing them again. Step later looks the
 * name up in the same table, calls its start function for a Poll, and asks that Poll once a frame
 * until it answers. An empty answer lets the next line start on the following Step; a reason ends
 * the script as failed.
 */
#include "host/backend/UiScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/audio/Microphone.h"
#include "host/audio/WavReader.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "host/ui/UiDriver.h"

namespace host {

namespace {

constexpr double kDefaultWaitFor = 10;

double Now() {
    return GameClock::RealTimeSinceStartup();
}

// The whole text has to be a finite number, zero or more: "1.5" gives 1.5, while "1.5s" stops
// strtod at the s and gives nullopt. "inf" and "nan" do parse, so isfinite turns them away. An
// empty text needs its own test because strtod leaves `end` on the terminator there too.
std::optional<double> Seconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// A line that is over as soon as it started: "" when it worked, else why not.
std::function<std::optional<std::string>()> Answer(std::string reason) {
    // The command has already acted by the time this is built; the poll just repeats the stored
    // result.
    return [reason = std::move(reason)] { return std::optional<std::string>(reason); };
}

// The rest of a line after `words` words, its surrounding quotes taken off ("" quoted is an
// empty text); nullopt when nothing follows.
std::optional<std::string> Rest(std::string_view line, size_t words) {
    // Walks the raw line instead of split words, so the spacing inside the text survives. For
    // `type a/b "hi  there"` with `words` 2, `at` passes type, then a/b, and lands on the opening
    // quote.
    size_t at = 0;
    for (size_t w = 0; w < words && at != std::string_view::npos; ++w) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
    }
    at = at == std::string_view::npos ? at : line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) return std::nullopt;
    std::string rest(line.substr(at));
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    // The size test keeps a lone quote, which is front and back at once, from being cut. One pair
    // comes off, so quotes can protect blanks at either end of the text.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

}  // namespace

struct UiScript::Command {
    const char* name;
    const char* arguments;  // for the usage text
    const char* help;
    size_t words;     // arguments before a text that takes the rest of the line (or all of them)
    bool text;        // the last argument is the rest of the line
    size_t optional;  // further arguments that may be left out
    // The fault in the arguments, or "".
    std::string (*check)(const std::vector<std::string>& args);
    // Does the line's work or sets its deadline, then returns what Step polls. The poll outlives
    // this call, so it captures values and keeps no reference to `script` or `args`.
    Poll (*start)(UiScript& script, const std::vector<std::string>& args);
};

namespace {

std::string NoCheck(const std::vector<std::string>&) {
    return "";
}

}  // namespace

// Built on first use and kept until the program ends, so the pointers Find hands out stay valid.
// Parse, Step and Usage all read this table, so a new entry needs no change in them.
const std::vector<UiScript::Command>& UiScript::Commands() {
    using Args = const std::vector<std::string>&;
    static const std::vector<Command> commands{
        {"wait", "S", "wait S seconds (of the virtual clock when headless)", 1, false, 0,
         [](Args a) { return Seconds(a[0]) ? std::string() : "not a number of seconds: " + a[0]; },
         [](UiScript&, Args a) -> Poll {
             const double until = Now() + *Seconds(a[0]);
             return [until]() -> std::optional<std::string> {
                 if (Now() < until) return std::nullopt;
                 return "";
             };
         }},
        {"wait-for", "PATH [S]", "wait until the widget is shown; fail after S seconds (10)", 1, false, 1,
         [](Args a) { return a.size() < 2 || Seconds(a[1]) ? std::string() : "not a number of seconds: " + a[1]; },
         [](UiScript&, Args a) -> Poll {
             const double limit = a.size() > 1 ? *Seconds(a[1]) : kDefaultWaitFor;
             const double until = Now() + limit;
             const std::string path = a[0];
             return [path, until, limit]() -> std::optional<std::string> {
                 // Visibility is tested before the deadline, so a limit of 0 still succeeds for a
                 // widget that is already shown.
                 if (UiDriver::IsVisible(path)) return "";
                 if (Now() < until) return std::nullopt;
                 std::ostringstream reason;
                 reason << "\"" << path << "\" was not shown within " << limit << " s";
                 return reason.str();
             };
         }},
        {"click", "PATH", "press and release at the widget's centre", 1, false, 0, NoCheck,
         [](UiScript&, Args a) -> Poll { return Answer(UiDriver::Click(a[0]).reason); }},
        {"press", "PATH", "press there and hold, until release", 1, false, 0, NoCheck,
         [](UiScript&, Args a) -> Poll { return Answer(UiDriver::Press(a[0]).reason); }},
        {"release", "PATH", "let go of the press", 1, false, 0, NoCheck,
         [](UiScript&, Args a) -> Poll { return Answer(UiDriver::Release(a[0]).reason); }},
        {"type", "PATH TEXT", "focus the field, caret to the end, type the rest of the line", 1, true, 0, NoCheck,
         [](UiScript&, Args a) -> Poll { return Answer(UiDriver::Type(a[0], a[1]).reason); }},
        {"key", "NAME",
         "escape or back, tab, enter, space, up, down, left, right, home, end, pageup, pagedown, backspace, delete, "
         "0 to 9", 1,
         false, 0, [](Args a) { return UiDriver::KeyNamed(a[0]) ? std::string() : "no key named " + a[0]; },
         [](UiScript&, Args a) -> Poll {
             UiDriver::PressKey(*UiDriver::KeyNamed(a[0]));
             return Answer("");
         }},
        {"say", "FILE.wav", "what the microphone hears next, then silence", 1, false, 0, NoCheck,
         [](UiScript& script, Args a) -> Poll {
             // An absolute path in the argument replaces the folder, as operator/ does for
             // std::filesystem paths.
             const auto file = script.folder / a[0];
             AudioDecodeResult sound = WavReader::Load(file.string());
             std::string reason;
             if (sound) {
                 Microphone::SayNext(sound.clip->Data(), sound.clip->Channels(), sound.clip->Frequency());
             } else {
                 reason = "cannot read " + file.string() + ": " + sound.error;
             }
             return Answer(reason);
         }},
        {"screenshot", "FILE.png", "write the screen as it is drawn now", 1, false, 0, NoCheck,
         [](UiScript& script, Args a) -> Poll {
             const auto file = script.folder / a[0];
             std::string reason = script.screenshotter ? script.screenshotter(file) : "no screen to take";
             if (reason.empty()) Log::Info("Script: screenshot written to " + file.string());
             return Answer(reason);
         }},
        {"expect", "PATH TEXT", "fail unless the widget shows the rest of the line", 1, true, 0, NoCheck,
         [](UiScript&, Args a) -> Poll { return Answer(UiDriver::Expect(a[0], a[1]).reason); }},
        {"log", "TEXT", "write a line to the log", 0, true, 0, NoCheck,
         [](UiScript&, Args a) -> Poll {
             Log::Info("Script: " + a[0]);
             return Answer("");
         }},
        {"quit", "", "end the run here", 0, false, 0, NoCheck,
         [](UiScript& script, Args) -> Poll {
             // The line itself still succeeds; the next Step sees the flag, finishes the script
             // and leaves later lines unstarted.
             script.quit = true;
             return Answer("");
         }},
    };
    return commands;
}

const UiScript::Command* UiScript::Find(std::string_view name) {
    for (const Command& command : Commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::string UiScript::Usage() {
    std::string text = "Script commands, one a line (\"#\" comments; files are found beside the script):\n";
    for (const Command& command : Commands()) {
        std::string left = "  " + std::string(command.name) + " " + command.arguments;
        // Help texts line up at column 26: "  wait S" has 8 characters and gets 18 spaces. A left
        // part of 26 or more gets a single space, so the subtraction cannot wrap around.
        text += left + std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') + command.help + "\n";
    }
    return text;
}

std::optional<UiScript> UiScript::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.parent_path(), error);
}

std::optional<UiScript> UiScript::Parse(std::string_view text, const std::filesystem::path& folder,
                                        std::string& error) {
    UiScript script;
    script.folder = folder;
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank and comment lines are skipped, so an error names the line as an
        // editor numbers it.
        ++number;
        std::istringstream words(raw);
        Line line{number, "", {}};
        if (!(words >> line.command) || line.command[0] == '#') continue;
        const Command* command = Find(line.command);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!command) {
            error = where + "no command \"" + line.command + "\"";
            return std::nullopt;
        }
        // The count is tested before a word is read, so a surplus word stays in `words` for the
        // check below. `wait-for a 5 b` takes a and 5 (1 required, 1 optional), and b then brings
        // the usage error.
        for (std::string word; line.args.size() < command->words + command->optional && words >> word;) {
            line.args.push_back(word);
        }
        std::optional<std::string> rest = command->text ? Rest(raw, 1 + command->words) : std::nullopt;
        if (rest) line.args.push_back(*rest);
        std::string extra;
        // A missing text differs from an empty one: `expect a` is too few, while `expect a ""`
        // passes with an empty second argument.
        const bool tooFew = line.args.size() < command->words || (command->text && !rest);
        if (tooFew || (!command->text && words >> extra)) {
            error = where + "usage: " + command->name + " " + command->arguments;
            return std::nullopt;
        }
        // Has to follow the count test, since the checks read a[0] without looking at the size.
        if (std::string fault = command->check(line.args); !fault.empty()) {
            error = where + fault;
            return std::nullopt;
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

void UiScript::Fail(const Line& line, const std::string& reason) {
    state = State::Failed;
    error = "line " + std::to_string(line.number) + ": " + reason;
}

// An empty `current` means no line is under way. A line is polled in the same call that starts it,
// so three clicks take three Steps, and a fourth sets Finished.
void UiScript::Step() {
    if (state != State::Running) return;
    if (!current) {
        if (quit || next >= lines.size()) {
            state = State::Finished;
            return;
        }
        running = next++;
        // Find cannot give null here, because Parse stored no line whose command it had not found.
        current = Find(lines[running].command)->start(*this, lines[running].args);
    }
    const std::optional<std::string> outcome = current();
    if (!outcome) return;
    current = nullptr;
    if (!outcome->empty()) Fail(lines[running], *outcome);
}

}  // namespace host
