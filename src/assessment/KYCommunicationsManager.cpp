#include "assessment/KYCommunicationsManager.h"

#include <filesystem>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "assessment/KYFileManager.h"
#include "assessment/KYQueueStore.h"
#include "assessment/KYResponseCode.h"
#include "assessment/KYResultParser.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Crypto.h"
#include "host/util/DeviceInfo.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {
namespace {

constexpr const char* prefix = "KY communications manager: ";
// Shorter values are placeholders such as "N/A", not secrets worth masking.
constexpr size_t minSecretLength = 8;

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

void RaiseIfHeard(ResultDelegate& event, const SubmissionResult& result) {
    if (event.Count() > 0) event.Invoke(result);
}

}  // namespace

int32_t KYCommunicationsManager::UploadIdFor(const std::string& path) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
    return static_cast<int32_t>(hash);
}

std::string KYCommunicationsManager::BuildUserAgent() {
    std::string model = WithoutParentheses(host::DeviceInfo::Model());
    std::replace(model.begin(), model.end(), ',', '.');
    return host::DeviceInfo::ProductToken() + "/" + host::DeviceInfo::ProductVersion() + " (" + model + "; " +
           WithoutParentheses(host::DeviceInfo::OperatingSystem()) + ") " + KYSettings::AppId() + "/" +
           KYSettings::Version();
}

// Every line passes through here, so a token that an answer echoes back never reaches a log.
std::string KYCommunicationsManager::Redacted(std::string line) {
    auto mask = [&line](const std::string& secret) {
        if (secret.size() < minSecretLength) return;
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at)) {
            line.replace(at, secret.size(), "***");
        }
    };
    if (!instance) return line;
    mask(instance->sessionToken);
    for (const auto& item : instance->krelbyQueue) mask(item.entry.userToken);
    return line;
}

void KYCommunicationsManager::Write(const std::string& line, bool error) {
    if (!KYSettings::IsLogging(DebugFlag::Communications)) return;
    KrelbyManager::Write(DebugFlag::Communications, Redacted(line),
                         error ? host::LogLevel::Error : host::LogLevel::Info);
}

// Every failed request is logged as its status and message between the caller's words, then the
// start of the answer's body.
void KYCommunicationsManager::WriteFailure(const std::string& head, const host::WebRequest& request,
                                           const char* beforeMessage, const char* beforeBody) {
    Write(std::string(prefix) + head + std::to_string(request.Status()) + beforeMessage +
              KYResponseCode::GetErrorMessage(request.Status()) + beforeBody + host::Log::Excerpt(request.Text()),
          true);
}

void KYCommunicationsManager::OnCreate() {
    userAgent = BuildUserAgent();
    Write(std::string(prefix) + "User-agent header - " + userAgent);
    if (!RegisterInstance()) return;
    RestoreQueue();
}

void KYCommunicationsManager::OnDestroy() {
    if (!IsInstance()) return;
    PersistQueue();
    Write(std::string(prefix) + " " + std::to_string(krelbyQueue.size()) + " queue items saved");
    UnregisterInstance();
}

std::vector<QueueEntry> KYCommunicationsManager::Queue() const {
    std::vector<QueueEntry> entries;
    for (const auto& item : krelbyQueue) entries.push_back(item.entry);
    return entries;
}

void KYCommunicationsManager::SetTokenResolver(TokenResolver resolver) {
    tokenResolver = std::move(resolver);
    if (instance) instance->StartUploadsIfIdle();
}

// ---- Queue -------------------------------------------------------------------------------------

void KYCommunicationsManager::RestoreQueue() {
    auto text = KYQueueStore::Load();
    if (!text) {
        Write(std::string(prefix) + "No items to restore to queue");
        return;
    }
    auto stored = nlohmann::json::parse(*text, nullptr, false);
    if (!stored.is_array()) {
        Write(std::string(prefix) + "The stored queue is not readable and was dropped", true);
        stored = nlohmann::json::array();
    }
    size_t count = 0;
    for (const auto& element : stored) {
        if (auto entry = KYQueueStore::FromJson(element)) {
            std::string stored = KYQueueStore::ToText(*entry);
            krelbyQueue.push_back(QueuedItem{std::move(*entry), std::move(stored), nextKey++, true});
            ++count;
        }
    }
    Write(std::string(prefix) + " " + std::to_string(count) + " items restored to queue");
    PersistQueue();
    StartUploadsIfIdle();
}

