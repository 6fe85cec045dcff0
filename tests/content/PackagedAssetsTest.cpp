// The clips and words the build packages: every name the lesson, title and reward scenes play is there and
// loads, each sounds as it should (level, length, a quiet start), and the default words can deal every set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/DefaultWords.h"
#include "content/PackagedMedia.h"
#include "content/PhonicsCatalogue.h"
#include "host/util/PackagedResources.h"

namespace {

struct Levels {
    float seconds = 0;
    float peak = 0;
    float rms = 0;
    float first = 0;  // the first sample
    float onset = 0;  // loudest sample of the first millisecond
};

// The clip packaged under `name`, as the app loads it, measured; a missing or unreadable clip fails the test.
std::optional<Levels> Measure(const std::string& name) {
    auto loaded = PackagedMedia::Clip(name);
    EXPECT_TRUE(loaded) << name << " is not packaged";
    if (!loaded) return std::nullopt;
    const auto& clip = *loaded;
    EXPECT_EQ(clip.Channels(), 1) << name;
    Levels levels{clip.Length()};
    double power = 0;
    const size_t firstMillisecond = static_cast<size_t>(clip.Frequency() / 1000);
    for (size_t i = 0; i < clip.Data().size(); ++i) {
        const float s = std::abs(clip.Data()[i]);
        levels.peak = std::max(levels.peak, s);
        if (i < firstMillisecond) levels.onset = std::max(levels.onset, s);
        power += static_cast<double>(s) * s;
    }
    levels.first = clip.Data().empty() ? 0.0f : std::abs(clip.Data().front());
    levels.rms = clip.Data().empty() ? 0.0f : static_cast<float>(std::sqrt(power / clip.Data().size()));
    return levels;
}

// Heard clearly, never clipped, starting from silence rather than with a click: a clip cut mid-sound
// jumps to its full level at once, a struck chime needs a few milliseconds to get there.
void ExpectPlayable(const std::string& name, const std::optional<Levels>& measured) {
    if (!measured) return;
    const Levels& levels = *measured;
    EXPECT_GT(levels.rms, 0.03f) << name << " is too quiet";
    EXPECT_LT(levels.peak, 0.95f) << name << " may clip";
    EXPECT_LT(levels.first, 0.002f) << name << " starts with a click";
    EXPECT_LT(levels.onset, 0.1f) << name << " starts with a click";
}

struct ClipCase {
    std::string name;
    float shortest;
    float longest;
};

void ExpectClips(const std::vector<ClipCase>& cases) {
    for (const auto& clip : cases) {
        const auto levels = Measure(clip.name);
        ExpectPlayable(clip.name, levels);
        if (!levels) continue;
        EXPECT_GE(levels->seconds, clip.shortest) << clip.name;
        EXPECT_LE(levels->seconds, clip.longest) << clip.name;
    }
}

TEST(PackagedAssetsTest, EveryVoiceOverTheScenesPlayIsPackaged) {
    // Exactly as the scenes name them; "are you ready zibbo" and "are you ready Zibbo" are two clips.
    const char* names[] = {"can you copy Zibbo",
                           "listen to what Zibbo says and then you say it back to him",
                           "are you ready zibbo",
                           "great",
                           "whats first zibbo",
                           "whats next zibbo",
                           "youre getting good at this",
                           "great job youre halfway there",
                           "lets practice three more then we can play",
                           "just two more then we can play",
                           "one more Zibbo then we can play",
                           "now lets play",
                           "try pressing the button and holding it while talking",
                           "oops Zibbo didnt hear you try again",
                           "oh dear Zibbo didnt hear you ask an adult for help",
                           "lets try that again",
                           "we can try that again later",
                           "Zibbo will listen to that one later",
                           "good job",
                           "great work",
                           "well done",
                           "nice job",
                           "super work",
                           "hi there",
                           "say hi Zibbo",
                           "Zibbo loves practising new words and sounds will you help him",
                           "press this button to get started",
                           "press the button to take a photo with Zibbo",
                           "very silly face",
                           "Zibbo thinks thats very funny",
                           "this is great fun lets do another one",
                           "awesome faces",
                           "ok lets make funny noises with Zibbo",
                           "are you ready Zibbo",
                           "now its your turn",
                           "wow your noises are even better than Zibbos",
                           "press one of the buttons now to listen to your really silly voice",
                           "oh there may be a problem ask an adult for help"};
    std::vector<ClipCase> cases;
    for (const char* name : names) cases.push_back({std::string("Audio/VO/") + name, 0.4f, 6.0f});
    ExpectClips(cases);
}

TEST(PackagedAssetsTest, EveryPhonicHasItsSoundHeldOrShort) {
    std::vector<ClipCase> cases;
    for (const auto& phonic : PhonicsCatalogue::DefaultPhonics()) {
        EXPECT_TRUE(phonic.PhonicAudio()) << phonic.name;
        cases.push_back({"Audio/Phones/" + phonic.name, 0.1f, 0.8f});
    }
    ASSERT_EQ(cases.size(), 42u);
    // Sounds a child can hold are held; stops are a short release, never "tuh".
    for (const char* held : {"s", "m", "n", "f", "l", "z", "v", "sh", "th", "ee"}) {
        cases.push_back({std::string("Audio/Phones/") + held, 0.4f, 0.8f});
    }
    for (const char* stop : {"t", "p", "ck", "d", "g", "b"}) {
        cases.push_back({std::string("Audio/Phones/") + stop, 0.1f, 0.3f});
    }
    ExpectClips(cases);
}

TEST(PackagedAssetsTest, ZibboHasASoundForEveryTrigger) {
    std::vector<ClipCase> cases;
    for (const char* trigger :
         {"hi",           "byebye",     "nodding",       "thumbsup", "clap",      "yay",    "yipee", "yeehaa",
          "giggle",       "laugh",      "burstOutLaugh", "headBop",  "headShake", "wiggle", "dance", "poseTongue",
          "poseSurprise", "poseCheeky", "poseMonster",   "moo",      "quack",     "boing",  "wheee"}) {
        cases.push_back({std::string("Audio/Zibbo/") + trigger, 0.15f, 1.5f});
    }
    ExpectClips(cases);
}

// The set board's card sounds: short, and no louder than a line of speech.
TEST(PackagedAssetsTest, TheSetBoardsSoundsAreShortAndQuiet) {
    ExpectClips({{"Audio/Sfx/pop", 0.05f, 0.3f}, {"Audio/Sfx/bloop", 0.05f, 0.3f}, {"Audio/Sfx/twinkle", 0.05f, 0.3f}});
    for (const char* name : {"Audio/Sfx/pop", "Audio/Sfx/bloop", "Audio/Sfx/twinkle"})
        EXPECT_LT(Measure(name).value_or(Levels{}).rms, 0.16f) << name;
}

TEST(PackagedAssetsTest, TheCamerasShutterIsShort) {
    ExpectClips({{"Audio/Sfx/cameraShutter", 0.2f, 0.6f}});
}

TEST(PackagedAssetsTest, ChimesAreShortAndTheGoodOneLongerThanThePass) {
    ExpectClips({{"Audio/Sfx/passChime", 0.2f, 0.6f},
                 {"Audio/Sfx/goodChime", 0.2f, 0.6f},
                 {"Audio/Sfx/danceMusic", 2.0f, 8.0f}});
    EXPECT_GT(Measure("Audio/Sfx/goodChime").value_or(Levels{}).seconds,
              Measure("Audio/Sfx/passChime").value_or(Levels{}).seconds);
}

// The default words as the content manager reads them; every packaged entry must come through.
std::vector<WordPtr> PackagedDefaultWords() {
    auto text = host::PackagedResources::LoadText(DefaultWords::Resource);
    EXPECT_TRUE(text) << DefaultWords::Resource << " is not packaged";
    auto words = DefaultWords::Load();
    if (text) {
        EXPECT_EQ(words.size(), nlohmann::json::parse(*text).at("categories").size()) << "words left out";
    }
    return words;
}

TEST(PackagedAssetsTest, DefaultWordsHaveTheirPictureAndClipAndNameOnlyPhonics) {
    const auto words = PackagedDefaultWords();
    ASSERT_FALSE(words.empty());
    for (const auto& word : words) {
        for (const auto& phonic : word->PhonicsList()) EXPECT_TRUE(phonic) << word->text << " has an unknown label";
        EXPECT_TRUE(word->DataLoaded()) << word->text << " has no picture";
        EXPECT_TRUE(word->Audio()) << word->text << " has no clip";
        const auto clip = Measure("Audio/Words/" + word->text);
        ExpectPlayable(word->text, clip);
        EXPECT_LT(clip.value_or(Levels{}).seconds, 2.0f) << word->text;
    }
}

TEST(PackagedAssetsTest, DefaultWordsLeaveOutWordsUnfitForYoungChildrenOrTheirPictures) {
    const std::set<std::string> unfit = {"poison",   "sword", "axe",  "zombie", "vampire", "ghost", "die",  "mitten",
                                         "squirrel", "queen", "lips", "nail",   "pan",     "zip",   "dizzy"};
    for (const auto& word : PackagedDefaultWords()) EXPECT_FALSE(unfit.contains(word->text)) << word->text;
}

// Offline, a set is dealt six different words, word i containing phonic i: each phonic needs two words
// to choose from, and the six must be dealable together.
bool Dealable(const std::vector<int64_t>& phonics, const std::vector<WordPtr>& words, size_t at,
              std::vector<bool>& taken) {
    if (at == phonics.size()) return true;
    for (size_t w = 0; w < words.size(); ++w) {
        if (taken[w] || (words[w]->Phonics().Value() & phonics[at]) == 0) continue;
        taken[w] = true;
        if (Dealable(phonics, words, at + 1, taken)) return true;
        taken[w] = false;
    }
    return false;
}

TEST(PackagedAssetsTest, DefaultWordsCanDealEverySet) {
    const auto words = PackagedDefaultWords();
    for (const auto& set : PhonicsCatalogue::DefaultSets()) {
        std::vector<int64_t> phonics;
        for (const auto& phonic : set->phonics) {
            const auto holding = std::count_if(words.begin(), words.end(), [&](const WordPtr& word) {
                return (word->Phonics().Value() & phonic->Value()) != 0;
            });
            EXPECT_GE(holding, 2) << phonic->Name();
            phonics.push_back(phonic->Value());
        }
        std::vector<bool> taken(words.size());
        EXPECT_TRUE(Dealable(phonics, words, 0, taken)) << "set " << static_cast<int>(set->id);
    }
}

}  // namespace
