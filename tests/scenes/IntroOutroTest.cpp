/*
 * Runs the scenes on either side of a lesson and checks which words they show, where those words
 * came from and which scene follows. The intro puts a shuffled set in the static
 * PhonicsIntro::currentSet, and the outro shows that same object, so the order of the scenes
 * matters. Words arrive from the service or, after a timeout, from the package; a word with its
 * own audio clip is a packaged one. The last tests skip the intro and fill currentSet by hand to
 * check how a finished set is recorded.
 */
#include <nlohmann/json.hpp>
#include <set>

#include "SceneTest.h"
#include "content/ContentManager.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace {

using IntroOutro = SceneTest;

// Index i counts in the shuffled order. Nothing is checked here, so currentSet must already exist
// and i must be below 6.
const Phonic& PhonicAt(size_t i) {
    return *ContentManager::Instance()->GetPhonic(PhonicsIntro::currentSet->phonics[i]);
}

// The six labels show the intro's shuffled order and each card shows its own word's picture.
void ExpectTheSetShown(const PhonicsIntro& frame) {
    // A failed ASSERT in here leaves only this helper; the calling test carries on.
    const Set& set = *PhonicsIntro::currentSet;
    ASSERT_EQ(frame.phonicLabels.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(set.words[i]) << i;
        EXPECT_EQ(frame.phonicLabels[i]->text, PhonicAt(i).displayedText) << i;
        EXPECT_EQ(frame.wordSprites[i]->GetPicture(), set.words[i]->Illustration()) << i;
        // Phonics are bit flags. Or-ing the id with 0 gives the flag type that has Value(), and a
        // non-zero AND means the word contains the phonic dealt to its position.
        EXPECT_NE(set.words[i]->Phonics().Value() & (PhonicsIntro::currentSet->phonics[i] | 0).Value(), 0)
            << "word " << set.words[i]->Text() << " holds its phonic " << PhonicAt(i).name;
    }
}

TEST_F(IntroOutro, TheIntroDealsTheSetFromTheServiceShowsItAndFadesToTheLesson) {
    // Chosen before the load, because the intro deals the user's current set.
    UserManager::CurrentUser()->SetCurrentSet(SetId::goulfb);
    Load("PhonicsIntro");
    PhonicsIntro* frame = Frame();
    ASSERT_TRUE(frame);
    frame->wordsTimeout = 1e6f;  // this test is about served words, however slow the machine
    // Waits in real time, since the answer comes from a service and not from the game's clock.
    ASSERT_TRUE(host.RunUntilReal([&] { return PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded(); }));
    host.RunFrames(2);
    EXPECT_EQ(PhonicsIntro::currentSet->id, SetId::goulfb);
    EXPECT_EQ(PhonicsIntro::currentSet->Phonics(), ContentManager::Instance()->GetSet(SetId::goulfb)->Phonics());
    ExpectTheSetShown(*frame);
    for (const auto& word : PhonicsIntro::currentSet->words) EXPECT_EQ(word->Audio(), nullptr) << "a served word";
    // Capturing starts after the words are in, so this covers the way to the lesson: no late
    // fallback to packaged words.
    host::LogCapture log;
    ASSERT_TRUE(RunUntilScene("Phonics", 12));
    EXPECT_FALSE(log.Contains("packaged")) << log.All();
}

TEST_F(IntroOutro, TwoIntrosOfOneSetShuffleItIndependently) {
    std::vector<std::string> orders;
    for (int run = 0; run < 4; ++run) {
        Load("PhonicsIntro");
        ASSERT_TRUE(host.RunUntilReal([&] { return PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded(); }));
        std::string order;
        for (size_t i = 0; i < 6; ++i) order += PhonicAt(i).name + " ";
        orders.push_back(order);
    }
    std::sort(orders.begin(), orders.end());
    // unique only drops neighbours, hence the sort. More than one order must remain; with six
    // different phonics and even shuffling there are 720 orders, so four equal ones by chance are
    // about 1 in 370 million.
    EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1);
}

