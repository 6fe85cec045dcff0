#include "host/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/core/Utf8.h"

namespace host {
namespace {

// A sink and the calls of it running now, so removing it can wait for them: a sink usually points
// into an object that is about to go.
struct SinkEntry {
    Log::Sink sink;
    std::atomic<int> calls = 0;
};

// The sinks this thread is running, so a sink that removes itself does not wait for its own call.
thread_local std::vector<const SinkEntry*> runningHere;

struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<SinkEntry>> sinks;
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::string Cut(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    return std::string(Utf8Prefix(text, bytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (unsigned char byte : bytes) {
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
}

// stderr is one text stream: a continuation is indented, so text after a line break in a line can
// never pass for a line of its own.
std::string Indented(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        out += c;
        if (c == '\n') out += "  ";
    }
    return out;
}

bool IsC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

std::string Log::Printable(std::string_view line) {
    const std::string text = Cut(line, MaxLineBytes);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = Utf8SequenceLength(text, i);
        std::string_view sequence(text.data() + i, length == 0 ? 1 : length);
        bool control = (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F || IsC1Control(sequence);
        if (length == 0 || control) {
            AppendEscaped(out, sequence);
        } else {
            out += sequence;
        }
        i += sequence.size();
    }
    return out;
}

std::string Log::Excerpt(std::string_view body) {
    return Cut(body, MaxExcerptBytes);
}

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    const std::string printable = Printable(line);
    auto& state = State();
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    {
        std::lock_guard lock(state.mutex);
        if (level >= state.stderrLevel) {
            const std::string shown = Indented(printable);
            std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(shown.size()), shown.data());
        }
        for (const auto& [id, entry] : state.sinks) {
            ++entry->calls;
            sinks.push_back(entry);
        }
    }
    // Sinks run outside the lock so one may log or remove itself.
    for (const auto& entry : sinks) {
        runningHere.push_back(entry.get());
        entry->sink(level, printable);
        runningHere.pop_back();
        --entry->calls;
    }
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    auto entry = std::make_shared<SinkEntry>();
    entry->sink = std::move(sink);
    state.sinks.emplace(id, std::move(entry));
    return id;
}

void Log::RemoveSink(int id) {
    auto& state = State();
    std::shared_ptr<SinkEntry> entry;
    {
        std::lock_guard lock(state.mutex);
        const auto it = state.sinks.find(id);
        if (it == state.sinks.end()) return;
        entry = it->second;
        state.sinks.erase(it);
    }
    // Another thread may be inside the sink still (a server thread logging as a test ends).
    const auto own = static_cast<int>(std::count(runningHere.begin(), runningHere.end(), entry.get()));
    while (entry->calls > own) std::this_thread::yield();
}

void Log::SetStderrLevel(LogLevel level) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = level;
}

LogCapture::LogCapture() {
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex);
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex);
    for (const auto& line : lines) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string LogCapture::All() const {
    std::lock_guard lock(mutex);
    std::string all;
    for (const auto& line : lines) {
        all += line.text;
        all += '\n';
    }
    return all;
}

}  // namespace host
