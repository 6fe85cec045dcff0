// The app's own services killed under it: reaped, started again on the same data at a new port,
// every client moved there, the network panel shown while they are down, the upload sent there.
#include <signal.h>

#include <cerrno>
#include <filesystem>

#include "AppOptions.h"
#include "ServiceAddresses.h"
#include "ServicesSupervisor.h"
#include "assessment/CommTestSupport.h"
#include "assessment/ConnectionMonitor.h"
#include "common/ServiceDb.h"
#include "content/ContentManager.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/util/BuildSettings.h"
#include "host/util/ServiceProcess.h"
#include "server/AssessmentStore.h"

namespace {

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::KYSettings;
namespace services = zibbo::services;

class ServicesSupervisorTest : public comm_test::CommTest {
  protected:
    void SetUp() override {
        AddFamilyWithChild();
        ASSERT_TRUE(process.Start(ZIBBO_SERVICES_BIN, {"--data", ServicesData()}));
        ServiceAddresses::Apply(AppOptions{}, process.Origin());
        KYSettings::Load();
        host::HostObject::Create("Services").AddComponent<ServicesSupervisor>().services = &process;
        host::HostObject::Create("CommunicationsManager").AddComponent<KYCommunicationsManager>();
        host::HostObject::Create("Content").AddComponent<ContentManager>();
        panel = &host::HostObject::Create("NoNetwork");
        panel->SetActive(false);
        host::HostObject::Create("Monitor").AddComponent<KrelbyLabs::ConnectionMonitor>().wifiPanel = panel;
        host.RunFrames(2);
    }
    void TearDown() override {
        host::Network::SetServiceHosts({});
        host::Network::SetLocalServicesDown(false);
    }

    std::string ServicesData() const { return dir.Path() + "/services"; }
    void AddFamilyWithChild() {
        std::filesystem::create_directories(ServicesData());
        services::ServiceDb db(ServicesData() + "/services.db");
        services::AssessmentStore accounts(db);
        accounts.CreateAccount(services::AccountKind::Group, "family@example.org", "pw-12345", "F", "family@example.org",
                               true);
        groupId = accounts.Authenticate(services::AccountKind::Group, "family@example.org", "pw-12345").accountId;
        childToken = accounts.CreateUser(groupId, "Anna", "")->token;
    }
    size_t StoredResults() {
        services::ServiceDb db(ServicesData() + "/services.db");
        services::ResultQuery query;
        query.groupId = groupId;
        query.count = 100;
        return services::AssessmentStore(db).Results(query).size();
    }
    static std::string PortOf(int port) { return ":" + std::to_string(port) + "/"; }

    host::ServiceProcess process;
    host::HostObject* panel = nullptr;
    long long groupId = 0;
    std::string childToken;
};

TEST_F(ServicesSupervisorTest, KilledServicesComeBackOnTheirDataAndTheWaitingUploadGoesThere) {
    const pid_t killed = process.Pid();
    const int oldPort = process.Port();
    KrelbyLabs::ConnectionMonitor::SetRequireInternet(false);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    ASSERT_TRUE(host.RunUntilReal([&] { return panel->IsActive(); }, 5)) << "the network panel while they are down";
    EXPECT_EQ(kill(killed, 0), -1) << "reaped, not left a zombie";
    EXPECT_EQ(errno, ESRCH);

    // The child's recording meanwhile waits for the services.
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("cat"), "cat", KrelbyLabs::SampleType::Sentence, childToken));
    ASSERT_TRUE(host.RunUntilReal([&] { return process.Port() != 0 && !panel->IsActive(); }, 20));
    const int newPort = process.Port();
    EXPECT_NE(newPort, oldPort);
    for (const std::string& address : {KYSettings::ApiURL(), host::BuildSettings::Get("makerUrl"),
                                      host::BuildSettings::Get("adsUrl"), ContentManager::instance->wordsURL}) {
        EXPECT_NE(address.find(PortOf(newPort)), std::string::npos) << address;
    }
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    EXPECT_EQ(StoredResults(), 1u) << "scored by the services started again, on the same data";
}

}  // namespace
