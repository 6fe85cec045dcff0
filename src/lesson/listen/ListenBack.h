#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Set.h"
#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"
#include "host/core/Subscription.h"
#include "lesson/listen/RecordingPlayer.h"

namespace host {
class Animator;
class AudioSource;
class HostObject;
class Image;
class Text;
}  // namespace host

// The child's gallery: a button per set, the completed ones open. An opened set shows its six
// phonics with the picture of the last word the child read for each, and plays the child's own
// recording of each word, one at a time or all six in a row. A recording that is not on the device
// is shown as missing and skipped, never waited for. The latest one created is the instance.
class ListenBack : public host::SingleInstance<ListenBack> {
  public:
    static constexpr const char* TitleScene = "Title";
    static constexpr const char* IntroScene = "PhonicsIntro";
    static constexpr const char* ShowSet = "ShowSet";
    static constexpr const char* WordClipSuffix = "_word";

    std::vector<host::Text*> phonicLabels;
    std::vector<host::Image*> wordImages;
    host::Animator* uiAnimator = nullptr;
    SetPtr loadedSet;
    host::AudioSource* playbackSource = nullptr;
    bool fileLoaded = false;
    bool playbackPanelLoaded = false;
    // The gallery of set buttons and the opened set's panel: one of them takes presses at a time.
    host::HostObject* gallery = nullptr;
    host::HostObject* setPanel = nullptr;
    // Per word: a mark shown while its recording plays, and one shown when there is none to play.
    std::vector<host::HostObject*> playingMarks;
    std::vector<host::HostObject*> missingMarks;

    static void LoadSet(SetPtr set);
    void PlayPhonic(int phonicIndex);
    void PlaySet();
    void BackButton();
    void HomeButton();
    void NextButton();
    void ClosePanels();

    bool IsMissing(int phonicIndex) const;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Open(SetPtr set);
    void ShowWord(size_t i);
    host::Routine _PlayPhonic(int phonicIndex);
    host::Routine _PlaySet();
    void StopPlayback();
    // The stored location of word i's recording on disk, or "" when there is none.
    std::string RecordingOf(size_t i) const;
    static void SetShown(const std::vector<host::HostObject*>& marks, size_t i, bool shown);
    void FadeTo(const char* scene);

    host::Subscription backKey;
    RecordingPlayer player;
};
