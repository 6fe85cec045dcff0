#include "lesson/phonics/PhonicsScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "accounts/UserManager.h"
#include "accounts/history/ServiceResultMerge.h"
#include "assessment/AskPermission.h"
#include "assessment/CheckPermission.h"
#include "assessment/ConnectionMonitor.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYFileManager.h"
#include "assessment/KYRecorder.h"
#include "assessment/KYSettings.h"
#include "content/ContentManager.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/util/Analytics.h"
#include "host/util/DurableWriter.h"
#include "host/util/Guid.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/PhonicLabel.h"
#include "lesson/intro/PhonicsIntro.h"
#include "lesson/phonics/LateScores.h"
#include "lesson/phonics/SynthesisedWord.h"
#include "lesson/progress/TurnRecorder.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "lesson/widgets/OpenURL.h"
#include "ui/SceneLoader.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::KYRecorder;
using KrelbyLabs::SubmissionResult;

namespace {

// What follows the praise (or, at index 2, the dance) after each phonic.
const std::array<std::vector<const char*>, 5> kEncouragement = {{
    {},
    {"youre getting good at this"},
    {"great job youre halfway there", "lets practice three more then we can play"},
    {"just two more then we can play"},
    {"one more Zibbo then we can play"},
}};
// Counted from zero like the table above, so this is the third phonic, where three of six are
// done.
constexpr size_t kDanceIndex = 2;

// The silence prompts in turn; after the last the count starts again.
const std::array<const char*, 4> kPrompts = {
    "oops Zibbo didnt hear you try again", "try pressing the button and holding it while talking",
    "oops Zibbo didnt hear you try again", "oh dear Zibbo didnt hear you ask an adult for help"};

constexpr float kSfxVolume = 0.5f;

// The value PlayVO returns becomes the wait, so the caller has to co_await the result to hold the
// lesson back while the line plays.
host::WaitSeconds Line(const std::string& name) {
    return {VOManager::PlayVO(name)};
}

void FadeTo(const std::string& scene) {
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}

}  // namespace

PhonicsScene::Feedback PhonicsScene::Grade(float score, float passScore, float hiScore) {
    // The fraction is dropped before comparing: with passScore 60, a score of 59.9 counts as 59
    // and misses. hiScore is tested first because a score that high would satisfy both tests.
    const float whole = std::trunc(score);
    if (whole >= hiScore) return Feedback::Good;
    if (whole >= passScore) return Feedback::Pass;
    return Feedback::Miss;
}

PhonicsScene::Feedback PhonicsScene::FeedbackOf(const SubmissionResult& result, float passScore, float hiScore) {
    if (result.responseCode != 200 || !result.success || result.categories.empty()) return Feedback::Unscored;
    const auto& first = result.categories.front();
    const Feedback graded = Grade(first.score, passScore, hiScore);
    // A clip with no voice in it (silence, a cough) was not a try at the word.
    const bool voiceless = first.failureReason == "no_speech" || first.failureReason == "noise";
    return graded == Feedback::Miss && voiceless ? Feedback::Unheard : graded;
}

// ---- Driver -------------------------------------------------------------------------------------

void PhonicsScene::OnStart() {
    FindProgressLabels();
    originalPhonicLabelColor = phonicLabel->color;
    originalWordLabelColor = wordLabel->color;
    ShowTotalScore();
    // An earlier recording scored only now counts too.
    lateScores = LateScores::OnScoreAdded.Listen([this](int) { ShowTotalScore(); });
    lesson = StartRoutine(_Start());
}

// A capture left running would keep the next scene's recording from starting. A score still on its
// way goes to the child's total when it comes.
void PhonicsScene::OnDestroy() {
    if (KYRecorder::IsRecording()) KYRecorder::StopRecording(0);
    if (uploadListener.IsSubscribed()) LateScores::Await(awaitedUpload);
}

