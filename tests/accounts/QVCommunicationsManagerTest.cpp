/*
 * Exercises the static account calls of QVCommunicationsManager and checks which event answers
 * each one. Answers subscribes to the outcome events and stores them as short words; Run empties
 * that list, starts one request, pumps the host until a word arrives and returns the list. The
 * first tests talk to the local services that the base fixture starts. The later ones point the
 * same address at a scripted server whose status, body and delay the test picks, so Serve has to
 * come before the request it answers.
 */
#include <optional>
#include <thread>

#include "ServiceTest.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/DeviceInfo.h"
#include "server/FamilyStore.h"
#include "support/LocalHttpServer.h"

using Quorvel::QVCommunicationsManager;

namespace {

constexpr const char* parentEmail = "parent@example.org";
constexpr const char* parentPassword = "Tr1cky pass";

// Records the answers of the family account events.
struct Answers {
    Answers() {
        QVCommunicationsManager::OnGroupCreated.Subscribe([this] { events.push_back("created"); });
        QVCommunicationsManager::OnConsentEmailSent.Subscribe([this] { events.push_back("consent"); });
        QVCommunicationsManager::OnGroupCreateFailed.Subscribe([this](std::string message) {
            events.push_back("failed");
            failure = message;
        });
        // This event reports both outcomes through one bool, so it is split into two words that
        // can be compared like the other events.
        QVCommunicationsManager::OnPasswordReminderSent.Subscribe(
            [this](bool success) { events.push_back(success ? "reminded" : "not reminded"); });
    }
    std::vector<std::string> events;
    // Text of the latest "failed" event. Run clears the word list but not this, so it has meaning
    // after a run that ended in "failed".
    std::string failure;
};

class QVCommunicationsManagerTest : public accounts_test::ServiceTest {
  protected:
    // Returns the words in order of arrival, so comparing with a one-word list also shows that no
    // second answer came. If nothing arrives before RunUntil's time limit, the list is empty and
    // the comparison fails.
    std::vector<std::string> Run(const std::function<void()>& start) {
        answers.events.clear();
        start();
        RunUntil([&] { return !answers.events.empty(); });
        host.RunFrames(2);  // nothing more may follow
        return answers.events;
    }

    // Expected text for a failure that has no wording of its own. Status and raw body are quoted:
    // 404 with body B gives "Response code 404 - B. If the problem persists, ...".
    std::string GeneralMessage(int status, const std::string& body) const {
        return "Response code " + std::to_string(status) + " - " + body +
               ". If the problem persists, please contact us at support@zibbo-phonics.example.";
    }

    Answers answers;
    host::LogCapture log;
};

TEST_F(QVCommunicationsManagerTest, ANewFamilyGetsTheConsentEmail) {
    bool started = false;
    // CreateGroup's own result tells whether a request was started, while the outcome comes by
    // event; the flag is carried out of the lambda because Run returns the events.
    EXPECT_EQ(Run([&] { started = QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); }),
              std::vector<std::string>{"consent"});
    EXPECT_TRUE(started);
    // Reads the service's own database, so this shows what the request did there and not what the
    // client reported.
    auto outbox = zibbo::services::FamilyStore(services.Db()).Outbox(parentEmail);
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].kind, "consent");
    auto device = services.Db().Query("SELECT device_name, device_model, device_system FROM families");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(zibbo::services::ServiceDb::Text(device[0][0]), host::DeviceInfo::Name());
    EXPECT_EQ(zibbo::services::ServiceDb::Text(device[0][2]), host::DeviceInfo::OperatingSystem());
}

TEST_F(QVCommunicationsManagerTest, AnAddressAlreadyRegisteredIsRefused) {
    Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); });
    // Other letter case and another password, yet still refused: the address alone decides,
    // without regard to case.
    EXPECT_EQ(Run([] { QVCommunicationsManager::CreateGroup("Parent@Example.org", "other"); }),
              std::vector<std::string>{"failed"});
    EXPECT_EQ(answers.failure, "Account with this email address already exists.");
}

TEST_F(QVCommunicationsManagerTest, ConsentResendAndReminderAnswerSuccessAndFailure) {
    Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); });
    EXPECT_EQ(Run([] { QVCommunicationsManager::ResendConsentEmail(parentEmail); }),
              std::vector<std::string>{"consent"});
    EXPECT_EQ(Run([] { QVCommunicationsManager::SendPasswordReminder(parentEmail); }),
              std::vector<std::string>{"reminded"});
    // Three mails: the consent from creating the family, its resend, and the reminder.
    EXPECT_EQ(zibbo::services::FamilyStore(services.Db()).Outbox(parentEmail).size(), 3u);

    // For an unknown address the resend fails through the group creation event with a message,
    // while the reminder below carries nothing but its bool.
    EXPECT_EQ(Run([] { QVCommunicationsManager::ResendConsentEmail("nobody@example.org"); }),
              std::vector<std::string>{"failed"});
    EXPECT_EQ(answers.failure, GeneralMessage(404, R"({"error":"No family account with this email address"})"));
    EXPECT_EQ(Run([] { QVCommunicationsManager::SendPasswordReminder("nobody@example.org"); }),
              std::vector<std::string>{"not reminded"});
}

