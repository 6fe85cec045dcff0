#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"
#include "assessment/KYUploadQueue.h"
#include "host/core/Log.h"
#include "host/core/SingleInstance.h"
#include "host/net/WebRequest.h"

namespace KrelbyLabs {

// Talks to the assessment service: the upload queue of recordings to score (committed to the
// preference store on every change, so a crash loses nothing) and the account and result requests.
// Every answer comes through one of the process-wide events below, in a frame after the call.
//
// An upload that gets no answer (status 0), a server error (5xx) or a refused token (401) is answered
// as failed and stays queued with its clip, to be tried again after a growing pause (at once when
// RetryUploadsNow says the network is back). Other refusals and unreadable clips leave the queue.
// The queue keeps at most `Limits` worth of entries, dropping the oldest, so a device that never gets
// online does not fill its disk.
class KYCommunicationsManager : public host::SingleInstance<KYCommunicationsManager> {
  public:
    using Limits = KYUploadQueue::Limits;
    // The pause before the first retry of an entry; it doubles with each failure up to the longest.
    static constexpr double FirstRetrySeconds = 5;
    static constexpr double LongestRetrySeconds = 300;

    // Gives the child's token for a user name, or "" while it is not known (profiles set this, so that
    // entries restored from an earlier run, which carry no token, can upload).
    using TokenResolver = std::function<std::string(const std::string& userName)>;

    static constexpr const char* InstanceObjectName = "_KYUploadManager";

    static int32_t AddToQueue(QueueEntry newItem);
    static void Authenticate(const std::string& username, const std::string& password, UserType userType);
    static void CreateGroup(const std::string& email, const std::string& groupName, const std::string& userName,
                            const std::string& password);
    static void CreateUser(const std::string& userName, const std::string& age);
    static void FetchUserList();
    static void RetrieveResultsList(const std::string& userToken, int count, const std::string& category, int startTime,
                                    int endTime);
    static void RetrieveResult(int requestId, const std::string& sampleId);

    static void SetTokenResolver(TokenResolver resolver);
    // The profiles (and so the children's tokens) changed: entries waiting for a token try again.
    static void TokensChanged();
    // The network is back: entries waiting out a pause after a failure are tried now.
    static void RetryUploadsNow();
    // Whether entries wait out such a pause (the connection monitor watches the network for them).
    static bool HasUploadsToRetry();
    static void SetLimits(Limits limits);

    static inline ResultDelegate OnUploadComplete;
    // A scored answer to an entry that was answered before (it failed and was kept, or was queued
    // in an earlier run): nobody waits for it, but it belongs in the child's scores.
    static inline ResultDelegate OnLateResult;
    static inline StringDelegate OnLoginComplete;
    static inline BlankDelegate OnLoginNotConsented;
    static inline StringDelegate OnGroupCreated;
    static inline StatusDelegate OnUserCreated;
    static inline StringDelegate OnUsersFetched;
    static inline ResultDelegate OnResultFetched;
    static inline ResultListDelegate OnResultListFetched;

    const std::string& UserAgent() const { return userAgent; }
    const std::string& SessionToken() const { return sessionToken; }
    bool IsUploading() const { return uploadingToKrelby; }
    std::vector<QueueEntry> Queue() const;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    using Item = KYUploadQueue::Item;

    static std::string BuildUserAgent();
    static void Write(const std::string& line, host::LogLevel level = host::LogLevel::Info);
    static void WriteFailure(const std::string& head, const host::WebRequest& request, const char* beforeMessage,
                             const char* beforeBody = ", ");
    static std::string Redacted(std::string line);
    static SubmissionResult ResultFor(const QueueEntry& entry);
    static double Now();

    void RestoreQueue();
    void RemoveLeftovers() const;
    void KeepWithinLimits();
    void StartUploadsIfIdle();
    void Wake();
    Item* NextReadyItem();
    Item* NextReadyItem(bool answered);
    std::optional<double> EarliestRetry() const;
    static bool KeepsForRetry(long status);
    void Answer(Item& item, const SubmissionResult& result);
    void KeepForRetry(Item& item, long status);
    void RaiseLateAnswers();

    host::Routine _UploadToKrelby();
    host::Routine _Upload(int32_t uploadId);
    host::Routine _Authenticate(std::string username, std::string password, UserType userType);
    host::Routine _CreateGroup(std::vector<host::FormField> fields);
    host::Routine _CreateUser(std::vector<host::FormField> fields);
    host::Routine _FetchUserList();
    host::Routine _RetrieveResultsList(std::string address);
    host::Routine _RetrieveResult(int requestId, std::string sampleId);

    std::shared_ptr<host::WebRequest> Prepare(std::shared_ptr<host::WebRequest> request, bool bearer) const;
    // Reads a 200 answer into the result; the caller raises it.
    void ProcessKrelbyResponse(const std::string& response, SubmissionResult& result);

    static inline TokenResolver tokenResolver;
    static inline Limits limits;

    std::string userAgent;
    std::string sessionToken;
    KYUploadQueue krelbyQueue;
    std::set<std::string> tokensSeen;           // masked in every line
    std::vector<SubmissionResult> lateAnswers;  // of dropped entries whose callers still wait
    int32_t inFlight = 0;                       // the id being uploaded
    bool uploadingToKrelby = false;
    bool wake = false;  // something changed while the routine waits out a pause
};

}  // namespace KrelbyLabs