void PhonicsScene::FindProgressLabels() {
    progressLabels.clear();
    // Leaves out the last thumbnail, which gets no phonic: seven thumbnails give six labels.
    // Writing i + 1 < size() instead of i < size() - 1 also keeps an empty list from wrapping
    // round to a huge bound.
    for (size_t i = 0; i + 1 < progressThumbnails.size(); ++i) {
        progressLabels.push_back(progressThumbnails[i]->Object().GetComponentInChildren<host::Text>());
    }
}

host::Routine PhonicsScene::_Start() {
    if (!LoadSet()) {
        // Without a set and a child there is nothing to practise; the title is a way on.
        host::Log::Error("Lesson: no set of six phonics and words, or no profile; back to the title");
        FadeTo(PhonicsIntro::TitleScene);
        co_return;
    }
    // Sampled once, so the whole lesson keeps one policy: a session begun offline uses packaged
    // clips or the local speech service, and one begun online asks for the network back when it
    // drops.
    sessionOnline = host::Network::Reachability() != host::NetworkReachability::NotReachable;
    co_await _Instructions();
    co_await host::WaitSeconds{ZibboAnimationManager::PlayAnimation("nodding")};
    co_await Line("great");
    co_await _PhonicsLoop();
    // The loop leaves phonicIndex one past the last phonic, 6 for a full set, so this marks the
    // thumbnail after the phonics' own.
    MarkProgress(static_cast<size_t>(phonicIndex), zibboCompleteThumbnail, false);
    co_await host::WaitSeconds{ZibboAnimationManager::PlayCelebration()};
    co_await Line("now lets play");
    SendCompletedSet();
    co_await _RewardGame();
}

bool PhonicsScene::LoadSet() {
    const SetPtr& set = PhonicsIntro::currentSet;
    const ContentManager* content = ContentManager::Instance();
    if (!set || !content || !UserManager::CurrentUser()) return false;
    for (size_t i = 0; i < Set::Size; ++i) {
        const Phonic* phonic = content->GetPhonic(set->phonics[i]);
        if (!phonic || !set->words[i]) return false;
        // The two lists grow in step, so one phonicIndex serves both. A failure part way leaves
        // them partly filled, but _Start then leaves the scene without reading them.
        phonics.push_back(*phonic);
        words.push_back(set->words[i]);
        if (i < progressLabels.size() && progressLabels[i]) PhonicLabel::Show(*progressLabels[i], *phonic);
    }
    return true;
}

host::Routine PhonicsScene::_Instructions() {
    const std::string key = UserManager::CurrentUser()->UserName() + InstructionsKey;
    // The key holds the user's name, so each profile gets the long instructions once. It is stored
    // before the lines play, so leaving in the middle still counts as having heard them.
    if (!host::Prefs::HasKey(key)) {
        host::Prefs::SetString(key, "true");
        host::Prefs::Save();
        co_await Line("can you copy Zibbo");
        co_await Line("listen to what Zibbo says and then you say it back to him");
        co_await host::WaitSeconds{1};
    }
    co_await Line("are you ready zibbo");
}

host::Routine PhonicsScene::_PhonicsLoop() {
    while (phonicIndex < static_cast<int>(phonics.size())) {
        StopPrompts();
        co_await Line(phonicIndex == 0 ? "whats first zibbo" : "whats next zibbo");
        MarkProgress(static_cast<size_t>(phonicIndex), activeThumbnail, true);
        ShowPhonic();
        co_await _PhonicPlayback();
        nextButton->Object().SetActive(true);
        co_await host::WaitUntil{[this] { return proceed; }};

        ShowWord();
        co_await host::WaitSeconds{0.5};
        imageAnimator->SetBool("Show", true);
        co_await host::WaitSeconds{0.25};
        co_await PlayCurrentWordAudioClip();
        recordButton->Object().SetActive(true);
        co_await host::WaitSeconds{1};
        // From here on the microphone runs, so the clip can hold what was said just before the press.
        StartMicrophone();
        co_await host::WaitSeconds{0.5};
        if (MicrophoneHeard()) {
            ArmRecordButton();
            co_await host::WaitUntil{[this] { return proceed; }};
        } else {
            co_await _NoMicrophone();
        }

        recordButton->Object().SetActive(false);
        imageAnimator->SetBool("Show", false);
        MarkProgress(static_cast<size_t>(phonicIndex), completeThumbnail, false);
        co_await _Encourage();
        ++phonicIndex;
    }
}

