// Listen back as a child uses it: a finished set's card opens its six words, each with the picture
// of the word last read, and each word or the whole set plays the child's own recordings.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "assessment/KYFileManager.h"
#include "content/ContentManager.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Text.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "lesson/listen/ListenBack.h"
#include "lesson/listen/ListenSetButton.h"

namespace {

using host::UiDriver;

// Each test drives the loaded Listen scene through widget paths and then checks the ListenBack
// component and what its audio source played. The fixture's constructor writes the recordings and
// pictures, enters their paths in the current user's profile, and only then loads the scene. Tests
// that spoil a file or an entry mostly do so before OpenSatipn, because opening the set is when
// the cards take in what the profile and the disk hold. Heard watches the audio source while the
// host runs, so it must be called straight after the press it is to judge.
const std::string kGallery = "ListenCanvas/Screen/Gallery/";
const std::string kPanel = "ListenCanvas/Screen/SetPanel/";

std::string CardPath(int i) {
    return kPanel + "Words/Word" + std::to_string(i) + "/Card";
}

// Mia has finished satipn: for each phonic a recording of its word (word i lasts 0.3 + 0.1 i
// seconds) and a picture whose red channel tells which word it shows.
class ListenBackScreen : public SceneTest {
  protected:
    ListenBackScreen() {
        auto user = UserManager::CurrentUser();
        user->completedSets = SetId::satipn;
        user->SetCurrentSet(SetId::goulfb);
        set = ContentManager::Instance()->GetSet(SetId::satipn);
        const std::filesystem::path folder = host::Paths::DataDir() / user->FolderName();
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < 6; ++i) {
            const std::string name = Name(i);
            const std::string word = "word" + std::to_string(i);
            // Heard tells the recordings apart by clip name alone, so every word needs a name of
            // its own. Word 0 gets about 4800 samples and word 5 about 12800.
            auto clip = host::AudioClip::FromSamples(
                word, std::vector<float>(static_cast<size_t>(16000 * (0.3 + 0.1 * i)), 0.25f), 1, 16000);
            KrelbyLabs::KYFileManager::SaveFile(clip, user->FolderName(), word, false, 0, 0);
            user->audioLocations[name + ListenBack::WordClipSuffix] = host::Paths::AddressOf(folder / (word + ".wav"));
            auto picture = host::Picture::Create(8, 8);
            for (size_t p = 0; p < picture->Pixels().size(); p += 4) {
                // Pixels are four bytes each with red first, so card 3's picture holds 120 there.
                // The highest value, 40 * 5 = 200, still fits a byte.
                picture->Pixels()[p] = static_cast<uint8_t>(40 * i);
                picture->Pixels()[p + 3] = 255;
            }
            EXPECT_TRUE(picture->SavePng((folder / (name + ".png")).string()));
            // A picture's entry is a path relative to the data folder, while a recording's entry
            // is whatever AddressOf makes of the full path.
            user->lastReadWords[name] = user->FolderName() + "/" + name + ".png";
        }
        UserManager::Save();
        Load("Listen");
        host.RunFrames(2);
        screen = host::HostObject::FindObjectsOfType<ListenBack>().front();
    }

    std::string Name(size_t i) const { return ContentManager::Instance()->GetPhonic(set->phonics[i])->name; }
    // Goes through the profile's entry, so it follows any change a test makes to that entry; at()
    // throws if the phonic has none.
    std::filesystem::path Recording(size_t i) const {
        return host::Paths::ResolveInDataDir(
            UserManager::CurrentUser()->audioLocations.at(Name(i) + ListenBack::WordClipSuffix));
    }

    // A failed ASSERT here leaves only this helper and the calling test goes on, so later failures
    // may stem from the set not having opened.
    void OpenSatipn() {
        const auto opened = UiDriver::Click(kGallery + "Sets/Set1");
        ASSERT_TRUE(opened) << opened.reason;
        host.RunSeconds(0.5);
        ASSERT_TRUE(UiDriver::IsVisible(CardPath(0)));
    }

