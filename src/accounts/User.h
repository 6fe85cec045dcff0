#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "content/SetId.h"

// A child's profile: name, the assessment service's token, progress through the sets, score, and
// the latest recordings and word pictures. A plain record: the lesson and listen-back screens read
// the fields directly; the accessors are what the rest of the app calls.
class User {
  public:
    // The preference key of the device's salt for AnalyticsId.
    static constexpr const char* AnalyticsSaltKey = "AnalyticsSalt";

    // A local date-time to the second; year 1 is representable, which "never shown" needs.
    using DateTime = std::chrono::local_seconds;
    static constexpr DateTime NeverShown{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

    // A new profile: one of the first six sets at random, nothing completed, no score.
    User(std::string userName, std::string userToken);

    // Reads a stored profile; empty with `error` set when the record cannot be read. A missing or
    // unreadable "lastTimeShown" reads as never. The token of older stores (a "userToken" member) is
    // read too; the stored form no longer carries it (UserManager keeps tokens in the SecureStore).
    static std::optional<User> FromJson(const nlohmann::json& record, std::string& error);
    // The stored form, members in their stored order, without the token (clips relative to the data
    // folder). Not logged: the record is the child's own.
    nlohmann::ordered_json ToJson() const;

    const std::string& UserName() const { return userName; }
    const std::string& UserToken() const { return userToken; }
    void SetUserToken(std::string token) { userToken = std::move(token); }
    SetId CurrentSet() const { return currentSet; }
    void SetCurrentSet(SetId set) { currentSet = set; }
    int32_t TotalScore() const { return totalScore; }
    void SetTotalScore(int32_t score) { totalScore = score; }
    DateTime LastTimeShown() const { return lastTimeShown; }
    void SetLastTimeShown() { lastTimeShown = LocalNow(); }

    // The child's folder under the persistent data directory: a single safe path component, chosen
    // by the profile table so that no two children share one (see UserManager).
    std::string FolderName() const;
    // Who the child is to usage analytics: the same in every run on this device, and telling
    // nothing of the child (a hash of the profile's name with a random salt that never leaves the
    // device), so events of one child can be told apart from another's and no more.
    int32_t AnalyticsId() const;

    void ReadWord(const std::string& phonic, const std::string& word);
    // Records the latest clip for `id`. A replaced word clip is deleted once the profiles that no
    // longer name it are saved, and only when no entry of any profile still names it.
    void AddClip(const std::string& id, const std::string& path, bool isPhonic);
    // Whether an entry of `audioLocations` names the file at `address`.
    bool NamesClip(const std::string& address) const;
    // Marks the current set completed and moves to another one (the caller saves).
    void CompleteSet();

    static DateTime LocalNow();
    // A moment as the device's clock shows it.
    static DateTime LocalTime(std::chrono::sys_seconds time);
    // The stored text form of a date-time, and back (empty for text that is not one).
    static std::string DateTimeText(DateTime time);
    static std::optional<DateTime> ParseDateTime(const std::string& text);

    std::string userName;
    std::string userToken;
    SetId currentSet = SetId::satipn;
    SetId completedSets = SetId::None;
    int32_t totalScore = 0;
    std::map<std::string, std::string> audioLocations;
    std::map<std::string, std::string> lastReadWords;
    DateTime lastTimeShown = NeverShown;
    // Empty until the profile table gives the profile its folder.
    std::string folderName;

  private:
    User() = default;
    static SetId RandomSet(int count);
};
