// The grown-ups' progress page as a parent uses it: through its widgets, over a child's history on
// disk and what the assessment service holds for the child.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "accounts/history/HistoryJournal.h"
#include "accounts/history/ServiceResultMerge.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYFileManager.h"
#include "assessment/KYSettings.h"
#include "content/ContentManager.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Picture.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/Analytics.h"
#include "host/util/DurableWriter.h"
#include "lesson/listen/ListenBack.h"
#include "lesson/progress/PhonicCell.h"
#include "lesson/progress/ProgressPage.h"
#include "lesson/progress/ProgressText.h"
#include "lesson/progress/ScoreChart.h"
#include "lesson/progress/ServiceSync.h"
#include "scenes/TitleScene.h"
#include "server/AssessmentStore.h"
#include "support/LocalHttpServer.h"

namespace {

using host::UiDriver;
using KrelbyLabs::KYCommunicationsManager;

// Turns and set completions are written to a child's journal, the Progress scene is opened over
// them, and the tests read the page's widgets by path and its chart and history directly. Records,
// profile entries and service settings have to be in place before Open, which loads the scene and
// waits for the page to finish syncing. ProgressWithService adds a sign-in at the local services
// and puts results straight into their store, while the paging test answers from a small server of
// its own. The service settings are shared by the whole process, so the fixture resets them after
// each test.
const std::string kSheet = "ProgressCanvas/Page/Sheet/";
const std::string kPhonics = kSheet + "Body/Phonics/";
const std::string kPractise = kSheet + "Body/Practise/";

// Sets count from 1 as on the page, rows from 0: CellPath(2, 1) ends in Set2/Phonic1.
std::string CellPath(int set, int row) {
    return kPhonics + "Set" + std::to_string(set) + "/Phonic" + std::to_string(row);
}

// Whole seconds, because turns are stamped in sys_seconds and the tests compare the stamps
// exactly.
long long Now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()).time_since_epoch().count();
}

// An empty score stands for a turn whose score is still to come. The counter is static, so every
// call makes a new id, even for the same phonic and time; to speak of one turn twice, as the
// service tests do, keep the returned object and pass it again.
ScoredTurn Turn(const std::string& phonic, std::optional<int> score, long long time, bool firstTry = true,
                const std::string& word = "word") {
    static int next = 0;
    return ScoredTurn{std::chrono::sys_seconds{std::chrono::seconds{time}}, phonic, word, score, firstTry,
                      "turn" + std::to_string(++next), false, 0};
}

class ProgressScreen : public SceneTest {
  protected:
    ~ProgressScreen() override { KrelbyLabs::KYSettings::ResetToDefaults(); }
    // The child must already be a user, because the result of FindUser is dereferenced unchecked;
    // a test that writes for Leo adds him first.
    void Write(const std::vector<TurnRecord::Value>& records, const std::string& child = "Mia") {
        HistoryJournal::Append(*UserManager::FindUser(child), records);
    }
    // Every call loads the scene afresh and replaces the page pointer, so pointers taken from an
    // earlier page must not be used after it.
    void Open() {
        Load("Progress");
        host.RunFrames(2);
        page = host::HostObject::FindObjectsOfType<ProgressPage>().front();
        // The outcome of this wait is dropped, so a slow sync may still be running on return. A
        // test that depends on a long sync waits again in real time.
        host.RunUntil([&] { return !page->Syncing(); }, 5);
    }
    // The cells lie in one row, six to a set: set 4, row 2 is cell (4 - 1) * 6 + 2 = 20. Sets run
    // from 1 to 7 and rows from 0 to 5.
    PhonicCell& Cell(int set, int row) const {
        return *page->cells[static_cast<size_t>((set - 1) * 6 + row)];
    }
    // The path must exist, as Find's result is dereferenced. A widget without text also gives "",
    // so a check against "" cannot tell it from an empty label.
    std::string TextAt(const std::string& path) const {
        return UiDriver::TextOf(*host::UiSystem::Find(path)).value_or("");
    }
    void Tab(const std::string& button) {
        ASSERT_TRUE(UiDriver::Click(kSheet + button));
        host.RunFrames(1);
    }
    // Gives the phonic's name, the key used in turns and profile entries, which is not the
    // displayed text.
    static std::string Name(SetId set, int i) {
        const auto* content = ContentManager::Instance();
        return content->GetPhonic(content->GetSet(set)->phonics[static_cast<size_t>(i)])->name;
    }

