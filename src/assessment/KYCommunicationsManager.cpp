#include "assessment/KYCommunicationsManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "assessment/KYFileManager.h"
#include "assessment/KYQueueStore.h"
#include "assessment/KYResponseCode.h"
#include "assessment/KYResultParser.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Crypto.h"
#include "host/util/DeviceInfo.h"
#include "host/util/Json.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {
namespace {

constexpr const char* prefix = "KY communications manager: ";
// Shorter values are placeholders such as "N/A", not secrets worth masking.
constexpr size_t minSecretLength = 8;

// Parentheses delimit the comment part of a user-agent header, so one inside the model or system
// name would end that part early.
std::string WithoutParentheses(std::string text) {
    std::erase_if(text, [](char c) { return c == '(' || c == ')'; });
    return text;
}

// The stored queue can be edited, so a clip is read only from inside the data folder; anything
// else could send any file of the device to the service.
bool ReadClip(const std::string& address, std::string& bytes) {
    std::filesystem::path path = host::Paths::ResolveInDataDir(address);
    return !path.empty() && host::Paths::ReadFile(path, bytes);
}

// The fields in the order the service reads them: the categories, the metadata, the file, the
// category type and the child's token.
std::vector<host::FormPart> VerificationForm(const QueueEntry& entry, std::string& clip) {
    std::vector<host::FormPart> parts;
    for (const auto& subject : entry.subjects) parts.emplace_back(host::FormField{"category", subject});
    if (entry.metadata && !entry.metadata->empty()) parts.emplace_back(host::FormField{"metadata", *entry.metadata});
    // The clip is moved into the form to avoid copying a whole recording; the caller's string must
    // not be read afterwards.
    parts.emplace_back(host::FormFile{"file", "audiofile.wav", "audio/wav", std::move(clip)});
    if (entry.type == SampleType::Phonic) parts.emplace_back(host::FormField{"category_type", "phonics"});
    parts.emplace_back(host::FormField{"user_token", entry.userToken});
    return parts;
}

void RaiseIfHeard(ResultDelegate& event, const SubmissionResult& result) {
    if (event.Count() > 0) event.Invoke(result);
}

}  // namespace

std::string KYCommunicationsManager::BuildUserAgent() {
    std::string model = WithoutParentheses(host::DeviceInfo::Model());
    // A model "Tab,8 (EU)" ends up as "Tab.8 EU": the parentheses go first, then commas become
    // points.
    std::replace(model.begin(), model.end(), ',', '.');
    return host::DeviceInfo::ProductToken() + "/" + host::DeviceInfo::ProductVersion() + " (" + model + "; " +
           WithoutParentheses(host::DeviceInfo::OperatingSystem()) + ") " + KYSettings::AppId() + "/" +
           KYSettings::Version();
}

// Every line passes through here, so a token that an answer echoes back never reaches a log.
std::string KYCommunicationsManager::Redacted(std::string line) {
    // The search resumes where the mask was put. It ends because "***" is shorter than the
    // shortest secret masked, so a replacement cannot itself match again.
    auto mask = [&line](const std::string& secret) {
        if (secret.size() < minSecretLength) return;
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at)) {
            line.replace(at, secret.size(), "***");
        }
    };
    // Tokens are held by the instance, so without one there is nothing to compare the line with.
    if (!instance) return line;
    mask(instance->sessionToken);
    for (const auto& token : instance->tokensSeen) mask(token);
    return line;
}

void KYCommunicationsManager::Write(const std::string& line, host::LogLevel level) {
    // Checked before the masking, which searches the line once for each token seen and would be
    // wasted on a line nobody logs.
    if (!KYSettings::IsLogging(DebugFlag::Communications)) return;
    KrelbyManager::Write(DebugFlag::Communications, Redacted(line), level);
}