void PhonicsScene::ShowPhonic() {
    // A retry colour from the previous word is cleared.
    phonicLabel->color = originalPhonicLabelColor;
    wordLabel->color = originalWordLabelColor;
    // Selects which item ItemName, the score colour, the clip names and the replays refer to, so
    // it changes together with the current item.
    isPhonic = true;
    currentPhonic = phonics[static_cast<size_t>(phonicIndex)];
    PhonicLabel::Show(*phonicLabel, currentPhonic);
    proceed = false;
    attempts = 0;
}

void PhonicsScene::ShowWord() {
    // Next may come in the middle of a replay: the phonic is not said over the word, nor the card
    // brought in under the close-up.
    if (!phonicReplay.IsDone()) {
        StopRoutine(phonicReplay);
        cameraAnimator->SetTrigger("Zoom Out");
        ZibboAnimationManager::StopSpeaking();
    }
    nextButton->Object().SetActive(false);
    phonicAnimator->SetBool("Show", false);
    // The phonic card is put away with its replay button.
    phonicPlaybackButton->SetInteractable(false);
    currentWord = words[static_cast<size_t>(phonicIndex)];
    wordImage->SetPicture(currentWord->Illustration());
    // The label shrinks a long word to fit its card.
    wordLabel->text = currentWord->Text();
    proceed = false;
    isPhonic = false;
    attempts = 0;
}

void PhonicsScene::MarkProgress(size_t index, const std::shared_ptr<host::Picture>& picture, bool inProgress) {
    if (index < progressThumbnails.size()) progressThumbnails[index]->SetPicture(picture);
    // The label is restyled when its phonic becomes the active one; completion changes the picture
    // alone and leaves the label as it is. Missing thumbnails or labels are skipped, so they do
    // not stop the lesson.
    if (!inProgress || index >= progressLabels.size() || !progressLabels[index]) return;
    host::Text& label = *progressLabels[index];
    label.color = host::Color::White();
    label.outlineColor = progressOutline;
    label.outlineWidth = 2;
}

void PhonicsScene::PhonicPlayback() {
    phonicReplay = StartRoutine(_PhonicPlayback());
}

host::Routine PhonicsScene::_PhonicPlayback() {
    // One playback at a time: the button comes back when this one is over.
    phonicPlaybackButton->SetInteractable(false);
    cameraAnimator->SetTrigger("Zoom In");
    co_await host::WaitSeconds{1};
    phonicAnimator->SetBool("Show", true);
    co_await host::WaitSeconds{ZibboAnimationManager::PlayPhonic(currentPhonic.name)};
    co_await host::WaitSeconds{0.5};
    cameraAnimator->SetTrigger("Zoom Out");
    phonicPlaybackButton->SetInteractable(true);
}

host::Routine PhonicsScene::_Encourage() {
    const auto index = static_cast<size_t>(phonicIndex);
    if (index == kDanceIndex) {
        sfxPlaybackSource->PlayOneShot(danceMusic, kSfxVolume);
        co_await host::WaitSeconds{ZibboAnimationManager::PlayAnimation("dance")};
    } else {
        co_await host::WaitSeconds{VOManager::PlayPraise()};
    }
    // The table covers indices 0 to 4. The sixth phonic, index 5, gets praise alone, and _Start
    // speaks the line that leads to the game.
    if (index >= kEncouragement.size()) co_return;
    for (const char* line : kEncouragement[index]) co_await Line(line);
}

void PhonicsScene::SendCompletedSet() {
    const auto user = UserManager::CurrentUser();
    host::Analytics::Send("CompletedSet",
                          {{"userId", user->AnalyticsId()}, {"setId", static_cast<int>(user->CurrentSet())}});
}