    ProgressPage* page = nullptr;
};

TEST_F(ProgressScreen, AChildWithNoHistorySeesEveryPhonicNotPractisedAndNothingToPractise) {
    Open();
    for (int set = 1; set <= 7; ++set) {
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(Cell(set, row).State(), PhonicState::NotPractised);
            EXPECT_TRUE(UiDriver::IsVisible(CellPath(set, row) + "/notPractised"));
            // The button depends on the child having tried the phonic, not on a recording being
            // there; a tried phonic without a recording gets the button and a missing mark.
            EXPECT_FALSE(UiDriver::IsVisible(CellPath(set, row) + "/Listen")) << "nothing to hear yet";
        }
    }
    EXPECT_EQ(TextAt(CellPath(1, 0) + "/Practised"), "Not practised yet");
    EXPECT_EQ(TextAt(kPhonics + "Set1/Heading"), "Set 1");
    Tab("OverTimeTabButton");
    EXPECT_TRUE(UiDriver::IsVisible(kSheet + "Body/OverTime/Plot/Empty"));
    EXPECT_NE(TextAt(kSheet + "Body/OverTime/SetsCompleted").find("No set completed yet."), std::string::npos);
    Tab("PractiseTabButton");
    EXPECT_EQ(TextAt(kPractise + "Note"), "Mia has not played yet: after a lesson, the phonics to practise show here.");
    EXPECT_FALSE(UiDriver::IsVisible(kPractise + "Start"));
    EXPECT_FALSE(UiDriver::IsVisible(kPractise + "Hard0"));
}

