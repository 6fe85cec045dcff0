/*
 * Puts the mascot's figure on a new stage, then attaches what makes him move and answer touches.
 * The stage gets the touch listener, the figure its animation manager, and his body part the
 * script naming the tap's move. The animation manager's table is made from the shared repertoire
 * plus the caller's moves.
 */
#include "scenes/MascotStage.h"

#include <vector>

#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/stage/Stage.h"
#include "lesson/voice/ReactionScript.h"
#include "lesson/voice/TouchListener.h"
#include "lesson/voice/ZibboAnimationManager.h"

namespace {

const std::vector<std::string> kRepertoire = {"hi",    "byebye", "nodding",       "thumbsup", "clap",
                                              "yay",   "yipee",  "yeehaa",        "giggle",   "laugh",
                                              "dance", "wiggle", "burstOutLaugh", "headBop",  "headShake"};

}  // namespace

host::Figure* MascotStage::Create(host::HostObject& parent, host::Vec2 ground, float height,
                                  const std::string& tapMove, const std::vector<std::string>& moves) {
    host::Stage& stage = host::Stage::Create(parent);
    stage.Object().AddComponent<TouchListener>();
    host::Figure* zibbo = stage.AddFigure(Folder, ground, height);
    // The stage and its listener stay in the parent even when the figure fails, so callers need to
    // check only the returned pointer.
    if (!zibbo) return nullptr;
    auto& manager = zibbo->Object().AddComponent<ZibboAnimationManager>();
    std::vector<std::string> triggers = kRepertoire;
    triggers.insert(triggers.end(), moves.begin(), moves.end());
    manager.animations = ZibboAnimationManager::AnimationsOf(zibbo->GetAnimator(), triggers);
    // A figure without a "Body" part is still returned and can be animated, but gets no reaction
    // to a tap.
    if (host::HostObject* body = zibbo->Part("Body")) body->AddComponent<ReactionScript>().animationName = tapMove;
    return zibbo;
}
