// A parent's look at a real lesson: the child plays a set scored by the local scorer, says one word
// wrong twice, and the grown-ups' page finds that phonic to practise and starts a lesson on its set.
#include "LessonTest.h"
#include "accounts/history/HistoryJournal.h"
#include "host/ui/UiSystem.h"
#include "lesson/progress/PhonicCell.h"
#include "lesson/progress/ProgressPage.h"

namespace {

const std::string kPractise = "ProgressCanvas/Page/Sheet/Body/Practise/";

// Mia's family is signed in, so the page also reads what the service holds for her.
class ProgressJourneyTest : public LessonTest {
  protected:
    ProgressJourneyTest() {
        bool signedIn = false;
        host::Subscription answer =
            KrelbyLabs::KYCommunicationsManager::OnLoginComplete.Listen([&](std::string) { signedIn = true; });
        KrelbyLabs::KYCommunicationsManager::Authenticate("Mia.family@example.org", "family-pw",
                                                         KrelbyLabs::UserType::Group);
        EXPECT_TRUE(host.RunUntilReal([&] { return signedIn; }, 10));
    }
    // The third word is answered with another word altogether, both times.
    std::string SpokenWord() override {
        return Lesson()->PhonicIndex() == kMissed ? (host::Paths::ResourceDir() / "Audio/Words/kangaroo.wav").string()
                                                  : CurrentWordClip();
    }
    static constexpr int kMissed = 2;
};

TEST_F(ProgressJourneyTest, AWordMissedTwiceInALessonIsFoundUnderPractiseTheseAndItsSetStarts) {
    StartLesson(SetId::satipn);
    const std::string missed = ContentManager::Instance()->GetPhonic(PhonicsIntro::currentSet->phonics[kMissed])->name;
    std::vector<std::vector<Outcome>> played;
    while (Lesson() && Lesson()->PhonicIndex() < Set::Size && !HasFailure()) played.push_back(PlayPhonic());
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[kMissed], (std::vector<Outcome>{Outcome::Retry, Outcome::MovedOn})) << "missed twice, then on";

    Load("Progress");
    host.RunFrames(1);
    auto* page = host::HostObject::FindObjectsOfType<ProgressPage>().front();
    ASSERT_TRUE(host.RunUntilReal([&] { return !page->Syncing(); }, 20));
    EXPECT_EQ(host::UiDriver::TextOf(*host::UiSystem::Find("ProgressCanvas/Page/Sheet/Status")), "")
        << "the service's copies of the same turns were read";
    const PhonicProgress* progress = page->Summary().Find(missed);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->tries, 2) << "each try once, though the service holds them too";
    EXPECT_EQ(progress->recentMisses, 2);
    EXPECT_EQ(page->History().Turns().size(), 7u);
    for (const auto& turn : page->History().Turns()) EXPECT_FALSE(turn.fromService) << turn.word;

    ASSERT_TRUE(host::UiDriver::Click("ProgressCanvas/Page/Sheet/PractiseTabButton"));
    host.RunFrames(1);
    EXPECT_EQ(host::UiDriver::TextOf(*host::UiSystem::Find(kPractise + "Hard0/Phonic")),
              ContentManager::Instance()->GetPhonic(missed)->displayedText);
    EXPECT_FALSE(host::UiDriver::IsVisible(kPractise + "Hard1")) << "the others were said right";
    ASSERT_TRUE(host::UiDriver::Click(kPractise + "Start"));
    ASSERT_TRUE(RunUntilScene("PhonicsIntro", 5));
    host.RunFrames(2);
    ASSERT_TRUE(PhonicsIntro::currentSet);
    EXPECT_EQ(PhonicsIntro::currentSet->id, SetId::satipn);
}

}  // namespace
