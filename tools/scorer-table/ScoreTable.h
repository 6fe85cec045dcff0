#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "TestClips.h"

namespace zibbo::tools {

// Tallies scores against the lesson's lines (a pass at 50, praise at 80) per voice, and prints them beside
// the goals.
class ScoreTable {
  public:
    void Add(const Clip& clip, const Trial& trial, int score);
    void Print(std::ostream& out, double meanSeconds) const;

  private:
    struct Tally {
        int right = 0, right50 = 0, right80 = 0;
        int pair = 0, pairBelow = 0;
        int different = 0, differentBelow = 0;
        int phonic = 0, phonic50 = 0;
        int otherPhonic = 0, otherPhonicBelow = 0;
        int pairs = 0, rightAbovePair = 0;  // clips scored both ways
        void Merge(const Tally& other);
    };
    struct Noise {
        int trials = 0;
        int above30 = 0;
        int highest = 0;
    };
    struct ClipScores {
        int right = -1;
        int pair = -1;
    };

    static void PrintRow(std::ostream& out, const std::string& name, const std::string& set, const Tally& tally);
    void PrintNoise(std::ostream& out) const;
    Tally Finished(const std::string& voice) const;

    std::vector<std::string> voices;  // in the order first seen
    std::map<std::string, bool> tuningVoice;
    std::map<std::string, Tally> tallies;
    std::map<const Clip*, ClipScores> pairScores;
    std::map<std::string, Noise> wordNoise, phonicNoise;  // by colour
};

}  // namespace zibbo::tools