// Mid-way: the first set done a week ago, the second under way with "h" missed again and again,
// a turn whose score is still to come, and the rest of the sets not started.
TEST_F(ProgressScreen, AChildMidWayShowsEachPhonicsScoresAndStateWithTheSetDoneAndTheChart) {
    const long long week = Now() - 7 * 86400, earlier = Now() - 60;
    std::vector<TurnRecord::Value> records;
    // Scores 70 to 75, one second apart, give that day a mean of 72.5.
    for (int i = 0; i < 6; ++i) records.emplace_back(Turn(Name(SetId::satipn, i), 70 + i, week + i));
    // Stamped after the last of the six turns; the heading takes its "done" day from this record.
    records.emplace_back(SetCompletion{std::chrono::sys_seconds{std::chrono::seconds{week + 100}}, SetId::satipn});
    records.emplace_back(Turn("e", 62, earlier - 30));
    records.emplace_back(Turn("e", 85, earlier - 20, false));
    records.emplace_back(Turn("h", 30, earlier - 10));
    records.emplace_back(Turn("h", 41, earlier - 5, false));
    // This turn counts as a try but has no score to judge, so it raises the number of tries and
    // leaves the phonic's state and the day's mean alone.
    records.emplace_back(Turn("r", std::nullopt, earlier));
    Write(records);
    std::vector<std::string> sent;
    // The sink holds a reference to the local list, so it is taken away again before the test
    // ends.
    host::Analytics::SetSink([&sent](const std::string& name, const nlohmann::json&) { sent.push_back(name); });
    Open();

    const auto today = ProgressText::Today();
    EXPECT_EQ(TextAt(kPhonics + "Set1/Heading"), "Set 1\ndone " + ProgressText::Day(today - std::chrono::days{7}, today));
    EXPECT_EQ(Cell(1, 0).State(), PhonicState::Passed);
    EXPECT_TRUE(UiDriver::IsVisible(CellPath(1, 0) + "/passed"));
    EXPECT_FALSE(UiDriver::IsVisible(CellPath(1, 0) + "/struggling"));
    const int e = 1, h = 2, r = 3;  // their rows in set 2 (ck e h r m d)
    // The later try, 85, is also the better one, so both figures agree here.
    EXPECT_EQ(TextAt(CellPath(2, e) + "/Scores"), "Latest 85 · best 85");
    EXPECT_EQ(TextAt(CellPath(2, e) + "/Practised"), "2 tries · today");
    EXPECT_EQ(Cell(2, h).State(), PhonicState::Struggling);
    EXPECT_TRUE(UiDriver::IsVisible(CellPath(2, h) + "/struggling"));
    EXPECT_NE(PhonicCell::Tint(PhonicState::Struggling), PhonicCell::Tint(PhonicState::Passed));
    EXPECT_EQ(TextAt(CellPath(2, r) + "/Practised"), "1 try · score to come");
    EXPECT_EQ(Cell(2, r).State(), PhonicState::NotPractised);
    EXPECT_TRUE(UiDriver::IsVisible(CellPath(2, r) + "/Listen")) << "practised: its recording is looked for";
    // The test writes no recordings, so the one that is looked for is not found.
    EXPECT_TRUE(Cell(2, r).IsMissing());
    EXPECT_EQ(Cell(4, 0).State(), PhonicState::NotPractised);

    Tab("OverTimeTabButton");
    ASSERT_EQ(page->chart->Days().size(), 2u);
    EXPECT_FLOAT_EQ(page->chart->Days()[0].mean, 72.5f);
    // (62 + 85 + 30 + 41) / 4 = 54.5: the unscored "r" is neither added nor counted in the
    // divisor.
    EXPECT_FLOAT_EQ(page->chart->Days()[1].mean, (62 + 85 + 30 + 41) / 4.0f);
    EXPECT_FALSE(UiDriver::IsVisible(kSheet + "Body/OverTime/Plot/Empty"));
    EXPECT_EQ(TextAt(kSheet + "Body/OverTime/To"), "today");
    const std::string done = TextAt(kSheet + "Body/OverTime/SetsCompleted");
    EXPECT_NE(done.find("Set 1  s a t i p n"), std::string::npos) << done;
    // Six turns in the first set, two each for "e" and "h" and the unscored "r" make 11, so the
    // tries include turns that the mean leaves out.
    EXPECT_NE(done.find("11 tries on 2 days"), std::string::npos) << done;
    ASSERT_TRUE(UiDriver::Click(kSheet + "Close"));
    ASSERT_TRUE(RunUntilScene("Title", 3));
    host::Analytics::SetSink(nullptr);
    // Leaving the page sends one event about the scene, and the list would show any other event
    // sent since the page opened.
    EXPECT_EQ(sent, std::vector<std::string>{"TimeInScene"}) << "nothing of the history goes into analytics";
}

TEST_F(ProgressScreen, AChildWhoFinishedEverySetSeesThemAllPassedAndDone) {
    std::vector<TurnRecord::Value> records;
    // Each set takes seven minutes and the next starts five days later, so the sets fall about 40,
    // 35, 30, 25, 20, 15 and 10 days back. That gives the chart its seven separate days.
    long long time = Now() - 40 * 86400;
    for (const SetPtr& set : ContentManager::Instance()->sets) {
        for (int i = 0; i < 6; ++i) records.emplace_back(Turn(Name(set->id, i), 90, time += 60));
        records.emplace_back(SetCompletion{std::chrono::sys_seconds{std::chrono::seconds{time += 60}}, set->id});
        time += 5 * 86400;
    }
    Write(records);
    // The profile's completed sets and the journal's completion records are kept separately, so
    // the test sets both to agree.
    UserManager::CurrentUser()->completedSets = SetId::All;
    Open();
    for (int set = 1; set <= 7; ++set) {
        EXPECT_EQ(TextAt(kPhonics + "Set" + std::to_string(set) + "/Heading").find("Set " + std::to_string(set) + "\ndone "), 0u);
        for (int row = 0; row < 6; ++row) EXPECT_EQ(Cell(set, row).State(), PhonicState::Passed) << set << " " << row;
    }
    Tab("PractiseTabButton");
    EXPECT_EQ(TextAt(kPractise + "Note"), "Nothing to practise now: every phonic Mia has tried is going well.");
    EXPECT_FALSE(UiDriver::IsVisible(kPractise + "Start"));
    Tab("OverTimeTabButton");
    EXPECT_EQ(page->chart->Days().size(), 7u);
}

