/*
 * Reports the finish as the scene starts and looks up the audio source on its own object, which
 * SetClip later gives the goodbye; with a null source SetClip does nothing.
 */
#include "lesson/intro/Congratulations.h"

#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/util/Analytics.h"
#include "ui/SceneLoader.h"

void Congratulations::OnStart() {
    host::Analytics::Send("AllSetsCompleted");
    source = Object().GetComponent<host::AudioSource>();
}

void Congratulations::SetClip() {
    if (source) source->SetClip(byebye);
}

void Congratulations::ToTitleScreen() {
    SceneLoader::Instance().FadeToScene(TitleScene, host::Color::White());
}