// No network and nothing cached: the words never come, so after a friendly wait the packaged ones do.
TEST_F(IntroOutro, WithoutTheNetworkTheIntroShowsItsWaitingPictureThenDealsPackagedWords) {
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    Load("PhonicsIntro");
    PhonicsIntro* frame = Frame();
    ASSERT_TRUE(frame);
    host::HostObject* waiting = frame->Object().FindChild("Board/Loading");
    ASSERT_TRUE(waiting);
    host.RunSeconds(0.2);
    EXPECT_FALSE(waiting->IsActive()) << "a quick load never flashes the waiting picture";
    host.RunSeconds(1);
    EXPECT_TRUE(waiting->IsActive());
    EXPECT_EQ(frame->phonicLabels[0]->text, "") << "nothing of the set before its words";
    host::LogCapture log;
    // About 1.2 seconds have already passed, so a further full timeout is sure to cross the
    // deadline.
    host.RunSeconds(frame->wordsTimeout);
    EXPECT_TRUE(log.Contains("Phonics intro: the words did not come")) << log.All();
    EXPECT_FALSE(waiting->IsActive());
    ASSERT_TRUE(PhonicsIntro::currentSet->WordsLoaded());
    std::set<std::string> texts;
    for (const auto& word : PhonicsIntro::currentSet->words) {
        EXPECT_TRUE(word->Audio()) << word->Text() << " is packaged";
        texts.insert(word->Text());
    }
    // A set drops repeats, so six texts from six words means all differ.
    EXPECT_EQ(texts.size(), 6u) << "no word twice";
    host.RunFrames(2);
    ExpectTheSetShown(*frame);
    EXPECT_TRUE(RunUntilScene("Phonics", 12));
}

TEST_F(IntroOutro, TheOutroShowsTheIntrosOrderAgainAndReleasesTheWordsWhenLeft) {
    Load("PhonicsIntro");
    ASSERT_TRUE(host.RunUntilReal([&] { return PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded(); }));
    // Holding the pointer keeps the words reachable after the outro, and lets the test tell this
    // very set from a reshuffled copy.
    const SetPtr lesson = PhonicsIntro::currentSet;
    Load("PhonicsOutro");
    host.RunFrames(2);
    ASSERT_EQ(PhonicsIntro::currentSet, lesson);
    ExpectTheSetShown(*Frame());
    ASSERT_TRUE(RunUntilScene("Listen", 12));
    for (const auto& word : lesson->words) EXPECT_FALSE(word->DataLoaded()) << word->Text();
}

struct Completion {
    SetId completedBefore;
    SetId current;
    const char* next;
};

// Rows: the last set not yet completed, a set while others remain, a set while all seven were done.
class OutroCompletion : public SceneTest, public ::testing::WithParamInterface<Completion> {};

TEST_P(OutroCompletion, CompletesTheSetSavesAndMovesOn) {
    const Completion row = GetParam();
    auto user = UserManager::CurrentUser();
    user->completedSets = row.completedBefore;
    user->SetCurrentSet(row.current);
    // Without this wait LoadDefaultWords below could run before there are words to deal.
    host.RunSeconds(1);  // the packaged words are read
    auto set = ContentManager::Instance()->GetSet(row.current)->ShuffleSet();
    set->LoadDefaultWords();
    PhonicsIntro::currentSet = set;
    Load("PhonicsOutro");
    ASSERT_TRUE(RunUntilScene(row.next, 12));
    // Completed sets are bits joined with OR, so finishing a set again changes nothing, as in the
    // third row.
    EXPECT_EQ(user->completedSets, row.completedBefore | row.current);
    const auto stored = nlohmann::json::parse(host::Prefs::GetString(UserManager::UsersKey));
    // The profile stores the flags as a decimal string, so the number is turned into text before
    // comparing.
    EXPECT_EQ(stored[0]["completedSets"], std::to_string(static_cast<int>(row.completedBefore | row.current)))
        << "saved with the profiles";
}

// 127 has seven bits set and clearing 8 leaves 119, six sets done. The first row adds the missing
// one and reaches Congratulations; the third starts with all done and goes to Listen, so only the
// completing set is celebrated.
INSTANTIATE_TEST_SUITE_P(Sets, OutroCompletion,
                         ::testing::Values(Completion{static_cast<SetId>(127 & ~8), SetId::aijoaieeeor, "Congratulations"},
                                           Completion{SetId::satipn, SetId::ckehrmd, "Listen"},
                                           Completion{SetId::All, SetId::zwngvooooo, "Listen"}));

}  // namespace