// Every failed request is logged as its status and message between the caller's words, then the
// start of the answer's body.
// Status 0 is no answer at all (no connection, a time-out): the code table's text for it would read
// as a refused login in the log, so the line says what happened instead.
void KYCommunicationsManager::WriteFailure(const std::string& head, const host::WebRequest& request,
                                           const char* beforeMessage, const char* beforeBody) {
    const std::string message =
        request.Status() == 0 ? "no answer (" + request.Error() + ")" : KYResponseCode::GetErrorMessage(request.Status());
    Write(std::string(prefix) + head + std::to_string(request.Status()) + beforeMessage + message + beforeBody +
              host::Log::Excerpt(request.Text()),
          host::LogLevel::Error);
}

void KYCommunicationsManager::OnCreate() {
    userAgent = BuildUserAgent();
    Write(std::string(prefix) + "User-agent header - " + userAgent);
    // An object that fails to register stops here, so it neither restores the stored queue a
    // second time nor deletes files.
    if (!RegisterInstance()) return;
    RestoreQueue();
    // Must follow RestoreQueue: the clean-up spares the clips that are in the queue, and with an
    // unrestored queue it would take waiting recordings for leftovers.
    RemoveLeftovers();
}

void KYCommunicationsManager::OnDestroy() {
    // An object that is not the registered instance leaves the stored queue alone.
    if (!IsInstance()) return;
    krelbyQueue.Fold();
    Write(std::string(prefix) + " " + std::to_string(krelbyQueue.Items().size()) + " queue items saved");
    UnregisterInstance();
}

std::vector<QueueEntry> KYCommunicationsManager::Queue() const {
    // The entries are copied, so a caller can keep the list while the queue changes; retry times
    // and answered marks are left out.
    std::vector<QueueEntry> entries;
    for (const auto& item : krelbyQueue.Items()) entries.push_back(item.entry);
    return entries;
}

void KYCommunicationsManager::SetTokenResolver(TokenResolver resolver) {
    // The resolver is static and outlasts any instance, so it may be set before the manager
    // exists. Entries already waiting for a token are then tried with it.
    tokenResolver = std::move(resolver);
    TokensChanged();
}

void KYCommunicationsManager::TokensChanged() {
    if (instance) instance->Wake();
}

void KYCommunicationsManager::RetryUploadsNow() {
    if (!instance) return;
    // Zero makes the entry ready at once, but the failure count stays: after three failures and a
    // pause of 20 s, a fourth failure still leads to 40 s.
    for (auto& item : instance->krelbyQueue.Items()) item.retryAt = 0;
    instance->Wake();
}

// A retry time is not cleared when it passes, so this stays true until the entry leaves the queue
// or RetryUploadsNow resets it.
bool KYCommunicationsManager::HasUploadsToRetry() {
    return instance && std::any_of(instance->krelbyQueue.Items().begin(), instance->krelbyQueue.Items().end(),
                                   [](const Item& item) { return item.retryAt > 0; });
}

void KYCommunicationsManager::SetLimits(Limits newLimits) {
    // Kept in a static, so limits set before the manager exists are applied when the queue is
    // restored.
    limits = newLimits;
    if (instance) instance->KeepWithinLimits();
}

double KYCommunicationsManager::Now() {
    // Seconds since this start of the program. Retry times are on this clock and have no meaning
    // in another run.
    return host::GameClock::RealTimeSinceStartup();
}

// ---- Queue -------------------------------------------------------------------------------------

void KYCommunicationsManager::RestoreQueue() {
    const auto restored = krelbyQueue.Restore();
    // With nothing stored there is nothing to trim or upload, so no routine is started.
    if (!restored.found) {
        Write(std::string(prefix) + "No items to restore to queue");
        return;
    }
    if (restored.unreadable > 0) {
        Write(std::string(prefix) + std::to_string(restored.unreadable) +
                  " stored queue texts are not readable and were dropped",
              host::LogLevel::Error);
    }
    if (restored.malformed > 0) {
        Write(std::string(prefix) + "Dropped " + std::to_string(restored.malformed) +
                  " stored queue elements that are not entries with a path",
              host::LogLevel::Warning);
    }
    if (restored.renumbered > 0) {
        Write(std::string(prefix) + std::to_string(restored.renumbered) +
              " restored entries had a missing or shared id and were given new ones");
    }
    Write(std::string(prefix) + " " + std::to_string(krelbyQueue.Items().size()) + " items restored to queue");
    // The limits come before the start of the uploads, so entries beyond them are dropped rather
    // than sent first.
    KeepWithinLimits();
    StartUploadsIfIdle();
}

