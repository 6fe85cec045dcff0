/*
 * Turns a child's record into stored JSON and back, and carries out the changes to it that need
 * more than setting a field. FromJson and ToJson must stay a matching pair: numbers, sets and
 * times go out as text, and the helpers below read them back from text or from JSON numbers. Clip
 * addresses are changed to their stored form on the way out and back on the way in. Changes are
 * made in memory; only AddClip asks UserManager to save, and only when an old recording has to be
 * deleted.
 */
#include "accounts/User.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "accounts/UserManager.h"
#include "assessment/KYFileManager.h"
#include "content/ContentManager.h"
#include "host/core/Log.h"
#include "host/util/Crypto.h"
#include "host/util/Guid.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"

namespace {

using namespace std::chrono;

// Both are exclusive upper bounds for the bit position RandomSet draws: 6 leaves out the last set
// for a new profile, while 7 lets CompleteSet reach it.
constexpr int setCount = 7;
constexpr int firstSetsWithoutLast = 6;

// The text of a string or a number member; empty for anything else.
std::optional<std::string> ScalarText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    // A fraction keeps its JSON form, so 3.5 becomes "3.5", which ParseInt then refuses instead of
    // cutting it to 3.
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// Accepts a whole decimal number with spaces or tabs around it: " 12 " gives 12, while "12a", a
// blank text or a number too large for 32 bits gives nothing.
std::optional<int32_t> ParseInt(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    auto end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    int32_t value = 0;
    auto [last, error] = std::from_chars(text.data() + begin, text.data() + end + 1, value);
    if (error != std::errc() || last != text.data() + end + 1) return std::nullopt;
    return value;
}

// A missing member and an unreadable one both come back empty, so a caller that must tell them
// apart checks for the member first, as FromJson does for "totalScore".
std::optional<int32_t> IntMember(const nlohmann::json& record, const char* name) {
    auto it = record.find(name);
    if (it == record.end()) return std::nullopt;
    auto text = ScalarText(*it);
    return text ? ParseInt(*text) : std::nullopt;
}

// Lenient, unlike the required members: a missing or non-object member leaves the map as it was,
// and an entry that is neither text nor number is skipped without failing the profile.
void CopyMap(const nlohmann::json& record, const char* name, std::map<std::string, std::string>& map) {
    auto it = record.find(name);
    if (it == record.end() || !it->is_object()) return;
    for (const auto& [key, value] : it->items()) {
        if (auto text = ScalarText(value)) map[key] = *text;
    }
}

// Clip addresses are stored relative to the data folder, so a copied or moved folder keeps them.
nlohmann::ordered_json StoredClips(const std::map<std::string, std::string>& clips) {
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [id, address] : clips) stored[id] = host::Paths::StoredAddress(address);
    return stored;
}

}  // namespace

User::User(std::string userName, std::string userToken)
    : userName(std::move(userName)), userToken(std::move(userToken)), currentSet(RandomSet(firstSetsWithoutLast)) {}

// A set is a single bit, so the draw is a bit position: position 3 gives the set with value 8.
SetId User::RandomSet(int count) {
    return static_cast<SetId>(1 << host::Random::Range(0, count));
}

std::optional<User> User::FromJson(const nlohmann::json& record, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<User> {
        error = why;
        return std::nullopt;
    };
    if (!record.is_object()) return fail("a profile record is not a JSON object");
    User user;
    auto name = record.find("userName");
    if (name == record.end() || !ScalarText(*name)) return fail("a profile record has no \"userName\"");
    user.userName = *ScalarText(*name);
    if (auto token = record.find("userToken"); token != record.end()) user.userToken = ScalarText(*token).value_or("");

    auto current = IntMember(record, "currentSet");
    auto completed = IntMember(record, "completedSets");
    // Both are required, because a default here would silently replace the child's real progress
    // at the next save.
    if (!current || !completed) return fail("the profile has no readable \"currentSet\" or \"completedSets\"");
    user.currentSet = static_cast<SetId>(*current);
    user.completedSets = static_cast<SetId>(*completed);

    // Only adverts and the rating prompt read it, so a damaged time must not cost the child's progress.
    auto shownText = record.contains("lastTimeShown") ? ScalarText(record["lastTimeShown"]) : std::nullopt;
    user.lastTimeShown = (shownText ? ParseDateTime(*shownText) : std::nullopt).value_or(NeverShown);

    // An absent score stays 0, but one that is present and unreadable fails the record, so that it
    // is not overwritten with 0.
    if (record.contains("totalScore")) {
        auto score = IntMember(record, "totalScore");
        if (!score) return fail("the profile's \"totalScore\" is not a number");
        user.totalScore = *score;
    }
    CopyMap(record, "audioLocations", user.audioLocations);
    for (auto& [id, address] : user.audioLocations) address = host::Paths::AddressFromStored(address);
    CopyMap(record, "lastReadWords", user.lastReadWords);
    // The stored text can be edited: whatever it says is made a single safe component.
    if (auto folder = record.find("folderName"); folder != record.end() && folder->is_string()) {
        user.folderName = host::Paths::SafeComponent(folder->get<std::string>());
    }
    return user;
}

