#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/LocalHttpServer.h"
#include "host/net/Ping.h"

using host::Ping;
using zibbo::testsupport::LocalHttpServer;
using namespace std::chrono_literals;

namespace {

bool WaitDone(const Ping& ping) {
    const auto deadline = std::chrono::steady_clock::now() + 2 * std::chrono::milliseconds(Ping::TimeoutMs);
    while (!ping.IsDone() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return ping.IsDone();
}

class PingTest : public ::testing::Test {
  protected:
    void TearDown() override { Ping::SetFallbackPort(80); }
};

TEST_F(PingTest, LoopbackAnswers) {
    // Whether ICMP is allowed or not, a listening port and a closed one both answer on loopback.
    LocalHttpServer server;
    server.Start();
    for (const int port : {server.Port(), 9}) {
        SCOPED_TRACE(port);
        Ping::SetFallbackPort(port);
        Ping ping("127.0.0.1");
        ASSERT_TRUE(WaitDone(ping));
        EXPECT_GE(ping.Time(), 0);
        EXPECT_EQ(ping.Ip(), "127.0.0.1");
    }
}

TEST_F(PingTest, NotAnAddressFailsAtOnce) {
    Ping ping("zibbo.invalid");
    EXPECT_TRUE(ping.IsDone());
    EXPECT_EQ(ping.Time(), -1);
}

}  // namespace
