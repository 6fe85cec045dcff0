#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

// The platform debug log: every line goes to stderr and to any installed sinks.
// Callers never pass passwords, tokens or credentials here.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines below this level are not printed to stderr (sinks still see them).
    static void SetStderrLevel(LogLevel level);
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
