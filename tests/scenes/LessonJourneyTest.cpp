#include <set>

#include "LessonTest.h"
#include "host/platform/PlatformBridge.h"
#include "host/platform/ScriptedPlatformBridge.h"
#include "host/util/DeviceInfo.h"

namespace {

namespace fs = std::filesystem;

// Every word scored 95 at once, so whole sets run quickly.
class QuickLessonTest : public LessonTest {
  protected:
    QuickLessonTest() {
        fake.Score(95);
        UseAssessmentService(fake.Url());
    }
    FakeAssessment fake;
};

using Names = std::set<std::string>;
const Names kPraise = {"good job", "great work", "well done", "nice job", "super work"};
const Names kApproval = {"thumbsup", "clap"};
const Names kCelebration = {"yay", "yipee", "yeehaa"};

// What a first lesson says and does, line by line: each entry lists the lines allowed there.
std::vector<Names> FirstLesson(const std::vector<std::string>& phonics) {
    std::vector<Names> lines = {{"can you copy Zibbo"},
                                {"listen to what Zibbo says and then you say it back to him"},
                                {"are you ready zibbo"},
                                {"nodding"},
                                {"great"}};
    const std::vector<std::vector<std::string>> after = {
        {},
        {"youre getting good at this"},
        {"great job youre halfway there", "lets practice three more then we can play"},
        {"just two more then we can play"},
        {"one more Zibbo then we can play"},
        {}};
    for (size_t i = 0; i < phonics.size(); ++i) {
        lines.push_back({i == 0 ? "whats first zibbo" : "whats next zibbo"});
        lines.push_back({phonics[i]});
        lines.push_back(kApproval);
        lines.push_back(i == 2 ? Names{"dance"} : kPraise);
        for (const auto& line : after[i]) lines.push_back({line});
    }
    lines.push_back(kCelebration);
    lines.push_back({"now lets play"});
    return lines;
}

std::vector<std::string> SetPhonics() {
    std::vector<std::string> names;
    for (const auto& id : PhonicsIntro::currentSet->phonics)
        names.push_back(ContentManager::Instance()->GetPhonic(id)->name);
    return names;
}

// The lines and Zibbo's moves of a whole first lesson, in order; two praises in a row are never
// the same; the next lesson of the child starts with the ready question.
TEST_F(QuickLessonTest, AFirstLessonSaysItsLinesAndPlaysItsMovesInOrder) {
    StartLesson();
    const auto phonics = SetPhonics();
    FinishSet();
    const auto heard = journal->Lines();
    const auto expected = FirstLesson(phonics);
    ASSERT_EQ(heard.size(), expected.size()) << ::testing::PrintToString(heard);
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_TRUE(expected[i].contains(heard[i])) << i << ": " << heard[i];
    std::string lastPraise;
    for (const auto& line : heard) {
        if (!kPraise.contains(line)) continue;
        EXPECT_NE(line, lastPraise);
        lastPraise = line;
    }
    EXPECT_EQ(host::Prefs::GetString("MiaPhonicsScene"), "true");

    journal->heard.clear();
    StartLesson();
    ASSERT_TRUE(host.RunUntil([&] { return journal->Lines().size() >= 3; }, 20));
    EXPECT_EQ(journal->Lines()[0], "are you ready zibbo");
    EXPECT_EQ(journal->Lines()[1], "nodding");
}

// One "AudioSubmitted" per recording sent, and "CompletedSet" naming the child's record and set.
TEST_F(QuickLessonTest, TheLessonReportsEachRecordingAndTheCompletedSet) {
    StartLesson();
    FinishSet();
    EXPECT_EQ(EventCount("AudioSubmitted"), 6u);
    ASSERT_EQ(EventCount("CompletedSet"), 1u);
    const auto completed =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.first == "CompletedSet"; });
    const auto user = UserManager::CurrentUser();
    EXPECT_EQ(completed->second.at("setId").get<int>(), static_cast<int>(user->CurrentSet()));
    EXPECT_EQ(completed->second.at("userId").get<int32_t>(), user->AnalyticsId());
}

// Within one run the reward games take turns, the faces game first.
TEST_F(QuickLessonTest, RewardGamesTakeTurns) {
    for (const char* reward : {"FunnyFaces", "FunnyNoises", "FunnyFaces"}) {
        StartLesson();
        FinishSet(reward);
    }
}

// A child whose camera is refused gets the noises game in the faces game's turn.
TEST_F(QuickLessonTest, ARefusedCameraLeadsToTheNoisesGame) {
    auto phone = std::make_unique<host::ScriptedPlatformBridge>();
    phone->answers["android.permission.CAMERA"] = host::PlatformBridge::PluginAnswer::Denied;
    host::PlatformBridge::Install(std::move(phone));
    host::DeviceInfo::SetPlatform(host::PlatformKind::Android);
    StartLesson();
    FinishSet("FunnyNoises");
    host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
    host::PlatformBridge::Install(nullptr);
}

// Points, clip and picture are in the store as soon as a word is scored, not only at the end of the set.
TEST_F(QuickLessonTest, EachScoredWordIsSavedAtOnce) {
    StartLesson();
    ASSERT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn});
    const auto stored = StoredProfile();
    EXPECT_EQ(stored.at("totalScore"), "3");
    const std::string phonic = SetPhonics()[0];
    EXPECT_TRUE(
        fs::exists(host::Paths::ResolveInDataDir(stored.at("audioLocations").at(phonic + "_word").get<std::string>())));
    EXPECT_EQ(stored.at("lastReadWords").at(phonic), UserManager::CurrentUser()->FolderName() + "/" + phonic + ".png");
}

// Two phonics dealt the same word keep a clip each; a later lesson's new word for a phonic
// replaces that phonic's clip, whose file then goes.
TEST_F(QuickLessonTest, EachPhonicKeepsItsOwnClipOfAWordAndALaterWordReplacesIt) {
    DealSet();
    auto& words = PhonicsIntro::currentSet->words;
    words[1] = words[0];
    Load("Phonics");
    PlayPhonic();
    PlayPhonic();
    const auto phonics = SetPhonics();
    const auto& clips = UserManager::CurrentUser()->audioLocations;
    const std::string first = clips.at(phonics[0] + "_word");
    const std::string second = clips.at(phonics[1] + "_word");
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(first)));
    EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(second)));

    const auto set = PhonicsIntro::currentSet;
    std::swap(set->words[0], set->words[2]);  // the first phonic now comes with another word
    Load("Phonics");
    PlayPhonic();
    const std::string replaced = UserManager::CurrentUser()->audioLocations.at(phonics[0] + "_word");
    EXPECT_NE(replaced, first);
    EXPECT_FALSE(fs::exists(host::Paths::ResolveInDataDir(first))) << "the replaced clip went after the save";
    EXPECT_EQ(StoredProfile().at("audioLocations").at(phonics[0] + "_word"), host::Paths::StoredAddress(replaced));
}

}  // namespace