// The whole queue is written and committed on every change: a crash or kill then loses nothing.
void KYCommunicationsManager::PersistQueue() const {
    std::vector<const std::string*> entries;
    entries.reserve(krelbyQueue.size());
    for (const auto& item : krelbyQueue) entries.push_back(&item.stored);
    KYQueueStore::Save(entries);
}

int32_t KYCommunicationsManager::AddToQueue(QueueEntry newItem) {
    auto& self = Instance();
    Write(std::string(prefix) + " Adding " + newItem.path + " to queue");
    newItem.uploadId = UploadIdFor(newItem.path);
    int32_t uploadId = newItem.uploadId;
    std::string stored = KYQueueStore::ToText(newItem);
    self.krelbyQueue.push_back(QueuedItem{std::move(newItem), std::move(stored), self.nextKey++});
    self.PersistQueue();
    self.StartUploadsIfIdle();
    return uploadId;
}

void KYCommunicationsManager::StartUploadsIfIdle() {
    if (uploadingToKrelby || IsDestroyed()) return;
    uploadingToKrelby = true;
    // An inactive object runs no routines; the next change tries again.
    if (!StartRoutine(_UploadToKrelby())) uploadingToKrelby = false;
}

void KYCommunicationsManager::RemoveItem(uint64_t key) {
    std::erase_if(krelbyQueue, [key](const QueuedItem& item) { return item.key == key; });
    PersistQueue();
}

// The first entry that has (or now gets) a token. Entries without one stay queued behind the others:
// one added in this run is answered once as failed, as its caller waits for an answer; a restored one
// waits quietly until the profiles know its child.
KYCommunicationsManager::QueuedItem* KYCommunicationsManager::NextReadyItem() {
    for (size_t i = 0; i < krelbyQueue.size(); ++i) {
        auto& entry = krelbyQueue[i].entry;
        if (entry.userToken.empty() && tokenResolver) entry.userToken = tokenResolver(entry.userName);
        if (!entry.userToken.empty()) return &krelbyQueue[i];
        if (krelbyQueue[i].restored || krelbyQueue[i].tokenReported) continue;
        krelbyQueue[i].tokenReported = true;
        Write(std::string(prefix) + "User token not provided.", true);
        RaiseLocalFailure(krelbyQueue[i]);  // handlers may add entries: only indices are used after this
    }
    return nullptr;
}

void KYCommunicationsManager::RaiseLocalFailure(const QueuedItem& item) {
    SubmissionResult result;
    result.uploadId = item.entry.uploadId;
    result.subjects = item.entry.subjects;
    result.type = item.entry.type;
    RaiseIfHeard(OnUploadComplete, result);
}

host::Routine KYCommunicationsManager::_UploadToKrelby() {
    uploadingToKrelby = true;
    Write(std::string(prefix) + " Uploading queued items");
    while (QueuedItem* item = NextReadyItem()) {
        co_await _Upload(*item);
    }
    uploadingToKrelby = false;
}

