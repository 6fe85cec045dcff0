#include "scenes/PhonicsSceneBuilder.h"

#include <string>

#include "assessment/AskPermission.h"
#include "content/PackagedMedia.h"
#include "content/Set.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/camera/CameraFeed.h"
#include "host/core/HostObject.h"
#include "host/stage/Stage.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Group.h"
#include "host/ui/HoldButton.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/phonics/LeaveLesson.h"
#include "lesson/phonics/PhonicsScene.h"
#include "lesson/phonics/RecordingLevel.h"
#include "scenes/MascotStage.h"
#include "scenes/MicrophonePanel.h"
#include "scenes/NetworkPanel.h"
#include "scenes/ParentGatePanel.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

constexpr const char* kFolder = "Phonics";
constexpr float kZibboShare = 0.34f;  // of the screen's width, on the left
// The board is laid out at this size, its origin in its middle.
constexpr host::Vec2 kBoardSize{1240, 1040};
constexpr host::Vec2 kFirstThumbnail{-480, 450};
constexpr float kThumbnailSize = 120;
constexpr float kThumbnailStep = 140;
constexpr host::Vec2 kScoreAt{520, 450};
constexpr host::Vec2 kCardsAt{-150, -40};
constexpr host::Vec2 kButtonsAt{440, -110};
// The biggest thing on the screen: 30 % of a 16:9 screen's height.
constexpr float kRecordSize = 330;
constexpr float kNextSize = 240;
constexpr float kReplaySize = 150;
constexpr float kHomeSize = 110;

host::HostObject& Place(host::HostObject& object, host::Vec2 at, host::Vec2 size) {
    object.GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, at, size);
    return object;
}

std::shared_ptr<host::Picture> Picture(const std::string& name) {
    return PackagedMedia::Picture(std::string("Scenes/") + kFolder + "/Pictures/" + name + ".png");
}

host::Animator& AddAnimator(host::HostObject& object, const std::string& controller) {
    auto& animator = object.AddComponent<host::Animator>();
    animator.Load(std::string("Scenes/") + kFolder + "/" + controller + "/Controller");
    return animator;
}

// A card that pops in and out: it starts hidden, and its animator's bool "Show" brings it.
host::Image& AddCard(host::HostObject& board, const std::string& name, host::Vec2 size) {
    host::Image& card = SceneArt::AddPicture(board, name, "card");
    Place(card.Object(), kCardsAt, size);
    card.Object().AddComponent<host::Group>().alpha = 0;
    return card;
}

void AddProgress(host::HostObject& board, PhonicsScene& lesson) {
    for (size_t i = 0; i <= Set::Size; ++i) {
        const bool last = i == Set::Size;
        host::Image& thumbnail =
            SceneArt::AddPicture(board, "Progress" + std::to_string(i), last ? "thumbZibbo" : "thumb", kFolder);
        Place(thumbnail.Object(), {kFirstThumbnail.x + kThumbnailStep * static_cast<float>(i), kFirstThumbnail.y},
              {kThumbnailSize, kThumbnailSize});
        if (!last) SceneArt::AddLabel(thumbnail.Object(), "Label", "", 56, {0.5f, 0.5f}, {0, 4}, {110, 90});
        lesson.progressThumbnails.push_back(&thumbnail);
    }
    lesson.activeThumbnail = Picture("thumbActive");
    lesson.completeThumbnail = Picture("thumbDone");
    lesson.zibboCompleteThumbnail = Picture("thumbZibboDone");
    lesson.progressOutline = Palette::Ink;
}

void AddScore(host::HostObject& board, PhonicsScene& lesson) {
    host::HostObject& score = Place(host::UiFactory::CreateEmpty(board, "Score"), kScoreAt, {200, 120});
    Place(SceneArt::AddPicture(score, "Star", "star").Object(), {-50, 0}, {100, 100});
    lesson.scoreText = &SceneArt::AddLabel(score, "Value", "0", 72, {0.5f, 0.5f}, {55, 0}, {110, 100});
    lesson.scoreText->alignment = host::TextAnchor::MiddleLeft;
    lesson.scoreAnimator = &AddAnimator(score, "Score");
}

