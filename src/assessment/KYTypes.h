#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/core/HostEvent.h"

namespace KrelbyLabs {

// Kind of a submitted sample; the lesson sends Phonic for a phonic and Sentence for a word.
enum class SampleType : int32_t { Undefined = 0, Word = 1, Phonic = 2, Sentence = 3 };

// Account kind at the assessment service.
enum class UserType : int32_t { Group = 0, School = 1 };

// One recording waiting to be scored.
struct QueueEntry {
    int32_t uploadId = 0;
    std::string path;  // file:// address of the WAV file
    SampleType type = SampleType::Undefined;
    std::vector<std::string> subjects;
    std::string userName;
    std::string userToken;
    std::optional<std::string> metadata;
    bool deleteFileAfterUpload = false;
};

struct PhoneEntry {
    std::string phone;
    float score = 0;
};

struct WordEntry {
    float score = 0;
    std::string word;
    std::string transcription;
    std::vector<PhoneEntry> phoneBreakdown;
};

struct ResultEntry {
    std::string category;
    float score = 0;
    std::string transcription;
    std::vector<WordEntry> wordBreakdown;
    // Why the clip scored as it did, where the service can tell ("no_speech", "noise",
    // "other_speech"); empty when it scored normally or the service does not say.
    std::string failureReason;
};

// The scored answer to one submission or result query.
struct SubmissionResult {
    bool success = false;
    int32_t responseCode = 0;
    std::string error;
    std::string rawResponse;
    int32_t uploadId = 0;
    std::string userName;  // the child whose recording it is
    std::string resultId;
    std::string audioUrl;
    SampleType type = SampleType::Undefined;
    std::vector<std::string> subjects;
    float score = 0;
    std::vector<ResultEntry> categories;
    // What the service keeps with a stored result: the upload's metadata text ("" when none), and
    // when it was scored (seconds since 1970, 0 when the answer does not say).
    std::string metadata;
    int64_t timestamp = 0;
};

// Callback shapes of the assessment client (multicast).
using BlankDelegate = host::HostEvent<>;
using StringDelegate = host::HostEvent<std::string>;
using StatusDelegate = host::HostEvent<bool>;
using ThresholdDelegate = host::HostEvent<int>;
using AudioDelegate = host::HostEvent<std::shared_ptr<host::AudioClip>, std::string>;
using ResultDelegate = host::HostEvent<SubmissionResult>;
// No array (an empty optional) when the query failed.
using ResultListDelegate = host::HostEvent<std::optional<std::vector<SubmissionResult>>>;

}  // namespace KrelbyLabs
