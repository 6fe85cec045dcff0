#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestClips.h"

namespace zibbo::tools {

// Tallies scores against the lesson's lines (a pass at 50, praise at 80): per voice and condition, per
// condition over the held-out voices, the room's sounds on their own, and the goal rows, each beside its goal.
class ScoreTable {
  public:
    void Add(const Clip& clip, const Trial& trial, int score);
    void Print(std::ostream& out, double meanSeconds) const;

  private:
    struct Record {
        const Clip* clip = nullptr;
        TrialKind kind = TrialKind::Right;
        int score = 0;
    };
    using Filter = std::function<bool(const Record&)>;
    struct Share {
        int count = 0;
        int of = 0;
    };

    // Of the records `among` keeps, how many `meet` the line.
    Share Count(const Filter& among, const Filter& meet) const;
    // Of the clips `among` keeps that were scored both ways, how many scored higher as the right word.
    Share RightAbovePair(const Filter& among) const;
    void PrintWords(std::ostream& out, const std::string& label, const Filter& among) const;
    void PrintPhonics(std::ostream& out, const std::string& label, const Filter& among) const;
    void PrintConditions(std::ostream& out) const;
    void PrintSounds(std::ostream& out) const;
    void PrintGoals(std::ostream& out) const;

    std::vector<Record> records;
    std::vector<std::string> voices;      // in the order first seen
    std::vector<std::string> conditions;  // likewise
};

}  // namespace zibbo::tools
