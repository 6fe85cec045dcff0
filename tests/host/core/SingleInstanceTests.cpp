#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/core/SingleInstance.h"

using namespace host;

namespace {

// Kept across loads: the first one stays, a copy removes itself.
class Kept : public SingleInstance<Kept> {
  public:
    static constexpr const char* InstanceObjectName = "_Kept";

  protected:
    void OnCreate() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};

// Belongs to its scene: the latest one created is the instance.
class Latest : public SingleInstance<Latest> {
  protected:
    void OnCreate() override { ReplaceInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};

class SingleInstanceTest : public ::testing::Test {
  protected:
    SingleInstanceTest() {
        SceneManager::Register("Scene", [] {
            HostObject::Create("SceneKept").AddComponent<Kept>();
            HostObject::Create("SceneLatest").AddComponent<Latest>();
        });
    }
    void Load() {
        SceneManager::LoadScene("Scene");
        host.RunFrames(1);
    }
    HeadlessHost host;
};

TEST_F(SingleInstanceTest, TheFirstKeptInstanceSurvivesLoadsAndCopiesRemoveThemselves) {
    Kept& first = Kept::Instance();
    EXPECT_EQ(first.Object().Name(), "_Kept");
    Load();
    Load();
    EXPECT_EQ(Kept::instance, &first);
    EXPECT_EQ(HostObject::FindObjectsOfType<Kept>().size(), 1u);
    HostObject::Destroy(first.Object());
    host.RunFrames(1);
    EXPECT_FALSE(Kept::HasInstance());
}

TEST_F(SingleInstanceTest, TheLatestSceneInstanceTakesOverAndGoesWithItsScene) {
    auto& own = HostObject::Create("Own").AddComponent<Latest>();
    HostObject::DontDestroyOnLoad(own.Object());  // so it is still there to go after the load
    Load();
    Latest* fromScene = Latest::instance;
    EXPECT_NE(fromScene, &own);
    HostObject::Destroy(own);  // an older one going leaves the current one in place
    host.RunFrames(1);
    EXPECT_EQ(Latest::instance, fromScene);
    Load();
    EXPECT_NE(Latest::instance, fromScene);
    EXPECT_EQ(HostObject::FindObjectsOfType<Latest>().size(), 1u);
}

}  // namespace
