/*
 * Keeps accounts, sign-in sessions, children and scored answers in SQLite and holds the queries
 * that link them. Signing in trades a name and password for a random token, and FindSession later
 * trades that token for the account's kind and id. A group's account id is the group id under
 * which its children are stored, and results hang on the children. Reading results therefore goes
 * through the child's row, which ties each answer to one group.
 */
#include "server/AssessmentStore.h"

#include <chrono>

#include "common/ServiceDb.h"
#include "server/Secrets.h"

namespace zibbo::services {
namespace {

// 86400 seconds, counted from sign-in. FindSession only reads the row, so using a session does not
// prolong it.
constexpr long long sessionSeconds = 24 * 60 * 60;

// Whole seconds since the epoch, the unit of the created and expires columns, so SQL can compare
// times as plain integers.
long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The kind column stores the enumerator's number and FindSession casts it back, so renumbering
// AccountKind would change the meaning of existing rows.
long long KindValue(AccountKind kind) {
    return static_cast<long long>(kind);
}

// Reads columns by position: the row must hold the five columns of userColumns in that order,
// which is also the field order of AssessmentUser.
AssessmentUser UserFromRow(const ServiceDb::Row& row) {
    return AssessmentUser{ServiceDb::Int(row[0]), ServiceDb::Int(row[1]), ServiceDb::Text(row[2]),
                          ServiceDb::Text(row[3]), ServiceDb::Text(row[4])};
}

// Shared by the INSERT and both SELECTs on assess_users so that their rows fit UserFromRow; change
// the two together.
constexpr const char* userColumns = "id, group_id, user_name, user_token, metadata";

}  // namespace

AssessmentStore::AssessmentStore(ServiceDb& db) : db(db) {
    // IF NOT EXISTS lets this run at each start, but it also means that an edited column
    // definition does not reach a table that already exists. NOCASE makes "Ann" and "ANN" the same
    // username within one kind, while a group and a school may share a name. Deleting an account
    // cascades to its sessions, children, results and categories, provided foreign key enforcement
    // is on for the connection, as SQLite requires.
    db.Exec(R"sql(
        CREATE TABLE IF NOT EXISTS assess_accounts (
            id INTEGER PRIMARY KEY,
            kind INTEGER NOT NULL,
            username TEXT NOT NULL COLLATE NOCASE,
            password_hash TEXT NOT NULL,
            group_name TEXT NOT NULL DEFAULT '',
            email TEXT NOT NULL DEFAULT '',
            consented INTEGER NOT NULL DEFAULT 1,
            created INTEGER NOT NULL,
            UNIQUE (kind, username));
        CREATE TABLE IF NOT EXISTS assess_sessions (
            token_hash TEXT PRIMARY KEY,
            account_id INTEGER NOT NULL REFERENCES assess_accounts(id) ON DELETE CASCADE,
            expires INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS assess_users (
            id INTEGER PRIMARY KEY,
            group_id INTEGER NOT NULL REFERENCES assess_accounts(id) ON DELETE CASCADE,
            user_name TEXT NOT NULL,
            user_token TEXT NOT NULL UNIQUE,
            metadata TEXT NOT NULL DEFAULT '',
            created INTEGER NOT NULL,
            UNIQUE (group_id, user_name));
        CREATE TABLE IF NOT EXISTS assess_results (
            result_id TEXT PRIMARY KEY,
            user_id INTEGER NOT NULL REFERENCES assess_users(id) ON DELETE CASCADE,
            created INTEGER NOT NULL,
            answer TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS assess_result_categories (
            result_id TEXT NOT NULL REFERENCES assess_results(result_id) ON DELETE CASCADE,
            category TEXT NOT NULL);
        CREATE INDEX IF NOT EXISTS assess_result_categories_by_result ON assess_result_categories(result_id);
    )sql");
}

bool AssessmentStore::CreateAccount(AccountKind kind, const std::string& username, const std::string& password,
                                    const std::string& groupName, const std::string& email, bool consented) {
    // RETURNING yields a row only when the insert took place, so an empty result means the name is
    // taken. Letting the UNIQUE constraint decide avoids a gap between a lookup and the insert.
    auto rows = db.Query(
        "INSERT INTO assess_accounts (kind, username, password_hash, group_name, email, consented, created) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id",
        {KindValue(kind), username, HashPassword(password), groupName, email, consented ? 1LL : 0LL, Now()});
    return !rows.empty();
}

void AssessmentStore::SetConsented(const std::string& groupUsername, bool consented) {
    // Limited to groups, so a school with the same username keeps its flag. An unknown name
    // changes nothing and is not reported.
    db.Query("UPDATE assess_accounts SET consented = ? WHERE kind = ? AND username = ?",
             {consented ? 1LL : 0LL, KindValue(AccountKind::Group), groupUsername});
}

AssessmentStore::SignInResult AssessmentStore::Authenticate(AccountKind kind, const std::string& username,
                                                            const std::string& password) {
    auto rows = db.Query("SELECT id, password_hash, consented FROM assess_accounts WHERE kind = ? AND username = ?",
                         {KindValue(kind), username});
    // An unknown name and a wrong password give the same default result: Refused, an empty token
    // and account id 0.
    if (rows.empty() || !VerifyPassword(password, ServiceDb::Text(rows[0][1]))) return {};
    long long accountId = ServiceDb::Int(rows[0][0]);
    // Tested after the password, so the missing consent is revealed only to someone who knows the
    // password. The account id is returned, but no session is created.
    if (ServiceDb::Int(rows[0][2]) == 0) return {SignIn::NotConsented, "", accountId};

    std::string token = NewRandomToken();
    // Clears expired sessions of all accounts, which keeps the table from growing without end.
    // FindSession tests the expiry itself and does not rely on this.
    db.Query("DELETE FROM assess_sessions WHERE expires < ?", {Now()});
    // The table gets the hash, and the plain token leaves only through the return value. A sign-in
    // at second 1000 stores 87400: FindSession accepts the token up to and including that second
    // and refuses it from 87401.
    db.Query("INSERT INTO assess_sessions (token_hash, account_id, expires) VALUES (?, ?, ?)",
             {Sha256Hex(token), accountId, Now() + sessionSeconds});
    return {SignIn::Ok, token, accountId};
}

std::optional<AssessmentSession> AssessmentStore::FindSession(const std::string& token) {
    if (token.empty()) return std::nullopt;
    // The given token is hashed as in Authenticate, so the two must keep using the same hash.
    // Unknown and expired tokens both find no row.
    auto rows = db.Query(
        "SELECT a.kind, a.id FROM assess_sessions s JOIN assess_accounts a ON a.id = s.account_id "
        "WHERE s.token_hash = ? AND s.expires >= ?",
        {Sha256Hex(token), Now()});
    if (rows.empty()) return std::nullopt;
    return AssessmentSession{static_cast<AccountKind>(ServiceDb::Int(rows[0][0])), ServiceDb::Int(rows[0][1])};
}

std::optional<AssessmentUser> AssessmentStore::CreateUser(long long groupId, const std::string& name,
                                                          const std::string& metadata) {
    // The name must be unique within the group only, and case counts here: "Ann" and "ann" are two
    // children. RETURNING hands back the new id and token without a second query.
    auto rows = db.Query(std::string("INSERT INTO assess_users (group_id, user_name, user_token, metadata, created) "
                                     "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING ") +
                             userColumns,
                         {groupId, name, NewRandomToken(), metadata, Now()});
    if (rows.empty()) return std::nullopt;
    return UserFromRow(rows[0]);
}

// Sorted by id to give a stable order; a group without children gives an empty list.
std::vector<AssessmentUser> AssessmentStore::Users(long long groupId) {
    std::vector<AssessmentUser> users;
    for (const auto& row : db.Query(
             std::string("SELECT ") + userColumns + " FROM assess_users WHERE group_id = ? ORDER BY id", {groupId})) {
        users.push_back(UserFromRow(row));
    }
    return users;
}

// Searches across all groups, since user_token is unique in the whole table; the caller learns the
// group from the returned groupId.
std::optional<AssessmentUser> AssessmentStore::UserByToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    auto rows = db.Query(std::string("SELECT ") + userColumns + " FROM assess_users WHERE user_token = ?", {token});
    if (rows.empty()) return std::nullopt;
    return UserFromRow(rows[0]);
}

// Works on its own copy of the answer, which must be a JSON object or null, because setting a key
// on another JSON type throws.
nlohmann::json AssessmentStore::AddResult(const AssessmentUser& user, const std::vector<std::string>& categories,
                                          nlohmann::json answer) {
    std::string resultId = NewRandomToken().substr(0, 32);
    // The clock is read once so that the answer's timestamp equals the created column that Results
    // filters and sorts by.
    long long created = Now();
    answer["result_id"] = resultId;
    answer["user_name"] = user.name;
    answer["timestamp"] = created;
    // Goes in before the categories, whose rows refer to this result_id. The replace handler turns
    // invalid UTF-8 into replacement characters, where the default handler would make dump throw.
    db.Query("INSERT INTO assess_results (result_id, user_id, created, answer) VALUES (?, ?, ?, ?)",
             {resultId, user.id, created, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    for (const auto& category : categories) {
        db.Query("INSERT INTO assess_result_categories (result_id, category) VALUES (?, ?)", {resultId, category});
    }
    return answer;
}

// Returns the newest answers first; those of the same second are ordered by rowid, latest first.
// Both time bounds are inclusive: start 100 and end 200 keep results created at 100 and at 200.
// The group id has no value that switches it off. Parameters are numbered because several appear
// twice in the SQL but are bound once. EXISTS returns a result once even if its category was
// stored twice.
std::vector<nlohmann::json> AssessmentStore::Results(const ResultQuery& query) {
    // Every filter is a bound parameter; an empty or zero value switches its condition off.
    auto rows = db.Query(
        "SELECT r.answer FROM assess_results r JOIN assess_users u ON u.id = r.user_id "
        "WHERE u.group_id = ?1 AND (?2 = '' OR u.user_token = ?2) "
        "AND (?3 = '' OR EXISTS (SELECT 1 FROM assess_result_categories c "
        "WHERE c.result_id = r.result_id AND c.category = ?3)) "
        "AND (?4 = 0 OR r.created >= ?4) AND (?5 = 0 OR r.created <= ?5) "
        "ORDER BY r.created DESC, r.rowid DESC LIMIT ?6",
        {query.groupId, query.userToken, query.category, query.startTime, query.endTime,
         static_cast<long long>(query.count)});
    std::vector<nlohmann::json> results;
    // Parses the text that AddResult dumped; malformed text would throw here.
    for (const auto& row : rows) results.push_back(nlohmann::json::parse(ServiceDb::Text(row[0])));
    return results;
}

// A result of another group's child gives an empty optional, just like an unknown id.
std::optional<nlohmann::json> AssessmentStore::Result(long long groupId, const std::string& resultId) {
    auto rows = db.Query(
        "SELECT r.answer FROM assess_results r JOIN assess_users u ON u.id = r.user_id "
        "WHERE u.group_id = ? AND r.result_id = ?",
        {groupId, resultId});
    if (rows.empty()) return std::nullopt;
    return nlohmann::json::parse(ServiceDb::Text(rows[0][0]));
}

}  // namespace zibbo::services