void KYCommunicationsManager::RemoveLeftovers() const {
    std::set<std::filesystem::path> queued;
    // Paths are resolved the same way as for reading and deleting, so that they compare equal to
    // the paths found on disk. An address that is refused adds an empty path, which matches no
    // file.
    for (const auto& item : krelbyQueue.Items()) queued.insert(host::Paths::ResolveInDataDir(item.entry.path));
    KYFileManager::RemoveLeftovers(queued);
}

int32_t KYCommunicationsManager::AddToQueue(QueueEntry newItem) {
    auto& self = Instance();
    Write(std::string(prefix) + " Adding " + newItem.path + " to queue");
    // Noted before the entry is queued, so later lines that happen to contain the token are masked
    // from the start.
    if (!newItem.userToken.empty()) self.tokensSeen.insert(newItem.userToken);
    const int32_t uploadId = self.krelbyQueue.Add(std::move(newItem));
    self.KeepWithinLimits();
    self.Wake();
    // The caller needs this id to recognise its answer in OnUploadComplete; the routine's first
    // wait gives it time to store it.
    return uploadId;
}

void KYCommunicationsManager::KeepWithinLimits() {
    for (const auto& dropped : krelbyQueue.TakeBeyond(limits, inFlight)) {
        Write(std::string(prefix) + "The queue is over its limit of " + std::to_string(limits.entries) + " entries or " +
                  std::to_string(limits.clipBytes) + " bytes of clips; dropped its oldest entry " + dropped.entry.path,
              host::LogLevel::Warning);
        if (dropped.entry.deleteFileAfterUpload) KYFileManager::DeleteFile(dropped.entry.path);
        // The caller of an answered entry has already been told of a failure, so dropping it now
        // raises nothing more.
        if (dropped.answered) continue;
        SubmissionResult result = ResultFor(dropped.entry);
        result.error = "The upload queue is full";
        result.resultId = "N\\A";
        // Not raised here, because this can run inside AddToQueue before the caller has its id.
        // The upload routine raises it after its first wait or at the top of a later round.
        lateAnswers.push_back(std::move(result));
    }
    if (!lateAnswers.empty()) Wake();
}

void KYCommunicationsManager::Wake() {
    // Serves both states of the routine: the flag ends a pause it is waiting out, and the call
    // below starts it if it is not running.
    wake = true;
    StartUploadsIfIdle();
}

void KYCommunicationsManager::StartUploadsIfIdle() {
    // One routine at a time means one upload at a time, which is why a single inFlight id is
    // enough.
    if (uploadingToKrelby || IsDestroyed()) return;
    // Set before the start, so a call arriving while the routine starts up cannot launch a second
    // one.
    uploadingToKrelby = true;
    // An inactive object runs no routines; the next change tries again.
    if (!StartRoutine(_UploadToKrelby())) uploadingToKrelby = false;
}

// The first entry that may go now: not waiting out a pause, and with (or now given) a token. An
// entry without one stays queued behind the others: one added in this run is answered once as
// failed, as its caller waits for an answer; a restored one waits quietly until the profiles know
// its child. Entries whose caller still waits go before those already answered (retries, restored
// ones), so that a child's new recording is never scored behind a row of retries.
KYCommunicationsManager::Item* KYCommunicationsManager::NextReadyItem() {
    if (auto* awaited = NextReadyItem(false)) return awaited;
    return NextReadyItem(true);
}