host::Routine PhonicsScene::_RewardGame() {
    using KrelbyLabs::DeveloperTools::CheckPermission;
    using KrelbyLabs::DeveloperTools::PermissionType;
    // A value of 0 tries the faces game and leaves 1; a value of 1 goes to the noises game and
    // puts 0 back. The value moves on before the camera permission is looked at, so a refusal uses
    // up the turn as well.
    const int taken = minigame;
    minigame = taken + 1;
    if (taken == 1) {
        minigame = 0;
        FadeTo(NoisesScene);
        co_return;
    }
    bool granted = CheckPermission::CheckPermissionStatus(PermissionType::Camera);
    // Without an askPermission object the status as it stands decides, and a refusal still ends in
    // the noises game.
    if (!granted && askPermission) {
        askPermission->RequestPermission();
        granted = CheckPermission::CheckPermissionStatus(PermissionType::Camera);
        co_await host::NextFrame{};
    }
    FadeTo(granted ? FacesScene : NoisesScene);
}

void PhonicsScene::Leave() {
    StartRoutine(_Leave());
}

// The lesson stops where it is; a clip being held or saved is kept, and everything before it was
// saved as it came. A score still on its way is the late scores' (OnDestroy).
host::Routine PhonicsScene::_Leave() {
    StopRoutine(lesson);
    StopPrompts();
    recordButton->SetInteractable(false);
    // A hold long enough to count is kept; a shorter one ends without its help.
    if (isRecording && HeldLongEnough()) StopRecording();
    leaving = true;
    co_await host::WaitWhile{[this] { return savingClip; }};
    FadeTo(PhonicsIntro::TitleScene);
}

// ---- Word playback ------------------------------------------------------------------------------

host::Routine PhonicsScene::PlayCurrentWordAudioClip() {
    if (!sessionOnline) {
        // Words dealt online have no packaged clip; the speech service still answers when it runs here.
        if (currentWord->Audio() || !SynthesisedWord::IsLocal()) {
            co_await _PlayPackagedWord();
        } else {
            co_await PlayClip(currentWord->TTS());
        }
        co_return;
    }
    if (host::Network::Reachability() == host::NetworkReachability::NotReachable) {
        // The panel stops the game clock, so this wait lasts until the network is back.
        KrelbyLabs::ConnectionMonitor::SetRequireInternet(true);
        co_await host::WaitSeconds{1};
    }
    // A fetch that brings no clip is covered inside PlayClip, which falls back to the packaged
    // word.
    co_await PlayClip(currentWord->TTS());
}

// The text is taken by value, so the coroutine still owns it after a suspension, when a temporary
// of the caller's could be gone.
host::Routine PhonicsScene::PlayClip(std::string sentence) {
    auto clip = co_await SynthesisedWord::Fetch(sentence, wordClipTimeout);
    if (!clip) {
        co_await _PlayPackagedWord();
        co_return;
    }
    playbackSource->SetClip(clip);
    playbackSource->Play();
    pollyAudioClipLength = clip->Length();
    // Half a second of quiet follows the word: a clip of 0.8 seconds waits 1.3.
    co_await host::WaitSeconds{pollyAudioClipLength + 0.5};
}

host::Routine PhonicsScene::_PlayPackagedWord() {
    if (!currentWord->Audio()) {
        host::Log::Warning("Lesson: no clip of the word \"" + currentWord->Text() + "\"; it is shown without sound");
        co_return;
    }
    co_await host::WaitSeconds{VOManager::PlayWord(currentWord->Audio())};
}

// ---- Recording turn -----------------------------------------------------------------------------

// A looping capture never stops by itself, so the button is never armed over a microphone that has
// gone quiet; the clip is cut up to the position at the stop, across the wrap.
void PhonicsScene::StartMicrophone() {
    KYRecorder::StartRecording(true, 0);
}

bool PhonicsScene::MicrophoneHeard() {
    return KYRecorder::RecordingAllowed() && KYRecorder::IsRecording() && KYRecorder::CurrentSample() > 0;
}