TEST_F(ProgressScreen, AStrugglingPhonicIsFoundAndALessonOnItsSetStarts) {
    const long long start = Now() - 3600;
    // "oa" misses both of its tries, "h" has three tries of 45, 60 and 40, and "ai" has a single
    // 30. The rows are expected in that order, and "s" with its 90 gets none, so there is no
    // fourth row.
    Write({Turn("s", 90, start), Turn("oa", 20, start + 10), Turn("oa", 35, start + 20, false), Turn("h", 45, start + 30),
           Turn("h", 60, start + 40, false), Turn("h", 40, start + 50), Turn("ai", 30, start + 60)});
    Open();
    Tab("PractiseTabButton");
    EXPECT_EQ(TextAt(kPractise + "Hard0/Phonic"), "oa");
    EXPECT_EQ(TextAt(kPractise + "Hard0/Detail"), "missed 2 of the last 2 · best 35");
    EXPECT_EQ(TextAt(kPractise + "Hard1/Phonic"), "h");
    EXPECT_EQ(TextAt(kPractise + "Hard2/Phonic"), "ai");
    EXPECT_FALSE(UiDriver::IsVisible(kPractise + "Hard3"));
    // "oa" and "ai" belong to set 4 and "h" to set 2, so two against one decides the set on offer,
    // although "h" ranks above "ai".
    EXPECT_EQ(TextAt(kPractise + "Start"), "Practise set 4:  ai j oa ie ee or") << "set 4 holds two of the three";
    ASSERT_TRUE(UiDriver::Click(kPractise + "Start"));
    ASSERT_TRUE(RunUntilScene("PhonicsIntro", 5));
    host.RunFrames(2);
    ASSERT_TRUE(PhonicsIntro::currentSet);
    EXPECT_EQ(PhonicsIntro::currentSet->id, SetId::aijoaieeeor);
    // The preferences are read again and the users in memory dropped, so the set found afterwards
    // can only come from what was saved.
    host::Prefs::Reload();
    UserManager::ResetState();
    UserManager::Load();
    EXPECT_EQ(UserManager::CurrentUser()->CurrentSet(), SetId::aijoaieeeor) << "the choice is saved";
}

