#pragma once

#include <string>

#include "host/core/Event.h"
#include "host/core/SingleInstance.h"
#include "host/ui/Color.h"

namespace host {
class Image;
}

// Changes scenes, at once or through a fade to a colour and back. One loader lives for the whole
// run together with its object tree (and its overlay); a loader that a later scene brings along
// removes itself. While a fade runs its overlay takes every press, and a second fade asked for
// meanwhile (a double tap) is ignored, so one tap never loads a scene twice.
class SceneLoader : public host::SingleInstance<SceneLoader> {
  public:
    host::Image* fadeSprite = nullptr;  // the full-screen overlay
    float fadeTime = 0.6f;

    // Instance(): the loader; a bare one (no overlay) on a new object of this name when none exists.
    static constexpr const char* InstanceObjectName = "_SceneLoader";

    void LoadScene(const std::string& sceneName);
    // The colour's alpha is ignored.
    void FadeToScene(const std::string& sceneName, host::Color fadeColor);
    bool IsFading() const { return fading; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    host::Routine _FadeToScene(std::string sceneName, host::Color fadeColor);
    void SetOverlay(host::Color color, float alpha);

    void BlockInput(bool blocked);

    bool fading = false;
    host::Subscription loadListener;
    host::Subscription fadeListener;
};
