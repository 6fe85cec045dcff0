#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A scripted run: one command a line, each started once the one before has finished, driving
// the widgets through UiDriver as a user would. Blank lines and lines starting with "#" are
// skipped; file names are taken from the script's own folder.
//
//   wait S               S seconds (of the virtual clock when headless)
//   wait-for PATH [S]    until the widget is shown; fails after S seconds (10 unless given)
//   click PATH           press and release at the widget's centre
//   press PATH           press and hold there, until release PATH
//   release PATH
//   type PATH TEXT       focus the field, caret to the end, type the rest of the line
//   key NAME             escape (or back), tab, enter, space, up, down, left, right, home, end, ...
//   say FILE.wav         what the microphone hears next, then silence
//   screenshot FILE.png  the screen as it is drawn now
//   expect PATH TEXT     fails unless the widget shows the rest of the line
//   log TEXT             a line in the log
//   quit                 ends the run at once
//
// A line that cannot run fails the script with its number and the reason.
class UiScript {
  public:
    enum class State { Running, Finished, Failed };
    // Writes the screen to a PNG file; returns why it could not, or "".
    using Screenshotter = std::function<std::string(const std::filesystem::path& file)>;

    // nullopt, with `error` naming the line and the fault, when a line is not a known command or
    // has the wrong arguments; nothing runs then.
    static std::optional<UiScript> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<UiScript> Parse(std::string_view text, const std::filesystem::path& folder,
                                         std::string& error);
    static std::string Usage();

    void SetScreenshotter(Screenshotter value) { screenshotter = std::move(value); }
    // Once a frame, after the host's step: runs the current line, and starts the next one in the
    // frame after the current one finished.
    void Step();
    State GetState() const { return state; }
    // "line N: reason" once Failed.
    const std::string& Error() const { return error; }
    bool QuitRequested() const { return quit; }

  private:
    struct Line {
        int number = 0;
        std::string command;
        std::vector<std::string> args;
    };
    // What a running line says each frame: "" done, nullopt still at it, else why it failed.
    using Poll = std::function<std::optional<std::string>()>;
    struct Command;
    static const std::vector<Command>& Commands();
    static const Command* Find(std::string_view name);
    void Fail(const Line& line, const std::string& reason);

    std::filesystem::path folder;
    std::vector<Line> lines;
    size_t next = 0;
    Poll current;
    size_t running = 0;  // the line `current` belongs to
    State state = State::Running;
    std::string error;
    bool quit = false;
    Screenshotter screenshotter;
};

}  // namespace host