KYCommunicationsManager::Item* KYCommunicationsManager::NextReadyItem(bool answered) {
    const double now = Now();
    auto& items = krelbyQueue.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        // An entry due exactly now counts as ready, which agrees with the "Now() >= at" wait in
        // _UploadToKrelby and with EarliestRetry skipping it.
        if (items[i].retryAt > now || items[i].answered != answered) continue;
        auto& entry = items[i].entry;
        // The resolver is asked again on every pass while the token is missing; once found, the
        // token stays in the entry.
        if (entry.userToken.empty() && tokenResolver) entry.userToken = tokenResolver(entry.userName);
        if (!entry.userToken.empty()) {
            tokensSeen.insert(entry.userToken);
            return &items[i];
        }
        // In the pass over answered entries, one without a token is passed over silently, so a
        // restored entry does not log an error each round.
        if (items[i].answered) continue;
        Write(std::string(prefix) + "User token not provided.", host::LogLevel::Error);
        // Answering marks the entry but leaves it in the queue, so from now on it belongs to the
        // second pass and can still upload once its token is known.
        Answer(items[i], ResultFor(entry));  // handlers may add entries: only indices are used after this
    }
    return nullptr;
}

std::optional<double> KYCommunicationsManager::EarliestRetry() const {
    std::optional<double> earliest;
    const double now = Now();
    for (const auto& item : krelbyQueue.Items()) {
        // Entries waiting just for a token have no future retry time and do not count here; a
        // change of tokens wakes the routine for them instead.
        if (item.retryAt > now && (!earliest || item.retryAt < *earliest)) earliest = item.retryAt;
    }
    return earliest;
}

SubmissionResult KYCommunicationsManager::ResultFor(const QueueEntry& entry) {
    SubmissionResult result;
    result.uploadId = entry.uploadId;
    result.userName = entry.userName;
    result.subjects = entry.subjects;
    result.type = entry.type;
    return result;
}

// Marked before it is raised, so a handler that adds an entry cannot bring a second answer. A score
// that comes after the first answer (a retry, an entry of an earlier run) is raised as late.
void KYCommunicationsManager::Answer(Item& item, const SubmissionResult& result) {
    if (!item.answered) {
        item.answered = true;
        RaiseIfHeard(OnUploadComplete, result);
    } else if (result.success) {
        RaiseIfHeard(OnLateResult, result);
    }
}

void KYCommunicationsManager::RaiseLateAnswers() {
    // Taken into a local list first: a handler may add an entry, which can drop another and append
    // to lateAnswers while this loop is running.
    auto answers = std::move(lateAnswers);
    lateAnswers.clear();
    for (const auto& result : answers) RaiseIfHeard(OnUploadComplete, result);
}

host::Routine KYCommunicationsManager::_UploadToKrelby() {
    uploadingToKrelby = true;
    Write(std::string(prefix) + " Uploading queued items");
    // A caller subscribes, adds its entry and keeps the id it gets back: no answer may come before that.
    co_await host::NextFrame{};
    while (true) {
        // Cleared before the search, not after it. A handler that adds an entry during this round
        // sets it again, and the wait below then returns at once instead of sleeping through the
        // change.
        wake = false;
        RaiseLateAnswers();
        if (Item* item = NextReadyItem()) {
            // The id is passed rather than the pointer, which may no longer be valid after a
            // suspension.
            co_await _Upload(item->entry.uploadId);
            continue;
        }
        auto retry = EarliestRetry();
        // Nothing is timed, so the routine ends even if entries still wait for a token;
        // TokensChanged starts it again.
        if (!retry) break;
        // Woken by the clock or by Wake, whichever comes first. The time is captured by value,
        // since the queue may change during the wait.
        co_await host::WaitUntil{[this, at = *retry] { return wake || Now() >= at; }};
    }
    // Must be cleared on the way out, or StartUploadsIfIdle would take the routine for running and
    // never start another.
    uploadingToKrelby = false;
}

