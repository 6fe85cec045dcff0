#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

// The platform debug log: every line goes to stderr and to any installed sinks.
// Callers never pass passwords, tokens or credentials here.
// Lines carry text from servers and files, so every line is made printable before anyone sees it
// (see Printable): no answer can flood the log, move the cursor or recolour the terminal, and on
// stderr the lines after a line break are indented, so none can pass for a line of its own.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static constexpr size_t MaxLineBytes = 4096;
    static constexpr size_t MaxExcerptBytes = 2000;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    // Returns once no other thread is inside the sink any more.
    static void RemoveSink(int id);

    // Lines below this level are not printed to stderr (sinks still see them).
    static void SetStderrLevel(LogLevel level);

    // `line` cut to MaxLineBytes (with its full size said); control bytes other than line breaks and
    // tabs, C1 controls and bytes that are not UTF-8 written as \xNN.
    static std::string Printable(std::string_view line);
    // The start of an answer or file body for a log line: at most MaxExcerptBytes, with the full size
    // said when it was cut.
    static std::string Excerpt(std::string_view body);
};

// Collects log lines while alive; tests read them back. Lines may arrive from other threads (a
// server answering in the same process), so every access is locked.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    std::string All() const;
    void Clear();

  private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
    int sinkId = 0;
};

}  // namespace host
