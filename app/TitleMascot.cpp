/*
 * Puts the figure on a stage of its own and plays its greeting as a routine: wave and hello, the
 * question, then a spell of listening. Create connects the animation's "Speak" event to the voice,
 * so Greet depends on that link for the hello to be heard. The `greeting` flag spans the whole
 * routine and keeps two from overlapping.
 */
#include "TitleMascot.h"

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/stage/Stage.h"

namespace {

constexpr const char* kHello = "Audio/Zibbo/hi";
constexpr const char* kQuestion = "Audio/VO/are you ready zibbo";

}  // namespace

TitleMascot* TitleMascot::Create(host::HostObject& parent, host::Vec2 ground, float height) {
    host::Stage& stage = host::Stage::Create(parent, "MascotStage");
    host::Figure* zibbo = stage.AddFigure("Mascot/Zibbo", ground, height);
    // Callers must expect null; the stage made above stays behind empty.
    if (!zibbo) return nullptr;
    auto& mascot = zibbo->Object().AddComponent<TitleMascot>();
    mascot.figure = zibbo;
    // The animation says when the words come out: the voice plays on its "Speak".
    mascot.speak = zibbo->GetAnimator().OnEvent.Listen([zibbo](const std::string& name) {
        if (name == "Speak") zibbo->Voice().Play();
    });
    return &mascot;
}

void TitleMascot::Greet() {
    if (greeting || !figure) return;  // a second press while he greets changes nothing
    StartRoutine(_Greet());
}

host::Routine TitleMascot::_Greet() {
    greeting = true;
    host::Animator& animator = figure->GetAnimator();
    host::AudioSource& voice = figure->Voice();
    // Only loads the clip; the "Speak" event plays it, so it has to be in place before the
    // trigger.
    voice.SetClip(PackagedMedia::Clip(kHello));
    animator.SetTrigger("hi");
    co_await host::WaitSeconds{animator.ClipLength("hi")};
    // If the question has no clip, he goes straight on to listening.
    if (auto question = PackagedMedia::Clip(kQuestion)) {
        voice.SetClip(std::move(question));
        voice.Play();
        co_await host::WaitWhile{[&voice] { return voice.IsPlaying(); }};
    }
    animator.SetBool("listen", true);
    co_await host::WaitSeconds{ListenSeconds};
    animator.SetBool("listen", false);
    greeting = false;
}
