/*
 * Builds the title scene in code and starts the lesson from it. Register hands Build to the scene
 * manager; Build makes the canvas, the mascot, a column with the name and Play, and a hidden about
 * view, and ties the buttons to the PlaceholderTitle component on the canvas object. Play leads to
 * OnPlay, which makes sure of a profile before it fades to the intro scene. The component's
 * pointers start as null and are filled in by Build after it is added, so the methods test them
 * before use.
 */
#include "PlaceholderTitle.h"

#include "TitleMascot.h"
#include "accounts/UserManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/PersistentManagers.h"
#include "ui/Palette.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

using host::Color;
using host::UiFactory;

constexpr float kColumnGap = 35;

host::Text& Label(host::HostObject& parent, const char* name, const char* text, float size, host::Vec2 anchor,
                  host::Vec2 position, host::Vec2 box) {
    host::Text& label = UiFactory::CreateText(parent, name, text, size);
    label.color = Palette::Ink;
    label.alignment = host::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    label.Rect().Anchor(anchor, position, box);
    return label;
}

host::Button& PlainButton(host::HostObject& parent, const char* name, const char* text, Color color, float size) {
    host::Button& button = UiFactory::CreateButton(parent, name, text, color);
    // Relies on CreateButton giving the button a child called "Label" with a Text on it; neither
    // lookup is tested, here or where the caption is coloured.
    button.Object().FindChild("Label")->GetComponent<host::Text>()->fontSize = size;
    return button;
}

// A column of widgets, top to bottom in the order they are added, `kColumnGap` apart.
host::LayoutGroup& Column(host::HostObject& parent, const char* name, host::Vec2 anchor, host::Vec2 position,
                          host::Vec2 size) {
    host::HostObject& column = UiFactory::CreateEmpty(parent, name);
    column.GetComponent<host::RectTransform>()->Anchor(anchor, position, size);
    auto& group = column.AddComponent<host::LayoutGroup>();
    // The usual gap; CreateAbout sets a narrower one on the group it gets back.
    group.spacing = kColumnGap;
    group.alignment = 0;
    return group;
}

// Returns the outermost object, the dimmed backdrop, so that one SetActive shows or hides the
// panel and its contents together.
host::HostObject& CreateAbout(host::HostObject& root, PlaceholderTitle& title) {
    host::Image& dim = UiFactory::CreateImage(root, "About", Color{0, 0, 0, 0.45f});
    dim.Rect().Stretch();
    host::Image& panel = UiFactory::CreateImage(dim.Object(), "Panel", Palette::Paper);
    panel.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {1300, 560});
    host::LayoutGroup& column = Column(panel.Object(), "Column", {0.5f, 0.5f}, {0, 0}, {1200, 560});
    column.padding = {0, 0, 40, 40};
    // The rows take 100 + 200 + 100 and the two gaps 40, so 440 of the column's 560 units are used
    // and 120 are left for padding.
    column.spacing = 20;
    host::HostObject& box = column.Object();
    Label(box, "Heading", "<b>About Zibbo Phonics</b>", 64, {0.5f, 1}, {0, 0}, {1200, 100});
    host::Text& credits = Label(box, "Credits",
                                "Word pictures: Twemoji by Twitter, Inc. and other contributors, licensed under "
                                "CC-BY 4.0.\nText is set in Andika by SIL International.",
                                40, {0.5f, 1}, {0, 0}, {1150, 200});
    credits.wrap = true;
    host::Button& close = PlainButton(box, "Close", "Close", Palette::Action, 48);
    close.Object().FindChild("Label")->GetComponent<host::Text>()->color = Palette::OnAction;
    close.Object().GetComponent<host::RectTransform>()->sizeDelta = {260, 100};
    // The handler holds a reference to `title`, which must live as long as the button can be
    // pressed; both belong to the same canvas object.
    close.onClick.Subscribe([&title] { title.ShowAbout(false); });
    // The view starts hidden and waits for ShowAbout(true).
    dim.Object().SetActive(false);
    return dim.Object();
}

}  // namespace