    // The clips heard, each once, in the order they started: until `count` have played (the loads
    // take real time), and then for a while longer, so that one more would be heard too.
    std::vector<std::string> Heard(size_t count) {
        std::vector<std::string> heard;
        const host::AudioSource& source = *screen->playbackSource;
        const auto listen = [&] {
            // A name is added only when it differs from the last one, so a clip polled over many
            // frames counts once, and so does a clip played twice in a row.
            if (source.IsPlaying() && (heard.empty() || heard.back() != source.Clip()->Name())) {
                heard.push_back(source.Clip()->Name());
            }
        };
        // With a count of 0 this ends as soon as the source is silent, which leaves the wait below
        // to show that nothing starts.
        host.RunUntilReal([&] { listen(); return heard.size() >= count && !source.IsPlaying(); }, 20);
        host.RunUntilReal([&] { listen(); return false; }, 0.4);
        return heard;
    }

    SetPtr set;
    ListenBack* screen = nullptr;
};

TEST_F(ListenBackScreen, AFinishedSetShowsEachWordsPictureAndPlaysEachRecordingInTurn) {
    OpenSatipn();
    for (size_t i = 0; i < 6; ++i) {
        const auto& picture = screen->wordImages[i]->GetPicture();
        ASSERT_TRUE(picture) << i;
        // Card 0 expects a red of 0, which an unpainted picture could also have; the other cards
        // expect 40 to 200, so a mix-up among them shows.
        EXPECT_EQ(picture->Pixels()[0], 40 * i) << "card " << i << " shows its own word's picture";
        EXPECT_EQ(screen->phonicLabels[i]->text, ContentManager::Instance()->GetPhonic(set->phonics[i])->displayedText);
        EXPECT_FALSE(screen->IsMissing(static_cast<int>(i)));
    }
    ASSERT_TRUE(UiDriver::Click(kPanel + "PlayAll"));
    // The six clips last 3.3 seconds together, well inside the limit in Heard.
    EXPECT_EQ(Heard(6), (std::vector<std::string>{"word0", "word1", "word2", "word3", "word4", "word5"}));
}

TEST_F(ListenBackScreen, ADeletedRecordingIsShownMissingAndTheSetPlaysOnWithoutWaitingForIt) {
    std::filesystem::remove(Recording(1));
    OpenSatipn();
    EXPECT_TRUE(screen->IsMissing(1));
    EXPECT_TRUE(UiDriver::IsVisible(CardPath(1) + "/Missing"));
    EXPECT_FALSE(UiDriver::IsVisible(CardPath(2) + "/Missing"));
    // The card was drawn while this file still existed, so only the attempt to play it can turn
    // the card to missing, as checked at the end.
    std::filesystem::remove(Recording(4));  // gone while the set is open
    ASSERT_TRUE(UiDriver::Click(kPanel + "PlayAll"));
    EXPECT_EQ(Heard(4), (std::vector<std::string>{"word0", "word2", "word3", "word5"}));
    EXPECT_TRUE(screen->IsMissing(4));
}

TEST_F(ListenBackScreen, AnUnreadableRecordingIsShownMissingAndNothingWaitsForIt) {
    { std::ofstream(Recording(0)) << "not a wave file"; }
    OpenSatipn();
    ASSERT_TRUE(UiDriver::Click(CardPath(0)));
    // The file exists but holds plain text. The load runs in real time, so the mark is waited for,
    // and the check after it reports a wait that ran out.
    host.RunUntilReal([&] { return screen->IsMissing(0); }, 5);
    EXPECT_TRUE(screen->IsMissing(0));
    ASSERT_TRUE(UiDriver::Click(CardPath(3)));
    EXPECT_EQ(Heard(1), std::vector<std::string>{"word3"}) << "the failed load does not hold up the next word";
}

