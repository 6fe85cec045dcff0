/*
 * Answers the assessment service's HTTP requests: sign-in, creating groups and children, querying
 * results and scoring uploaded clips. One AssessmentEndpoints object serves all the routes and is
 * kept alive by the handlers that capture it. Each handler starts with a check that writes its own
 * error answer, so a failed check just returns. Listing needs a group session from an earlier
 * sign-in, while scoring identifies the child by a token in the form. A scored answer reaches the
 * store only after every requested category has been scored.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

#include "common/BasicAuth.h"
#include "common/JsonAnswer.h"
#include "scorer/PronunciationScorer.h"
#include "server/AssessmentStore.h"
#include "server/Endpoints.h"

namespace zibbo::services {
namespace {

// Used when the request has no count parameter; a count that is sent is clamped to
// 1..maxResultCount.
constexpr int defaultResultCount = 10;
constexpr int maxResultCount = 100;

// Strips blanks and tabs only; line breaks stay. For "  ab " begin is 2 and end is 3, so two
// characters are kept. The early return matters because substr would throw for a begin of npos.
std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

// The token of an "Authorization" value "Bearer <token>" (blanks around either part tolerated).
std::string BearerToken(const std::string& header) {
    std::string value = Trim(header);
    constexpr std::string_view word = "bearer ";
    // A value no longer than the word has no token. Trim has already cut "Bearer " to six
    // characters, so it ends here, and the loop below can index seven characters without a further
    // check.
    if (value.size() <= word.size()) return {};
    for (size_t i = 0; i < word.size(); ++i) {
        // The word matches in any case because `word` is lower case already. The cast is needed as
        // tolower is undefined for negative char values. Exactly one blank must follow "bearer";
        // further ones are trimmed from the token.
        if (std::tolower(static_cast<unsigned char>(value[i])) != word[i]) return {};
    }
    return Trim(std::string_view(value).substr(word.size()));
}

// A whole decimal number, or empty optional for anything else.
std::optional<long long> ParseInteger(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" parses as 12 with `end`
    // short of the text's end and is refused here. Empty text, a leading blank or "+", and values
    // beyond long long set `error`. "-5" is accepted.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A form may repeat a field, as Verify allows for "category", and get_file_value would give just
// one of them. Returns an empty list when the field is absent.
std::vector<std::string> FormValues(const httplib::Request& request, const std::string& name) {
    std::vector<std::string> values;
    auto [begin, end] = request.files.equal_range(name);
    for (auto it = begin; it != end; ++it) values.push_back(it->second.content);
    return values;
}

nlohmann::json PhoneBreakdown(const PronunciationScore& score) {
    auto phones = nlohmann::json::array();
    for (const auto& phone : score.phones) {
        phones.push_back({{"phone", phone.phone}, {"quality_score", std::to_string(phone.score)}});
    }
    return phones;
}

// Joins the phones with single blanks: "k", "ae", "t" become "k ae t". No phones give an empty
// text.
std::string Transcription(const PronunciationScore& score) {
    std::string text;
    for (const auto& phone : score.phones) text += (text.empty() ? "" : " ") + phone.phone;
    return text;
}

// The answer's name for why a clip failed; empty when it did not, or the scorer cannot tell.
std::string FailureReasonText(FailureReason reason) {
    // There is no default label, so compilers that check switches over enums can point out a
    // reason added later. Until it gets a case, such a reason falls through to the empty text.
    switch (reason) {
        case FailureReason::NoSpeech:
            return "no_speech";
        case FailureReason::Noise:
            return "noise";
        case FailureReason::OtherSpeech:
            return "other_speech";
        case FailureReason::None:
            break;
    }
    return {};
}

// One element of "results" in the shape the app reads: word and phone scores are sent as text.
nlohmann::json CategoryAnswer(const std::string& category, const PronunciationScore& score) {
    std::string transcription = Transcription(score);
    nlohmann::json word = {{"word", category},
                           {"target_transcription", transcription},
                           {"quality_score", std::to_string(score.score)},
                           {"phone_breakdown", PhoneBreakdown(score)}};
    // The clip is treated as one word, so "word_breakdown" has a single element that repeats the
    // transcription. Here the score goes out in its own type, unlike the text in "quality_score".
    nlohmann::json answer = {{"category", category},
                             {"hypothesis_score", score.score},
                             {"target_transcription", transcription},
                             {"word_breakdown", nlohmann::json::array({word})}};
    // The key is left out altogether when there is no reason to name, so a reader must test for
    // its presence.
    if (const std::string reason = FailureReasonText(score.failure); !reason.empty()) answer["failure_reason"] = reason;
    return answer;
}

class AssessmentEndpoints {
  public:
    explicit AssessmentEndpoints(ServiceContext& context) : settings(context.settings), store(context.db) {}

    static void Register(ServiceContext& context) {
        // Each lambda copies `self`, so the object lives as long as the server keeps its handlers.
        // It holds references into `context`, which therefore has to outlive them.
        auto self = std::make_shared<AssessmentEndpoints>(context);
        auto& http = context.http;
        http.Get("/v1/authentication/group",
                 [self](const auto& rq, auto& rs) { self->SignIn(rq, rs, AccountKind::Group); });
        http.Get("/v1/authentication/school",
                 [self](const auto& rq, auto& rs) { self->SignIn(rq, rs, AccountKind::School); });
        http.Post("/v1/assess/groups", [self](const auto& rq, auto& rs) { self->CreateGroup(rq, rs); });
        http.Post("/v1/assess/users", [self](const auto& rq, auto& rs) { self->CreateUser(rq, rs); });
        http.Get("/v1/assess/users", [self](const auto& rq, auto& rs) { self->ListUsers(rq, rs); });
        http.Get("/v1/assess/results", [self](const auto& rq, auto& rs) { self->ListResults(rq, rs); });
        // The capture group is what GetResult reads as matches[1]. The pattern has to match the
        // whole path, so the plain list route above is not affected.
        http.Get(R"(/v1/assess/results/([A-Za-z0-9_-]+))",
                 [self](const auto& rq, auto& rs) { self->GetResult(rq, rs); });
        http.Post("/v1/speech/verification", [self](const auto& rq, auto& rs) { self->Verify(rq, rs); });
    }

  private:
    bool CheckAppKey(const httplib::Request& request, httplib::Response& response) const {
        std::string key = request.get_header_value("x-app-key");
        // A missing header reads as empty and is refused outright. The inner empty checks switch
        // off a key that is not configured, so either key may be left unset.
        bool known = !key.empty() && ((!settings.appKey.empty() && ConstantTimeEquals(key, settings.appKey)) ||
                                      (!settings.debugAppKey.empty() && ConstantTimeEquals(key, settings.debugAppKey)));
        if (!known) SendError(response, 401, "Unknown application key");
        return known;
    }

    // An empty return means the error answer is already written, and the caller must return
    // without sending another. The application key comes first, so the store is not asked when it
    // is wrong.
    std::optional<AssessmentSession> RequireSession(const httplib::Request& request, httplib::Response& response) {
        if (!CheckAppKey(request, response)) return std::nullopt;
        auto session = store.FindSession(BearerToken(request.get_header_value("Authorization")));
        if (!session) SendError(response, 401, "Missing or expired session token");
        return session;
    }

    std::optional<AssessmentSession> RequireGroupSession(const httplib::Request& request, httplib::Response& response) {
        auto session = RequireSession(request, response);
        // A session of the wrong kind gets 403 rather than 401: the caller is signed in, but as a
        // school. The null test keeps the 401 that RequireSession has already written.
        if (session && session->kind != AccountKind::Group) {
            SendError(response, 403, "This request needs a group session");
            return std::nullopt;
        }
        return session;
    }

    void SignIn(const httplib::Request& request, httplib::Response& response, AccountKind kind) {
        if (!CheckAppKey(request, response)) return;
        auto credential = ParseBasicAuthorization(request.get_header_value("Authorization"));
        // A missing or malformed header is folded into the "no colon" case, so one test covers
        // both, and past it `credential` surely holds a value.
        auto colon = credential ? credential->find(':') : std::string::npos;
        if (colon == std::string::npos) {
            SendError(response, 401, "Incorrect username or password");
            return;
        }
        // Splits at the first colon, so a password may contain colons but a username may not:
        // "ann:pa:ss" gives "ann" and "pa:ss".
        auto result = store.Authenticate(kind, credential->substr(0, colon), credential->substr(colon + 1));
        switch (result.outcome) {
            case AssessmentStore::SignIn::Ok:
                SendJson(response, 200, {{"success", true}, {"token", result.token}});
                break;
            case AssessmentStore::SignIn::NotConsented:
                SendError(response, 403, "Consent not provided");
                break;
            case AssessmentStore::SignIn::Refused:
                SendError(response, 401, "Incorrect username or password");
                break;
        }
    }

    void CreateGroup(const httplib::Request& request, httplib::Response& response) {
        // Either kind of session will do here, unlike the handlers below that call
        // RequireGroupSession.
        if (!RequireSession(request, response)) return;
        std::string email = request.get_param_value("email");
        std::string groupName = request.get_param_value("group_name");
        std::string username = request.get_param_value("username");
        std::string password = request.get_param_value("password");
        if (username.empty() || password.empty()) {
            SendError(response, 400, "username and password are required");
        } else if (!store.CreateAccount(AccountKind::Group, username, password, groupName, email, true)) {
            SendError(response, 400, "A group with this username already exists");
        } else {
            SendJson(response, 200, {{"success", true}, {"username", username}, {"group_name", groupName}});
        }
    }

    void CreateUser(const httplib::Request& request, httplib::Response& response) {
        auto session = RequireGroupSession(request, response);
        if (!session) return;
        std::string name = request.get_param_value("username");
        if (name.empty()) {
            SendError(response, 400, "username is required");
            return;
        }
        // The group comes from the session, not from a parameter, so a caller can add children
        // just to its own group. The metadata is optional and passed on as sent.
        auto user = store.CreateUser(session->accountId, name, request.get_param_value("metadata"));
        if (!user) {
            SendError(response, 400, "The group already has a user of this name");
            return;
        }
        SendJson(response, 200, {{"success", true}, {"user_name", user->name}, {"user_token", user->token}});
    }

    void ListUsers(const httplib::Request& request, httplib::Response& response) {
        auto session = RequireGroupSession(request, response);
        if (!session) return;
        // Starting from an explicit array makes a group without children answer [] instead of
        // null.
        auto users = nlohmann::json::array();
        for (const auto& user : store.Users(session->accountId)) {
            users.push_back({{"user_name", user.name}, {"user_token", user.token}, {"metadata", user.metadata}});
        }
        SendJson(response, 200, {{"success", true}, {"users", users}});
    }

    void ListResults(const httplib::Request& request, httplib::Response& response) {
        auto session = RequireGroupSession(request, response);
        if (!session) return;
        ResultQuery query{session->accountId, request.get_param_value("user_token"),
                          request.get_param_value("category")};
        // An absent parameter keeps its default, where 0 means no time bound. One that is present
        // but malformed turns its optional empty, so "count=" is answered with 400 instead of
        // silently using 10.
        std::optional<long long> start = 0, end = 0, count = defaultResultCount;
        if (request.has_param("start_time")) start = ParseInteger(request.get_param_value("start_time"));
        if (request.has_param("end_time")) end = ParseInteger(request.get_param_value("end_time"));
        if (request.has_param("count")) count = ParseInteger(request.get_param_value("count"));
        if (!start || !end || !count) {
            SendError(response, 400, "start_time, end_time and count must be whole numbers");
            return;
        }
        query.startTime = *start;
        query.endTime = *end;
        // Clamping happens while the value is still long long, so the cast to int cannot overflow:
        // 500 becomes 100, and 0 or -5 becomes 1.
        query.count = static_cast<int>(std::clamp<long long>(*count, 1, maxResultCount));
        SendJson(response, 200, store.Results(query));
    }

    void GetResult(const httplib::Request& request, httplib::Response& response) {
        auto session = RequireGroupSession(request, response);
        if (!session) return;
        auto result = store.Result(session->accountId, request.matches[1]);
        if (result) {
            SendJson(response, 200, *result);
        } else {
            SendError(response, 404, "No such result");
        }
    }

    // Needs no session: the application key and the child's user token are enough. The checks run
    // in order from form to token to fields to audio, so the costly scoring starts last.
    void Verify(const httplib::Request& request, httplib::Response& response) {
        if (!CheckAppKey(request, response)) return;
        if (!request.is_multipart_form_data()) {
            SendError(response, 400, "Expected a multipart form");
            return;
        }
        auto user =
            store.UserByToken(request.has_file("user_token") ? request.get_file_value("user_token").content : "");
        if (!user) {
            SendError(response, 401, "Unknown user token");
            return;
        }
        auto categories = FormValues(request, "category");
        if (categories.empty() || !request.has_file("file")) {
            SendError(response, 400, "A category and an audio file are required");
            return;
        }
        auto wav = ParseWavUpload(request.get_file_value("file").content);
        if (!wav.ok) {
            SendError(response, 400, "Not a usable WAV file: " + wav.message);
            return;
        }
        auto results = nlohmann::json::array();
        // The same clip is scored against each category in turn. The first one that cannot be
        // scored ends the request with 400, and since AddResult comes after the loop, nothing is
        // stored for the earlier ones. A clip that merely failed still counts as scored and
        // carries its reason in the answer.
        for (const auto& category : categories) {
            auto score = Scorer().Score(wav.pcm, wav.sampleRate, category);
            if (!score.ok) {
                SendError(response, 400, "Cannot score \"" + category + "\": " + score.message);
                return;
            }
            results.push_back(CategoryAnswer(category, score));
        }
        nlohmann::json answer = {{"results", results}};
        // Optional fields are echoed only if they were sent, and they are added before AddResult
        // so that the stored answer includes them.
        if (request.has_file("metadata")) answer["metadata"] = request.get_file_value("metadata").content;
        if (request.has_file("category_type"))
            answer["category_type"] = request.get_file_value("category_type").content;
        SendJson(response, 200, store.AddResult(*user, categories, std::move(answer)));
    }

    // The scorer loads its acoustic model on first use, so services that never score stay light. The
    // lessons' words compete with each other: a child reading one may say another.
    PronunciationScorer& Scorer() {
        // Requests are handled on several threads, so call_once lets one build the scorer while
        // others wait for it. If the construction throws, the flag stays unset and the next
        // request tries again.
        std::call_once(scorerOnce, [this] {
            scorer = std::make_unique<PronunciationScorer>(
                PronunciationScorer::ListedWords(settings.resourceDir + "/words.tsv"));
        });
        return *scorer;
    }

    const ServiceSettings& settings;
    AssessmentStore store;
    std::once_flag scorerOnce;
    // Null until Scorer() has run, so reach it through that method and not directly.
    std::unique_ptr<PronunciationScorer> scorer;
};

}  // namespace

// The class is local to this file, which makes this function its only way in. Call it once per
// context, as each call would build another store and scorer.
void RegisterAssessmentEndpoints(ServiceContext& context) {
    AssessmentEndpoints::Register(context);
}

}  // namespace zibbo::services