// Nothing can be recorded: the grown-ups are told once a lesson, and Next is the way on.
host::Routine PhonicsScene::_NoMicrophone() {
    StopPrompts();
    if (KYRecorder::IsRecording()) KYRecorder::StopRecording(0);
    recordButton->Object().SetActive(false);
    host::Log::Warning("Lesson: no microphone is heard; \"" + ItemName() + "\" goes on without a recording");
    proceed = false;
    nextButton->Object().SetActive(true);
    if (!microphoneMissingTold) {
        microphoneMissingTold = true;
        if (microphonePanel) microphonePanel->SetActive(true);
        VOManager::PlayVO(OpenURL::FailedGateLine);
    }
    co_await host::WaitUntil{[this] { return proceed; }};
    nextButton->Object().SetActive(false);
}

void PhonicsScene::ArmRecordButton() {
    recordButton->SetInteractable(true);
    StartPrompt();
}

void PhonicsScene::StartRecording() {
    if (!recordButton->interactable() || isRecording) return;
    StopPrompts();
    // The button stays usable while held (a hold button lets go when it is locked); the release locks it.
    isRecording = true;
    // Zibbo listens for as long as the button is held.
    ZibboAnimationManager::Listen(true);
    holdTimeout = StartRoutine(_HoldTimeout());
    // A capture stopped from elsewhere starts again; the clip then lacks only the half second before.
    if (!KYRecorder::IsRecording()) StartMicrophone();
    startSample = KYRecorder::CurrentSample();
    recordingStartTime = host::GameClock::Time();
}

host::Routine PhonicsScene::_HoldTimeout() {
    co_await host::WaitSeconds{maxRecordingLength};
    // Takes the same path as a release, so a hold cut off by the limit is still scored.
    StopRecording();
}

void PhonicsScene::StopRecording() {
    if (!isRecording || leaving) return;
    StopRoutine(holdTimeout);
    recordButton->SetInteractable(false);
    StartRoutine(_StopRecording());
}

// The clock's steps add up with rounding, so a hold of exactly the shortest length still counts.
// A frame the machine held up moves the game clock on by a tenth of a second at most, however long
// the child held on meanwhile; the microphone heard all of it, so what it heard since the press
// counts too, and a long enough hold is never taken for a short one.
bool PhonicsScene::HeldLongEnough() const {
    const int buffer = KYRecorder::BufferSize();
    const double heard =
        KYRecorder::IsRecording() && buffer > 0
            ? static_cast<double>((KYRecorder::CurrentSample() - startSample + buffer) % buffer) /
                  KrelbyLabs::KYSettings::SampleRate()
            : 0;
    return std::max(host::GameClock::Time() - recordingStartTime, heard) + 1e-9 >= minRecordingLength;
}

host::Routine PhonicsScene::_StopRecording() {
    StopPrompts();
    ZibboAnimationManager::Listen(false);
    if (!HeldLongEnough()) {
        co_await _TooShort();
        co_return;
    }
    isRecording = false;
    savingClip = true;
    // The microphone keeps the end of the last word.
    co_await host::WaitSeconds{1};
    auto clip = CutClip();
    if (clip) co_await _Submit(clip);
    savingClip = false;
    if (!clip) co_await _NoMicrophone();
}

// Null when the microphone delivered nothing since the press: no empty recording is kept or sent.
std::shared_ptr<host::AudioClip> PhonicsScene::CutClip() {
    const int end = KYRecorder::CurrentSample();
    const bool heard = KYRecorder::IsRecording() && end != startSample;
    KYRecorder::StopRecording(0);
    if (!heard) return nullptr;
    int begin = startSample - KrelbyLabs::KYSettings::SampleRate() / 2;
    // The looping buffer holds the half second before its start at its end (silence on its first pass).
    if (begin < 0) begin = std::max(0, begin + KYRecorder::BufferSize());
    auto clip = KYRecorder::ExtractClipFromBuffer(begin, end);
    playbackSource->SetClip(clip);
    return clip;
}

