#include "TitleMascot.h"

#include "host/anim/Animator.h"
#include "host/audio/AudioFileLoad.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/stage/Figure.h"
#include "host/stage/Stage.h"
#include "host/util/PackagedResources.h"

namespace {

constexpr const char* kHello = "Audio/Zibbo/hi.wav";
constexpr const char* kQuestion = "Audio/VO/are you ready zibbo.wav";

}  // namespace

TitleMascot* TitleMascot::Create(host::HostObject& parent, host::Vec2 ground, float height) {
    host::Stage& stage = host::Stage::Create(parent, "MascotStage");
    host::Figure* zibbo = stage.AddFigure("Mascot/Zibbo", ground, height);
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

host::Routine TitleMascot::LoadClip(const std::string& resource, std::shared_ptr<host::AudioClip>& clip) {
    clip = nullptr;
    const auto file = host::PackagedResources::Find(resource);
    if (!file) {
        host::Log::Warning("Title: no packaged clip " + resource);
        co_return;
    }
    auto load = host::AudioFileLoad::Start(*file);
    co_await *load;
    clip = load->Clip();
    if (!clip) host::Log::Warning("Title: cannot read " + resource + ": " + load->ReadError() + load->DecodeError());
}

host::Routine TitleMascot::_Greet() {
    greeting = true;
    host::Animator& animator = figure->GetAnimator();
    host::AudioSource& voice = figure->Voice();
    std::shared_ptr<host::AudioClip> clip;
    co_await LoadClip(kHello, clip);
    voice.SetClip(clip);
    animator.SetTrigger("hi");
    co_await host::WaitSeconds{animator.ClipLength("hi")};
    co_await LoadClip(kQuestion, clip);
    if (clip) {
        voice.SetClip(clip);
        voice.Play();
        co_await host::WaitWhile{[&voice] { return voice.IsPlaying(); }};
    }
    animator.SetBool("listen", true);
    co_await host::WaitSeconds{ListenSeconds};
    animator.SetBool("listen", false);
    greeting = false;
}