// The id must be in the queue at the start, as the first lookup is used unchecked. Later lookups
// are checked, because the entry may be dropped while the request is under way.
host::Routine KYCommunicationsManager::_Upload(int32_t uploadId) {
    // A copy: handlers of the answer may add entries, and the queue may drop old ones meanwhile.
    const QueueEntry entry = krelbyQueue.Find(uploadId)->entry;
    std::string clip;
    // Covers a missing file, a failed read and a path outside the data folder. None of these is
    // retried, and the file is not deleted.
    if (!ReadClip(entry.path, clip)) {
        Write(std::string(prefix) + "File not found at " + entry.path, host::LogLevel::Error);
        Answer(*krelbyQueue.Find(uploadId), ResultFor(entry));
        // Comes after the answer, which needs the queued item to see whether its caller was
        // already told.
        krelbyQueue.Remove(uploadId);
        co_return;
    }

    // Sent without the session token: the child's own token travels in the form, so uploads do not
    // depend on a login.
    auto request = Prepare(
        host::WebRequest::PostMultipart(KYSettings::ApiURL() + "speech/verification", VerificationForm(entry, clip)),
        false);
    // Marks the entry for KeepWithinLimits, which passes this id to the queue when it looks for
    // entries to drop during the wait.
    inFlight = uploadId;
    request->Send();
    co_await *request;
    inFlight = 0;

    const long status = request->Status();
    SubmissionResult result = ResultFor(entry);
    result.responseCode = static_cast<int32_t>(status);
    result.rawResponse = request->Text();
    // Nothing but 200 is read as a result. A 204, for example, is reported as a failure and, not
    // being a status worth retrying, leaves the queue.
    if (status == 200) {
        ProcessKrelbyResponse(request->Text(), result);
    } else {
        WriteFailure("Error with submission " + entry.path + " - code: ", *request, "  ");
        result.success = false;
        result.error = request->Error();
        // The text is N\A with a backslash, the same as for entries dropped from a full queue.
        result.resultId = "N\\A";
    }
    // Answered once per entry: a retry that succeeds after a reported failure raises no second
    // event. The next line looks the entry up again because a handler may have changed the queue.
    if (Item* item = krelbyQueue.Find(uploadId)) Answer(*item, result);
    if (Item* item = krelbyQueue.Find(uploadId); item && KeepsForRetry(status)) {
        // Returns before the removal below, so both the entry and its clip survive for the next
        // try.
        KeepForRetry(*item, status);
        co_return;
    }
    // The entry leaves the stored queue before its file goes, so a kill in between never re-sends a
    // clip that no longer exists.
    krelbyQueue.Remove(uploadId);
    if (entry.deleteFileAfterUpload) KYFileManager::DeleteFile(entry.path);
}

// No answer, a server error or a refused token may all pass; any other refusal would come again.
bool KYCommunicationsManager::KeepsForRetry(long status) {
    // So 503 keeps the entry, while 400 or 404 removes it after its failure is reported.
    return status == 0 || status == 401 || (status >= 500 && status <= 599);
}

void KYCommunicationsManager::KeepForRetry(Item& item, long status) {
    ++item.failures;
    // The first failure gives 5 s, then 10, 20, 40, 80 and 160; the seventh would give 320 and is
    // held at 300.
    const double pause = std::min(LongestRetrySeconds, FirstRetrySeconds * std::pow(2.0, item.failures - 1));
    // Counted from the end of the failed request, so a long timeout does not use up the pause.
    item.retryAt = Now() + pause;
    // A refused token may have been renewed by a later sign-in, so the profiles are asked again.
    if (status == 401 && tokenResolver) item.entry.userToken.clear();
    Write(std::string(prefix) + "Keeping " + item.entry.path + " to try again in " + std::to_string(std::lround(pause)) +
          " s");
}

void KYCommunicationsManager::ProcessKrelbyResponse(const std::string& response, SubmissionResult& result) {
    if (response.empty()) {
        result.success = false;
    } else {
        Write(std::string(prefix) + "Response received - " + host::Log::Excerpt(response));
        auto answer = host::Json::Parse(response);
        if (answer.is_object()) {
            KYResultParser::ParseResult(answer, result);
        } else {
            result.success = false;
            Write(std::string(prefix) + "Error parsing response JSON; " + host::Log::Excerpt(response), host::LogLevel::Error);
        }
    }
}

// ---- Requests ----------------------------------------------------------------------------------

