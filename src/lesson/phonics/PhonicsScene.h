#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"
#include "content/Phonic.h"
#include "content/Word.h"
#include "host/audio/AudioClip.h"
#include "host/core/Behaviour.h"
#include "host/core/HostScopedValue.h"
#include "host/core/Subscription.h"
#include "host/ui/Color.h"
#include "host/ui/Picture.h"

namespace host {
class Animator;
class AudioSource;
class Button;
class HostObject;
class Image;
class Selectable;
class Text;
}  // namespace host

namespace KrelbyLabs::DeveloperTools {
class AskPermission;
}

// The lesson: walks the child through the six phonics of the set. Each phonic is shown and said
// by Zibbo; after Next its word is shown and spoken, and the child holds the record button and
// says it back. The clip is cut from the running microphone, saved for the gallery and for upload,
// and the service's score decides the feedback: good, pass, or one retry. After the set Zibbo
// celebrates and the reward game follows. Every wait is the time the players return.
class PhonicsScene : public host::Behaviour {
  public:
    static constexpr const char* FacesScene = "FunnyFaces";
    static constexpr const char* NoisesScene = "FunnyNoises";
    // Follows the user's name in the key that remembers the instructions were heard.
    static constexpr const char* InstructionsKey = "PhonicsScene";

    // Unheard: the service heard no voice in the clip; Unscored: no score came at all (the service
    // unreachable, the upload failed), which is not the child's miss.
    enum class Feedback { Good, Pass, Miss, Unheard, Unscored };

    static constexpr float DefaultPassScore = 50;
    static constexpr int DefaultPassPoints = 1;
    static constexpr float DefaultHiScore = 80;
    static constexpr int DefaultGoodPoints = 3;
    static constexpr const char* ScoreLaterLine = "Zibbo will listen to that one later";

    // Scene references.
    host::Animator* recordButtonAnimator = nullptr;  // bool "Pulse"
    host::Animator* phonicAnimator = nullptr;        // bool "Show"
    host::Animator* imageAnimator = nullptr;         // bools "Show", "ReplayHint"
    host::Animator* cameraAnimator = nullptr;        // triggers "Zoom In", "Zoom Out"
    host::Animator* scoreAnimator = nullptr;         // triggers "Pass", "Good"
    host::Selectable* recordButton = nullptr;        // its press calls StartRecording, its release StopRecording
    host::Button* nextButton = nullptr;
    host::Button* phonicPlaybackButton = nullptr;
    host::Text* phonicLabel = nullptr;
    host::Image* wordImage = nullptr;
    host::Text* wordLabel = nullptr;
    host::Text* scoreText = nullptr;
    std::vector<host::Image*> progressThumbnails;  // one per phonic, then one for the set
    std::shared_ptr<host::Picture> activeThumbnail;
    std::shared_ptr<host::Picture> completeThumbnail;
    std::shared_ptr<host::Picture> zibboCompleteThumbnail;
    std::vector<host::Text*> progressLabels;  // found at the start
    KrelbyLabs::DeveloperTools::AskPermission* askPermission = nullptr;
    std::shared_ptr<host::AudioClip> passChime;
    std::shared_ptr<host::AudioClip> goodChime;
    std::shared_ptr<host::AudioClip> danceMusic;
    host::AudioSource* playbackSource = nullptr;
    host::AudioSource* sfxPlaybackSource = nullptr;
    std::vector<host::Color> scoreBackgroundColour;  // retry, pass, good
    host::HostObject* microphonePanel = nullptr;     // tells the grown-ups no microphone is heard
    host::Color progressOutline = host::Color::Black();

    // Tunables.
    float passScore = DefaultPassScore;
    int passPoints = DefaultPassPoints;
    float hiScore = DefaultHiScore;
    int goodPoints = DefaultGoodPoints;
    float promptTimeout = 10;
    float minRecordingLength = 1;
    float maxRecordingLength = 5;
    // The longest wait for a synthesised word before the lesson plays the packaged clip or none.
    float wordClipTimeout = 6;

    // The reward game of the next completed set in this run: faces first, then the two in turn.
    static inline host::HostScopedValue<int> minigame{0};