TEST_F(ProgressScreen, SavedAsAFileTheCsvRowsAreTheTurnsAndThePictureIsThePage) {
    const long long start = Now() - 7200;
    // The words are picked for the file format: one holds a comma, one begins with an equals sign,
    // and that last turn has no score either.
    Write({Turn("s", 64, start, true, "sun"), Turn("s", 12, start + 30, false, "sun, hot"),
           Turn("sh", std::nullopt, start + 60, true, "=ship")});
    Open();
    ASSERT_TRUE(UiDriver::Click(kSheet + "Save"));
    host.RunFrames(1);
    const std::string path = "ProgressCanvas/SavePanel/Card/";
    ASSERT_TRUE(UiDriver::IsVisible(path + "Folder"));
    EXPECT_EQ(TextAt(path + "Folder"), (std::filesystem::path(dir.Path()) / "home" / "Documents").string())
        << "the documents folder is offered";

    const std::string nowhere = dir.Path() + "/no such folder";
    page->folderField->SetText(nowhere);
    ASSERT_TRUE(UiDriver::Click(path + "SaveFiles"));
    // A refused save has to end the saving state too, or the second press on SaveFiles could not
    // be waited for in the same way.
    host.RunUntil([&] { return !page->Saving(); }, 5);
    EXPECT_EQ(TextAt(path + "Message"), "Error: there is no folder " + nowhere);
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "no folder is made on a typing slip";

    const std::filesystem::path folder = dir.Path() + "/exports";
    std::filesystem::create_directories(folder);
    page->folderField->SetText(folder.string());
    ASSERT_TRUE(UiDriver::Click(path + "SaveFiles"));
    // This save writes real files, so it is given real time instead of game time.
    ASSERT_TRUE(host.RunUntilReal([&] { return !page->Saving(); }, 10));
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path());
    // A directory is listed in no fixed order. The two files share a stem, so sorting puts .csv
    // before .png and the indexes below hold.
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].extension(), ".csv");
    EXPECT_EQ(written[1].extension(), ".png");
    EXPECT_EQ(written[0].stem(), written[1].stem());
    EXPECT_EQ(written[0].filename().string().rfind("Mia progress ", 0), 0u);
    EXPECT_NE(TextAt(path + "Message").find("Saved " + written[0].stem().string()), std::string::npos);

    std::string csv;
    ASSERT_TRUE(host::Paths::ReadFile(written[0], csv));
    std::vector<std::string> rows;
    std::istringstream lines(csv);
    // getline takes off the line feed and the substr the carriage return. Every row must therefore
    // end in both, or its last letter would be lost and the comparison fail.
    for (std::string row; std::getline(lines, row);) rows.push_back(row.substr(0, row.size() - 1));  // CRLF
    // Turns the local date and time text into two columns: the first 10 characters are the date,
    // the character at index 10 is dropped for a comma, and the time starts at 11.
    const auto at = [](long long time) {
        const std::string local = User::DateTimeText(User::LocalTime(std::chrono::sys_seconds{std::chrono::seconds{time}}));
        return local.substr(0, 10) + "," + local.substr(11);
    };
    // A comma puts the word in quotes, a leading equals sign gets an apostrophe before it so that
    // a spreadsheet reads text and not a formula, and a score still to come leaves its column
    // empty.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "date,time,phonic,word,score,first try,from",
                        at(start) + ",s,sun,64,yes,this device",
                        at(start + 30) + ",s,\"sun, hot\",12,no,this device",
                        at(start + 60) + ",sh,\"'=ship\",,yes,this device",
                    }));
    const auto picture = host::Picture::Load(written[1].string());
    ASSERT_TRUE(picture);
    // The picture has the size of the whole screen, not just of the sheet.
    EXPECT_EQ(picture->Width(), 1280);
    EXPECT_EQ(picture->Height(), 720);
}