std::shared_ptr<host::WebRequest> KYCommunicationsManager::Prepare(std::shared_ptr<host::WebRequest> request,
                                                                   bool bearer) const {
    request->SetHeader("x-app-key", KYSettings::AppKey());
    request->SetHeader("user-agent", userAgent);
    // The token is copied as it stands now; a login that completes later does not alter a request
    // already prepared.
    if (bearer) request->SetHeader("Authorization", " Bearer " + sessionToken);
    request->SetTimeout(KYSettings::RequestTimeout());
    return request;
}

void KYCommunicationsManager::Authenticate(const std::string& username, const std::string& password,
                                           UserType userType) {
    // For other user types no request is sent and no login event is raised, so a caller must not
    // wait for one.
    if (userType != UserType::Group && userType != UserType::School) {
        host::Log::Info("Not a recognised user type - " + std::to_string(static_cast<int32_t>(userType)));
        return;
    }
    auto& self = Instance();
    self.StartRoutine(self._Authenticate(username, password, userType));
}

host::Routine KYCommunicationsManager::_Authenticate(std::string username, std::string password, UserType userType) {
    std::string kind = userType == UserType::Group ? "group" : "school";
    auto request = Prepare(host::WebRequest::Get(KYSettings::ApiURL() + "authentication/" + kind), false);
    request->SetHeader("Authorization", " Basic " + host::Base64Encode(username + ":" + password));
    request->Send();
    co_await *request;

    long status = request->Status();
    if (status != 200) {
        std::string message = status == 0 ? KYResponseCode::NoAnswerMessage : KYResponseCode::GetErrorMessage(status);
        WriteFailure("", *request, ": ", "; ");
        if (status == 403) {
            if (OnLoginNotConsented.Count() > 0) OnLoginNotConsented.Invoke();
        } else if (OnLoginComplete.Count() > 0) {
            OnLoginComplete.Invoke("Error: " + message);
        }
        co_return;
    }
    // The token is kept even when nobody listens, so a later request is not sent without it.
    auto answer = host::Json::Parse(request->Text());
    if (answer.is_object() && answer.contains("token")) {
        const auto& token = answer["token"];
        sessionToken = token.is_string() ? token.get<std::string>() : token.dump();
    }
    if (OnLoginComplete.Count() > 0) OnLoginComplete.Invoke(request->Text());
}

void KYCommunicationsManager::CreateGroup(const std::string& email, const std::string& groupName,
                                          const std::string& userName, const std::string& password) {
    auto& self = Instance();
    self.StartRoutine(self._CreateGroup(
        {{"email", email}, {"group_name", groupName}, {"username", userName}, {"password", password}}));
}

host::Routine KYCommunicationsManager::_CreateGroup(std::vector<host::FormField> fields) {
    auto request = Prepare(host::WebRequest::PostForm(KYSettings::ApiURL() + "assess/groups", std::move(fields)), true);
    request->Send();
    co_await *request;
    if (request->Status() != 200) {
        WriteFailure("Error creating user - code ", *request, ": ");
    }
    // Raised after a failure as well, with whatever body arrived, so a listener has to judge by
    // the text.
    if (OnGroupCreated.Count() > 0) OnGroupCreated.Invoke(request->Text());
}

// An age of 5-6 gives the metadata text { "age_range":"5-6"}, sent as one form field rather than
// as a JSON body.
void KYCommunicationsManager::CreateUser(const std::string& userName, const std::string& age) {
    // The age goes in as a JSON string, so a quote in it cannot break the object.
    std::string metadata = "{ \"age_range\":" + nlohmann::json(age).dump() + "}";
    auto& self = Instance();
    self.StartRoutine(self._CreateUser({{"username", userName}, {"metadata", metadata}}));
}

host::Routine KYCommunicationsManager::_CreateUser(std::vector<host::FormField> fields) {
    auto request = Prepare(host::WebRequest::PostForm(KYSettings::ApiURL() + "assess/users", std::move(fields)), true);
    request->Send();
    co_await *request;
    bool created = request->Status() == 200;
    if (!created) {
        WriteFailure("error creating user - code ", *request, ": ");
    }
    // Listeners learn just success or failure; the body of the answer is not passed on.
    if (OnUserCreated.Count() > 0) OnUserCreated.Invoke(created);
}

