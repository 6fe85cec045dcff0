#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

#include "AccountsTest.h"
#include "accounts/User.h"
#include "host/core/Log.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"

namespace {

class UserTest : public accounts_test::AccountsTest {
  protected:
    // A file in the data folder and its "file://" address.
    std::string WriteFile(const std::string& relative) {
        // Creates missing folders first, as the stream would not. The content is a mere stub,
        // since only the existence of the file is checked.
        auto path = host::Paths::DataDir() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "RIFF";
        return "file://" + path.string();
    }
    static bool Exists(const std::string& address) { return std::filesystem::exists(address.substr(7)); }
};

// The analytics id tells one child's events from another's, the same in every run on the device,
// and nothing more: without the device's salt it cannot be worked back to a name.
TEST_F(UserTest, TheAnalyticsIdIsStableOnTheDeviceAndTellsNothingOfTheChild) {
    const User anna("Anna", "t");
    const int32_t id = anna.AnalyticsId();
    EXPECT_EQ(User("Anna", "other-token").AnalyticsId(), id) << "the profile, not the record object";
    EXPECT_NE(User("Ben", "t").AnalyticsId(), id);
    Restart();
    EXPECT_EQ(anna.AnalyticsId(), id) << "the same in the next run";

    host::Prefs::DeleteKey(User::AnalyticsSaltKey);  // another device
    EXPECT_NE(anna.AnalyticsId(), id);
    EXPECT_EQ(host::Prefs::GetString(User::AnalyticsSaltKey).find("Anna"), std::string::npos);
}

TEST_F(UserTest, ANewProfileStartsOnOneOfTheFirstSixSets) {
    host::Random::Seed(7);
    std::set<SetId> seen;
    // With 300 draws it is all but certain that each of the six sets turns up, and the fixed seed
    // makes the outcome the same on every run.
    for (int i = 0; i < 300; ++i) {
        User user("Anna", "t");
        // The seventh set is never a starting point; a child reaches it only by completing others.
        EXPECT_NE(user.currentSet, SetId::quouoiueerar);
        seen.insert(user.currentSet);
        EXPECT_EQ(user.completedSets, SetId::None);
        EXPECT_EQ(user.totalScore, 0);
        EXPECT_EQ(user.lastTimeShown, User::NeverShown);
    }
    EXPECT_EQ(seen, (std::set<SetId>{SetId::satipn, SetId::ckehrmd, SetId::goulfb, SetId::aijoaieeeor,
                                     SetId::zwngvooooo, SetId::yxchshthhth}));
}

TEST_F(UserTest, CompletingASetMovesToASetNotYetCompleted) {
    host::Random::Seed(3);
    User user("Anna", "t");
    std::set<SetId> visited{user.currentSet};
    // The starting set and six moves to sets not yet completed make seven different sets. After
    // the loop six are completed and the seventh is current, so the one further call completes
    // them all.
    for (int i = 0; i < 6; ++i) {
        SetId before = user.currentSet;
        user.CompleteSet();
        EXPECT_TRUE(HasAny(user.completedSets, before));
        EXPECT_FALSE(HasAny(user.completedSets, user.currentSet));
        visited.insert(user.currentSet);
    }
    EXPECT_EQ(visited.size(), 7u);
    user.CompleteSet();
    EXPECT_EQ(user.completedSets, SetId::All);
}

TEST_F(UserTest, WithEverySetCompletedTheNextSetIsAnyButTheCurrentOne) {
    host::Random::Seed(11);
    User user("Anna", "t");
    user.completedSets = SetId::All;
    std::set<SetId> seen;
    for (int i = 0; i < 200; ++i) {
        SetId before = user.currentSet;
        user.CompleteSet();
        EXPECT_EQ(user.completedSets, SetId::All);
        // Once all sets are completed there is no new one to prefer, and the only rule left is not
        // to repeat the current set at once.
        EXPECT_NE(user.currentSet, before);
        seen.insert(user.currentSet);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(UserTest, AReplacedWordClipIsDeletedButNotTheFileAtTheNewLocation) {
    User user("Anna", "t");
    std::string first = WriteFile("Anna/cat1.wav");
    std::string second = WriteFile("Anna/cat2.wav");
    user.AddClip("c_word", first, false);
    user.AddClip("c_word", first, false);  // a retry saves over the same file
    EXPECT_TRUE(Exists(first));
    user.AddClip("c_word", second, false);
    EXPECT_TRUE(Exists(first)) << "deleted only once the profiles are saved";
    host.RunFrames(1);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(user.audioLocations.at("c_word"), second);
}

TEST_F(UserTest, AReplacedPhonicClipIsKept) {
    User user("Anna", "t");
    std::string first = WriteFile("Anna/c1.wav");
    std::string second = WriteFile("Anna/c2.wav");
    user.AddClip("c", first, true);
    // With true as the last argument the old file stays on disk and only the entry moves on to the
    // new one.
    user.AddClip("c", second, true);
    EXPECT_TRUE(Exists(first));
    EXPECT_EQ(user.audioLocations.at("c"), second);
}

TEST_F(UserTest, AReplacedWordClipIsDeletedOnlyOnceTheStoredProfilesNoLongerNameIt) {
    ASSERT_TRUE(UserManager::AddUser("Anna", "t"));
    auto anna = UserManager::FindUser("Anna");
    std::string first = WriteFile("Anna/cat1.wav");
    std::string second = WriteFile("Anna/cat2.wav");
    anna->AddClip("c_word", first, false);
    ASSERT_TRUE(UserManager::Save());

    anna->AddClip("c_word", second, false);
    host.RunFrames(1);
    EXPECT_FALSE(Exists(first));
    host::Prefs::Reload();
    std::string stored = host::Prefs::GetString(UserManager::UsersKey);
    EXPECT_NE(stored.find(host::Paths::StoredAddress(second)), std::string::npos) << "saved before the old clip went";
    EXPECT_EQ(stored.find(host::Paths::StoredAddress(first)), std::string::npos);
}

TEST_F(UserTest, AReplacedClipThatAnotherEntryNamesIsKept) {
    struct Case {
        const char* what;
        std::function<void(User& anna, User& ben, const std::string& old)> name;
    };
    const std::vector<Case> cases = {
        {"another clip id of the child", [](User& anna, User&, const std::string& old) { anna.audioLocations["t_word"] = old; }},
        {"another child", [](User&, User& ben, const std::string& old) { ben.audioLocations["c_word"] = old; }},
        {"another entry naming the file without \"file://\"",
         [](User& anna, User&, const std::string& old) { anna.audioLocations["t_word"] = old.substr(7); }},
    };
    for (const auto& c : cases) {
        ClearState();
        ASSERT_TRUE(UserManager::AddUser("Anna", "a"));
        ASSERT_TRUE(UserManager::AddUser("Ben", "b"));
        auto anna = UserManager::FindUser("Anna");
        std::string old = WriteFile("Anna/cat1.wav");
        anna->audioLocations["c_word"] = old;
        c.name(*anna, *UserManager::FindUser("Ben"), old);
        anna->AddClip("c_word", WriteFile("Anna/cat2.wav"), false);
        host.RunFrames(1);
        EXPECT_TRUE(Exists(old)) << c.what;
    }
}

TEST_F(UserTest, AStoredClipAddressOutsideTheDataFolderIsNeverDeleted) {
    zibbo::testsupport::TempDir outside("zibbo-outside");
    std::string victim = outside.Path() + "/keep.wav";
    std::ofstream(victim) << "RIFF";
    User user("Anna", "t");
    user.audioLocations["c_word"] = "file://" + victim;  // e.g. a tampered store
    user.AddClip("c_word", WriteFile("Anna/c.wav"), false);
    host.RunFrames(1);
    EXPECT_TRUE(std::filesystem::exists(victim));
}

TEST_F(UserTest, FolderNamesCannotLeaveTheDataFolder) {
    // The name ".." holds no slash and would pass the first check, yet it leads one folder up, so
    // it gets a check of its own. Letters outside ASCII are kept as they are.
    for (const std::string name : {"../../etc", "a/b", "..", "Zoë"}) {
        std::string folder = User(name, "t").FolderName();
        EXPECT_EQ(folder.find('/'), std::string::npos) << name;
        EXPECT_NE(folder, "..") << name;
    }
    EXPECT_EQ(User("Zoë", "t").FolderName(), "Zoë");
}

TEST_F(UserTest, StoredRecordsAreReadOrRefused) {
    struct Case {
        const char* record;
        bool readable;
    };
    // Numbers may be stored as text or as JSON numbers, and the token may be missing. A record is
    // refused if the name or a set is missing, if a number cannot be read, or if it is no object.
    const std::vector<Case> cases = {
        {R"({"userName":"A","userToken":"t","currentSet":"4","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00"})",
         true},
        {R"({"userName":"A","currentSet":4,"completedSets":3,"lastTimeShown":"2024-02-29 13:05:09","totalScore":12})",
         true},
        {R"({"userToken":"t","currentSet":"4","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00"})", false},
        {R"({"userName":"A","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00"})", false},
        {R"({"userName":"A","currentSet":"four","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00"})", false},
        {R"({"userName":"A","currentSet":"4","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00","totalScore":"x"})",
         false},
        {R"(["userName"])", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto user = User::FromJson(nlohmann::json::parse(c.record), error);
        EXPECT_EQ(user.has_value(), c.readable) << c.record;
        // The error text has to be filled exactly when no profile is returned, so a caller may
        // rely on either.
        EXPECT_EQ(error.empty(), c.readable) << c.record;
    }
}

TEST_F(UserTest, AMissingOrDamagedShownTimeReadsAsNever) {
    struct Case {
        const char* member;  // the record's "lastTimeShown" member, if any
        User::DateTime expected;
    };
    using namespace std::chrono;
    // 2023 was no leap year, so its 29 February is refused as a date, while the same day in 2024
    // is read. Unlike a bad score, a bad time does not cost the child the whole record.
    const std::vector<Case> cases = {
        {"", User::NeverShown},
        {R"(,"lastTimeShown":"yesterday")", User::NeverShown},
        {R"(,"lastTimeShown":"2023-02-29 10:00:00")", User::NeverShown},
        {R"(,"lastTimeShown":{})", User::NeverShown},
        {R"(,"lastTimeShown":"2024-02-29 13:05:09")", local_days{year{2024} / 2 / 29} + 13h + 5min + 9s},
    };
    for (const auto& c : cases) {
        std::string error;
        auto user = User::FromJson(
            nlohmann::json::parse(std::string(R"({"userName":"A","currentSet":"4","completedSets":"3")") + c.member + "}"),
            error);
        ASSERT_TRUE(user) << c.member << ": " << error;
        EXPECT_EQ(user->lastTimeShown, c.expected) << c.member;
        EXPECT_EQ(user->totalScore, 0) << "the rest of the record is read";
    }
}

TEST_F(UserTest, AStoredProfileWithoutScoreOrTokenLoadsWithNone) {
    std::string error;
    auto user = User::FromJson(
        nlohmann::json::parse(
            R"({"userName":"A","currentSet":"4","completedSets":"3","lastTimeShown":"0001-01-01 00:00:00"})"),
        error);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->totalScore, 0);
    // Reading leaves the token empty; the "N/A" for a missing token is put in when a profile is
    // added to the table.
    EXPECT_EQ(user->userToken, "");
    EXPECT_EQ(user->currentSet, SetId::goulfb);
    // The sets are single bits: satipn is 1, ckehrmd 2 and goulfb 4. So "3" is 1 + 2 and stands
    // for the first two.
    EXPECT_EQ(user->completedSets, SetId::satipn | SetId::ckehrmd);
}

TEST_F(UserTest, TheStoredFormWritesEveryScalarAsTextAndCarriesNoToken) {
    User user("Anna", "secret-child-token");
    user.totalScore = 42;
    user.completedSets = SetId::satipn | SetId::goulfb;
    host::LogCapture log;
    auto record = user.ToJson();
    EXPECT_EQ(record.at("totalScore"), "42");
    EXPECT_EQ(record.at("completedSets"), "5");
    EXPECT_EQ(record.at("lastTimeShown"), "0001-01-01 00:00:00");
    std::vector<std::string> members;
    for (const auto& member : record.items()) members.push_back(member.key());
    EXPECT_EQ(members, (std::vector<std::string>{"userName", "currentSet", "completedSets", "lastTimeShown",
                                                 "totalScore", "audioLocations", "lastReadWords", "folderName"}));
    EXPECT_FALSE(log.Contains("secret-child-token"));
    EXPECT_FALSE(log.Contains("Anna")) << "a record is the child's: the log says nothing of it";
}

TEST_F(UserTest, TheShownTimeRoundTripsAsText) {
    User user("Anna", "t");
    user.SetLastTimeShown();
    EXPECT_GT(user.LastTimeShown(), User::NeverShown);
    auto back = User::ParseDateTime(User::DateTimeText(user.LastTimeShown()));
    ASSERT_TRUE(back);
    // The text has no fractions of a second, so this holds only if SetLastTimeShown already stores
    // whole seconds.
    EXPECT_EQ(*back, user.LastTimeShown());
}

}  // namespace