    // The feedback a score earns against the thresholds (the score is truncated first).
    static Feedback Grade(float score, float passScore, float hiScore);
    // The feedback an answer earns: its first category's score graded, unless it has none.
    static Feedback FeedbackOf(const KrelbyLabs::SubmissionResult& result, float passScore, float hiScore);

    bool IsRecording() const { return isRecording; }
    bool Proceed() const { return proceed; }
    void SetProceed(bool value) { proceed = value; }
    int PhonicIndex() const { return phonicIndex; }

    void PhonicPlayback();
    void StopPrompts();
    // Plays the current word and ends once it has been heard.
    host::Routine PlayCurrentWordAudioClip();
    void StartRecording();
    void StopRecording();
    void IncreaseScore(bool good);
    // Back to the title (a grown-up's way out): a recording being made is kept first.
    void Leave();

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    // Driver.
    void FindProgressLabels();
    host::Routine _Start();
    // False when there is no set of six phonics and words, or no child.
    bool LoadSet();
    host::Routine _Instructions();
    host::Routine _PhonicsLoop();
    void ShowPhonic();
    void ShowWord();
    void MarkProgress(size_t index, const std::shared_ptr<host::Picture>& picture, bool inProgress);
    host::Routine _PhonicPlayback();
    host::Routine _Encourage();
    void SendCompletedSet();
    host::Routine _RewardGame();
    host::Routine PlayClip(std::string sentence);
    host::Routine _PlayPackagedWord();
    void ArmRecordButton();
    host::Routine _Leave();

    // Recording turn.
    static void StartMicrophone();
    // A microphone is allowed, open and delivering sound.
    static bool MicrophoneHeard();
    host::Routine _NoMicrophone();
    host::Routine _HoldTimeout();
    bool HeldLongEnough() const;
    host::Routine _StopRecording();
    std::shared_ptr<host::AudioClip> CutClip();
    host::Routine _Submit(std::shared_ptr<host::AudioClip> clip);
    host::RoutineOf<std::optional<std::string>> SaveClip(std::shared_ptr<host::AudioClip> clip,
                                                         std::string fileName);
    host::Routine _ListenBackFileSaved(std::string path);
    void OnUploadFileSaved(std::string path);
    void OnUploadComplete(KrelbyLabs::SubmissionResult result);
    host::Routine _Result(KrelbyLabs::SubmissionResult result);
    Feedback FeedbackFor(const KrelbyLabs::SubmissionResult& result) const;
    void ColourItemLabel(Feedback feedback);
    host::Routine _Retry(const char* line);
    host::Routine _ReplayModel();
    host::Routine _ReplayWithHint();
    host::Routine _TooShort();
    host::Routine _RecordPanelPrompt();
    void StartPrompt();
    void SetPulse(bool on);
    void ShowTotalScore();

    // What the current item is called, and the files of its recordings.
    const std::string& ItemName() const;
    std::string GalleryClipName() const;
    std::string UploadClipName() const;
    host::Routine _SaveWordPicture();

    // Run state.
    int startSample = 0;
    double recordingStartTime = 0;  // game seconds, as precise as the clock keeps them
    bool isRecording = false;
    bool sessionOnline = false;
    int phonicIndex = 0;
    int attempts = 0;
    bool proceed = false;
    bool isPhonic = false;
    Phonic currentPhonic;
    std::vector<Phonic> phonics;
    WordPtr currentWord;
    std::vector<WordPtr> words;
    bool secondAttempt = false;
    host::Color originalPhonicLabelColor;
    host::Color originalWordLabelColor;
    float pollyAudioClipLength = 0;

    std::vector<host::RoutineHandle> prompts;
    host::RoutineHandle holdTimeout;
    host::RoutineHandle lesson;
    host::RoutineHandle phonicReplay;
    bool savingClip = false;  // from a long enough release until the clip is saved
    bool leaving = false;
    bool microphoneMissingTold = false;
    // The answer this turn waits for: the upload id AddToQueue gives its entry.
    int32_t awaitedUpload = 0;
    host::Subscription uploadListener;
    host::Subscription lateScores;
};
