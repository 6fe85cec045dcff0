/*
 * Builds two panels in the same screen column, the gallery of sets and the six words of an opened
 * set, and wires both to one ListenBack. The builders create the objects, store pointers to them
 * in ListenBack and subscribe buttons that call back into it. The set cards are the exception, as
 * they report to their own ListenSetButton and NextSetToggle. The gallery starts visible and the
 * word panel hidden. The animator's controller is loaded only once both exist.
 */
#include "scenes/ListenScene.h"

#include <string>

#include "content/ContentManager.h"
#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiFactory.h"
#include "lesson/intro/NextSetToggle.h"
#include "lesson/listen/ListenBack.h"
#include "lesson/listen/ListenSetButton.h"
#include "promotion/PromotionBreak.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

using host::Vec2;

// Used twice in Build, as the end of the mascot's column and the start of the screen's, so the two
// always meet.
constexpr float kZibboShare = 0.3f;  // of the screen's width, on the left
constexpr Vec2 kSetSize{300, 192};  // the card below a strip for the completed star
constexpr Vec2 kCardSize{290, 340};
constexpr float kRoundButton = 180;
// Fits the layout in AddSetButton, which centres a first row of four and a second row of three;
// another count would put the second row off centre.
constexpr int kSetCount = 7;

host::Button& AddRoundButton(host::HostObject& parent, const std::string& name, const std::string& icon,
                             host::Color color, Vec2 anchor) {
    host::Button& button = SceneArt::AddRoundButton(parent, name, icon, color, kRoundButton);
    auto& place = *button.Object().GetComponent<host::RectTransform>();
    // The anchor is a fraction of the parent. With the pivot set to the middle below, it marks the
    // button's centre, so buttons at 0.36 and 0.64 sit evenly about the panel's middle.
    place.Anchor(anchor, {0, 0}, {kRoundButton, kRoundButton});
    place.pivot = {0.5f, 0.5f};
    return button;
}

// Both panels fill the same area, so only one should be active at a time, and anchors inside them
// are fractions of the whole screen column.
host::HostObject& AddPanel(host::HostObject& parent, const std::string& name) {
    host::HostObject& panel = host::UiFactory::CreateEmpty(parent, name);
    panel.GetComponent<host::RectTransform>()->Stretch();
    panel.AddComponent<host::Group>();
    return panel;
}

// The star that makes this set the next lesson's, in the card's upper left corner.
void AddNextSetToggle(host::HostObject& setButton, int setId) {
    host::Image& face = SceneArt::AddPicture(setButton, "Next", "circle");
    // The star's disc takes presses itself, apart from the set card it sits on, so choosing the
    // next set and opening a set are separate actions.
    face.raycastTarget = true;
    face.Rect().Anchor({0, 1}, {-18, 8}, {84, 84});
    host::Image& faint = SceneArt::AddPicture(face.Object(), "Star", "star");
    faint.Rect().Anchor({0.5f, 0.5f}, {0, 3}, {60, 60});
    faint.color = host::Color{1, 1, 1, 0.3f};  // a star to choose, shown bright once chosen
    host::Image& star = SceneArt::AddPicture(face.Object(), "Chosen", "star");
    star.Rect().Anchor({0.5f, 0.5f}, {0, 3}, {64, 64});
    auto& toggle = face.Object().AddComponent<host::Toggle>();
    toggle.targetGraphic = &face;
    toggle.checkmark = &star.Object();
    // Set before the subscription below and without notifying, so building the gallery doesn't
    // count as a choice by the child.
    toggle.SetIsOnWithoutNotify(false);
    auto& choice = face.Object().AddComponent<NextSetToggle>();
    choice.setId = setId;
    toggle.onValueChanged.Subscribe([&choice](bool) { choice.OnToggleSelected(); });
}

// Set k of the rows of four and three; its six phonics in two rows of three.
void AddSetButton(host::HostObject& sets, int k, int setId) {
    host::Image& face = SceneArt::AddPicture(sets, "Set" + std::to_string(setId), "set", ListenScene::Folder);
    face.raycastTarget = true;
    const bool top = k < 4;
    const float column = top ? static_cast<float>(k) - 1.5f : static_cast<float>(k - 4) - 1;
    // Cards stand 330 apart, 300 wide with a gap of 30: the upper row at -495, -165, 165 and 495,
    // the lower at -330, 0 and 330. Rows 250 apart leave 58 between cards 192 high.
    face.Rect().Anchor({0.5f, 0.5f}, {column * (kSetSize.x + 30), top ? 125.0f : -125.0f}, kSetSize);
    face.Rect().pivot = {0.5f, 0.5f};
    for (int i = 0; i < 6; ++i) {
        // Column from the remainder, row from the half: label 0 is at (-84, 16), label 5 at (84,
        // -48). Both rows lie low on the card, clear of the strip for the star.
        const Vec2 at{84 * static_cast<float>(i % 3 - 1), i < 3 ? 16.0f : -48.0f};
        host::Text& label = SceneArt::AddLabel(face.Object(), "Phonic" + std::to_string(i), "", 52, {0.5f, 0.5f}, at,
                                               {84, 60});
        label.fontStyle = host::FontStyle::Bold;
        label.wrap = false;
    }
    auto& button = face.Object().AddComponent<host::Button>();
    button.targetGraphic = &face;
    auto& set = face.Object().AddComponent<ListenSetButton>();
    set.setId = setId;
    set.completedSetSprite = PackagedMedia::Picture("Scenes/Listen/Pictures/setDone.png");
    button.onClick.Subscribe([&set] { set.SetSelected(); });
    AddNextSetToggle(face.Object(), setId);
}