// Listen follows the listen-back rules: the child's recording plays, one that is gone or leads
// out of the data folder is marked and never played.
TEST_F(ProgressScreen, ListenPlaysThePhonicsRecordingAndMarksAMissingOne) {
    auto user = UserManager::CurrentUser();
    const std::filesystem::path folder = host::Paths::DataDir() / user->FolderName();
    // 8000 samples at 16000 a second last half a second, long enough to catch the source playing.
    auto clip = host::AudioClip::FromSamples("sun_s", std::vector<float>(8000, 0.25f), 1, 16000);
    KrelbyLabs::KYFileManager::SaveFile(clip, user->FolderName(), "sun_s", false, 0, 0);
    // The copy below reads the recording straight from the disk, so writes still waiting must be
    // finished first.
    host::DurableWriter::Flush();
    // Three cases on the first three rows of set 1: "s" has its file, "a" points at a file that
    // was never written, and "t" points at a real file in the wrong place.
    user->audioLocations["s" + std::string(ListenBack::WordClipSuffix)] = host::Paths::AddressOf(folder / "sun_s.wav");
    user->audioLocations["a" + std::string(ListenBack::WordClipSuffix)] = host::Paths::AddressOf(folder / "gone.wav");
    const std::filesystem::path outside = dir.Path() + "/outside.wav";
    std::filesystem::copy_file(folder / "sun_s.wav", outside);
    user->audioLocations["t" + std::string(ListenBack::WordClipSuffix)] = host::Paths::AddressOf(outside);
    UserManager::Save();
    // Each of the three needs a turn, because an untried phonic shows no Listen button to press.
    Write({Turn("s", 80, Now() - 100), Turn("a", 80, Now() - 90), Turn("t", 80, Now() - 80)});
    Open();
    EXPECT_FALSE(Cell(1, 0).IsMissing());
    EXPECT_TRUE(Cell(1, 1).IsMissing());
    EXPECT_TRUE(Cell(1, 2).IsMissing()) << "a recording outside the data folder is not the child's";

    const host::AudioSource& source = *page->playbackSource;
    // The press is accepted even on a marked cell, and the half second gives a wrongly started
    // clip time to show itself.
    ASSERT_TRUE(UiDriver::Click(CellPath(1, 2) + "/Listen"));
    host.RunSeconds(0.5);
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_TRUE(UiDriver::Click(CellPath(1, 0) + "/Listen"));
    ASSERT_TRUE(host.RunUntilReal([&] { return source.IsPlaying(); }, 5));
    EXPECT_EQ(source.Clip()->Name(), "sun_s");
    EXPECT_TRUE(UiDriver::IsVisible(CellPath(1, 0) + "/Playing"));
    ASSERT_TRUE(host.RunUntilReal([&] { return !source.IsPlaying(); }, 5));
    // The source falls silent first; the page gets a couple of frames to notice and take the
    // playing mark away.
    host.RunFrames(2);
    EXPECT_FALSE(UiDriver::IsVisible(CellPath(1, 0) + "/Playing"));

    // The cell was found good when the page opened, so the press itself has to look at the disk
    // again.
    std::filesystem::remove(folder / "sun_s.wav");
    ASSERT_TRUE(UiDriver::Click(CellPath(1, 0) + "/Listen"));
    host.RunFrames(2);
    EXPECT_TRUE(Cell(1, 0).IsMissing()) << "deleted since the page was shown";
}

TEST_F(ProgressScreen, ChoosingAnotherChildShowsThatChildsProgressAndMakesItTheOneChosen) {
    UserManager::AddUser("Leo", "");
    // Both children have turns for the same phonic with opposite results, so the one cell shows
    // whose history is on the page.
    Write({Turn("s", 20, Now() - 100), Turn("s", 30, Now() - 90)}, "Leo");
    Write({Turn("s", 90, Now() - 100)});
    Open();
    EXPECT_EQ(Cell(1, 0).State(), PhonicState::Passed);
    ASSERT_TRUE(UiDriver::Click(kSheet + "Child"));
    host.RunFrames(1);
    // Options count from 0 and Leo was added after Mia, so he is the second entry.
    ASSERT_TRUE(UiDriver::Click("ProgressCanvas/ChildList/Viewport/Content/Option1"));
    host.RunFrames(2);
    EXPECT_EQ(Cell(1, 0).State(), PhonicState::Struggling);
    // Choosing in the list changes the current user for the whole program, not just the child this
    // page shows.
    EXPECT_EQ(UserManager::CurrentUser()->UserName(), "Leo");
    EXPECT_EQ(TextAt(kSheet + "Child"), "Leo");
}

TEST_F(ProgressScreen, TheBackKeyClosesTheSavePanelThenGoesToTheTitle) {
    Open();
    ASSERT_TRUE(UiDriver::Click(kSheet + "Save"));
    host.RunFrames(1);
    UiDriver::PressKey(host::Key::Escape);
    host.RunFrames(1);
    // The first press is used up by the panel, so the page must still be there to take the second.
    EXPECT_FALSE(UiDriver::IsVisible("ProgressCanvas/SavePanel"));
    UiDriver::PressKey(host::Key::Escape);
    EXPECT_TRUE(RunUntilScene("Title", 3));
}