// A profile's entries are paths read from the store: one that leads out of the data folder is not
// followed, even to a real recording or picture.
TEST_F(ListenBackScreen, EntriesLeadingOutOfTheDataFolderAreNeitherShownNorPlayed) {
    const std::filesystem::path outside = dir.Path() + "/outside";
    std::filesystem::create_directories(outside);
    // Copied before the entries change, because Recording(0) looks up the very entry that is
    // replaced below.
    std::filesystem::copy_file(Recording(0), outside / "word0.wav");
    auto user = UserManager::CurrentUser();
    std::filesystem::copy_file(host::Paths::ResolveInDataDir(user->lastReadWords.at(Name(1))), outside / "word1.png");
    // The entries change in memory after the scene has loaded, so the test relies on the set
    // reading them when it opens.
    user->audioLocations[Name(0) + ListenBack::WordClipSuffix] = host::Paths::AddressOf(outside / "word0.wav");
    user->lastReadWords[Name(1)] = "../outside/word1.png";
    // Nor is a link inside the folder that leads out of it.
    const auto link = host::Paths::DataDir() / user->FolderName() / "link.wav";
    // The link's own path lies inside the data folder, so only following it to its target shows
    // that it leads out.
    std::filesystem::create_symlink(outside / "word0.wav", link);
    user->audioLocations[Name(2) + ListenBack::WordClipSuffix] = host::Paths::AddressOf(link);
    OpenSatipn();
    EXPECT_TRUE(screen->IsMissing(0));
    EXPECT_FALSE(screen->wordImages[1]->GetPicture());
    EXPECT_TRUE(screen->IsMissing(2));
    // A card marked missing still takes the press; what must not follow is sound.
    ASSERT_TRUE(UiDriver::Click(CardPath(0)));
    EXPECT_TRUE(Heard(0).empty());
    ASSERT_TRUE(UiDriver::Click(CardPath(2)));
    EXPECT_TRUE(Heard(0).empty());
}

TEST_F(ListenBackScreen, AWordPressedWhileTheSetPlaysCutsItAndPlaysThatWordAlone) {
    OpenSatipn();
    ASSERT_TRUE(UiDriver::Click(kPanel + "PlayAll"));
    // Shorter than word0's 0.3 seconds, so the press comes before the first word can have ended.
    host.RunSeconds(0.2);
    ASSERT_TRUE(UiDriver::Click(CardPath(3)));
    // Listening starts after the press, so word0 is not counted, while word4 would be heard if the
    // set played on.
    EXPECT_EQ(Heard(1), std::vector<std::string>{"word3"});
}

TEST_F(ListenBackScreen, OnlyCompletedSetsAreBrightOutlinedAndOpen) {
    const auto* done = host::UiSystem::Find(kGallery + "Sets/Set1");
    const auto* toCome = host::UiSystem::Find(kGallery + "Sets/Set2");
    const auto* label = done->FindChild("Phonic0")->GetComponent<host::Text>();
    EXPECT_EQ(label->color, host::Color::White());
    EXPECT_GT(label->outlineWidth, 0);
    // Compares the picture object itself with the button's completed sprite, not the pixels.
    EXPECT_EQ(done->GetComponent<host::Image>()->GetPicture(),
              done->GetComponent<ListenSetButton>()->completedSetSprite);
    const auto* plain = toCome->FindChild("Phonic0")->GetComponent<host::Text>();
    EXPECT_NE(plain->color, host::Color::White());
    EXPECT_EQ(plain->outlineWidth, 0);
    // The click itself must be refused; the wait after it would show a panel that opened late.
    EXPECT_FALSE(UiDriver::Click(kGallery + "Sets/Set2"));
    host.RunSeconds(0.5);
    EXPECT_FALSE(screen->playbackPanelLoaded);
    EXPECT_TRUE(UiDriver::Click(kGallery + "Sets/Set2/Next")) << "the next lesson's star still works on a set to come";
}

TEST_F(ListenBackScreen, TheBackKeyClosesTheOpenSetThenGoesHome) {
    OpenSatipn();
    // One key does two jobs by state: with the panel open it returns to the gallery, and only from
    // there does it leave the scene.
    UiDriver::PressKey(host::Key::Escape);
    host.RunSeconds(0.5);
    EXPECT_FALSE(screen->playbackPanelLoaded);
    EXPECT_TRUE(UiDriver::IsVisible(kGallery + "Sets/Set1"));
    UiDriver::PressKey(host::Key::Escape);
    EXPECT_TRUE(RunUntilScene("Title", 3));
}

}  // namespace
