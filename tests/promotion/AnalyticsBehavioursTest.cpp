/*
 * Checks two components that report to analytics: one measures how long a scene stayed open, the
 * other sends a named event. The fixture installs a sink that appends each report to a vector; the
 * tests run frames or switch objects on and off and then read that vector. The expected duration
 * follows from the number of frames run, so changing a frame count changes the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/util/Analytics.h"
#include "host/util/Paths.h"
#include "promotion/SceneDuration.h"
#include "promotion/SendAnalyticsEvent.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Collects what reaches the analytics sink; steps of a quarter second keep the clock exact.
class AnalyticsBehaviours : public ::testing::Test {
  protected:
    AnalyticsBehaviours() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Analytics::SetSink([this](const std::string& name, const json& values) { sent.emplace_back(name, values); });
    }
    ~AnalyticsBehaviours() override {
        // The sink captures this fixture, and sent is destroyed before host, so the sink is
        // unhooked before the members go.
        host::Analytics::SetSink(nullptr);
        host::Paths::SetDataDir({});
    }

    zibbo::testsupport::TempDir dir{"zibbo-analytics", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host{0.25};
    std::vector<std::pair<std::string, json>> sent;
};

TEST_F(AnalyticsBehaviours, LeavingASceneReportsItsNameAndHowLongItWasOpen) {
    host::SceneManager::Register("Listen", [] { host::HostObject::Create("Timer").AddComponent<SceneDuration>(); });
    host::SceneManager::Register("Title", [] {});
    host::SceneManager::LoadScene("Listen");
    host.RunFrames(1);  // the load happens at the end of this frame
    host.RunFrames(50);
    ASSERT_TRUE(sent.empty());

    host::SceneManager::LoadScene("Title");
    host.RunFrames(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "TimeInScene");
    // The timer exists from the end of the first frame; 50 frames and the one that loads Title
    // make 51, and 51 * 0.25 = 12.75 seconds.
    EXPECT_EQ(sent[0].second, (json{{"sceneName", "Listen"}, {"timeInScene", 12.75}}));
}

TEST_F(AnalyticsBehaviours, AnEventIsSentOnEnableOnlyWhenAskedAndOncePerCall) {
    struct Case {
        bool triggerOnEnable;
        size_t sentAtCreation;
    };
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        sent.clear();
        auto& object = host::HostObject::Create("Button");
        auto& event = object.AddComponent<SendAnalyticsEvent>("ParentPageOpened", c.triggerOnEnable);
        EXPECT_EQ(sent.size(), c.sentAtCreation) << c.triggerOnEnable;
        event.SendEvent();
        event.SendEvent();
        ASSERT_EQ(sent.size(), c.sentAtCreation + 2);
        for (const auto& [name, values] : sent) {
            EXPECT_EQ(name, "ParentPageOpened");
            EXPECT_EQ(values, json::object());
        }
        object.SetActive(false);
        object.SetActive(true);
        // Switching the object off and on repeats the sending on enable: 0 * 2 + 2 = 2 without the
        // flag, 1 * 2 + 2 = 4 with it.
        EXPECT_EQ(sent.size(), c.sentAtCreation * 2 + 2) << "enabled again";
        host::HostObject::Destroy(object);
    }
}

}  // namespace