// Each copy answers in a later frame, once it is on disk: the profile names the gallery copy and
// its picture, and the queue takes the upload copy, only then.
host::Routine PhonicsScene::_Submit(std::shared_ptr<host::AudioClip> clip) {
    const std::optional<std::string> gallery = co_await SaveClip(clip, GalleryClipName());
    if (gallery) {
        co_await _ListenBackFileSaved(*gallery);
    } else {
        host::Log::Error("Lesson: the gallery copy of \"" + ItemName() + "\" was not saved; it is still scored");
    }
    const std::optional<std::string> upload = co_await SaveClip(clip, UploadClipName());
    if (upload) {
        OnUploadFileSaved(*upload);
    } else {
        // Nothing will answer: the turn goes on as after a failed upload.
        StartRoutine(_Result(SubmissionResult{}));
    }
}

// The address the file manager reports, or none when the save failed. The lesson saves one copy
// at a time, so the next answer is this save's.
host::RoutineOf<std::optional<std::string>> PhonicsScene::SaveClip(std::shared_ptr<host::AudioClip> clip,
                                                                   std::string fileName) {
    std::optional<std::optional<std::string>> answer;
    const host::Subscription saved = KrelbyLabs::KYFileManager::OnFileSaved.Listen([&](std::string path) {
        if (!answer) answer = std::move(path);
    });
    const host::Subscription failed = KrelbyLabs::KYFileManager::OnFileSaveFailed.Listen([&](const std::string&) {
        if (!answer) answer = std::optional<std::string>();
    });
    KrelbyLabs::KYFileManager::SaveFile(clip, UserManager::CurrentUser()->FolderName(), fileName, true, 0, 0);
    co_await host::WaitUntil{[&] { return answer.has_value(); }};
    co_return *answer;
}

host::Routine PhonicsScene::_ListenBackFileSaved(std::string path) {
    const auto user = UserManager::CurrentUser();
    std::string id = currentPhonic.name;
    if (!isPhonic) {
        co_await _SaveWordPicture();
        id += "_word";
    }
    user->AddClip(id, path, isPhonic);
    UserManager::Save();
}

// The word's picture, encoded and written by the writer; the profile names it once it is there.
host::Routine PhonicsScene::_SaveWordPicture() {
    const auto picture = currentWord->Illustration();
    if (!picture) co_return;
    picture->Pixels();  // decoded here, as a loaded picture is decoded on one thread
    const auto user = UserManager::CurrentUser();
    const std::string relative = user->FolderName() + "/" + host::Paths::SafeComponent(currentPhonic.name) + ".png";
    const std::filesystem::path file = host::Paths::DataDir() / relative;
    auto written = std::make_shared<std::optional<bool>>();
    host::DurableWriter::Enqueue(
        [picture, file] {
            std::error_code error;
            std::filesystem::create_directories(file.parent_path(), error);
            return host::Paths::WriteFileAtomic(file, picture->EncodePng());
        },
        [written](bool done) { *written = done; });
    co_await host::WaitUntil{[answer = written.get()] { return answer->has_value(); }};
    if (**written) user->ReadWord(currentPhonic.name, relative);
}

void PhonicsScene::OnUploadFileSaved(std::string path) {
    const auto user = UserManager::CurrentUser();
    const ScoredTurn turn = TurnRecorder::Begin(currentPhonic.name, ItemName(), !secondAttempt, path);
    KrelbyLabs::QueueEntry entry;
    entry.metadata = ServiceResultMerge::MetadataOf(turn);
    entry.path = std::move(path);
    entry.type = isPhonic ? KrelbyLabs::SampleType::Phonic : KrelbyLabs::SampleType::Sentence;
    entry.subjects = {ItemName()};
    entry.userName = user->UserName();
    entry.userToken = user->UserToken();
    entry.deleteFileAfterUpload = true;
    uploadListener = KYCommunicationsManager::OnUploadComplete.Listen(
        [this](SubmissionResult result) { OnUploadComplete(std::move(result)); });
    awaitedUpload = KYCommunicationsManager::AddToQueue(std::move(entry));
    TurnRecorder::Queued(*user, turn, awaitedUpload);
    host::Analytics::Send("AudioSubmitted");
}