void PlaceholderTitle::Register() {
    // Calling this again changes nothing. To take the place of this screen, another scene of the
    // same name has to be registered before this runs.
    if (!host::SceneManager::IsRegistered(SceneName)) host::SceneManager::Register(SceneName, Build);
}

void PlaceholderTitle::Build() {
    PersistentManagers::Ensure();
    host::Canvas& canvas = UiFactory::CreateCanvas("TitleCanvas");
    // The whole 1920 × 1080 design stays on screen in portrait, wide and short windows alike.
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    host::HostObject& root = canvas.Object();
    UiFactory::CreateImage(root, "Background", Palette::Cream).Rect().Stretch();
    auto& title = root.AddComponent<PlaceholderTitle>();
    // Null when the figure cannot be made; the screen then works without a greeting.
    title.mascot = TitleMascot::Create(root, {0.19f, 0.04f}, 540);

    // Centred, so a portrait window shows it in its middle rather than at its top.
    host::HostObject& column = Column(root, "Column", {0.5f, 0.5f}, {0, 135}, {1700, 590}).Object();
    // The rows fill the column exactly: 240 for the name, 100 for the subtitle, 180 for Play and
    // two gaps of 35 make 590. A change to one height needs the same change to the column's.
    Label(column, "Title", "<b>Zibbo Phonics</b>", 150, {0.5f, 1}, {0, 0}, {1700, 240});
    Label(column, "Subtitle", "Practise your <b>phonics</b> with <color=#B04A00>Zibbo</color>!", 60, {0.5f, 1}, {0, 0},
          {1700, 100});
    host::Button& play = PlainButton(column, "Play", "Play", Palette::Action, 84);
    play.Object().GetComponent<host::RectTransform>()->sizeDelta = {520, 180};
    // Kept so that OnPlay can change the caption once the press has been accepted.
    title.playLabel = play.Object().FindChild("Label")->GetComponent<host::Text>();
    title.playLabel->color = Palette::OnAction;
    play.onClick.Subscribe([&title] { title.OnPlay(); });

    host::Button& about = PlainButton(root, "AboutButton", "About", Palette::Sunny, 40);
    about.Object().GetComponent<host::RectTransform>()->Anchor({1, 0}, {-40, 40}, {220, 80});
    about.onClick.Subscribe([&title] { title.ShowAbout(true); });

    title.aboutPanel = &CreateAbout(root, title);
}

void PlaceholderTitle::OnEnable() {
    // The back key only ever hides the view, so pressing it while the view is hidden has no
    // effect.
    backSubscription = SwipeManager::OnReturnButtonDetected.Listen([this] { ShowAbout(false); });
}

void PlaceholderTitle::OnStart() {
    // The greeting comes when the screen starts, not when Play is pressed.
    if (mascot) mascot->Greet();
}

void PlaceholderTitle::OnDisable() {
    // Ends the back-key handler, which holds `this` and must not be called once the title is
    // disabled.
    backSubscription.Reset();
}

void PlaceholderTitle::OnPlay() {
    host::Log::Info("Title: Play pressed");
    // Without a profile the press ends here: the caption stays "Play" and the child can try again.
    if (!EnsureProfile()) return;
    if (playLabel) playLabel->text = "Let's go!";
    SceneLoader::Instance().FadeToScene(IntroScene, Color::White());
}

// Until profiles can be chosen here, the first play makes one, so the lesson has a child to follow.
bool PlaceholderTitle::EnsureProfile() {
    // With profiles stored but none chosen, the first in the list is taken, so no second one is
    // made beside it.
    if (!UserManager::CurrentUser() && !UserManager::Users().empty())
        UserManager::SetCurrentUser(UserManager::Users().front());
    if (UserManager::CurrentUser()) return true;
    // Reached when there is still no current user, as with an empty list. A failure here keeps
    // OnPlay on the title.
    return UserManager::AddUser(FirstProfileName, "");
}

void PlaceholderTitle::ShowAbout(bool shown) {
    if (aboutPanel) aboutPanel->SetActive(shown);
}
