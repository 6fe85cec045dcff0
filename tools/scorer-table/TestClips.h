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
    Misreading,   // the clip says a word one sound away from the expected one (cap, expecting cat)
    Different,    // a word sharing no sound with it (dog for cat)
    Noise,        // silence or noise, against a word
    PhonicNoise,  // silence or noise, against a phonic
    Phonic,       // the phonic sound the clip says
    OtherPhonic,
};

// How a clip was made, grouped as the goals count them.
enum class ConditionGroup {
    Adult,     // the voice as it is, at its pace or slower
    Child,     // raised pitch and formants, the length kept
    Noisy,     // room noise mixed in
    Extra,     // a cough or a breath before the word, the word twice, "a" and the word
    Channel,   // reverb, a level far from the usual, 8 kHz material
    Recorded,  // real people, not synthesised
    Sound,     // no speech at all
};

struct Clip {
    std::string voice;
    bool tuning = false;  // one of the voices the scorer was tuned on
    std::string condition;
    ConditionGroup group = ConditionGroup::Adult;
    int rate = 16000;
    std::vector<int16_t> pcm;
};

struct Trial {
    size_t clip = 0;
    std::string expected;
    TrialKind kind = TrialKind::Right;
};

// The clips and trials the table is built from: each voice says each early-reader word (and a word one
// sound away from it) in every condition over a quiet room's noise floor, plus phonic sounds, and silence
// and room sounds on their own. Everything is synthesised here, so anyone can rebuild the table.
class TestClips {
  public:
    enum class Voices { All, Tuning, HeldOut };

    // The words and minimal pairs under test, which the scorer is not given as competitors: a child may say
    // a word the lessons do not list.
    static std::vector<std::string> TestedWords();
    // Synthesises every clip (one thread: the engines keep global state). Sounds on their own are scored
    // against every word of `listed` and every tested phonic.
    void Make(Voices voices, const std::vector<std::string>& listed);
    // The app's own clips instead: every listed word as the speech service says it, every packaged phonic
    // clip from `phonicsDir`, each cut to the sound and in a recording, each scored as itself and as three
    // others, and silence and noise.
    void MakeLessons(const std::vector<std::string>& words, const std::string& phonicsDir);

    // Recordings of real people too: every "<speaker>-<word>.wav" in `folder`, each scored as its word, as a
    // word one sound away where one is known, and as three other words of the folder. None of it tunes.
    void AddRecordings(const std::string& folder);

    const std::vector<Clip>& Clips() const { return clips; }
    const std::vector<Trial>& Trials() const { return trials; }
    // The phonic clips left out because the engine could not say the sound.
    size_t Unsaid() const { return unsaid; }

  private:
    // `voicePitch`: the voice's own pitch, from which the child-like clips move it.
    void AddWords(const TestVoice& voice, bool tuning, double voicePitch);
    void AddPhonics(const TestVoice& voice, bool tuning, double voicePitch);
    void AddSounds(const std::vector<std::string>& words, const std::vector<std::string>& phonics);
    // The clip scored as itself, and as the three names a few places on in the list.
    void AddSelfAndOthers(Clip clip, const std::vector<std::string>& names, size_t index, TrialKind right,
                          TrialKind other);
    size_t AddClip(Clip clip);

    std::vector<Clip> clips;
    std::vector<Trial> trials;
    unsigned seed = 1;
    size_t unsaid = 0;
};

}  // namespace zibbo::tools
