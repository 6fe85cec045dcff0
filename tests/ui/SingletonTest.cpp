/*
 * Tests how a singleton component is found, created, kept and refused. The fixture registers small
 * scenes, and each test loads some of them and asks for the instance. Besides the pointer, the
 * tests check the log, because the wording tells which path the lookup took. Log captures start
 * just before the step whose message matters.
 */
#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "ui/Singleton.h"

class StoreHandOff : public Singleton<StoreHandOff> {};

// Asks for its own instance while it is being created, as a manager that registers itself does.
class SelfReferring : public Singleton<SelfReferring> {
  public:
    // Holds what the lookup returned during creation, for comparison with the finished instance.
    SelfReferring* seenAtCreate = nullptr;

  protected:
    void OnCreate() override { seenAtCreate = Instance(); }
};

namespace {

class SingletonTest : public ::testing::Test {
  protected:
    SingletonTest() {
        host::SceneManager::Register("Title", [] { host::HostObject::Create("TitleRoot"); });
        host::SceneManager::Register("Listen", [] { host::HostObject::Create("ListenRoot"); });
        // This scene brings its own component, so a lookup has something to find and need not
        // create one.
        host::SceneManager::Register("WithStore",
                                     [] { host::HostObject::Create("Store").AddComponent<StoreHandOff>(); });
    }
    // One frame runs after the request, so the tests look at the scene once the load has been
    // handled.
    void Load(const std::string& scene) {
        host::SceneManager::LoadScene(scene);
        host.RunFrames(1);
    }

    // As a member it is built before the constructor body, so the host exists when the scenes are
    // registered.
    host::HeadlessHost host;
};

TEST_F(SingletonTest, CreatedInstanceSurvivesTwoLoads) {
    host::LogCapture log;
    Load("Title");
    StoreHandOff* store = StoreHandOff::Instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Object().Name(), "~StoreHandOff");
    EXPECT_TRUE(log.Contains("[Singleton] An instance of StoreHandOff is needed in the scene, so '~StoreHandOff'"));
    Load("Listen");
    Load("Title");
    EXPECT_EQ(StoreHandOff::Instance(), store);
    // The equal pointer shows that the instance was kept; the count shows that the loads left no
    // second one beside it.
    EXPECT_EQ(host::HostObject::FindObjectsOfType<StoreHandOff>().size(), 1u);
}

TEST_F(SingletonTest, AnInstanceAskingForItselfWhileCreatedGetsItself) {
    Load("Title");
    SelfReferring* created = SelfReferring::Instance();
    ASSERT_NE(created, nullptr);
    // A lookup that ignored the creation in progress would give null or a second object here.
    EXPECT_EQ(created->seenAtCreate, created);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<SelfReferring>().size(), 1u);
}

TEST_F(SingletonTest, TakesTheInstanceAlreadyInTheScene) {
    Load("WithStore");
    host::LogCapture log;
    StoreHandOff* store = StoreHandOff::Instance();
    ASSERT_NE(store, nullptr);
    // The name tells the cases apart: a created instance is called "~StoreHandOff", while this one
    // keeps its scene object's name.
    EXPECT_EQ(store->Object().Name(), "Store");
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: Store"));
}

TEST_F(SingletonTest, TwoLiveInstancesAreReported) {
    Load("WithStore");
    host::HostObject::Create("Store2").AddComponent<StoreHandOff>();
    host::LogCapture log;
    // Two instances are reported in the log, but the caller still gets one of them rather than
    // null.
    EXPECT_NE(StoreHandOff::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
        "might fix it."));
}

TEST_F(SingletonTest, NothingIsCreatedOnceAnInstanceWasDestroyed) {
    Load("WithStore");
    ASSERT_NE(StoreHandOff::Instance(), nullptr);
    Load("Title");  // the scene's instance is destroyed with it
    host::LogCapture log;
    EXPECT_EQ(StoreHandOff::Instance(), nullptr);
    EXPECT_TRUE(
        log.Contains("[Singleton] Instance 'StoreHandOff' already destroyed on application quit. Won't create again - "
                     "returning null."));
    // Even a scene that carries its own component does not lift the refusal: the lookup still
    // returns null.
    Load("WithStore");
    EXPECT_EQ(StoreHandOff::Instance(), nullptr);
}

}  // namespace