nlohmann::ordered_json User::ToJson() const {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["userName"] = userName;
    record["currentSet"] = std::to_string(static_cast<int32_t>(currentSet));
    record["completedSets"] = std::to_string(static_cast<int32_t>(completedSets));
    record["lastTimeShown"] = DateTimeText(lastTimeShown);
    record["totalScore"] = std::to_string(totalScore);
    record["audioLocations"] = StoredClips(audioLocations);
    record["lastReadWords"] = lastReadWords;
    // Writes the folder in use, even when the field is still empty, so the next load reads the
    // same name back.
    record["folderName"] = FolderName();
    return record;
}

// The salt is created and saved on the first call; losing it would change the ids of the device's
// profiles, and a different userName also gives a different id.
int32_t User::AnalyticsId() const {
    std::string salt = host::Prefs::GetString(AnalyticsSaltKey);
    if (salt.empty()) {
        salt = host::Guid::NewGuid().ToString();
        host::Prefs::SetString(AnalyticsSaltKey, salt);
        host::Prefs::Save();
    }
    const auto digest = host::Md5(salt + ":" + userName);
    uint32_t id = 0;
    // Packs the first four digest bytes, highest first: 01 02 03 04 becomes 0x01020304. The shifts
    // are done unsigned, and the final cast may give a negative id.
    for (int i = 0; i < 4; ++i) id = id << 8 | digest[static_cast<size_t>(i)];
    return static_cast<int32_t>(id);
}

std::string User::FolderName() const {
    return folderName.empty() ? host::Paths::SafeComponent(userName) : folderName;
}

void User::ReadWord(const std::string& phonic, const std::string& word) {
    lastReadWords[phonic] = word;
}

void User::AddClip(const std::string& id, const std::string& path, bool isPhonic) {
    auto old = audioLocations.find(id);
    // Copied before the next line overwrites the entry. A phonic's old clip is never put up for
    // deletion here.
    std::string replaced = old != audioLocations.end() && !isPhonic ? old->second : std::string();
    audioLocations[id] = path;
    // Checked after the new path is in place, so recording again to the same file does not delete
    // it. On this return nothing is saved; the new entry waits for a later save.
    if (replaced.empty() || NamesClip(replaced)) return;
    // Saved first, so a kill before the deletion never leaves a stored profile naming a deleted
    // file; and the file stays while any entry names it (a retry of the same word saves over it).
    UserManager::Save([replaced](bool saved) {
        if (!saved) return;
        // Looks through the table as it stands when the save is answered, since profiles may have
        // changed meanwhile. The lambda holds only a copy of the address, so it does not depend on
        // this User still existing.
        for (const auto& user : UserManager::Users()) {
            if (user->NamesClip(replaced)) return;
        }
        // The file manager refuses addresses outside the data folder.
        KrelbyLabs::KYFileManager::DeleteFile(replaced);
    });
}

// Compares resolved files, not texts, so two spellings of one address match. An address that does
// not resolve names nothing; without that check, two unresolvable ones would count as equal.
bool User::NamesClip(const std::string& address) const {
    auto file = host::Paths::ResolveInDataDir(address);
    if (file.empty()) return false;
    return std::any_of(audioLocations.begin(), audioLocations.end(),
                       [&](const auto& entry) { return host::Paths::ResolveInDataDir(entry.second) == file; });
}

void User::CompleteSet() {
    // Marked before the draw, so the second loop cannot pick the set just finished. With 3
    // completed and current set 4, the result is 7, and draws of 1, 2 or 4 are repeated until
    // another set comes up. Once all are completed, only an immediate repeat is ruled out.
    completedSets = completedSets | currentSet;
    SetId next = currentSet;
    if (completedSets == SetId::All) {
        while (next == currentSet) next = RandomSet(setCount);
    } else {
        while (HasAny(completedSets, next)) next = RandomSet(setCount);
    }
    currentSet = next;

    // The move to the next set stands even if its content is missing; only the loading of its
    // words is skipped.
    auto* content = ContentManager::Instance();
    SetPtr set = content ? content->GetSet(currentSet) : nullptr;
    if (!set) {
        host::Log::Warning("User manager: the words of the next set cannot be loaded yet (no content for set " +
                           std::to_string(static_cast<int32_t>(currentSet)) + ")");
        return;
    }
    set->LoadWords();
}

User::DateTime User::LocalNow() {
    return LocalTime(std::chrono::floor<seconds>(std::chrono::system_clock::now()));
}

User::DateTime User::LocalTime(std::chrono::sys_seconds time) {
    const std::time_t moment = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&moment, &local);
    // The C calendar counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

std::string User::DateTimeText(DateTime time) {
    // Rounding down, not towards zero, keeps the time of day from going negative for dates before
    // 1970, such as NeverShown, which is written as "0001-01-01 00:00:00".
    auto day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<User::DateTime> User::ParseDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, hence 6 and not 7.
    // The next line uses it to refuse trailing text.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return std::nullopt;
    if (static_cast<size_t>(used) != text.size()) return std::nullopt;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The scan checks only the shape; this refuses impossible values such as 2024-02-30 or hour
    // 24, before they could roll over into another day.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}