// Mia's family signed in at the local services, which hold her results.
class ProgressWithService : public ProgressScreen {
  protected:
    // The address and the app key are set before Authenticate, which needs them to reach the local
    // services. Mia is given the token the services know her by, the same one that Scored looks
    // up, so results stored for it are the ones the page asks for.
    ProgressWithService() {
        token = services->ChildToken("Mia");
        UserManager::AddUser("Mia", token);
        KrelbyLabs::KYSettings::SetApiURL(services->AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services->Settings().appKey);
        bool signedIn = false;
        // The listener writes to signedIn by reference. The subscription is declared after that
        // variable, so it is destroyed first.
        host::Subscription answer = KYCommunicationsManager::OnLoginComplete.Listen([&](std::string) { signedIn = true; });
        KYCommunicationsManager::Authenticate("Mia.family@example.org", "family-pw", KrelbyLabs::UserType::Group);
        EXPECT_TRUE(host.RunUntilReal([&] { return signedIn; }, 10));
    }
    // The service's stored result of an upload of `turn`, scored `score`.
    void Scored(const ScoredTurn& turn, float score) {
        // Writes to the services' database directly, with no upload. The metadata made from the
        // turn is what lets the page match a result to a turn it already has, so pass the same
        // turn that was written to the journal.
        zibbo::services::AssessmentStore store(services->Db());
        const auto user = store.UserByToken(token);
        ASSERT_TRUE(user);
        store.AddResult(*user, {turn.word},
                        {{"results", {{{"category", turn.word}, {"hypothesis_score", score}}}},
                         {"metadata", ServiceResultMerge::MetadataOf(turn)}});
    }

    std::string token;
};

// Scores given later (a clip kept while offline, scored twice after a kill) and turns played on
// another device come in from the service, each counted once, now and at the next visit.
TEST_F(ProgressWithService, TheServicesLaterScoresAndOtherTurnsAreMergedWithoutCountingAnyTwice) {
    const ScoredTurn waiting = Turn("s", std::nullopt, Now() - 600, true, "sun");
    const ScoredTurn scored = Turn("a", 80, Now() - 500, true, "ant");
    Write({waiting, scored});
    // The turn without a score takes 66, and the second result for the same turn, 10, changes
    // nothing.
    Scored(waiting, 66);
    Scored(waiting, 10);
    // This turn already has 80 from the device, and the service's 30 must not replace it.
    Scored(scored, 30);
    // The journal has no such turn, so this one is added, which makes three turns from four stored
    // results.
    Scored(Turn("t", std::nullopt, Now() - 3600, false, "tap"), 88);
    host::LogCapture log;
    // The second visit finds the merged turns already in the journal and reads the service again,
    // so a turn added twice would show in the tries or in the stored count.
    for (int visit = 0; visit < 2; ++visit) {
        Open();
        EXPECT_EQ(TextAt(CellPath(1, 0) + "/Scores"), "Latest 66 · best 66") << visit;
        EXPECT_EQ(TextAt(CellPath(1, 1) + "/Scores"), "Latest 80 · best 80") << visit;
        EXPECT_EQ(TextAt(CellPath(1, 2) + "/Scores"), "Latest 88 · best 88") << visit;
        EXPECT_EQ(TextAt(CellPath(1, 2) + "/Practised"), "1 try · today") << visit;
        EXPECT_EQ(TextAt(kSheet + "Status"), "") << visit;
        const ChildHistory stored = HistoryJournal::Read(*UserManager::CurrentUser());
        EXPECT_EQ(stored.Turns().size(), 3u) << visit;
        Load("Title");
    }
    EXPECT_FALSE(log.Contains(token)) << "the child's token is asked with, never logged";
}

TEST_F(ProgressWithService, AServiceThatCannotBeReachedLeavesTheDevicesTurnsShownAndSaysSo) {
    Write({Turn("s", 75, Now() - 600)});
    // Stopped after the fixture has signed in, so it is the reading of results that fails and not
    // the login.
    services->Stop();
    Open();
    EXPECT_EQ(TextAt(kSheet + "Status"), "The service could not be reached: the turns on this device are shown.");
    EXPECT_EQ(TextAt(CellPath(1, 0) + "/Scores"), "Latest 75 · best 75");
}