TEST_F(QVCommunicationsManagerTest, WithoutInternetNothingIsSent) {
    // Overrides the reachability that the base fixture set in its constructor.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    EXPECT_FALSE(QVCommunicationsManager::CreateGroup(parentEmail, parentPassword));
    // No event is expected, so Run would wait out its whole limit; thirty frames give a wrongly
    // sent request the chance to show itself.
    host.RunFrames(30);
    EXPECT_TRUE(answers.events.empty());
    EXPECT_TRUE(log.Contains("QV communications manager: Group creation failed - no internet access"));
    EXPECT_TRUE(zibbo::services::FamilyStore(services.Db()).Outbox(parentEmail).empty());
}

TEST_F(QVCommunicationsManagerTest, NoLogLineHoldsTheAddressOrThePassword) {
    Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); });
    // Repeating the creation draws the duplicate refusal, so the log checked below covers a
    // success, a 400 and an unknown address.
    Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); });
    Run([] { QVCommunicationsManager::ResendConsentEmail("nobody@example.org"); });
    EXPECT_TRUE(log.Contains("QV communications manager: Creating group for email <withheld>"));
    EXPECT_TRUE(log.Contains("QV communications manager: Response code 400"));
    // The bare domain is in the list to catch an address that was masked only in part.
    for (const char* secret : {parentEmail, "nobody@example.org", parentPassword, "example.org"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
        // KrelbyManager keeps a log of its own, which has to be as free of these texts as the
        // host's.
        for (const auto& line : KrelbyLabs::KrelbyManager::Log()) EXPECT_EQ(line.find(secret), std::string::npos);
    }
}

// Answers the service might give that the local one does not: a scripted server stands in for it.
class QVScriptedAnswersTest : public QVCommunicationsManagerTest {
  protected:
    // Answers a POST to whatever path with the same status and body, after stalling if a delay is
    // given. The handler runs on a server thread after this call has returned, so it copies its
    // arguments. The route is added before Start, so no request can come in without one.
    void Serve(int status, std::string body, std::chrono::milliseconds delay = {}) {
        auto answer = [this, status, body, delay](const httplib::Request& request, httplib::Response& response) {
            if (delay.count() > 0) server.Stall(delay);
            // Stored before the response is filled in, so a test that has waited for the answer
            // reads the complete form.
            lastForm = request.params;
            response.status = status;
            response.set_content(body, "application/json");
        };
        server.Routes().Post(".*", answer);
        server.Start();
        Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
    }

    // Before the server, so the server's threads (which write it) stop before it goes.
    httplib::Params lastForm;
    zibbo::testsupport::LocalHttpServer server;
};

TEST_F(QVScriptedAnswersTest, AnAuthorisedFamilyIsCreatedAtOnce) {
    Serve(200, R"({"group":{"authorised":true}})");
    EXPECT_EQ(Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); }),
              std::vector<std::string>{"created"});
    EXPECT_EQ(lastForm.find("username")->second, parentEmail);
    EXPECT_EQ(lastForm.find("password")->second, parentPassword);
    EXPECT_EQ(lastForm.count("device_model"), 1u);
}

TEST_F(QVScriptedAnswersTest, AnAnswerWithoutTheAuthorisedFlagMeansConsentIsPending) {
    Serve(200, R"({"group":{}})");
    EXPECT_EQ(Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); }),
              std::vector<std::string>{"consent"});
}

// Redacting or logging it would recurse once a level, far past the stack.
TEST_F(QVScriptedAnswersTest, AnAnswerNestedTooDeepIsNotReadAsAnAuthorisedFamily) {
    // The brackets balance and the flag is true, but the depth of 100,000 makes the whole answer
    // count as unread, which leaves the pending consent as the outcome.
    Serve(200, R"({"group":{"authorised":true},"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); }),
              std::vector<std::string>{"consent"});
}

TEST_F(QVScriptedAnswersTest, OnlyFamilyCreationReadsStatus400AsADuplicate) {
    Serve(400, R"({"error":"bad"})");
    // The same 400 answers both calls: creation turns it into the duplicate text, while the resend
    // quotes status and body.
    Run([] { QVCommunicationsManager::CreateGroup(parentEmail, parentPassword); });
    EXPECT_EQ(answers.failure, "Account with this email address already exists.");
    Run([] { QVCommunicationsManager::ResendConsentEmail(parentEmail); });
    EXPECT_EQ(answers.failure, GeneralMessage(400, R"({"error":"bad"})"));
}

TEST_F(QVScriptedAnswersTest, AReminderThatTimesOutReportsFailureOnce) {
    // Has to be shorter than the 3000 ms stall below, or the answer would arrive in time; change
    // the two together.
    KrelbyLabs::KYSettings::SetRequestTimeout(1);
    Serve(200, "{}", std::chrono::milliseconds(3000));
    EXPECT_EQ(Run([] { QVCommunicationsManager::SendPasswordReminder(parentEmail); }),
              std::vector<std::string>{"not reminded"});
}

TEST_F(QVScriptedAnswersTest, ARequestPendingAtASceneChangeEndsWithoutAnAnswer) {
    Serve(200, "{}", std::chrono::milliseconds(1000));
    QVCommunicationsManager::SendPasswordReminder(parentEmail);
    // Destroying the object that carries the request stands for the scene change. It is looked up
    // by name, so the name must match the one the manager gives it.
    host::HostObject::Destroy(*host::HostObject::Find("_QVCommunicationsManager"));
    // The condition is never true, so this runs the full 1.5 seconds, past the 1000 ms stall, and
    // a late answer would still be noticed.
    host.RunUntilReal([] { return false; }, 1.5);
    EXPECT_TRUE(answers.events.empty());
}

}  // namespace