void AddPhonicCard(host::HostObject& board, PhonicsScene& lesson) {
    host::Image& card = AddCard(board, "PhonicCard", {540, 640});
    // Its lines' height, from the top of the card's white down to above the replay button.
    lesson.phonicLabel = &SceneArt::AddLabel(card.Object(), "Phonic", "", 260, {0.5f, 0.5f}, {0, 91}, {500, 420});
    lesson.phonicLabel->wrap = false;
    lesson.phonicLabel->shrinkToFit = true;
    host::Button& replay = SceneArt::AddRoundButton(card.Object(), "Replay", "speaker", Palette::Action, kReplaySize);
    replay.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 120}, {kReplaySize, kReplaySize});
    replay.onClick.Subscribe([&lesson] { lesson.PhonicPlayback(); });
    lesson.phonicPlaybackButton = &replay;
    lesson.phonicAnimator = &AddAnimator(card.Object(), "PhonicCard");
}

void AddWordCard(host::HostObject& board, PhonicsScene& lesson) {
    host::Image& card = AddCard(board, "WordCard", {600, 720});
    host::Image& picture = host::UiFactory::CreateImage(card.Object(), "Picture");
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    Place(picture.Object(), {0, 120}, {380, 380});
    lesson.wordImage = &picture;
    // Its lines' height under the picture; a long word ("grandfather") is set smaller on one line.
    lesson.wordLabel = &SceneArt::AddLabel(card.Object(), "Word", "", 140, {0.5f, 0.5f}, {0, -185}, {520, 226});
    lesson.wordLabel->wrap = false;
    lesson.wordLabel->shrinkToFit = true;
    lesson.imageAnimator = &AddAnimator(card.Object(), "WordCard");
}

// While held a warm ring round it swells with the voice.
void AddRecordingLevel(host::HostObject& button, PhonicsScene& lesson) {
    host::Image& ring = SceneArt::AddPicture(button, "Level", "ring", kFolder);
    ring.color = Palette::Warm.WithAlpha(0);
    Place(ring.Object(), {0, 0}, {kRecordSize * 1.08f, kRecordSize * 1.08f});
    auto& level = button.AddComponent<RecordingLevel>();
    level.lesson = &lesson;
    level.ring = &ring;
}

// Held while the child speaks: it pulses to invite a press and looks pressed while held.
void AddRecordButton(host::HostObject& board, PhonicsScene& lesson) {
    host::HostObject& button =
        Place(host::UiFactory::CreateEmpty(board, "RecordButton"), kButtonsAt, {kRecordSize, kRecordSize});
    AddRecordingLevel(button, lesson);
    host::Image& halo = SceneArt::AddPicture(button, "Halo", "circle");
    halo.color = Palette::Action.WithAlpha(0);
    Place(halo.Object(), {0, 0}, {kRecordSize * 1.2f, kRecordSize * 1.2f});
    host::Image& face = SceneArt::AddPicture(button, "Face", "circle");
    face.color = Palette::Action;
    face.raycastTarget = true;
    Place(face.Object(), {0, 0}, {kRecordSize, kRecordSize});
    Place(SceneArt::AddPicture(face.Object(), "Icon", "mic").Object(), {0, 8},
          {kRecordSize * 0.55f, kRecordSize * 0.55f});
    auto& hold = button.AddComponent<host::HoldButton>();
    hold.targetGraphic = &face;
    hold.onPress.Subscribe([&lesson] { lesson.StartRecording(); });
    hold.onRelease.Subscribe([&lesson](host::HoldEnd) { lesson.StopRecording(); });
    lesson.recordButton = &hold;
    lesson.recordButtonAnimator = &AddAnimator(button, "RecordButton");
    // The lesson shows and arms it for each word.
    hold.SetInteractable(false);
    button.SetActive(false);
}

