/*
 * Runs the figure from StageTest through simulated time and checks what it shows: blinks, mouth
 * shapes, body moves, the tap area and the camera zoom. A test starts a sound or sets a bool or
 * trigger, runs the host, then reads the animator states, the part transforms or the mouth
 * picture. The run lengths are matched to the sounds and clips, so changing one means working out
 * the other again. The last test stands apart: it has its own host and loads a broken figure file
 * from a temporary folder.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "StageTestFixture.h"
#include "host/anim/Camera2D.h"
#include "host/core/Log.h"
#include "host/stage/LipSync.h"
#include "host/ui/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/Collider.h"
#include "host/ui/Physics.h"
#include "host/ui/UiFactory.h"
#include "host/util/Paths.h"
#include "support/TempDir.h"

namespace {

using Mascot = StageTest;

// The lid is scaled in height over the eye: 0 is open and close to 1 is shut.
float LidScale(const host::Figure& figure) {
    return figure.Part("Body/Face/LidL")->GetComponent<host::RectTransform>()->localScale.y;
}

// Gives a reference to the pointer, so a test that compares over time must keep its own copy, as
// `smile` does below.
const std::shared_ptr<host::Picture>& MouthPicture(const host::Figure& figure) {
    return figure.Part("Body/Face/Mouth")->GetComponent<host::Image>()->GetPicture();
}

// The tests compare shared pointers, so a match means the mouth holds the very picture object
// stored in the library, not one that looks the same.
const std::shared_ptr<host::Picture>& Picture(const host::Figure& figure, const std::string& name) {
    return figure.Object().GetComponent<host::SpriteLibrary>()->Find(name)->picture;
}

TEST_F(Mascot, BlinksEveryTwoToSixSecondsWhenIdle) {
    ASSERT_TRUE(zibbo);
    std::vector<double> shut;
    bool closed = false;
    // 2400 frames, or 40 seconds at 60 frames a second.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        host.RunFrames(1);
        const bool nowClosed = LidScale(*zibbo) > 0.9f;
        // Counts only the change from open to shut. A lid that stays down for several frames is
        // one blink, timed at its first shut frame.
        if (nowClosed && !closed) shut.push_back(frame / 60.0);
        closed = nowClosed;
    }
    // Even at the longest gap of 6 s, six blinks fit into 40 s. The check also keeps the loop
    // below from passing with nothing to compare.
    ASSERT_GE(shut.size(), 6u);
    for (size_t i = 1; i < shut.size(); ++i) {
        // The 0.05 s margin is three frames, since a blink is only seen at whole frames.
        EXPECT_GE(shut[i] - shut[i - 1], 2.0 - 0.05) << "blink " << i;
        EXPECT_LE(shut[i] - shut[i - 1], 6.0 + 0.05) << "blink " << i;
    }
    // Reads the last frame only, so the run must not end inside a blink.
    EXPECT_EQ(LidScale(*zibbo), 0) << "the eyes are open between blinks";
}

TEST_F(Mascot, MouthFollowsTheLoudnessOfWhatItSays) {
    ASSERT_TRUE(zibbo);
    // 0.6 s of speech, 0.6 s of silence inside the same clip, 0.6 s of speech.
    auto words = Babble(0.6f);
    std::vector<float> samples = words->Data();
    // 9600 samples of speech grow to 19200 with zeros, then the speech is added again: 28800
    // samples, or 1.8 s at 16000 a second.
    samples.resize(samples.size() * 2, 0.0f);
    samples.insert(samples.end(), words->Data().begin(), words->Data().end());
    Say(host::AudioClip::FromSamples("line", samples, 1, 16000));
    // A copy taken before any frame has run, so it is the mouth at rest that later checks compare
    // with.
    const std::shared_ptr<host::Picture> smile = MouthPicture(*zibbo);

    host.RunSeconds(0.4);
    EXPECT_TRUE(zibbo->GetAnimator().GetBool("talking"));
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(1), "open");
    EXPECT_EQ(MouthPicture(*zibbo), Picture(*zibbo, "mouth_open"));
    host.RunSeconds(0.6);  // 0.4 s into the pause
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(1), "rest");
    EXPECT_EQ(MouthPicture(*zibbo), smile) << "a pause closes the mouth";
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "talking") << "the body keeps talking through a pause";
    // Now at 1.5 s, inside the second stretch of speech, which runs from 1.2 s to 1.8 s.
    host.RunSeconds(0.5);
    EXPECT_NE(MouthPicture(*zibbo), smile);
    // Now at 2.5 s, 0.7 s after the clip ended. The body gets another half second below to come
    // back to idle.
    host.RunSeconds(1.0);
    EXPECT_FALSE(zibbo->GetAnimator().GetBool("talking"));
    EXPECT_EQ(MouthPicture(*zibbo), smile);
    host.RunSeconds(0.5);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle");
}

TEST_F(Mascot, FollowsANarratorsVoiceToo) {
    ASSERT_TRUE(zibbo);
    // A source on an object of its own, apart from the figure's Voice(), so the mouth moves only
    // because of Follow.
    auto& narrator = host::HostObject::Create("VO").AddComponent<host::AudioSource>();
    zibbo->Mouth().Follow(narrator);
    narrator.SetClip(Babble(2));
    narrator.Play();
    host.RunSeconds(0.5);
    EXPECT_GT(zibbo->Mouth().Level(), 0.3f);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "talking");
    // The clip lasts 2 s and is only 0.5 s in. The level must therefore fall because of Unfollow
    // and not because the sound ran out.
    zibbo->Mouth().Unfollow(narrator);
    host.RunSeconds(0.5);
    EXPECT_LT(zibbo->Mouth().Level(), 0.01f);
}

TEST_F(Mascot, ListensWhileAskedAndStopsWhenToldTo) {
    ASSERT_TRUE(zibbo);
    zibbo->GetAnimator().SetBool("listen", true);
    host.RunSeconds(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "listen");
    const float raised = zibbo->Part("Body/ArmR")->GetComponent<host::RectTransform>()->rotation;
    EXPECT_GT(raised, 120) << "a hand to the ear";
    // The listen state lasts as long as the bool is set, so it has to be cleared by hand, unlike
    // the triggered moves that end by themselves.
    zibbo->GetAnimator().SetBool("listen", false);
    host.RunSeconds(1);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle");
    EXPECT_LT(zibbo->Part("Body/ArmR")->GetComponent<host::RectTransform>()->rotation, 10);
}

TEST_F(Mascot, ATapOnTheFigureReachesItThroughTheRayCast) {
    ASSERT_TRUE(zibbo);
    host.RunFrames(2);
    const host::Rect body = host::UiSystem::ScreenRect(*zibbo->Part("Body"));
    // Takes the way of a real tap, from screen point to camera ray to collider, and gives the
    // object hit or null for a miss.
    const auto hit = [](host::Vec2 at) {
        auto found = host::Physics::Raycast(host::Camera::Main()->ScreenPointToRay(at));
        return found ? &found->collider->Object() : nullptr;
    };
    EXPECT_EQ(hit(body.Center()), zibbo->Part("Body"));
    EXPECT_EQ(hit({body.x + body.width + 20, body.Center().y}), nullptr);

    // In the air, the tap area goes with it.
    zibbo->GetAnimator().SetTrigger("yay");
    // Stops while the figure is off the ground, so this time depends on the length and shape of
    // the yay clip.
    host.RunSeconds(0.55);
    const host::Rect high = host::UiSystem::ScreenRect(*zibbo->Part("Body"));
    // Screen y grows downwards, so a smaller y is higher up. The two checks below mean nothing
    // unless the body has really risen, hence the assert.
    ASSERT_LT(high.y, body.y - 50);
    EXPECT_EQ(hit({high.Center().x, high.y + 10}), zibbo->Part("Body"));
    // This point is 5 above the old lower edge. With a rise of more than 50 the body has left it
    // behind, so a tap there must miss.
    EXPECT_EQ(hit({body.Center().x, body.y + body.height - 5}), nullptr);
}

TEST_F(Mascot, ZoomInBringsTheFaceToTheMiddleAndZoomOutGoesBack) {
    ASSERT_TRUE(zibbo);
    host.RunFrames(1);
    const host::Rect face = host::UiSystem::ScreenRect(*zibbo->Focus());
    stage->CameraAnimator().SetTrigger("Zoom In");
    host.RunSeconds(1);
    const host::Rect close = host::UiSystem::ScreenRect(*zibbo->Focus());
    // The middle of the 800 × 600 canvas is (400, 300).
    EXPECT_NEAR(close.Center().x, 400, 8);
    EXPECT_NEAR(close.Center().y, 300, 8);
    EXPECT_GT(close.width, face.width * 1.6f);
    stage->CameraAnimator().SetTrigger("Zoom Out");
    host.RunSeconds(1);
    EXPECT_NEAR(host::UiSystem::ScreenRect(*zibbo->Focus()).width, face.width, 2);
}

// What the lesson and games call: every name starts a move whose clip lasts and speaks once.
TEST_F(Mascot, EveryMoveTheScenesNameIsThereAndSpeaksOnce) {
    ASSERT_TRUE(zibbo);
    // Trigger on the left, clip and state name on the right. They differ for "thumbsUp", which
    // plays the same clip as "thumbsup".
    const std::map<std::string, std::string> moves = {{"hi", "hi"},
                                                      {"byebye", "byebye"},
                                                      {"nodding", "nodding"},
                                                      {"thumbsup", "thumbsup"},
                                                      {"thumbsUp", "thumbsup"},
                                                      {"clap", "clap"},
                                                      {"yay", "yay"},
                                                      {"yipee", "yipee"},
                                                      {"yeehaa", "yeehaa"},
                                                      {"giggle", "giggle"},
                                                      {"laugh", "laugh"},
                                                      {"burstOutLaugh", "burstOutLaugh"},
                                                      {"headBop", "headBop"},
                                                      {"headShake", "headShake"},
                                                      {"wiggle", "wiggle"},
                                                      {"dance", "dance"}};
    host::Animator& animator = zibbo->GetAnimator();
    int spoken = 0;
    // The comparison adds 1 for "Speak" and 0 for other events.
    animator.OnEvent.Subscribe([&](const std::string& name) { spoken += name == "Speak"; });
    // Starts after the figure is built, so it watches for animator complaints while the moves
    // play, such as those about a name it does not know.
    host::LogCapture log;
    for (const auto& [trigger, clip] : moves) {
        const float length = animator.ClipLength(clip);
        EXPECT_GT(length, 0.5f) << trigger;
        spoken = 0;
        animator.SetTrigger(trigger);
        host.RunFrames(1);
        EXPECT_EQ(animator.CurrentState(0), clip) << trigger;
        // Half a second beyond the clip leaves time to return to idle, from where the next move in
        // the loop starts.
        host.RunSeconds(length + 0.5);
        EXPECT_EQ(spoken, 1) << trigger;
        EXPECT_EQ(animator.CurrentState(0), "idle") << trigger << " ends back in idle";
    }
    EXPECT_FALSE(log.Contains("Animator")) << log.All();
}

TEST_F(Mascot, EachPhonicShowsTheMouthShapeOfItsSoundAndSpeaks) {
    ASSERT_TRUE(zibbo);
    // Several sounds share one mouth: "p" and "m" both close the lips, and "ch" looks like "sh".
    const std::pair<const char*, const char*> shapes[] = {
        {"p", "mouth_lips"},   {"m", "mouth_lips"},   {"f", "mouth_fv"},     {"v", "mouth_fv"},
        {"th", "mouth_th"},    {"oo", "mouth_round"}, {"qu", "mouth_round"}, {"ee", "mouth_wide"},
        {"a", "mouth_open"},   {"ar", "mouth_open"},  {"s", "mouth_teeth"},  {"sh", "mouth_shush"},
        {"ch", "mouth_shush"}, {"t", "mouth_small"},  {"ck", "mouth_small"}};
    host::Animator& animator = zibbo->GetAnimator();
    int spoken = 0;
    animator.OnEvent.Subscribe([&](const std::string& name) { spoken += name == "Speak"; });
    for (const auto& [phonic, mouth] : shapes) {
        spoken = 0;
        animator.SetTrigger(phonic);
        // Early enough that the shape must still be on the mouth; the longer run at the end of the
        // loop lets it finish before the next trigger.
        host.RunSeconds(0.3);
        EXPECT_EQ(MouthPicture(*zibbo), Picture(*zibbo, mouth)) << phonic;
        EXPECT_EQ(spoken, 1) << phonic;
        host.RunSeconds(1.5);
    }
}

TEST(MascotFiles, ABadFigureFileNamesTheFileAndTheField) {
    host::HeadlessHost host;
    zibbo::testsupport::TempDir resources;
    const auto folder = std::filesystem::path(resources.Path()) / "Mascot" / "Blob";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before Create reads it. The box of "Eye" has three numbers instead of four, and as parts
    // count from 0 the error must name parts[1].
    std::ofstream(folder / "Figure.json") << R"({"size": [100, 100], "controller": "Controller",
        "parts": [{"name": "Body", "box": [0, 0, 100, 100]}, {"name": "Eye", "box": [10, 10, 20]}]})";
    host::Paths::SetResourceDir(resources.Path());
    host::LogCapture log;
    auto& canvas = host::UiFactory::CreateCanvas("Canvas");
    EXPECT_EQ(host::Figure::Create(canvas.Object(), "Mascot/Blob"), nullptr);
    EXPECT_TRUE(log.Contains("Figure: Mascot/Blob/Figure.json, field \"parts[1].box\": expected [x, y, width, height]"))
        << log.All();
    // Looks for the child one frame later, so a removal put off until the frame runs counts as
    // well.
    host.RunFrames(1);
    EXPECT_EQ(canvas.Object().FindChild("Blob"), nullptr) << "nothing half-built is left";
    // The folder was set through a static call and would otherwise still point into the temporary
    // directory after this test.
    host::Paths::SetResourceDir({});
}

}  // namespace
