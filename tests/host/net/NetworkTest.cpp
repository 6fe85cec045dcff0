#include <gtest/gtest.h>

#include "host/net/Network.h"

using host::Network;
using host::NetworkReachability;

namespace {

class NetworkTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Network::SetForcedReachability(std::nullopt);
        Network::SetServiceHosts({});
        Network::SetLocalServicesDown(false);
    }
};

TEST_F(NetworkTest, HostOfTakesTheHostOutOfAUrl) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:8710/v1/", "127.0.0.1"},
        {"https://user:secret@example.org/path?q=1", "example.org"},
        {"http://[::1]:8710/quorvel/", "::1"},
        {"https://localhost", "localhost"},
        {"10.0.0.7", "10.0.0.7"},
    };
    for (const auto& [url, host] : cases) EXPECT_EQ(Network::HostOf(url), host) << url;
}

TEST_F(NetworkTest, LoopbackServicesCountAsTheLocalAreaNetwork) {
    Network::SetServiceHosts({"http://127.0.0.1:8710/v1/", "http://localhost:8710/quorvel/", "http://[::1]:1/"});
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ViaLocalArea);
}

TEST_F(NetworkTest, LoopbackServicesThatAreDownCannotBeReached) {
    Network::SetServiceHosts({"http://127.0.0.1:8710/v1/", "http://localhost:8710/quorvel/"});
    Network::SetLocalServicesDown(true);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    Network::SetLocalServicesDown(false);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ViaLocalArea);
}

TEST_F(NetworkTest, ForcedValueWinsUntilCleared) {
    Network::SetServiceHosts({"http://127.0.0.1:8710/v1/"});
    Network::SetForcedReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    Network::SetForcedReachability(NetworkReachability::ViaCarrier);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ViaCarrier);
    Network::SetForcedReachability(std::nullopt);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ViaLocalArea);
}

TEST_F(NetworkTest, ReachabilityHasTheAnalyticsNames) {
    EXPECT_EQ(ToString(NetworkReachability::NotReachable), "NotReachable");
    EXPECT_EQ(ToString(NetworkReachability::ViaCarrier), "ReachableViaCarrierDataNetwork");
    EXPECT_EQ(ToString(NetworkReachability::ViaLocalArea), "ReachableViaLocalAreaNetwork");
}

}  // namespace
