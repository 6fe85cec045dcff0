/*
 * Keeps family accounts in SQLite: one table for the families, one for open consent links and one
 * for recorded mail. The login itself is a group account in AssessmentStore, created together with
 * the family. A new family gets a link whose token is stored as a hash, and Consent trades that
 * token for consent. Consent is recorded both in the families table and on the account, so code
 * that changes one must change the other.
 */
#include "server/FamilyStore.h"

#include <chrono>

#include "common/ServiceDb.h"
#include "server/Secrets.h"

namespace zibbo::services {
namespace {

// Whole seconds of wall-clock time; a steady clock would not do, since the values are stored and
// must keep their meaning after a restart.
long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ConsentMailBody(const std::string& link) {
    return "Welcome to Zibbo Phonics!\n\nPlease confirm that you are the parent or guardian of this family and "
           "that you agree to your children's recordings being scored by following this link:\n\n" +
           link + "\n\nThen sign in again in the app.\n";
}

// The password is kept only as a hash, so the reminder cannot repeat it; it says how to go on.
std::string ReminderMailBody() {
    return "Someone asked for a password reminder for the Zibbo Phonics family account of this address.\n\n"
           "Your password is the one you chose when you created the account. If you cannot remember it, reply "
           "to this message and we will help you set a new one.\n";
}

}  // namespace

// `accounts` is declared after `db` in the class and built from it, so the account store is ready
// before this body runs. Keep that order of the members.
FamilyStore::FamilyStore(ServiceDb& db) : db(db) {
    // NOCASE makes addresses that differ only in the case of ASCII letters one key, also in the
    // link and outbox lookups. The outbox id is assigned by SQLite and gives the mail its order.
    db.Exec(R"sql(
        CREATE TABLE IF NOT EXISTS families (
            email TEXT PRIMARY KEY COLLATE NOCASE,
            device_name TEXT NOT NULL DEFAULT '',
            device_model TEXT NOT NULL DEFAULT '',
            device_system TEXT NOT NULL DEFAULT '',
            consented INTEGER NOT NULL DEFAULT 0,
            created INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS family_consent_links (
            token_hash TEXT PRIMARY KEY,
            email TEXT NOT NULL COLLATE NOCASE REFERENCES families(email) ON DELETE CASCADE,
            created INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS family_outbox (
            id INTEGER PRIMARY KEY,
            kind TEXT NOT NULL,
            recipient TEXT NOT NULL COLLATE NOCASE,
            body TEXT NOT NULL,
            created INTEGER NOT NULL);
    )sql");
}

FamilyStore::Outcome FamilyStore::CreateFamily(const std::string& email, const std::string& password,
                                               const FamilyDevice& device, const std::string& consentUrl) {
    // The mail follows only a successful insert, so a second sign-up with a taken address leaves
    // no new link or message behind.
    if (!Insert(email, password, device, false)) return Outcome::Exists;
    SendConsentMail(email, consentUrl);
    return Outcome::Ok;
}

FamilyStore::Outcome FamilyStore::CreateConsentedFamily(const std::string& email, const std::string& password,
                                                        const FamilyDevice& device) {
    return Insert(email, password, device, true) ? Outcome::Ok : Outcome::Exists;
}

bool FamilyStore::Insert(const std::string& email, const std::string& password, const FamilyDevice& device,
                         bool consented) {
    // The account store decides whether the address is taken, and it goes first so that a refusal
    // leaves the families table untouched. The address serves as username, group name and e-mail
    // at once.
    if (!accounts.CreateAccount(AccountKind::Group, email, password, email, email, consented)) return false;
    // REPLACE covers a family row that exists without an account: its device, consent and creation
    // time are overwritten instead of the insert failing on the key.
    db.Query(
        "INSERT OR REPLACE INTO families (email, device_name, device_model, device_system, consented, created) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {email, device.name, device.model, device.system, consented ? 1LL : 0LL, Now()});
    return true;
}

FamilyStore::Outcome FamilyStore::ResendConsent(const std::string& email, const std::string& consentUrl) {
    Family family;
    if (!Find(email, family)) return Outcome::NotFound;
    if (family.consented) return Outcome::AlreadyConsented;
    // Uses the address as registered, not as typed. Earlier links stay valid beside the new one
    // until one of them is followed.
    SendConsentMail(family.email, consentUrl);
    return Outcome::Ok;
}

FamilyStore::Outcome FamilyStore::SendPasswordReminder(const std::string& email) {
    Family family;
    if (!Find(email, family)) return Outcome::NotFound;
    RecordMail("password_reminder", family.email, ReminderMailBody());
    return Outcome::Ok;
}

bool FamilyStore::Consent(const std::string& token) {
    if (token.empty()) return false;
    // Deleting and reading in one statement makes the link single-use: of two requests with the
    // same token, just one gets a row back. The token is hashed as in SendConsentMail, or no row
    // would match.
    auto rows = db.Query("DELETE FROM family_consent_links WHERE token_hash = ? RETURNING email", {Sha256Hex(token)});
    if (rows.empty()) return false;
    std::string email = ServiceDb::Text(rows[0][0]);
    db.Query("UPDATE families SET consented = 1 WHERE email = ?", {email});
    // Clears the links left over from resends. After one sign-up and two resends there are three;
    // following any of them removes it above and the other two here.
    db.Query("DELETE FROM family_consent_links WHERE email = ?", {email});
    // Sign-in goes through the account store, which can answer NotConsented, so its own flag has
    // to be set as well.
    accounts.SetConsented(email, true);
    return true;
}

std::vector<FamilyMail> FamilyStore::Outbox(const std::string& recipient) {
    std::vector<FamilyMail> mail;
    for (const auto& row :
         db.Query("SELECT kind, recipient, body FROM family_outbox WHERE recipient = ? ORDER BY id", {recipient})) {
        mail.push_back({ServiceDb::Text(row[0]), ServiceDb::Text(row[1]), ServiceDb::Text(row[2])});
    }
    return mail;
}

// `family` is left as it was when nothing is found. The address is the primary key, so there is at
// most one row.
bool FamilyStore::Find(const std::string& email, Family& family) {
    auto rows = db.Query("SELECT email, consented FROM families WHERE email = ?", {email});
    if (rows.empty()) return false;
    family = Family{ServiceDb::Text(rows[0][0]), ServiceDb::Int(rows[0][1]) != 0};
    return true;
}

void FamilyStore::SendConsentMail(const std::string& email, const std::string& consentUrl) {
    // The link table keeps only the token's hash; the outbox stands in for the parent's mailbox.
    std::string token = NewRandomToken();
    db.Query("INSERT INTO family_consent_links (token_hash, email, created) VALUES (?, ?, ?)",
             {Sha256Hex(token), email, Now()});
    // The token is simply appended, so `consentUrl` has to end where the value belongs, as in
    // "consent?token=". This body is the one place where the plain token is written.
    RecordMail("consent", email, ConsentMailBody(consentUrl + token));
}

void FamilyStore::RecordMail(const std::string& kind, const std::string& recipient, const std::string& body) {
    db.Query("INSERT INTO family_outbox (kind, recipient, body, created) VALUES (?, ?, ?, ?)",
             {kind, recipient, body, Now()});
}

}  // namespace zibbo::services