void PhonicsScene::OnUploadComplete(SubmissionResult result) {
    // Answers to other entries (one restored from an earlier run, an earlier try's retry) are not this turn's.
    if (result.uploadId != awaitedUpload) return;
    uploadListener.Reset();
    StartRoutine(_Result(std::move(result)));
}

PhonicsScene::Feedback PhonicsScene::FeedbackFor(const SubmissionResult& result) const {
    const Feedback feedback = FeedbackOf(result, passScore, hiScore);
    if (feedback == Feedback::Unscored) {
        host::Log::Warning("Lesson: no score for \"" + ItemName() + "\" (code " + std::to_string(result.responseCode) +
                           "); the lesson goes on and the clip waits to be scored");
    } else {
        const auto& first = result.categories.front();
        host::Log::Info("Lesson: \"" + ItemName() + "\" scored " + std::to_string(static_cast<int>(first.score)) +
                        (first.failureReason.empty() ? "" : " (" + first.failureReason + ")"));
    }
    return feedback;
}

host::Routine PhonicsScene::_Result(SubmissionResult result) {
    const Feedback feedback = FeedbackFor(result);
    TurnRecorder::Answered(result, feedback);
    ColourItemLabel(feedback);
    if (feedback == Feedback::Unscored) {
        co_await Line(ScoreLaterLine);
        co_await host::WaitSeconds{0.5};
        secondAttempt = false;
        proceed = true;
    } else if (feedback == Feedback::Good || feedback == Feedback::Pass) {
        IncreaseScore(feedback == Feedback::Good);
        co_await host::WaitSeconds{ZibboAnimationManager::PlayApproval()};
        secondAttempt = false;
        proceed = true;
    } else if (secondAttempt) {
        co_await Line("we can try that again later");
        co_await host::WaitSeconds{0.5};
        secondAttempt = false;
        proceed = true;
    } else {
        co_await _Retry(feedback == Feedback::Unheard ? kPrompts[0] : "lets try that again");
    }
}

void PhonicsScene::ColourItemLabel(Feedback feedback) {
    if (feedback == Feedback::Unscored) return;
    const size_t index = feedback == Feedback::Good ? 2 : feedback == Feedback::Pass ? 1 : 0;
    if (index >= scoreBackgroundColour.size()) return;
    (isPhonic ? phonicLabel : wordLabel)->color = scoreBackgroundColour[index];
}

// A first miss: Zibbo asks for another go (or says he did not hear the child) and gives the model
// again; no prompts follow.
host::Routine PhonicsScene::_Retry(const char* line) {
    co_await Line(line);
    co_await host::WaitSeconds{0.5};
    co_await _ReplayModel();
    StartMicrophone();
    co_await host::WaitSeconds{0.5};
    secondAttempt = true;
    recordButton->SetInteractable(true);
}

host::Routine PhonicsScene::_ReplayModel() {
    if (isPhonic) {
        co_await host::WaitSeconds{ZibboAnimationManager::PlayPhonic(currentPhonic.name)};
    } else {
        co_await PlayCurrentWordAudioClip();
    }
}

host::Routine PhonicsScene::_ReplayWithHint() {
    // Each branch undoes its own effect before it returns, the zoom or the hint flag, because the
    // callers do not.
    if (isPhonic) {
        cameraAnimator->SetTrigger("Zoom In");
        co_await host::WaitSeconds{1};
        co_await host::WaitSeconds{ZibboAnimationManager::PlayPhonic(currentPhonic.name)};
        co_await host::WaitSeconds{0.5};
        cameraAnimator->SetTrigger("Zoom Out");
        co_await host::WaitSeconds{1};
    } else {
        imageAnimator->SetBool("ReplayHint", true);
        co_await host::WaitSeconds{0.5};
        co_await PlayCurrentWordAudioClip();
        co_await host::WaitSeconds{0.5};
        imageAnimator->SetBool("ReplayHint", false);
    }
}

