#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"
#include "host/core/SingleInstance.h"
#include "host/net/WebRequest.h"

namespace KrelbyLabs {

// Talks to the assessment service: the upload queue of recordings to score (kept in the preference
// store under "KYQueue" after every change, so a crash loses nothing) and the account and result
// requests. Every answer comes through one of the process-wide events below.
class KYCommunicationsManager : public host::SingleInstance<KYCommunicationsManager> {
  public:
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

    static inline ResultDelegate OnUploadComplete;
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

    // The upload id of a clip address: a 32-bit FNV-1a hash, so equal paths give equal ids in every run.
    static int32_t UploadIdFor(const std::string& path);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    struct QueuedItem {
        QueueEntry entry;
        std::string stored;          // the entry's stored text (its fields never change once queued)
        uint64_t key = 0;            // tells apart entries with equal paths
        bool restored = false;       // from an earlier run: waits quietly for its token
        bool tokenReported = false;  // the missing token was already answered as a failure

        // Callers take the next answer after their AddToQueue as their own, so an entry whose caller
        // is gone (an earlier run) or was already answered uploads without raising a second answer.
        bool CallerWaits() const { return !restored && !tokenReported; }
    };

    static std::string BuildUserAgent();
    static void Write(const std::string& line, bool error = false);
    static void WriteFailure(const std::string& head, const host::WebRequest& request, const char* beforeMessage,
                             const char* beforeBody = ", ");
    static std::string Redacted(std::string line);

    void RestoreQueue();
    void PersistQueue() const;
    void StartUploadsIfIdle();
    QueuedItem* NextReadyItem();
    void RemoveItem(uint64_t key);
    void RaiseLocalFailure(const QueuedItem& item);

    host::Routine _UploadToKrelby();
    host::Routine _Upload(QueuedItem item);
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

    std::string userAgent;
    std::string sessionToken;
    std::vector<QueuedItem> krelbyQueue;
    uint64_t nextKey = 1;
    bool uploadingToKrelby = false;
};

}  // namespace KrelbyLabs
