#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/SetId.h"

// One scored turn of a child: which phonic's word was said, when, how it scored (nothing yet while
// its clip waits for the service), and whether it was the first try at that word.
struct ScoredTurn {
    std::chrono::sys_seconds time{};
    std::string phonic;
    std::string word;
    std::optional<int> score;
    bool firstTry = true;
    // The turn's identity, shared with its upload: a score that comes later finds its turn by it.
    std::string key;
    // Known only from the assessment service's results (played on another device, or lost here).
    bool fromService = false;
    // The upload queue's id of its clip while its score is awaited (0 once scored or never queued):
    // a late answer from the queue names its entry by it.
    int32_t upload = 0;
};

// A score for a turn recorded before its answer came.
struct LateScore {
    std::chrono::sys_seconds time{};
    std::string key;
    int score = 0;
};

struct SetCompletion {
    std::chrono::sys_seconds time{};
    SetId set = SetId::None;
};

// The newest service result time merged so far: later merges ask only for what came after it.
struct ServiceMark {
    std::chrono::sys_seconds time{};
};

// What the history journal holds, one line per record: tab-separated fields after a kind letter and
// followed by a checksum, so a line torn by a kill or damaged on disk is recognised and skipped.
class TurnRecord {
  public:
    using Value = std::variant<ScoredTurn, LateScore, SetCompletion, ServiceMark>;

    // The line, newline included; texts lose control characters and are cut short, so no field
    // can break the line.
    static std::string Encode(const Value& record);
    // The record of one line (without its newline); empty for a torn, damaged or unknown line.
    static std::optional<Value> Decode(std::string_view line);
    // A short identity for a turn from any unique name of it (its upload's file name).
    static std::string KeyOf(std::string_view name);
    // A service's score as the lesson grades it: the whole part, held to 0..100.
    static int WholeScore(float score);

  private:
    static std::string Fields(const Value& record);
    static std::optional<Value> FromFields(const std::vector<std::string_view>& fields);
    static std::string Clean(std::string_view text);
    static std::string Checksum(std::string_view text);
};