host::Routine PhonicsScene::_TooShort() {
    StopPrompts();
    // _StopRecording returns before its own reset on this path, and a flag left true would make
    // StartRecording refuse the next press.
    isRecording = false;
    // The capture is off while the advice and the model play, and a fresh one starts after them.
    KYRecorder::StopRecording(0);
    SetPulse(true);
    co_await Line("try pressing the button and holding it while talking");
    co_await _ReplayWithHint();
    co_await host::WaitSeconds{0.6};
    StartMicrophone();
    co_await host::WaitSeconds{0.5};
    SetPulse(false);
    ArmRecordButton();
}

host::Routine PhonicsScene::_RecordPanelPrompt() {
    // StartRecording stops this routine through StopPrompts, so the steps below run when no press
    // came within promptTimeout.
    co_await host::WaitSeconds{promptTimeout};
    recordButton->SetInteractable(false);
    isRecording = false;
    KYRecorder::StopRecording(0);
    SetPulse(true);
    // Takes the old value and then adds one: 0 to 3 pick the four prompts in order, and at 3 the
    // test below sets attempts back to 0, so a fifth silence hears the first prompt again.
    const auto taken = static_cast<size_t>(attempts++);
    co_await Line(kPrompts[taken % kPrompts.size()]);
    if (taken + 1 >= kPrompts.size()) attempts = 0;
    co_await _ReplayWithHint();
    SetPulse(false);
    StartMicrophone();
    co_await host::WaitSeconds{1.5};
    // Arming also starts a new prompt timer, so the prompts go on for as long as the child stays
    // silent.
    ArmRecordButton();
}

void PhonicsScene::StartPrompt() {
    // Finished prompts are swept out, but one that is just re-arming the button is still running
    // and stays in the list beside its successor until a later call.
    std::erase_if(prompts, [](const host::RoutineHandle& prompt) { return prompt.IsDone(); });
    prompts.push_back(StartRoutine(_RecordPanelPrompt()));
}

void PhonicsScene::StopPrompts() {
    for (const auto& prompt : prompts) StopRoutine(prompt);
    prompts.clear();
    SetPulse(false);
    // Stopping a routine does not silence what it started, so the model word and the spoken line
    // are cut as well.
    playbackSource->Stop();
    VOManager::Stop();
}

void PhonicsScene::SetPulse(bool on) {
    recordButtonAnimator->SetBool("Pulse", on);
}

void PhonicsScene::IncreaseScore(bool good) {
    const auto user = UserManager::CurrentUser();
    user->SetTotalScore(user->TotalScore() + (good ? goodPoints : passPoints));
    scoreAnimator->SetTrigger(good ? "Good" : "Pass");
    sfxPlaybackSource->PlayOneShot(good ? goodChime : passChime, kSfxVolume);
    ShowTotalScore();
    UserManager::Save();
}

void PhonicsScene::ShowTotalScore() {
    if (auto user = UserManager::CurrentUser()) scoreText->text = std::to_string(user->TotalScore());
}

// ---- Names ----------------------------------------------------------------------------------------

const std::string& PhonicsScene::ItemName() const {
    // Returns a reference into the current item, so a caller that needs the name after the next
    // ShowPhonic or ShowWord has to copy it.
    return isPhonic ? currentPhonic.name : currentWord->Text();
}

// Two phonics may be dealt the same word, so a word's clip carries its phonic too.
std::string PhonicsScene::GalleryClipName() const {
    // The word "ship" dealt for the phonic "sh" gives "ship_sh".
    return isPhonic ? currentPhonic.name : currentWord->Text() + "_" + currentPhonic.name;
}

// The gallery name, then a random number: game seconds repeat between runs, so a name made of them
// could overwrite a copy still queued. The digits at the end mark it as an upload copy.
std::string PhonicsScene::UploadClipName() const {
    const auto bytes = host::Guid::NewGuid().ToByteArray();
    uint64_t id = 0;
    // Packs the first eight bytes with the earliest one highest: 0x01 then 0x02 gives 0x0102. The
    // shift binds tighter than the or, so each byte lands in the low bits just freed.
    for (size_t i = 0; i < sizeof(id); ++i) id = id << 8 | bytes[i];
    return GalleryClipName() + "_" + std::to_string(id);
}