host::Routine KYCommunicationsManager::_Upload(QueuedItem item) {
    const QueueEntry& entry = item.entry;
    std::string clip;
    if (!ReadClip(entry.path, clip)) {
        Write(std::string(prefix) + "File not found at " + entry.path, true);
        if (item.CallerWaits()) RaiseLocalFailure(item);
        RemoveItem(item.key);
        co_return;
    }

    std::vector<host::FormField> fields;
    for (const auto& subject : entry.subjects) fields.push_back({"category", subject});
    if (entry.metadata && !entry.metadata->empty()) fields.push_back({"metadata", *entry.metadata});
    if (entry.type == SampleType::Phonic) fields.push_back({"category_type", "phonics"});
    fields.push_back({"user_token", entry.userToken});
    std::vector<host::FormFile> files{{"file", "audiofile.wav", "audio/wav", std::move(clip)}};

    auto request = Prepare(host::WebRequest::PostMultipart(KYSettings::ApiURL() + "speech/verification",
                                                           std::move(fields), std::move(files)),
                           false);
    request->Send();
    co_await *request;

    SubmissionResult result;
    result.uploadId = entry.uploadId;
    result.subjects = entry.subjects;
    result.type = entry.type;
    result.responseCode = static_cast<int32_t>(request->Status());
    result.rawResponse = request->Text();
    if (request->Status() == 200) {
        ProcessKrelbyResponse(request->Text(), result);
    } else {
        WriteFailure("Error with submission " + entry.path + " - code: ", *request, "  ");
        result.success = false;
        result.error = request->Error();
        result.resultId = "N\\A";
    }
    if (item.CallerWaits()) RaiseIfHeard(OnUploadComplete, result);
    // The entry leaves the stored queue before its file goes, so a kill in between never re-sends a
    // clip that no longer exists.
    RemoveItem(item.key);
    if (entry.deleteFileAfterUpload) KYFileManager::DeleteFile(entry.path);
}

void KYCommunicationsManager::ProcessKrelbyResponse(const std::string& response, SubmissionResult& result) {
    if (response.empty()) {
        result.success = false;
    } else {
        Write(std::string(prefix) + "Response received - " + host::Log::Excerpt(response));
        auto answer = nlohmann::json::parse(response, nullptr, false);
        if (answer.is_object()) {
            KYResultParser::ParseResult(answer, result);
        } else {
            result.success = false;
            Write(std::string(prefix) + "Error parsing response JSON; " + host::Log::Excerpt(response), true);
        }
    }
}

// ---- Requests ----------------------------------------------------------------------------------

std::shared_ptr<host::WebRequest> KYCommunicationsManager::Prepare(std::shared_ptr<host::WebRequest> request,
                                                                   bool bearer) const {
    request->SetHeader("x-app-key", KYSettings::AppKey());
    request->SetHeader("user-agent", userAgent);
    if (bearer) request->SetHeader("Authorization", " Bearer " + sessionToken);
    request->SetTimeout(KYSettings::RequestTimeout());
    return request;
}

void KYCommunicationsManager::Authenticate(const std::string& username, const std::string& password,
                                           UserType userType) {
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
        std::string message = KYResponseCode::GetErrorMessage(status);
        WriteFailure("", *request, ": ", "; ");
        if (status == 403) {
            if (OnLoginNotConsented.Count() > 0) OnLoginNotConsented.Invoke();
        } else if (OnLoginComplete.Count() > 0) {
            OnLoginComplete.Invoke("Error: " + message);
        }
        co_return;
    }
    // The token is kept even when nobody listens, so a later request is not sent without it.
    auto answer = nlohmann::json::parse(request->Text(), nullptr, false);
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
    if (OnGroupCreated.Count() > 0) OnGroupCreated.Invoke(request->Text());
}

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
    if (OnUsersFetched.Count() > 0) OnUsersFetched.Invoke(fetched ? request->Text() : std::string());
}

void KYCommunicationsManager::RetrieveResultsList(const std::string& userToken, int /*count*/,
                                                  const std::string& category, int startTime, int endTime) {
    // The query always asks for one result. Values are URL-encoded so none can add parameters.
    std::vector<std::string> parameters;
    if (!userToken.empty()) parameters.push_back("user_token=" + host::WebRequest::Escape(userToken));
    if (!category.empty()) parameters.push_back("category=" + host::WebRequest::Escape(category));
    if (startTime != 0) parameters.push_back("start_time=" + std::to_string(startTime));
    if (endTime != 0) parameters.push_back("end_time=" + std::to_string(endTime));
    parameters.push_back("count=1");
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
    auto answer = nlohmann::json::parse(request->Text(), nullptr, false);
    if (!answer.is_array()) {
        Write(std::string(prefix) + "Error parsing response JSON; " + host::Log::Excerpt(request->Text()), true);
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
    result.uploadId = requestId;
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
    RaiseIfHeard(OnResultFetched, result);
}

}  // namespace KrelbyLabs
