#include "scenes/TitleScene.h"

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/title/AddUserButton.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/title/SelectUserButton.h"
#include "lesson/title/TitleScreen.h"
#include "promotion/PromotionBreak.h"
#include "scenes/MascotStage.h"
#include "scenes/ParentGatePanel.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "scenes/TitlePanels.h"
#include "ui/Palette.h"

namespace {

using host::Vec2;

// One value serves both columns: the left takes 0 to 0.32 and the right 0.32 to 1, so they meet
// without a gap.
constexpr float kZibboShare = 0.32f;  // of the screen's width, on the left
constexpr float kPlaySize = 300;
constexpr Vec2 kListSize{640, 560};
constexpr float kRowHeight = 100;
constexpr float kRowGap = 16;  // white between the rows, so each name is a button of its own

// A child's name shown as it is, on one line, cut where it is longer than its button (a name can
// come from the service as it was typed elsewhere).
void FitOneLine(host::Text& label) {
    label.wrap = false;
    label.ellipsis = true;
    label.richText = false;
}

// A child's name on a white pill; pressing it chooses that child.
host::HostObject& AddProfileRow(host::HostObject& content) {
    host::Button& row = host::UiFactory::CreateButton(content, "User", "", Palette::Sunny);
    row.Object().GetComponent<host::LayoutElement>()->preferredSize = {0, kRowHeight};
    host::UiFactory::ButtonLabel(row).fontSize = 60;
    host::UiFactory::ButtonLabel(row).color = Palette::Ink;
    FitOneLine(host::UiFactory::ButtonLabel(row));
    auto& choice = row.Object().AddComponent<SelectUserButton>();
    row.onClick.Subscribe([&choice] { choice.SelectUser(); });
    return row.Object();
}

// Opens below the name button: every child of the device, however many, then the new child button.
void AddProfileList(host::HostObject& column, TitleScreen& title, host::HostObject& form) {
    host::Image& card = host::UiFactory::CreateImage(column, "UserList", Palette::Paper);
    card.Rect().Anchor({0.5f, 0.56f}, {0, 0}, kListSize);
    card.Rect().pivot = {0.5f, 1};
    host::ScrollRect& list = host::UiFactory::CreateScrollView(card.Object(), "List", Palette::Paper);
    auto& place = *list.Object().GetComponent<host::RectTransform>();
    place.Stretch(20);
    place.sizeDelta.y -= 130;
    place.anchoredPosition.y = 65;
    title.userList = &card.Object();
    title.userListContent = list.content;
    // Each row takes its height and the gap below it, as the list's length is counted.
    auto& rows = *list.content->Object().GetComponent<host::LayoutGroup>();
    rows.spacing = kRowGap;
    rows.padding.bottom = kRowGap;
    title.userButtonHeight = kRowHeight;
    title.userButtonPadding = kRowGap;
    title.userButtonTemplate = AddProfileRow;

    host::Button& add = host::UiFactory::CreateButton(card.Object(), "AddUser", "+  New child", Palette::Action);
    add.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 20}, {kListSize.x - 40, 100});
    host::UiFactory::ButtonLabel(add).color = Palette::OnAction;
    host::UiFactory::ButtonLabel(add).fontSize = 44;
    auto& adding = add.Object().AddComponent<AddUserButton>();
    adding.addUserPanel = &form;
    add.onClick.Subscribe([&title, &adding] { title.ThroughParentGate([&adding] { adding.OnPress(); }); });
    title.addUserButton = &add.Object();
}

void AddPlayButton(host::HostObject& column, TitleScreen& title) {
    host::Button& play = SceneArt::AddRoundButton(column, "Play", "arrow", Palette::Action, kPlaySize);
    auto& place = *play.Object().GetComponent<host::RectTransform>();
    place.Anchor({0.5f, 0.3f}, {0, 0}, {kPlaySize, kPlaySize});
    place.pivot = {0.5f, 0.5f};
    auto& pulse = play.Object().AddComponent<host::Animator>();
    pulse.Load(TitleScene::PlayController);
    title.playButtonAnimator = &pulse;
    play.onClick.Subscribe([&title] { title.LoadScene(TitleScene::IntroScene); });
}

void AddNameButton(host::HostObject& column, TitleScreen& title) {
    host::Button& name = host::UiFactory::CreateButton(column, "UserButton", "", Palette::Sunny);
    name.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.62f}, {0, 0}, {620, 120});
    host::UiFactory::ButtonLabel(name).fontSize = 80;
    host::UiFactory::ButtonLabel(name).fontStyle = host::FontStyle::Bold;
    host::UiFactory::ButtonLabel(name).color = Palette::Ink;
    FitOneLine(host::UiFactory::ButtonLabel(name));
    title.userName = &host::UiFactory::ButtonLabel(name);
    name.onClick.Subscribe([&title] { title.UserButton(); });
}

void AddGrownUps(host::HostObject& root, TitleScreen& title) {
    host::Button& grownUps = host::UiFactory::CreateButton(root, "GrownUps", "Grown-ups", Palette::Sunny);
    grownUps.Object().GetComponent<host::RectTransform>()->Anchor({1, 1}, {-40, -40}, {260, 84});
    host::UiFactory::ButtonLabel(grownUps).color = Palette::Ink;
    grownUps.onClick.Subscribe([&title] {
        title.ThroughParentGate([&title] { title.privacyPolicyPanel->SetActive(true); });
    });
}

}  // namespace

void TitleScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("TitleCanvas");
    host::HostObject& left = SceneArt::AddColumn(root, "ZibboArea", 0, kZibboShare);
    MascotStage::Create(SceneArt::AddBox(left, "ZibboBox", {0.5f, 0}, {600, 1000}), {0.5f, 0.1f}, 600, "wiggle");

    auto& music = root.AddComponent<host::AudioSource>();
    music.SetClip(PackagedMedia::Clip(Music));
    auto& title = root.AddComponent<TitleScreen>();
    title.musicSource = &music;
    host::HostObject& column = SceneArt::AddDesignColumn(root, "Column", kZibboShare, 1);
    SceneArt::AddLabel(column, "Title", "<b>Zibbo Phonics</b>", 120, {0.5f, 0.77f}, {0, 0}, {1000, 160})
        .Rect()
        .pivot = {0.5f, 0.5f};
    AddNameButton(column, title);
    AddPlayButton(column, title);
    AddGrownUps(root, title);
    // The panels above everything else of the scene, the gate above them.
    AddProfileList(column, title, TitlePanels::AddNewChildForm(root, title));
    title.privacyPolicyPanel = &TitlePanels::AddPrivacyPolicy(root, title);
    title.ageGatePanel = ParentGatePanel::Create().panelObj;
    // Where a child rests between lessons: a break for the rating prompt or an advert.
    root.AddComponent<PromotionBreak>().waitForStartDelay = true;
}
