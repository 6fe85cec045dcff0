#include "LessonTest.h"

#include "assessment/SavWav.h"
#include "host/audio/WavReader.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/TextMetrics.h"
#include "host/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

// A child who says every word back clearly gets praise for each and reaches the reward game;
// the clips, pictures and points are in the saved profile and nothing waits to be uploaded.
TEST_F(LessonTest, AChildWhoSaysEveryWordFinishesTheSetWithPointsClipsAndPictures) {
    StartLesson();
    for (int i = 0; i < 6; ++i) {
        auto outcomes = PlayPhonic();
        ASSERT_FALSE(HasFailure()) << "phonic " << i;
        EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::MovedOn}) << "a clearly spoken word is never missed, " << i;
    }
    EXPECT_EQ(Lesson()->PhonicIndex(), 6);
    ASSERT_TRUE(RunUntilScene("FunnyFaces", 60));

    const auto profile = StoredProfile();
    const int score = std::stoi(profile.at("totalScore").get<std::string>());
    EXPECT_GE(score, 6) << "a pass or better for each word";
    EXPECT_EQ(score, UserManager::CurrentUser()->TotalScore());
    for (const auto& phonic : {"s", "a", "t", "i", "p", "n"}) {
        const std::string address = profile.at("audioLocations").at(std::string(phonic) + "_word");
        const auto clip = host::WavReader::Load(host::Paths::ResolveInDataDir(address).string());
        ASSERT_TRUE(clip) << address;
        EXPECT_EQ(clip.clip->Frequency(), 16000);
        EXPECT_EQ(clip.clip->Channels(), 1);
        EXPECT_GT(clip.clip->Length(), 0.5f) << address;
        const std::string picture = profile.at("lastReadWords").at(phonic);
        EXPECT_EQ(picture, UserManager::CurrentUser()->FolderName() + "/" + phonic + ".png");
        EXPECT_TRUE(host::Picture::Load(DataDir() + "/" + picture)) << picture;
    }
    EXPECT_TRUE(KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty());
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(UserFolder())) files += entry.path().extension() == ".wav";
    EXPECT_EQ(files, 6u) << "the gallery copies only: every upload copy went with its upload";
}

// A word too long for its card at the reading size is set smaller, on one line inside the card.
TEST_F(LessonTest, ALongWordIsSetSmallerToFitItsCard) {
    DealSet();
    auto word = PhonicsIntro::currentSet->words[0]->Copy();
    word->text = word->tts = "grandfather";
    PhonicsIntro::currentSet->words[0] = word;
    Load("Phonics");
    host::Text& label = *Lesson()->wordLabel;
    PressNext();
    ASSERT_TRUE(host.RunUntil([&] { return label.text == "grandfather"; }, 30));
    host.RunSeconds(1);  // the card has popped in to its full size
    const host::Rect box = host::UiSystem::ScreenRect(label.Object());
    const float scale = host::UiSystem::ScaleOf(label.Object());
    const int reading = label.PixelSize(scale);
    const int drawn = label.DrawnPixelSize(scale, {box.width, box.height});
    EXPECT_FALSE(label.wrap);
    EXPECT_LT(drawn, reading);
    EXPECT_LE(host::TextMetrics::Current().Width(label.text, false, false, drawn), box.width);
    EXPECT_GT(drawn, reading / 2) << "still large enough to read";
}

}  // namespace
