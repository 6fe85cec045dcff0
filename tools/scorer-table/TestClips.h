#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SyntheticSpeech.h"

namespace zibbo::tools {

// What a clip is scored against, and what the lesson should make of it.
enum class TrialKind {
    Right,        // the word the clip says
    Pair,         // a word one sound away (cap for cat)
    Different,    // a word sharing no sound with it (dog for cat)
    Noise,        // silence or noise, against a word
    PhonicNoise,  // silence or noise, against a phonic
    Phonic,       // the phonic sound the clip says
    OtherPhonic,
};

struct Clip {
    std::string voice;
    bool tuning = false;  // one of the voices the mapping was calibrated on
    std::string delivery;
    std::vector<int16_t> pcm;  // 16 kHz
};

struct Trial {
    size_t clip = 0;
    std::string expected;
    TrialKind kind = TrialKind::Right;
};

// The clips and trials the table is built from: each voice says each early-reader word in several ways
// (speeds, a raised child-like voice, added noise) over a quiet room's noise floor, plus phonic sounds, and
// silence and noise of each colour. Everything is synthesised here, so anyone can rebuild the table.
class TestClips {
  public:
    // The words and minimal pairs under test, which the scorer is not given as competitors: a child may say
    // a word the lessons do not list.
    static std::vector<std::string> TestedWords();
    // Synthesises every clip (one thread: the engines keep global state).
    void Make();
    // The app's own clips instead: every listed word as the speech service says it, every packaged phonic
    // clip from `phonicsDir`, each cut to the sound and in a recording, each scored as itself and as three
    // others, and silence and noise.
    void MakeLessons(const std::vector<std::string>& words, const std::string& phonicsDir);

    const std::vector<Clip>& Clips() const { return clips; }
    const std::vector<Trial>& Trials() const { return trials; }

  private:
    void AddWords(const TestVoice& voice, bool tuning);
    void AddPhonics(const TestVoice& voice, bool tuning);
    void AddNoise(const std::vector<std::string>& words, const std::vector<std::string>& phonics);
    // The clip scored as itself, and as the three names a few places on in the list.
    void AddSelfAndOthers(Clip clip, const std::vector<std::string>& names, size_t index, TrialKind right,
                          TrialKind other);
    size_t AddClip(Clip clip);

    std::vector<Clip> clips;
    std::vector<Trial> trials;
    unsigned seed = 1;
};

}  // namespace zibbo::tools