// More results than a page holds: the page reads on below each full page's oldest result.
TEST_F(ProgressScreen, ResultsBeyondAPageAreReadPageByPage) {
    zibbo::testsupport::LocalHttpServer server;
    // Two full pages and 30 results more, so reading has to go on to a third, partly filled page.
    const int total = 2 * ServiceSync::PageSize + 30;
    const long long newest = Now() - 60;
    server.Routes().Get("/v1/assess/results", [&](const httplib::Request& request, httplib::Response& response) {
        // The first request may carry no end time; 0 then stands for no limit.
        const long long until = request.has_param("end_time") ? std::stoll(request.get_param_value("end_time")) : 0;
        const int count = std::stoi(request.get_param_value("count"));
        nlohmann::json page = nlohmann::json::array();
        // Two results a second, newest first; the end time is inclusive.
        for (int i = 0; i < total && static_cast<int>(page.size()) < count; ++i) {
            // Integer division puts results 0 and 1 at the newest second, 2 and 3 one second
            // earlier, and so on. Results can thus share the second at a page's edge, and a
            // request ending at that second gets some of them again.
            const long long at = newest - i / 2;
            if (until != 0 && at > until) continue;
            // Every result has an id of its own, "far0", "far1" and on, which stays the same when
            // a later page repeats it. The turn itself has no score; the 70 comes with the result.
            const ScoredTurn turn{std::chrono::sys_seconds{std::chrono::seconds{at}}, "s", "sun", std::nullopt, true,
                                  "far" + std::to_string(i), false, 0};
            page.push_back({{"result_id", std::to_string(i)},
                            {"timestamp", at},
                            {"metadata", ServiceResultMerge::MetadataOf(turn)},
                            {"results", {{{"category", "sun"}, {"hypothesis_score", 70}}}}});
        }
        response.set_content(page.dump(), "application/json");
    });
    server.Start();
    KrelbyLabs::KYSettings::SetApiURL(server.Url("/v1/"));
    UserManager::AddUser("Mia", "mia-token");
    Open();
    // Open stops waiting after its own limit, and the pages come over real HTTP, so the sync is
    // waited for once more.
    ASSERT_TRUE(host.RunUntilReal([&] { return !page->Syncing(); }, 10));
    // An exact count fails both ways: fewer if a page's edge skips results, more if a repeated one
    // is added again.
    EXPECT_EQ(page->History().Turns().size(), static_cast<size_t>(total));
    // The journal remembers how far the service has been merged. That mark must be the newest
    // result's time, although the oldest page is read last.
    EXPECT_EQ(HistoryJournal::Read(*UserManager::CurrentUser()).ServiceMerged().time_since_epoch().count(), newest);
}

// The grown-ups' page is behind the gate, and the progress page behind it.
TEST_F(ProgressScreen, TheTitlesGrownUpsPageLeadsHereThroughTheParentGate) {
    // Registers the real title screen under this name, because the test presses its buttons and
    // does not just check that the scene was reached.
    host::SceneManager::Register("Title", [] { TitleScene::Build(); });
    Load("Title");
    host.RunSeconds(1);
    ASSERT_TRUE(UiDriver::Click("TitleCanvas/GrownUps"));
    host.RunFrames(1);
    // Pressing GrownUps opens the gate first, so the card with the Progress button must not show
    // yet.
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/PrivacyPolicy/Card/Progress"));
    // Forty years before the current year, so 1985 if it is 2025, which lies well inside the ages
    // the gate accepts whenever the test runs.
    const int year = static_cast<int>(std::chrono::year_month_day{ProgressText::Today()}.year()) - 40;
    for (const char digit : std::to_string(year)) {
        // The gate checks the year on its fourth digit, so no confirming key follows.
        ASSERT_TRUE(UiDriver::Click("ParentGate/Panel/Card/Key" + std::string(1, digit)));
    }
    host.RunFrames(1);
    ASSERT_TRUE(UiDriver::Click("TitleCanvas/PrivacyPolicy/Card/Progress"));
    EXPECT_TRUE(RunUntilScene("Progress", 3));
}

}  // namespace
