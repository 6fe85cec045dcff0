/*
 * Covers the two voices of a lesson: the narrator's lines from VOManager and the mascot's moves
 * and sounds from ZibboAnimationManager. Calls that play something return how long to wait, which
 * is the length of the clip or move plus 0.2 s, and the tests compare that with what is really
 * playing. Missing lines, unlisted moves and an absent mascot must give a short or zero wait and a
 * log entry, so that a lesson can go on.
 */
#include <map>
#include <set>

#include "VoiceTestFixture.h"
#include "host/core/Log.h"
#include "lesson/voice/VOManager.h"

namespace {

// An empty result means silence, whether no clip is set or the clip has ended.
std::string Playing() {
    const auto& clip = VOManager::instance->audioSource->Clip();
    return clip && VOManager::instance->audioSource->IsPlaying() ? clip->Name() : "";
}

TEST_F(VoiceTest, PraiseNeverRepeatsTheOneBeforeAndUsesAllFive) {
    std::string last;
    std::map<std::string, int> heard;
    for (int i = 0; i < 200; ++i) {
        const float wait = VOManager::PlayPraise();
        const std::string now = Playing();
        // On the first draw last is empty, so this also proves that something plays at all.
        ASSERT_NE(now, last) << "draw " << i;
        ASSERT_NEAR(wait, VOManager::instance->audioSource->Clip()->Length() + 0.2f, 1e-4f);
        ++heard[now];
        last = now;
    }
    ASSERT_EQ(heard.size(), 5u);
    // An even draw gives each of the five about 40 of the 200 plays, so more than 25 allows for
    // chance.
    for (const auto& [name, count] : heard) EXPECT_GT(count, 25) << name << ": each of the four others is drawn evenly";
}

TEST_F(VoiceTest, ALineCutsOffTheOneBeforeAndReturnsItsLengthAndABreath) {
    VOManager::PlayVO("are you ready zibbo");
    // Leaves the first line time to start but not to finish, so the next call really has to cut it
    // off.
    host.RunSeconds(0.3);
    const float wait = VOManager::PlayVO("great");
    EXPECT_EQ(Playing(), "Audio/VO/great");
    EXPECT_NEAR(wait, VOManager::instance->audioSource->Clip()->Length() + 0.2f, 1e-4f);
    host.RunSeconds(wait);
    EXPECT_EQ(Playing(), "");
}

TEST_F(VoiceTest, AMissingLineIsLoggedStopsTheLineBeforeAndWaitsBriefly) {
    VOManager::PlayVO("great");
    host::LogCapture log;
    EXPECT_FLOAT_EQ(VOManager::PlayVO("no such line"), 0.2f);
    // A null clip gets the same 0.2 s as an unknown name.
    EXPECT_FLOAT_EQ(VOManager::PlayWord(nullptr), 0.2f);
    EXPECT_TRUE(log.Contains("VO manager: no clip for the line \"no such line\"")) << log.All();
    EXPECT_EQ(Playing(), "");
}

TEST_F(VoiceTest, ASecondPlayerRemovesItselfAndTheFirstKeepsPlaying) {
    VOManager::PlayVO("are you ready zibbo");
    VOManager* first = VOManager::instance;
    host::HostObject::Create("SceneVO").AddComponent<VOManager>();
    // The second player needs frames to start and take itself away.
    host.RunFrames(2);
    EXPECT_EQ(VOManager::instance, first);
    // The object must still be found here; just the component is gone from it.
    EXPECT_EQ(host::HostObject::Find("SceneVO")->GetComponent<VOManager>(), nullptr);
    EXPECT_EQ(Playing(), "Audio/VO/are you ready zibbo");
}

TEST_F(VoiceTest, PlayPhonicLoadsTheLowerCaseSoundSetsItsTriggerAndSpeaksOnTheEvent) {
    ASSERT_TRUE(manager);
    // Given in capitals on purpose, while the clip's path below is in lower case.
    const float wait = ZibboAnimationManager::PlayPhonic("CK");
    ASSERT_TRUE(manager->audioSource->Clip());
    EXPECT_EQ(manager->audioSource->Clip()->Name(), "Audio/Phones/ck");
    EXPECT_NEAR(wait, manager->audioSource->Clip()->Length() + 0.2f, 1e-4f);
    EXPECT_FALSE(manager->audioSource->IsPlaying()) << "the move says it, not the call";
    // The call just sets the trigger; the animator takes it on the next frame.
    host.RunFrames(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "phonic");
    host.RunSeconds(0.2);
    EXPECT_TRUE(manager->audioSource->IsPlaying()) << "spoken at the move's Speak event";
}

TEST_F(VoiceTest, PlayAnimationWaitsForTheMoveAndSpeaksItsSoundOnce) {
    ASSERT_TRUE(manager);
    int spoken = 0;
    auto counting = zibbo->GetAnimator().OnEvent.Listen([&](const std::string& name) { spoken += name == "Speak"; });
    const float wait = ZibboAnimationManager::PlayAnimation("hi");
    // The wait follows the length of the move here, not that of the sound as in PlayPhonic.
    EXPECT_NEAR(wait, zibbo->GetAnimator().ClipLength("hi") + 0.2f, 1e-4f);
    EXPECT_EQ(manager->audioSource->Clip()->Name(), "Audio/Zibbo/hi");
    host.RunSeconds(wait);
    EXPECT_EQ(spoken, 1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle") << "the move is over when the wait is";
}

TEST_F(VoiceTest, AMoveTheSceneDoesNotListIsSkippedWithTheWarning) {
    ASSERT_TRUE(manager);
    host::LogCapture log;
    // A skipped move returns 0, without the 0.2 s breath, so the caller does not pause for it.
    EXPECT_EQ(ZibboAnimationManager::PlayAnimation("thumbsup"), 0);
    EXPECT_TRUE(log.Contains("Animation not found, skipping"));
    host.RunFrames(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle");
}

TEST_F(VoiceTest, CelebrationsDrawEveryOneOfTheirMoves) {
    ASSERT_TRUE(manager);
    std::set<std::string> celebrations;
    // With three moves drawn evenly, 30 draws miss one of them about once in 60,000 runs.
    for (int i = 0; i < 30; ++i) {
        ZibboAnimationManager::PlayCelebration();
        celebrations.insert(manager->audioSource->Clip()->Name());
    }
    EXPECT_EQ(celebrations, (std::set<std::string>{"Audio/Zibbo/yay", "Audio/Zibbo/yipee", "Audio/Zibbo/yeehaa"}));
}

TEST_F(VoiceTest, ListenRaisesTheMascotsHandWhileSet) {
    ASSERT_TRUE(manager);
    ZibboAnimationManager::Listen(true);
    // A full second shows that the pose is held while the flag is set, and does not end by itself
    // like a move.
    host.RunSeconds(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "listen");
    ZibboAnimationManager::Listen(false);
    host.RunSeconds(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle");
}

TEST_F(VoiceTest, WithoutAMascotEveryCallReturnsAtOnce) {
    ASSERT_TRUE(manager);
    host::HostObject::Destroy(zibbo->Object());
    // Gives the destroyed mascot a frame to go before the calls are made without it.
    host.RunFrames(1);
    host::LogCapture log;
    EXPECT_EQ(ZibboAnimationManager::PlayPhonic("s"), 0);
    EXPECT_EQ(ZibboAnimationManager::PlayCelebration(), 0);
    EXPECT_TRUE(log.Contains("no mascot in this scene"));
}

}  // namespace
