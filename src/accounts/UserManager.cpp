#include "accounts/UserManager.h"

#include <algorithm>

#include "accounts/LogRedaction.h"
#include "accounts/history/HistoryJournal.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Crypto.h"
#include "host/util/Json.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Regex.h"
#include "host/util/SecureStore.h"

using KrelbyLabs::KYCommunicationsManager;

namespace {

constexpr const char* invalidAuthentication = "The supplied authentication is invalid";
// The assessment client's answer to a refused sign-in (a sign-in without an answer reads otherwise).
constexpr const char* incorrectCredentials = "Incorrect username or password";

// Subscribes a handler that removes itself before it runs, so each request gets one answer.
template <typename... Args, typename Handler>
void SubscribeOnce(host::Event<Args...>& event, Handler handler) {
    auto handle = std::make_shared<host::EventHandle>(0);
    *handle = event.Subscribe([&event, handle, handler](Args... args) {
        event.Unsubscribe(*handle);
        handler(args...);
    });
}

// One answer from either of two events: the first to fire removes both handlers before it runs.
template <typename... A, typename... B, typename HandlerA, typename HandlerB>
void SubscribeFirstOf(host::Event<A...>& first, HandlerA onFirst, host::Event<B...>& second, HandlerB onSecond) {
    auto handles = std::make_shared<std::pair<host::EventHandle, host::EventHandle>>();
    auto stop = [&first, &second, handles] {
        first.Unsubscribe(handles->first);
        second.Unsubscribe(handles->second);
    };
    handles->first = first.Subscribe([stop, onFirst](A... args) {
        stop();
        onFirst(args...);
    });
    handles->second = second.Subscribe([stop, onSecond](B... args) {
        stop();
        onSecond(args...);
    });
}

bool RefusesCredentials(const std::string& response) {
    return response.empty() || response == invalidAuthentication ||
           response.find(incorrectCredentials) != std::string::npos;
}

// A member as text: strings as they are, anything else in its JSON form ("true" for true).
std::string MemberText(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A string or number member as text; empty for anything else, and for a value that is not an object.
std::string ScalarMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return {};
    auto it = object.find(name);
    if (it == object.end() || !(it->is_string() || it->is_number())) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

UserManager& UserManager::Instance() {
    if (instance) return *instance;
    auto found = host::HostObject::FindObjectsOfType<UserManager>(true);
    if (!found.empty()) return *found.front();
    return host::HostObject::Create("_UserManager").AddComponent<UserManager>();
}

void UserManager::OnCreate() {
    if (!RegisterInstance()) return;
    // Uploads restored from an earlier run carry no token; the profile of their folder's child has it.
    KYCommunicationsManager::SetTokenResolver([](const std::string& userName) {
        UserPtr user = FindUser(userName);
        return user && user->userToken != "N/A" ? user->userToken : std::string();
    });
}

// A duplicate does not load: the table may hold changes not saved yet.
void UserManager::OnEnable() {
    if (instance == this) Load();
}

void UserManager::OnDestroy() {
    UnregisterInstance();
}

void UserManager::ResetState() {
    state = State{};
}

UserManager::UserPtr UserManager::FindUser(const std::string& userName) {
    auto it = std::find_if(state.users.begin(), state.users.end(),
                           [&](const UserPtr& user) { return user->userName == userName; });
    return it == state.users.end() ? nullptr : *it;
}

void UserManager::Load() {
    state.users.clear();
    std::string text = host::Prefs::GetString(UsersKey);
    if (text.empty()) return;
    if (!ReadRecords(text)) Save();
    // Uploads restored from an earlier run wait for these profiles' tokens.
    KYCommunicationsManager::TokensChanged();
}

bool UserManager::ReadRecords(const std::string& text) {
    auto records = host::Json::Parse(text);
    if (!records.is_array()) {
        KeepAside(text, "the stored profiles cannot be read (the text is not a JSON array)");
        return true;
    }
    bool clearTokens = false;
    for (const auto& record : records) {
        AddRecord(record);
        clearTokens |= record.is_object() && record.contains("userToken");
    }
    return !clearTokens;
}

// One bad record costs only itself: the others are kept, so the next save does not drop them.
void UserManager::AddRecord(const nlohmann::json& record) {
    std::string error;
    auto read = User::FromJson(record, error);
    if (read && FindUser(read->userName)) error = "two profiles have the same name";
    if (!error.empty()) {
        KeepAside(Dump(record), "a stored profile cannot be read (" + error + "); it is left out");
        return;
    }
    auto user = std::make_shared<User>(std::move(*read));
    ReadToken(*user);
    if (user->folderName.empty() || FolderTaken(user->folderName, *user)) user->folderName = FreeFolder(*user);
    state.users.push_back(user);
    MigrateCurrentUserKey();
    bool stored = host::Prefs::HasKey(CurrentUserKey) && host::Prefs::GetString(CurrentUserKey) == user->userName;
    // A current profile from before this load that the table holds again is replaced by the
    // table's record, so changes to it are not lost at the next save.
    bool sameAsCurrent = state.currentUser && state.currentUser->userName == user->userName;
    if (stored || !state.currentUser || sameAsCurrent) state.currentUser = user;
}

// Without a token in the SecureStore the record's own (from an older store) is kept, and the next
// save moves it there.
void UserManager::ReadToken(User& user) {
    auto secret = host::SecureStore::Get(TokenKeyPrefix + user.userName);
    if (!secret) return;
    user.userToken = *secret;
    state.storedTokens[user.userName] = *secret;
}

void UserManager::SaveTokens() {
    for (const auto& user : state.users) {
        auto stored = state.storedTokens.find(user->userName);
        if (stored != state.storedTokens.end() && stored->second == user->userToken) continue;
        if (host::SecureStore::Set(TokenKeyPrefix + user->userName, user->userToken)) {
            state.storedTokens[user->userName] = user->userToken;
        }
    }
}

void UserManager::KeepAside(const std::string& text, const std::string& what) {
    auto digest = host::Md5(text);
    std::string key = CorruptUsersKeyPrefix + host::HexUpper(digest.data(), digest.size());
    host::Log::Error("User manager: " + what + "; the text is kept under \"" + key + "\"");
    if (host::Prefs::HasKey(key)) return;
    host::Prefs::SetString(key, text);
    host::Prefs::Save();
}

std::string UserManager::FreeFolder(const User& user) {
    std::string folder = host::Paths::SafeComponent(user.userName);
    if (!FolderTaken(folder, user)) return folder;
    auto digest = host::Md5(user.userName);
    std::string distinct = folder + "-" + host::HexUpper(digest.data(), digest.size()).substr(0, 8);
    for (int n = 2; FolderTaken(distinct, user); ++n) distinct = folder + "-" + std::to_string(n);
    return distinct;
}

bool UserManager::FolderTaken(const std::string& folder, const User& user) {
    return std::any_of(state.users.begin(), state.users.end(), [&](const UserPtr& other) {
        return other.get() != &user && host::Regex::EqualsIgnoringCase(other->FolderName(), folder);
    });
}

void UserManager::MigrateCurrentUserKey() {
    if (!host::Prefs::HasKey(OlderCurrentUserKey)) return;
    host::Prefs::SetString(CurrentUserKey, host::Prefs::GetString(OlderCurrentUserKey));
    host::Prefs::DeleteKey(OlderCurrentUserKey);
    host::Prefs::Save();
}

bool UserManager::Save(std::function<void(bool saved)> answer) {
    SaveTokens();
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& user : state.users) records.push_back(user->ToJson());
    host::Prefs::SetString(UsersKey, Dump(records));
    if (state.currentUser) host::Prefs::SetString(CurrentUserKey, state.currentUser->userName);
    const size_t count = state.users.size();
    const bool queued = host::Prefs::Save([answer = std::move(answer), count](bool saved) {
        if (saved) {
            // That a save happened, not what it holds: the records are the children's own.
            host::Log::Info("User manager: " + std::to_string(count) + " profiles saved");
        } else {
            host::Log::Error("User manager: the profiles could not be written to the store");
        }
        if (answer) answer(saved);
    });
    if (!queued) host::Log::Error("User manager: the profiles could not be written to the store");
    return queued;
}

bool UserManager::AddUser(const std::string& userName, const std::string& userToken) {
    if (userName.empty()) {
        host::Log::Warning("User manager: a profile needs a name");
        return false;
    }
    std::string token = userToken.empty() ? "N/A" : userToken;
    UserPtr user = FindUser(userName);
    if (user) {
        user->userToken = token;
    } else {
        user = std::make_shared<User>(userName, token);
        user->folderName = FreeFolder(*user);
        state.users.push_back(user);
    }
    if (!state.currentUser) state.currentUser = user;
    OnUsersUpdated.Invoke();
    Save();
    KYCommunicationsManager::TokensChanged();
    return true;
}

void UserManager::DeleteUser(const std::string& userName) {
    if (UserPtr user = FindUser(userName)) HistoryJournal::Delete(*user);
    std::erase_if(state.users, [&](const UserPtr& user) { return user->userName == userName; });
    OnUsersUpdated.Invoke();
    // The token goes only once the profiles without the child are written: were it gone and the
    // save lost, the child would come back at the next start without it.
    Save([userName](bool saved) {
        if (!saved) return;
        host::SecureStore::Delete(TokenKeyPrefix + userName);
        state.storedTokens.erase(userName);
    });
}

void UserManager::SetUser(const std::string& userName) {
    if (UserPtr user = FindUser(userName)) {
        state.currentUser = user;
        return;
    }
    host::Log::Info("No such user - " + userName);
}

void UserManager::UpdateUsers() {
    SubscribeOnce(KYCommunicationsManager::OnUsersFetched, OnUsersFetched);
    KYCommunicationsManager::FetchUserList();
}

void UserManager::OnUsersFetched(const std::string& response) {
    if (response.empty()) {
        host::Log::Error("User fetch failed");
    } else {
        auto parsed = host::Json::Parse(response);
        nlohmann::json users = nlohmann::json::array();
        if (parsed.is_object() && parsed.contains("users")) users = parsed["users"];
        if (!parsed.is_object() || !users.is_array()) {
            host::Log::Error("Authorisation failed - " + LogRedaction::Redact(response, {"token", "user_token"}));
        } else {
            for (const auto& element : users) AddFetchedUser(element);
        }
    }
    OnUsersUpdated.Invoke();
}

void UserManager::AddFetchedUser(const nlohmann::json& element) {
    std::string name = ScalarMember(element, "user_name");
    if (!name.empty() && AddUser(name, ScalarMember(element, "user_token"))) return;
    host::Log::Warning("Could not add user " + name + ": the entry has no \"user_name\" text");
}

// Credentials are remembered only once the service has taken them; remembered ones it refuses are
// forgotten. A consent still missing also ends the sign-in, so no handler is left for the next one.
void UserManager::LogIn(std::string user, std::string pass) {
    bool remembered = user.empty() || pass.empty();
    if (remembered) {
        user = host::Prefs::GetString(UsernameKey);
        pass = host::SecureStore::Get(PasswordKey).value_or("");
    }
    SubscribeFirstOf(
        KYCommunicationsManager::OnLoginComplete,
        [user, pass, remembered](const std::string& response) {
            if (OnLogInComplete(response)) {
                if (!remembered) RememberCredentials(user, pass);
            } else if (remembered && RefusesCredentials(response)) {
                ForgetCredentials();
            }
        },
        KYCommunicationsManager::OnLoginNotConsented,
        [] { host::Log::Error("Authorisation failed - consent not provided"); });
    KYCommunicationsManager::Authenticate(user, pass, KrelbyLabs::UserType::Group);
}

bool UserManager::OnLogInComplete(const std::string& response) {
    host::Log::Info("Login response: \n" + LogRedaction::Redact(response, {"token"}));
    auto parsed = host::Json::Parse(response);
    if (!parsed.is_object() || MemberText(parsed, "success").find("true") == std::string::npos) {
        host::Log::Error("Authorisation failed");
        return false;
    }
    state.sessionToken = MemberText(parsed, "token");
    UpdateUsers();
    return true;
}

void UserManager::RememberCredentials(const std::string& user, const std::string& pass) {
    host::Prefs::SetString(UsernameKey, user);
    host::Prefs::Save();
    host::SecureStore::Set(PasswordKey, pass);
}

void UserManager::ForgetCredentials() {
    host::Prefs::DeleteKey(UsernameKey);
    host::Prefs::Save();
    host::SecureStore::Delete(PasswordKey);
}
