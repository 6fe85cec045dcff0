/*
 * Checks object lifecycle, hierarchy, scene loading and script order. The recording behaviours
 * append a line to one shared list in each callback they override, and the tests compare the whole
 * list, so a missing, extra or misplaced call fails. The tests that read the list clear it first,
 * since it outlives each of them. Objects are created inside a live HeadlessHost, and start and
 * frame callbacks come from RunFrames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/core/ScriptOrder.h"

using namespace host;

namespace {

std::vector<std::string> events;

class Recorder : public Behaviour {
  public:
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;

  protected:
    void OnCreate() override { events.push_back(tag + " create"); }
    void OnEnable() override { events.push_back(tag + " enable"); }
    void OnStart() override { events.push_back(tag + " start"); }
    void OnFrame() override { events.push_back(tag + " frame"); }
    void OnDisable() override { events.push_back(tag + " disable"); }
    void OnDestroy() override { events.push_back(tag + " destroy"); }
};

// Takes its place in the frame from the template argument. It records only start and frame, so its
// creation and enabling leave no trace in the list.
template <int32_t order>
class OrderedRecorder : public ScriptOrder<order> {
  public:
    explicit OrderedRecorder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;

  protected:
    void OnStart() override { events.push_back(tag + " start"); }
    void OnFrame() override { events.push_back(tag + " frame"); }
};

}  // namespace

TEST(HostObject, LifecycleOrder) {
    HeadlessHost host;
    events.clear();
    auto& object = HostObject::Create("a");
    object.AddComponent<Recorder>("a");
    host.RunFrames(2);
    object.SetActive(false);
    host.RunFrames(1);
    // The object has started before, so this brings a second enable but no second start.
    object.SetActive(true);
    // A destroyed object gets no more frames, even in the frame it was destroyed in.
    HostObject::Destroy(object);
    host.RunFrames(1);
    // The two frame entries come from the first RunFrames call; the frame spent inactive and the
    // one after Destroy add none. Destroying an active object disables it first.
    EXPECT_EQ(events, (std::vector<std::string>{"a create", "a enable", "a start", "a frame", "a frame", "a disable",
                                                "a enable", "a disable", "a destroy"}));
    EXPECT_EQ(HostObject::Find("a"), nullptr);
}

TEST(HostObject, ChildrenFollowTheirParentsActivityAndPaths) {
    HeadlessHost host;
    auto& root = HostObject::Create("Canvas");
    auto& panel = HostObject::Create("Panel", &root);
    auto& button = HostObject::Create("Play", &panel);
    button.AddComponent<Recorder>("play");
    EXPECT_EQ(root.FindChild("Panel/Play"), &button);
    EXPECT_EQ(button.Path(), "Canvas/Panel/Play");
    // Only the root's own flag changes. The button counts as inactive through its ancestor while
    // its own flag stays set, and a search by type skips it unless inactive objects are asked for.
    root.SetActive(false);
    EXPECT_FALSE(button.IsActive());
    EXPECT_TRUE(button.ActiveSelf());
    EXPECT_EQ(HostObject::FindObjectsOfType<Recorder>().size(), 0u);
    EXPECT_EQ(HostObject::FindObjectsOfType<Recorder>(true).size(), 1u);
}

TEST(SceneManager, LoadingDestroysSceneObjectsButKeepsPersistentOnes) {
    HeadlessHost host;
    SceneManager::Register("One", [] { HostObject::Create("scene-one"); });
    SceneManager::Register("Two", [] { HostObject::Create("scene-two"); });
    std::vector<std::string> loaded;
    SceneManager::OnSceneLoaded.Subscribe([&](const std::string& name) { loaded.push_back(name); });
    auto& kept = HostObject::Create("manager");
    // Without this call the manager would be destroyed with the objects of the scene when the next
    // one loads.
    HostObject::DontDestroyOnLoad(kept);
    SceneManager::LoadScene("One");
    host.RunFrames(1);
    EXPECT_NE(HostObject::Find("scene-one"), nullptr);
    SceneManager::LoadScene("Two");
    host.RunFrames(1);
    EXPECT_EQ(HostObject::Find("scene-one"), nullptr);
    EXPECT_NE(HostObject::Find("scene-two"), nullptr);
    EXPECT_NE(HostObject::Find("manager"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
    // A name that was never registered is refused through the return value.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
}

// A later type runs after the plain behaviours created after it, and an earlier one before them;
// behaviours of one order keep the order of the scene.
TEST(HostObject, ScriptOrderPlacesABehaviourInTheFrame) {
    HeadlessHost host;
    events.clear();
    auto& object = HostObject::Create("a");
    object.AddComponent<OrderedRecorder<100>>("late");
    object.AddComponent<Recorder>("first");
    HostObject::Create("b").AddComponent<OrderedRecorder<-5>>("early");
    HostObject::Create("c").AddComponent<Recorder>("second");
    // Drops the create and enable lines of the plain recorders, so that only the frame's own calls
    // are compared.
    events.clear();
    host.RunFrames(1);
    // All starts come before any frame call, and both passes use the same order: -5, then the two
    // plain behaviours as created, then 100, although the last was added first.
    EXPECT_EQ(events, (std::vector<std::string>{"early start", "first start", "second start", "late start",
                                                "early frame", "first frame", "second frame", "late frame"}));
}
