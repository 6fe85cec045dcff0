#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/User.h"
#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"

// The profiles of the device and the current one, stored in the preference store as one JSON text
// (the children's tokens in the SecureStore), merged with the children of the family's group at the
// assessment service. The state is process-wide: every operation may be called without an object.
// One manager object survives scene loads and loads the table when enabled; a later duplicate
// removes itself without loading, so unsaved changes survive it.
class UserManager : public host::SingleInstance<UserManager> {
  public:
    using UserPtr = std::shared_ptr<User>;

    static constexpr const char* UsersKey = "users";
    static constexpr const char* CurrentUserKey = "CurrentUser";
    static constexpr const char* OlderCurrentUserKey = "currentUser";
    // Unreadable "users" texts and records are kept under this prefix and a digest of the text, for recovery.
    static constexpr const char* CorruptUsersKeyPrefix = "users.corrupt-";
    // A child's token lives in the SecureStore under this prefix and the child's name.
    static constexpr const char* TokenKeyPrefix = "userToken:";
    static constexpr const char* UsernameKey = "username";
    static constexpr const char* PasswordKey = "password";

    static inline host::HostEvent<> OnUsersUpdated;

    static UserManager& Instance();

    static UserPtr CurrentUser() { return state.currentUser; }
    // Changes the profile in use in memory; the name reaches the store with the next Save().
    static void SetCurrentUser(UserPtr user) { state.currentUser = std::move(user); }
    static const std::string& SessionToken() { return state.sessionToken; }
    // In table order: the stored order, then later additions.
    static const std::vector<UserPtr>& Users() { return state.users; }
    static UserPtr FindUser(const std::string& userName);

    static void Load();
    // Writes every profile and the current name in one transaction, on the DurableWriter (after the
    // recordings it was given before); `answer`, when given, hears in a later frame whether it was
    // written. False (logged) at once when the store cannot keep it.
    static bool Save(std::function<void(bool saved)> answer = {});
    // False (logged) for an empty name, which cannot name a profile or its folder.
    static bool AddUser(const std::string& userName, const std::string& userToken);
    // The child's practice history goes with its profile.
    static void DeleteUser(const std::string& userName);
    static void SetUser(const std::string& userName);
    static void UpdateUsers();
    static void LogIn(std::string user, std::string pass);
    // Merges the group's children from the user list answer ("" when the fetch failed).
    static void OnUsersFetched(const std::string& response);

    // Forgets the process-wide state (a new process, for tests).
    static void ResetState();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    struct State {
        std::vector<UserPtr> users;
        UserPtr currentUser;
        std::string sessionToken;
        // Each child's token as the SecureStore holds it, so a save writes only changed ones.
        std::map<std::string, std::string> storedTokens;
    };

    // False when the records still carry tokens in the clear (older stores), which Load rewrites at once.
    static bool ReadRecords(const std::string& text);
    static void AddRecord(const nlohmann::json& record);
    static void ReadToken(User& user);
    static void SaveTokens();
    // Logs `what` and keeps `text` under a key of its own (once), for recovery.
    static void KeepAside(const std::string& text, const std::string& what);
    // A folder no other profile uses, compared without regard to case (phones' file systems ignore
    // it): the name's safe form, followed by a digest of the name when another profile has that form.
    static std::string FreeFolder(const User& user);
    static bool FolderTaken(const std::string& folder, const User& user);
    static void MigrateCurrentUserKey();
    // True when the answer is a successful sign-in, whose children are then fetched.
    static bool OnLogInComplete(const std::string& response);
    static void RememberCredentials(const std::string& user, const std::string& pass);
    static void ForgetCredentials();
    static void AddFetchedUser(const nlohmann::json& element);

    static inline State state;
};