void AddGallery(host::HostObject& screen, ListenBack& listen) {
    host::HostObject& gallery = AddPanel(screen, "Gallery");
    listen.gallery = &gallery;
    SceneArt::AddLabel(gallery, "Heading", "<b>Listen to yourself!</b>", 84, {0.5f, 0.9f}, {0, 0}, {1200, 120})
        .Rect()
        .pivot = {0.5f, 0.5f};
    // Just holds the grid: four cards and three gaps are 1290 wide, two rows 442 high.
    host::HostObject& sets = SceneArt::AddBox(gallery, "Sets", {0.5f, 0.55f}, {1300, 460});
    const ContentManager* content = ContentManager::Instance();
    for (int k = 0; k < kSetCount; ++k) {
        // Seven cards are built whatever the content holds. Where it is absent, too short or has a
        // null entry, the id falls back to one bit per place: 1 for k = 0, 4 for k = 2, 64 for k =
        // 6.
        const SetPtr set = content && k < static_cast<int>(content->sets.size()) ? content->sets[k] : nullptr;
        AddSetButton(sets, k, set ? static_cast<int>(set->id) : 1 << k);
    }
    AddRoundButton(gallery, "Home", "home", Palette::Warm, {0.36f, 0.14f}).onClick.Subscribe([&listen] {
        listen.HomeButton();
    });
    AddRoundButton(gallery, "Next", "arrow", Palette::Action, {0.64f, 0.14f}).onClick.Subscribe([&listen] {
        listen.NextButton();
    });
}

// Word i's card plays its recording; a glow behind it while it plays, a crossed-out microphone on
// it when there is none.
void AddWord(host::HostObject& board, int i, ListenBack& listen) {
    host::HostObject& word = host::UiFactory::CreateEmpty(board, "Word" + std::to_string(i));
    word.GetComponent<host::RectTransform>()->Stretch();
    // Created before the card so that it is drawn behind it; its place is set only afterwards,
    // when the card's position is known.
    host::Image& glow = SceneArt::AddPicture(word, "Playing", "glow", ListenScene::Folder);
    const SceneArt::WordCard card = SceneArt::AddWordCard(word, "Card", i, kCardSize);
    // At 360 by 420 the glow is 70 wider and 80 taller than the card, which leaves a rim showing
    // around it.
    glow.Rect().Anchor({0.5f, 0.5f}, card.card->Rect().anchoredPosition, {kCardSize.x + 70, kCardSize.y + 80});
    glow.Rect().pivot = {0.5f, 0.5f};
    card.card->raycastTarget = true;
    auto& button = card.card->Object().AddComponent<host::Button>();
    button.targetGraphic = card.card;
    // The index is captured by value because it outlives the loop that passes it; ListenBack
    // outlives the call as a component of the screen.
    button.onClick.Subscribe([&listen, i] { listen.PlayPhonic(i); });
    host::Image& missing = SceneArt::AddPicture(card.card->Object(), "Missing", "missing", ListenScene::Folder);
    missing.Rect().Anchor({1, 1}, {20, 20}, {96, 96});
    // The four lists grow together, one entry per word, so index i means the same word in each of
    // them and in PlayPhonic(i). AddSetPanel must therefore add the words in ascending order.
    listen.wordImages.push_back(card.picture);
    listen.phonicLabels.push_back(card.label);
    listen.playingMarks.push_back(&glow.Object());
    listen.missingMarks.push_back(&missing.Object());
    glow.Object().SetActive(false);
    missing.Object().SetActive(false);
}

void AddSetPanel(host::HostObject& screen, ListenBack& listen) {
    host::HostObject& panel = AddPanel(screen, "SetPanel");
    listen.setPanel = &panel;
    host::HostObject& board = SceneArt::AddBox(panel, "Words", {0.5f, 0.6f}, {1040, 760});
    for (int i = 0; i < 6; ++i) AddWord(board, i, listen);
    host::Button& back = AddRoundButton(panel, "Back", "arrow", Palette::Warm, {0.36f, 0.12f});
    // The arrow picture is the one Next uses, turned half round to point back.
    back.Object().FindChild("Icon")->GetComponent<host::RectTransform>()->rotation = 180;
    back.onClick.Subscribe([&listen] { listen.BackButton(); });
    host::Button& all = AddRoundButton(panel, "PlayAll", "speaker", Palette::Action, {0.64f, 0.12f});
    all.Object().FindChild("Icon")->GetComponent<host::RectTransform>()->localScale = {0.85f, 0.85f};
    all.onClick.Subscribe([&listen] { listen.PlaySet(); });
    // Hidden only after the words are built and registered, so the scene opens on the gallery.
    panel.SetActive(false);
}

}  // namespace

void ListenScene::Build() {
    // Has to come first, since AddGallery reads the sets from the content manager created here.
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("ListenCanvas");
    host::HostObject& left = SceneArt::AddColumn(root, "ZibboArea", 0, kZibboShare);
    MascotStage::Create(SceneArt::AddBox(left, "ZibboBox", {0.5f, 0}, {560, 900}), {0.5f, 0.12f}, 560);
    host::HostObject& screen = SceneArt::AddDesignColumn(root, "Screen", kZibboShare, 1);
    screen.AddComponent<host::AudioSource>();
    screen.AddComponent<host::Animator>();
    auto& listen = screen.AddComponent<ListenBack>();
    AddGallery(screen, listen);
    AddSetPanel(screen, listen);
    // Loaded last, so it binds its tracks to the finished panels.
    screen.GetComponent<host::Animator>()->Load(Controller);
    // Between two sets: a break for the rating prompt or an advert.
    root.AddComponent<PromotionBreak>();
}