void AddNextButton(host::HostObject& board, PhonicsScene& lesson) {
    host::Button& next = SceneArt::AddRoundButton(board, "Next", "arrow", Palette::Action, kNextSize);
    Place(next.Object(), kButtonsAt, {kNextSize, kNextSize});
    next.onClick.Subscribe([&lesson] { lesson.SetProceed(true); });
    lesson.nextButton = &next;
    next.Object().SetActive(false);  // shown once the phonic has been heard
}

// The grown-ups' way out, small and quiet in the top corner above Zibbo, through the parent gate.
void AddHomeButton(host::HostObject& root, PhonicsScene& lesson) {
    host::Button& home = SceneArt::AddRoundButton(root, "Home", "home", Palette::Sunny, kHomeSize);
    home.Object().GetComponent<host::RectTransform>()->Anchor({0, 1}, {kHomeSize * 0.75f, -kHomeSize * 0.75f},
                                                              {kHomeSize, kHomeSize});
    auto& leave = root.AddComponent<LeaveLesson>();
    leave.lesson = &lesson;
    home.onClick.Subscribe([&leave] { leave.HomeButton(); });
}

void AddSounds(host::HostObject& root, PhonicsScene& lesson) {
    lesson.playbackSource = &host::HostObject::Create("Playback", &root).AddComponent<host::AudioSource>();
    lesson.sfxPlaybackSource = &host::HostObject::Create("Effects", &root).AddComponent<host::AudioSource>();
    lesson.passChime = PackagedMedia::Clip("Audio/Sfx/passChime");
    lesson.goodChime = PackagedMedia::Clip("Audio/Sfx/goodChime");
    lesson.danceMusic = PackagedMedia::Clip("Audio/Sfx/danceMusic");
}

// The lesson's controls on `board`, wired to `lesson`.
void AddBoard(host::HostObject& board, PhonicsScene& lesson) {
    AddProgress(board, lesson);
    AddScore(board, lesson);
    AddPhonicCard(board, lesson);
    AddWordCard(board, lesson);
    AddRecordButton(board, lesson);
    AddNextButton(board, lesson);
}

}  // namespace

void PhonicsSceneBuilder::Build() {
    PersistentManagers::Ensure();
    // The faces game may follow the lesson: the camera's library is read in the background now, not
    // in the frame that opens the camera.
    host::CameraFeed::Prepare();
    host::HostObject& root = SceneArt::CreateCanvas("LessonCanvas");
    auto& lesson = root.AddComponent<PhonicsScene>();

    host::HostObject& left = SceneArt::AddColumn(root, "ZibboArea", 0, kZibboShare);
    MascotStage::Create(SceneArt::AddBox(left, "ZibboBox", {0.5f, 0}, {640, 1000}), {0.5f, 0.15f}, 640);
    lesson.cameraAnimator = &left.GetComponentInChildren<host::Stage>()->CameraAnimator();
    host::HostObject& right = SceneArt::AddColumn(root, "LessonArea", kZibboShare, 1);
    AddBoard(SceneArt::AddBox(right, "Board", {0.5f, 0.5f}, kBoardSize), lesson);

    AddHomeButton(root, lesson);
    AddSounds(root, lesson);
    auto& camera = root.AddComponent<KrelbyLabs::DeveloperTools::AskPermission>();
    camera.permissionRequired = KrelbyLabs::DeveloperTools::PermissionType::Camera;
    lesson.askPermission = &camera;
    // A miss is never shown as wrong: the retry colour is the calm blue of the buttons.
    lesson.scoreBackgroundColour = {Palette::Action, Palette::Pass, Palette::Warm};
    NetworkPanel::Create();
    lesson.microphonePanel = &MicrophonePanel::Create();
    ParentGatePanel::Create();
}