void KYCommunicationsManager::FetchUserList() {
    auto& self = Instance();
    self.StartRoutine(self._FetchUserList());
}

host::Routine KYCommunicationsManager::_FetchUserList() {
    auto request = Prepare(host::WebRequest::Get(KYSettings::ApiURL() + "assess/users"), true);
    request->Send();
    co_await *request;
    bool fetched = request->Status() == 200;
    if (!fetched) {
        WriteFailure("error fetching users - code ", *request, ": ");
    }
    // An empty string stands for failure, so an error body is never mistaken for a user list.
    if (OnUsersFetched.Count() > 0) OnUsersFetched.Invoke(fetched ? request->Text() : std::string());
}

void KYCommunicationsManager::RetrieveResultsList(const std::string& userToken, int count,
                                                  const std::string& category, int startTime, int endTime) {
    // As many results as asked for, at least one: a list of one result at a time could not be
    // read through. Values are URL-encoded so none can add parameters.
    std::vector<std::string> parameters;
    if (!userToken.empty()) parameters.push_back("user_token=" + host::WebRequest::Escape(userToken));
    if (!category.empty()) parameters.push_back("category=" + host::WebRequest::Escape(category));
    if (startTime != 0) parameters.push_back("start_time=" + std::to_string(startTime));
    if (endTime != 0) parameters.push_back("end_time=" + std::to_string(endTime));
    parameters.push_back("count=" + std::to_string(std::max(count, 1)));
    std::string address = KYSettings::ApiURL() + "assess/results";
    for (size_t i = 0; i < parameters.size(); ++i) address += (i == 0 ? "?" : "&") + parameters[i];
    auto& self = Instance();
    self.StartRoutine(self._RetrieveResultsList(address));
}

host::Routine KYCommunicationsManager::_RetrieveResultsList(std::string address) {
    auto request = Prepare(host::WebRequest::Get(address), true);
    request->Send();
    co_await *request;
    if (request->Status() != 200) {
        WriteFailure("Error retrieving results for user  - code: ", *request, " - ");
        if (OnResultListFetched.Count() > 0) OnResultListFetched.Invoke(std::nullopt);
        co_return;
    }
    auto answer = host::Json::Parse(request->Text());
    if (!answer.is_array()) {
        Write(std::string(prefix) + "Error parsing response JSON; " + host::Log::Excerpt(request->Text()), host::LogLevel::Error);
        if (OnResultListFetched.Count() > 0) OnResultListFetched.Invoke(std::nullopt);
        co_return;
    }
    std::vector<SubmissionResult> results;
    for (const auto& element : answer) {
        SubmissionResult result;
        result.responseCode = 200;
        if (element.is_object()) KYResultParser::ParseResult(element, result);
        results.push_back(std::move(result));
    }
    if (OnResultListFetched.Count() > 0) OnResultListFetched.Invoke(std::move(results));
}

void KYCommunicationsManager::RetrieveResult(int requestId, const std::string& sampleId) {
    auto& self = Instance();
    self.StartRoutine(self._RetrieveResult(requestId, sampleId));
}

host::Routine KYCommunicationsManager::_RetrieveResult(int requestId, std::string sampleId) {
    SubmissionResult result;
    // The caller's number comes back as uploadId, so that it can match the event to its request.
    result.uploadId = requestId;
    // The sample id is escaped because it becomes part of the path, where a "/" or "?" would
    // change the address.
    auto request = Prepare(
        host::WebRequest::Get(KYSettings::ApiURL() + "assess/results/" + host::WebRequest::Escape(sampleId)), true);
    request->Send();
    co_await *request;
    result.responseCode = static_cast<int32_t>(request->Status());
    result.rawResponse = request->Text();
    if (request->Status() == 200) {
        ProcessKrelbyResponse(request->Text(), result);
    } else {
        WriteFailure("Error retrieving results for sample " + sampleId + " - code: ", *request, " - ");
        result.success = false;
        result.error = request->Error();
    }
    // Raised for success and failure alike, once per request; the error text is set when the
    // status is not 200.
    RaiseIfHeard(OnResultFetched, result);
}

}  // namespace KrelbyLabs
