/*
 * Checks that child profiles survive saving, restarting, moving, merging and deleting, and a kill
 * in the middle of a save. Tests either build profiles through UserManager's static calls or write
 * a stored text under its key, then load again and compare names or whole records. The order
 * matters: the process's own state is dropped through the fixture, or Prefs is reloaded, before a
 * check of what was really stored. Tokens are followed separately, in the secure store. The last
 * two tests belong together: one starts this same program again to run the other, which saves
 * until it is killed.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AccountsTest.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "common/ServiceDb.h"
#include "host/util/Crypto.h"
#include "host/util/DurableWriter.h"

// The environment handed to posix_spawn, through which the child process receives the variable set
// with setenv.
extern char** environ;

namespace {

using accounts_test::AccountsTest;

class UserManagerTest : public AccountsTest {
  protected:
    // Keeps the order of the table, so the comparisons check the order of the profiles as well as
    // their names.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& user : UserManager::Users()) names.push_back(user->userName);
        return names;
    }

    // A stored profile in the form that still holds its token. The name is put in unescaped, so it
    // must not contain quotes or backslashes. Extra members go before the closing brace and have
    // to begin with a comma, as in ,"totalScore":"3".
    static std::string StoredRecord(const std::string& name, const std::string& extra = "") {
        return R"({"userName":")" + name +
               R"(","userToken":"t","currentSet":"2","completedSets":"1","lastTimeShown":"0001-01-01 00:00:00")" +
               extra + "}";
    }

    // The stored texts kept aside for recovery.
    static std::vector<std::string> KeptAside(const std::string& text) {
        // The key is the prefix plus the upper-case hex MD5 of the text, so a text is found only
        // if it matches byte for byte. An empty list means nothing was kept under that key.
        auto digest = host::Md5(text);
        std::string key =
            std::string(UserManager::CorruptUsersKeyPrefix) + host::HexUpper(digest.data(), digest.size());
        if (!host::Prefs::HasKey(key)) return {};
        return {host::Prefs::GetString(key)};
    }
};

TEST_F(UserManagerTest, ProfilesSurviveARestartIntact) {
    host::HostObject::Create("Profiles").AddComponent<UserManager>();
    ASSERT_TRUE(UserManager::AddUser("Anna", "token-a"));
    // Quotes, an apostrophe and a non-ASCII letter test the escaping on the way to the store and
    // back; the empty token must come back as "N/A".
    ASSERT_TRUE(UserManager::AddUser("Zoë \"Bee\" O'Neil", ""));
    auto anna = UserManager::FindUser("Anna");
    anna->totalScore = 17;
    anna->completedSets = SetId::satipn | SetId::yxchshthhth;
    anna->currentSet = SetId::quouoiueerar;
    anna->AddClip("s_word", "file:///data/Anna/sat.wav", false);
    anna->AddClip("s", "file:///data/Anna/s.wav", true);
    anna->ReadWord("s", "Anna/s.png");
    anna->SetLastTimeShown();
    // Taken after the last change to Anna, so the one comparison after the restart covers her
    // whole record.
    auto before = anna->ToJson();
    UserManager::SetUser("Zoë \"Bee\" O'Neil");
    ASSERT_TRUE(UserManager::Save());

    Restart();
    // Load is not called here: adding the component is what reads the stored profiles.
    host::HostObject::Create("Profiles").AddComponent<UserManager>();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Zoë \"Bee\" O'Neil"}));
    EXPECT_EQ(UserManager::FindUser("Anna")->ToJson(), before);
    EXPECT_EQ(UserManager::FindUser("Zoë \"Bee\" O'Neil")->userToken, "N/A");
    ASSERT_TRUE(UserManager::CurrentUser());
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Zoë \"Bee\" O'Neil");
}

// Recordings named in a profile keep their place when the family copies or moves its data folder;
// a profile stored before addresses were relative is read once and stored relative from then on.
TEST_F(UserManagerTest, TheRecordingsOfAProfileFollowTheDataFolderWhenItMoves) {
    namespace fs = std::filesystem;
    const fs::path first = host::Paths::DataDir();
    fs::create_directories(first / "Anna");
    std::ofstream(first / "Anna" / "sat_s.wav") << "RIFF";
    std::ofstream(first / "Anna" / "sun_s.wav") << "RIFF";
    ASSERT_TRUE(UserManager::AddUser("Anna", "token-a"));
    UserManager::FindUser("Anna")->AddClip("s_word", host::Paths::AddressOf(first / "Anna" / "sat_s.wav"), false);
    ASSERT_TRUE(UserManager::Save());
    // As an earlier version stored it: an absolute address, in the folder's first place.
    auto stored = nlohmann::json::parse(host::Prefs::GetString(UserManager::UsersKey));
    // In memory the clip has an absolute address, but the store holds it relative to the data
    // folder. The next line adds an absolute one, so both forms are loaded together.
    EXPECT_EQ(stored[0]["audioLocations"]["s_word"], "Anna/sat_s.wav");
    stored[0]["audioLocations"]["s"] = host::Paths::AddressOf(first / "Anna" / "sun_s.wav");
    host::Prefs::SetString(UserManager::UsersKey, stored.dump());
    ASSERT_TRUE(host::Prefs::Save());

    // The host is dropped before the folder is renamed, and the restart follows once the new place
    // is set, so the move falls between two runs of the app.
    hostHolder.reset();
    const fs::path moved = fs::path(dir.Path()) / "new-computer" / "zibbo";
    // A rename does not create missing parent folders, so "new-computer" has to exist first.
    fs::create_directories(moved.parent_path());
    fs::rename(first, moved);
    host::Paths::SetDataDir(moved);
    Restart();
    UserManager::Load();
    const auto& clips = UserManager::FindUser("Anna")->audioLocations;
    // Both clips must point into the new folder, including "s", whose stored address named the old
    // one.
    for (const auto& [id, file] : {std::pair{"s_word", "sat_s.wav"}, {"s", "sun_s.wav"}}) {
        EXPECT_EQ(clips.at(id), host::Paths::AddressOf(moved / "Anna" / file)) << id;
        EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(clips.at(id)))) << id;
    }
    ASSERT_TRUE(UserManager::Save());
    stored = nlohmann::json::parse(host::Prefs::GetString(UserManager::UsersKey));
    EXPECT_EQ(stored[0]["audioLocations"]["s"], "Anna/sun_s.wav");
}

TEST_F(UserManagerTest, ASaveIsLoggedWithoutWhatTheProfilesHold) {
    ASSERT_TRUE(UserManager::AddUser("Anna", "token-a"));
    ASSERT_TRUE(UserManager::AddUser("Ben", "token-b"));
    // Capturing starts after the profiles were added, so the log checked below is that of the
    // save.
    host::LogCapture log;
    ASSERT_TRUE(UserManager::Save());
    host.RunFrames(1);
    EXPECT_TRUE(log.Contains("User manager: 2 profiles saved"));
    // "token-" is the common start of both tokens, and "currentSet" is a member name that would
    // show up if a record were printed whole.
    for (const char* held : {"Anna", "Ben", "token-", "currentSet"}) EXPECT_FALSE(log.Contains(held)) << held;
}

TEST_F(UserManagerTest, FetchedChildrenAreMergedIntoTheProfiles) {
    struct Case {
        const char* what;
        std::string response;
        std::vector<std::string> names;
        const char* annaToken;
        int events;  // one per addition and one at the end
        const char* logged;
    };
    // The event counts follow from the names accepted: Anna and Ben give 2 + 1 = 3, while three
    // entries of which only Cy has a name give 1 + 1 = 2. An empty response stands for a failed
    // fetch and still raises the closing event. The answer with "secret-session" is there because
    // its error is logged, and the log must not quote it.
    const std::vector<Case> cases = {
        {"a known child keeps its progress and takes the new token",
         R"({"users":[{"user_name":"Anna","user_token":"new"},{"user_name":"Ben","user_token":"b"}]})",
         {"Anna", "Ben"},
         "new",
         3,
         nullptr},
        {"an empty token becomes N/A",
         R"({"users":[{"user_name":"Anna","user_token":""}]})",
         {"Anna"},
         "N/A",
         2,
         nullptr},
        {"a missing token becomes N/A", R"({"users":[{"user_name":"Anna"}]})", {"Anna"}, "N/A", 2, nullptr},
        {"a failed fetch changes nothing", "", {"Anna"}, "old", 1, "User fetch failed"},
        {"no users member is an empty list", R"({"success":true})", {"Anna"}, "old", 1, nullptr},
        {"users that are not a list",
         R"({"users":"none","token":"secret-session"})",
         {"Anna"},
         "old",
         1,
         "Authorisation failed - "},
        {"an answer that is not JSON", "<html>oops</html>", {"Anna"}, "old", 1, "Authorisation failed - "},
        {"an entry without a name is skipped, the others are added",
         R"({"users":[{"user_token":"x"},{"user_name":"","user_token":"e"},{"user_name":"Cy","user_token":"c"}]})",
         {"Anna", "Cy"},
         "old",
         2,
         "Could not add user : "},
    };
    for (const auto& c : cases) {
        ClearState();
        ASSERT_TRUE(UserManager::AddUser("Anna", "old"));
        // A score the fetch knows nothing of; if the merge replaced the record and not just its
        // token, the 9 would be lost.
        UserManager::FindUser("Anna")->totalScore = 9;
        int events = 0;
        // Registered after Anna was added, so her own addition is not counted.
        auto counting = UserManager::OnUsersUpdated.Listen([&] { ++events; });
        host::LogCapture log;

        UserManager::OnUsersFetched(c.response);

        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(UserManager::FindUser("Anna")->userToken, c.annaToken) << c.what;
        EXPECT_EQ(UserManager::FindUser("Anna")->totalScore, 9) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << log.All();
        }
        EXPECT_FALSE(log.Contains("secret-session")) << c.what;
    }
}

TEST_F(UserManagerTest, TheStoredCurrentNameWinsElseTheFirstProfile) {
    // Anna stands first, so a result of "Ben" can come only from a stored name, not from the
    // fallback.
    const std::string users = "[" + StoredRecord("Anna") + "," + StoredRecord("Ben") + "]";
    struct Case {
        const char* what;
        std::optional<std::string> currentKey;
        std::optional<std::string> olderKey;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"stored name", "Ben", std::nullopt, "Ben"},
        {"no stored name", std::nullopt, std::nullopt, "Anna"},
        {"a name no profile has", "Cy", std::nullopt, "Anna"},
        {"the older key is migrated", std::nullopt, "Ben", "Ben"},
    };
    for (const auto& c : cases) {
        ClearState();
        host::Prefs::DeleteAll();
        host::Prefs::SetString(UserManager::UsersKey, users);
        if (c.currentKey) host::Prefs::SetString(UserManager::CurrentUserKey, *c.currentKey);
        if (c.olderKey) host::Prefs::SetString(UserManager::OlderCurrentUserKey, *c.olderKey);
        UserManager::Load();
        ASSERT_TRUE(UserManager::CurrentUser()) << c.what;
        EXPECT_EQ(UserManager::CurrentUser()->userName, c.expected) << c.what;
        // Checked in every case, though only the last one sets the older key.
        EXPECT_FALSE(host::Prefs::HasKey(UserManager::OlderCurrentUserKey)) << c.what;
    }
    // Rereads the store to show that the migrated name was written and not just held in memory.
    // This relies on the migration being the last case of the table.
    host::Prefs::Reload();
    EXPECT_EQ(host::Prefs::GetString(UserManager::CurrentUserKey), "Ben") << "the migration is stored";
}

TEST_F(UserManagerTest, DeletingTheCurrentProfileKeepsItCurrentUntilTheNextStart) {
    UserManager::AddUser("Anna", "a");
    UserManager::AddUser("Ben", "b");
    UserManager::SetUser("Ben");
    UserManager::Save();
    UserManager::DeleteUser("Ben");
    // The profile has left the table, but the deleted child stays current in memory and by its
    // stored name. After the restart that name matches no profile, so the first one, Anna, is
    // taken.
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Ben");
    EXPECT_EQ(host::Prefs::GetString(UserManager::CurrentUserKey), "Ben");

    Restart();
    UserManager::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Anna");
}

TEST_F(UserManagerTest, AReloadHandsOutTheTableRecordOfTheCurrentProfile) {
    // A scene that brings a second manager reloads the table while a lesson holds the current child.
    UserManager::AddUser("Anna", "a");
    UserManager::AddUser("Ben", "b");
    UserManager::Save();
    UserManager::DeleteUser("Anna");  // "CurrentUser" now names a profile the table lacks
    UserManager::SetUser("Ben");
    // Makes Load meet a stored name without a profile while Ben is the current child.
    host::Prefs::SetString(UserManager::CurrentUserKey, "Anna");
    UserManager::Load();
    // The score is set through CurrentUser but saved from the table. Were the two different
    // objects after the reload, the 5 would be missing from the store.
    UserManager::CurrentUser()->totalScore = 5;
    UserManager::Save();
    host::Prefs::Reload();
    UserManager::Load();
    EXPECT_EQ(UserManager::FindUser("Ben")->totalScore, 5);
}

TEST_F(UserManagerTest, SetUserWithAnUnknownNameChangesNothing) {
    UserManager::AddUser("Anna", "a");
    host::LogCapture log;
    // Differs from the profile in case alone, so this also shows that names are matched exactly.
    UserManager::SetUser("anna");
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Anna");
    EXPECT_TRUE(log.Contains("No such user - anna"));
}

TEST_F(UserManagerTest, UnreadableStoredProfilesAreKeptAsideAndTheRestStays) {
    const std::string bad = R"({"userName":"Ben"})";
    // The extra score makes this text differ from the first Anna's, so the check can tell which of
    // the two records was kept aside: the later one.
    const std::string twin = StoredRecord("Anna", R"(,"totalScore":"3")");
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> loaded;
        std::string keptAside;
        const char* logged;
    };
    // Damage to the text as a whole loads nothing and keeps all of it aside; a single bad record
    // costs that record alone. Such a record is kept as the JSON library prints it, with its
    // members in sorted order, so the expected text goes through the same parse and dump.
    const std::vector<Case> cases = {
        {"not JSON", "[{\"userName\":\"Anna\"", {}, "[{\"userName\":\"Anna\"", "the stored profiles cannot be read"},
        {"not an array", StoredRecord("Anna"), {}, StoredRecord("Anna"), "the stored profiles cannot be read"},
        {"an unreadable record among good ones",
         "[" + StoredRecord("Anna") + "," + bad + "," + StoredRecord("Cy") + "]",
         {"Anna", "Cy"},
         nlohmann::json::parse(bad).dump(),
         "a stored profile cannot be read"},
        {"two records with one name",
         "[" + StoredRecord("Anna") + "," + twin + "," + StoredRecord("Cy") + "]",
         {"Anna", "Cy"},
         nlohmann::json::parse(twin).dump(),
         "two profiles have the same name"},
        // Keeping the record aside prints it, which would recurse once a level, far past the stack.
        {"nested 100,000 deep",
         "[" + StoredRecord("Anna") + "," + std::string(100000, '[') + std::string(100000, ']') + "]",
         {},
         "[" + StoredRecord("Anna") + "," + std::string(100000, '[') + std::string(100000, ']') + "]",
         "the stored profiles cannot be read"},
    };
    for (const auto& c : cases) {
        ClearState();
        host::Prefs::DeleteAll();
        host::Prefs::SetString(UserManager::UsersKey, c.text);
        host::LogCapture log;
        UserManager::Load();
        EXPECT_EQ(Names(), c.loaded) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << log.All();

        // The next save keeps every readable profile; the unreadable text stays recoverable.
        UserManager::AddUser("New", "n");
        // Rereads the store, so the text kept aside must have been written and not merely be held
        // in memory.
        host::Prefs::Reload();
        EXPECT_EQ(KeptAside(c.keptAside), std::vector<std::string>{c.keptAside}) << c.what;
        // Drops the loaded profiles, so the names compared next come from what the save wrote: the
        // readable ones in their old order, then the new one.
        ForgetProcessState();
        UserManager::Load();
        auto expected = c.loaded;
        expected.push_back("New");
        EXPECT_EQ(Names(), expected) << c.what;
    }
}

TEST_F(UserManagerTest, ADuplicateManagerKeepsUnsavedChanges) {
    host::HostObject::Create("Profiles").AddComponent<UserManager>();
    ASSERT_TRUE(UserManager::AddUser("Anna", "a"));
    UserManager::CurrentUser()->totalScore = 12;  // a lesson's points, saved at the outro
    // Stands for a scene loaded again with its own manager. If that one read the store, the
    // unsaved 12 would be replaced by the stored score; after a frame a single manager must be
    // left.
    host::HostObject::Create("ReloadedScene").AddComponent<UserManager>();
    host.RunFrames(1);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<UserManager>(true).size(), 1u);
    EXPECT_EQ(UserManager::CurrentUser()->totalScore, 12);
}

TEST_F(UserManagerTest, ChildTokensLiveInTheSecureStoreAndOlderStoresAreRewrittenWithout) {
    // Two records as older stores held them, with the tokens in plain text beside the progress.
    host::Prefs::SetString(UserManager::UsersKey,
                           "[" + StoredRecord("Anna") + "," +
                               R"({"userName":"Ben","userToken":"older-plain-token","currentSet":"1","completedSets":"0","lastTimeShown":"0001-01-01 00:00:00"})" +
                               "]");
    UserManager::Load();
    EXPECT_EQ(UserManager::FindUser("Ben")->userToken, "older-plain-token");
    // The test has not called Save, so what is found after rereading was written by Load itself.
    host::Prefs::Reload();
    // The capital T finds the member name "userToken"; the lower-case search further down finds
    // the token values instead, such as "renewed-token".
    EXPECT_EQ(host::Prefs::GetString(UserManager::UsersKey).find("Token"), std::string::npos)
        << "rewritten at once without the tokens";
    EXPECT_EQ(host::SecureStore::Get(std::string(UserManager::TokenKeyPrefix) + "Ben"), "older-plain-token");

    ASSERT_TRUE(UserManager::AddUser("Cy", "new-child-token"));
    // Adding a name that exists renews its token and makes no second profile.
    ASSERT_TRUE(UserManager::AddUser("Anna", "renewed-token"));
    Restart();
    UserManager::Load();
    EXPECT_EQ(UserManager::FindUser("Anna")->userToken, "renewed-token");
    EXPECT_EQ(UserManager::FindUser("Ben")->userToken, "older-plain-token");
    EXPECT_EQ(UserManager::FindUser("Cy")->userToken, "new-child-token");
    EXPECT_EQ(host::Prefs::GetString(UserManager::UsersKey).find("token"), std::string::npos);

    UserManager::DeleteUser("Cy");
    // The token is removed after the store has been written, so a frame is run before looking.
    host.RunFrames(1);
    EXPECT_FALSE(host::SecureStore::Get(std::string(UserManager::TokenKeyPrefix) + "Cy"));
}

// The child's token goes only with a written store: were it gone and the save lost, the child would
// come back at the next start without it, and its recordings could never be sent.
TEST_F(UserManagerTest, DeletingAChildWhoseSaveFailsKeepsItsToken) {
    ASSERT_TRUE(UserManager::AddUser("Anna", "anna-token"));
    ASSERT_TRUE(UserManager::AddUser("Ben", "ben-token"));
    // Lets the work of the two additions finish before the store is locked, so the failure below
    // belongs to the delete.
    host.RunFrames(1);
    const std::string tokenKey = std::string(UserManager::TokenKeyPrefix) + "Ben";
    {
        // Another writer holds the store, so the commit fails after its wait.
        zibbo::services::ServiceDb holder((host::Paths::DataDir() / "prefs.sqlite").string());
        holder.Exec("BEGIN EXCLUSIVE");
        host::LogCapture log;
        UserManager::DeleteUser("Ben");
        host.RunFrames(1);
        // Without this proof that the write really failed, finding the token still there would say
        // nothing about the failure.
        ASSERT_TRUE(log.Contains("User manager: the profiles could not be written to the store"));
        EXPECT_EQ(host::SecureStore::Get(tokenKey), "ben-token");
        // The lock has to go before the restart, which needs the store again. The store still
        // lists Ben, so he comes back and must have his token.
        holder.Exec("ROLLBACK");
    }
    Restart();
    UserManager::Load();
    ASSERT_TRUE(UserManager::FindUser("Ben"));
    EXPECT_EQ(UserManager::FindUser("Ben")->userToken, "ben-token");
}

TEST_F(UserManagerTest, ChildrenWhoseNamesDifferOnlyInCaseOrEscapingGetFoldersOfTheirOwn) {
    // The order matters. "An/na" comes first and gets "An_na", as a slash cannot stand in a folder
    // name; the real "An_na" then collides exactly and "an_na" by case alone.
    const std::vector<std::string> names = {"An/na", "An_na", "an_na", "Anna", "anna", "ANNA", "Zoë", "ZOË"};
    for (const auto& name : names) ASSERT_TRUE(UserManager::AddUser(name, "t"));
    auto folders = [] {
        std::vector<std::string> list;
        for (const auto& user : UserManager::Users()) list.push_back(user->FolderName());
        return list;
    };
    auto before = folders();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].find('/'), std::string::npos) << before[i];
        // Compares each folder with the earlier ones, which covers all 28 pairs of the eight
        // names.
        for (size_t j = 0; j < i; ++j) {
            std::string a = before[i], b = before[j];
            // This lowers ASCII letters only, so "Zoë" and "ZOË" would count as different here
            // even without a suffix; the check for "ZOË-" below covers that pair.
            std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
            std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(a, b) << names[i] << " and " << names[j] << " share a folder";
        }
    }
    EXPECT_EQ(before[0], "An_na") << "the first child keeps the plain name";
    EXPECT_EQ(before[3], "Anna");
    EXPECT_EQ(before[6], "Zoë");
    EXPECT_TRUE(before[7].starts_with("ZOË-")) << before[7];

    Restart();
    UserManager::Load();
    EXPECT_EQ(folders(), before) << "each child keeps its folder";
}

TEST_F(UserManagerTest, ProfilesStoredBeforeFoldersWereRecordedKeepTheirFolders) {
    // These records name no folder, so the order in the store decides: "An/na" keeps "An_na", and
    // the later child of that very name has to get another.
    host::Prefs::SetString(UserManager::UsersKey,
                           "[" + StoredRecord("An/na") + "," + StoredRecord("Zoë") + "," + StoredRecord("An_na") + "]");
    UserManager::Load();
    EXPECT_EQ(UserManager::FindUser("An/na")->FolderName(), "An_na");
    EXPECT_EQ(UserManager::FindUser("Zoë")->FolderName(), "Zoë");
    EXPECT_NE(UserManager::FindUser("An_na")->FolderName(), "An_na");
}

// The app in a child process, saving profiles over and over until it is killed. Every save writes
// a table in which all profiles carry the same score, so a torn write would show.
TEST(UserManagerKillChild, SaveUntilKilled) {
    const char* dir = std::getenv("ZIBBO_PROFILE_KILL_DIR");
    // In an ordinary run the variable is not set, and the endless loop below must not be entered.
    if (!dir) GTEST_SKIP() << "runs only as the child of UserManagerTest.AKillDuringSave...";
    // The folder is set before the reload, so the preferences are read from the parent's data
    // folder.
    host::Paths::SetDataDir(dir);
    host::Prefs::Reload();
    UserManager::Load();
    // The parent starts several children on one folder. From the second on, the 40 names are
    // already stored and this renews their tokens, so the count stays at 40.
    for (int i = 0; i < 40; ++i) UserManager::AddUser("Child " + std::to_string(i), std::string(64, 'a' + i % 26));
    host::DurableWriter::Flush();  // the 40 profiles are on disk before the kills may come
    // Tells the parent that the profiles are in place; written after the flush, because the kill
    // may follow at once.
    std::ofstream(std::string(dir) + "/ready") << "1";
    for (int round = 1;; ++round) {
        for (const auto& user : UserManager::Users()) {
            user->totalScore = round;
            // Adds 40 times 200, or 8,000, characters for each round number not used before, so
            // the table grows, its writing takes longer and a kill is more likely to fall into it.
            user->lastReadWords[std::to_string(round)] = std::string(200, 'x');
        }
        UserManager::Save();
    }
}

TEST_F(UserManagerTest, AKillDuringSaveLeavesTheLastSavedProfilesReadable) {
    // The path of the running test program, read from the Linux proc file system, so the child is
    // the same build.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=UserManagerKillChild.*";
    std::string dataDir = host::Paths::DataDir().string();
    setenv("ZIBBO_PROFILE_KILL_DIR", dataDir.c_str(), 1);
    int scores = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        char* argv[] = {exe.data(), filter.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, environ), 0);
        auto ready = host::Paths::DataDir() / "ready";
        // Waits at most 400 times 25 ms, or ten seconds, for the child's signal.
        for (int i = 0; i < 400 && !std::filesystem::exists(ready); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // Removing a missing file returns false, so this both detects a child that never got ready
        // and clears the signal for the next attempt.
        ASSERT_TRUE(std::filesystem::remove(ready)) << "the child never finished adding its profiles";
        // Waits 20, 57, 94 and so on up to 205 ms, so the kills fall at different points of the
        // saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * attempt));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waits until the child is really gone, so nothing writes to the store while it is read
        // below.
        waitpid(child, &status, 0);
        // A child that skipped its test or failed would have exited by itself, and then no save
        // would have been interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

        ClearState();
        // What this process holds is older than the child's writes, so the store has to be read
        // afresh.
        host::Prefs::Reload();
        host::LogCapture log;
        UserManager::Load();
        EXPECT_FALSE(log.Contains("cannot all be read")) << log.All();
        ASSERT_EQ(UserManager::Users().size(), 40u);
        int score = UserManager::Users().front()->totalScore;
        // One round gives all profiles the same score, so two different scores would mean that
        // parts of two saves were mixed.
        for (const auto& user : UserManager::Users()) EXPECT_EQ(user->totalScore, score);
        // Counts the attempts that found a finished round. A kill before the first one leaves 0,
        // which is allowed as long as it is not so each time.
        scores += score > 0;
    }
    // The other test may run again in this process, for instance when the tests are repeated, and
    // with the variable still set it would loop without end.
    unsetenv("ZIBBO_PROFILE_KILL_DIR");
    EXPECT_GT(scores, 0) << "no save completed before any kill";
}

}  // namespace
