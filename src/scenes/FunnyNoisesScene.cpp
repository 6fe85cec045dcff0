/*
 * Builds the noises game's canvas around one FunnyNoises component, which is made first so that
 * the helpers can fill in its fields and the buttons can call it. The replay row is laid out from
 * a table, so a row added there brings its own button, place and pitch. The panel and the Next
 * button each get an animator, which is handed to the component to play.
 */
#include "scenes/FunnyNoisesScene.h"

#include <string>
#include <vector>

#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Group.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "lesson/noises/FunnyNoises.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

// Shared with the mascot in Build(), so a noise named here must be one he can perform; the
// reactions go to the game alone.
const std::vector<std::string> kNoises = {"moo", "quack", "boing", "wheee"};
const std::vector<std::string> kReactions = {"giggle", "laugh", "burstOutLaugh", "clap"};

struct Replay {
    float pitch;
    float diameter;  // deep voices get big buttons, squeaky ones small
    host::Color color;
};
// In order from left to right: the pitch rises as the diameter falls. The middle entry, 1.0,
// leaves the voice as it was.
const Replay kReplays[] = {{0.5f, 250, Palette::Ink},
                           {0.75f, 220, Palette::Action},
                           {1.0f, 200, host::Color::FromBytes(32, 140, 110)},
                           {1.5f, 180, Palette::Warm},
                           {2.0f, 160, host::Color::FromBytes(196, 48, 120)}};
// From centre to centre. It is more than the largest diameter, 250, so neighbours cannot touch.
constexpr float kReplayStep = 270;

void AddReplayButtons(host::HostObject& root, FunnyNoises& noises) {
    // Five steps of 270 make the panel 1350 wide, and it grows with the table.
    host::HostObject& panel = SceneArt::AddBox(root, "Playback", {0.5f, 0}, {kReplayStep * std::size(kReplays), 320});
    panel.GetComponent<host::RectTransform>()->pivot = {0.5f, 0};
    panel.AddComponent<host::Group>();
    for (size_t i = 0; i < std::size(kReplays); ++i) {
        const Replay& replay = kReplays[i];
        host::Button& button = SceneArt::AddRoundButton(panel, "Replay" + std::to_string(i + 1), "speaker",
                                                        replay.color, replay.diameter, "FunnyNoises");
        // Centres the row on the panel: with five buttons the middle index is 2, so x runs -540,
        // -270, 0, 270, 540. The float division keeps an even count centred too; four buttons
        // would start at -405.
        const float x = kReplayStep * (static_cast<float>(i) - (std::size(kReplays) - 1) / 2.0f);
        button.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {x, 0},
                                                                    {replay.diameter, replay.diameter});
        // The pitch is copied into the handler, so each button keeps its own, while the component
        // is held by reference and must outlive the buttons.
        button.onClick.Subscribe([&noises, pitch = replay.pitch] { noises.Playback(pitch); });
        // Pushed in table order, so an index here is also an index into kReplays.
        noises.playBackButtons.push_back(&button);
    }
    noises.playbackPanelAnimator = &SceneArt::Animate(panel, std::string(FunnyNoisesScene::Folder) + "Playback");
}

void AddNextButton(host::HostObject& root, FunnyNoises& noises) {
    host::Button& next = SceneArt::AddRoundButton(root, "Next", "arrow", Palette::Action, 210);
    next.Object().GetComponent<host::RectTransform>()->Anchor({0.92f, 0.5f}, {0, 0}, {210, 210});
    next.onClick.Subscribe([&noises] { noises.NextButton(); });
    noises.nextButtonAnimator = &SceneArt::Animate(next.Object(), "Scenes/Common/PulsingButton");
}

}  // namespace

void FunnyNoisesScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("FunnyNoisesCanvas");
    auto& noises = host::HostObject::Create("FunnyNoises", &root).AddComponent<FunnyNoises>();
    noises.noisesAnimations = kNoises;
    noises.reactionAnimations = kReactions;
    noises.playbackSource = &noises.Object().AddComponent<host::AudioSource>();
    // The box is centred at 62 % of the height, which leaves the bottom to the replay row.
    MascotStage::Create(SceneArt::AddBox(root, "ZibboBox", {0.5f, 0.62f}, {620, 680}), {0.5f, 0}, 560, "giggle",
                        kNoises);
    AddReplayButtons(root, noises);
    AddNextButton(root, noises);
}
