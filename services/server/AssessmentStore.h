#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zibbo::services {

class ServiceDb;

enum class AccountKind { Group = 0, School = 1 };

struct AssessmentSession {
    AccountKind kind = AccountKind::Group;
    long long accountId = 0;
};

struct AssessmentUser {
    long long id = 0;
    long long groupId = 0;
    std::string name;
    std::string token;
    std::string metadata;
};

struct ResultQuery {
    long long groupId = 0;
    std::string userToken;    // empty: every child of the group
    std::string category;     // empty: every category
    long long startTime = 0;  // seconds since the epoch; 0: no bound
    long long endTime = 0;
    int count = 1;
};

// Accounts (groups and schools), sessions, children and scored results of the assessment
// service, in the services' SQLite file. Passwords are stored as salted PBKDF2 hashes and session
// tokens as SHA-256 hashes; a child's token is kept as issued, because the group's user list hands
// it out again. The maker's family endpoint creates its groups through this class too.
class AssessmentStore {
  public:
    explicit AssessmentStore(ServiceDb& db);  // creates the tables when missing

    // False when an account of that kind and name (case-insensitive) exists.
    bool CreateAccount(AccountKind kind, const std::string& username, const std::string& password,
                       const std::string& groupName, const std::string& email, bool consented);
    void SetConsented(const std::string& groupUsername, bool consented);

    enum class SignIn { Ok, Refused, NotConsented };
    struct SignInResult {
        SignIn outcome = SignIn::Refused;
        std::string token;  // the new session token when Ok
        long long accountId = 0;
    };
    SignInResult Authenticate(AccountKind kind, const std::string& username, const std::string& password);
    std::optional<AssessmentSession> FindSession(const std::string& token);

    // Empty optional when the group already has a child of that name.
    std::optional<AssessmentUser> CreateUser(long long groupId, const std::string& name, const std::string& metadata);
    std::vector<AssessmentUser> Users(long long groupId);
    std::optional<AssessmentUser> UserByToken(const std::string& token);

    // Stores a scored answer (its "result_id" is set here) and returns it.
    nlohmann::json AddResult(const AssessmentUser& user, const std::vector<std::string>& categories,
                             nlohmann::json answer);
    std::vector<nlohmann::json> Results(const ResultQuery& query);
    std::optional<nlohmann::json> Result(long long groupId, const std::string& resultId);

  private:
    ServiceDb& db;
};

}  // namespace zibbo::services
