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
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/PersistentManagers.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

using host::Color;
using host::UiFactory;

const Color kBackground = Color::FromBytes(255, 244, 214);
const Color kInk = Color::FromBytes(40, 40, 60);
const Color kPlay = Color::FromBytes(46, 125, 215);

host::Text& Label(host::HostObject& parent, const char* name, const char* text, float size, host::Vec2 anchor,
                  host::Vec2 position, host::Vec2 box) {
    host::Text& label = UiFactory::CreateText(parent, name, text, size);
    label.color = kInk;
    label.alignment = host::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    label.Rect().Anchor(anchor, position, box);
    return label;
}

host::Button& PlainButton(host::HostObject& parent, const char* name, const char* text, Color color, float size) {
    host::Button& button = UiFactory::CreateButton(parent, name, text, color);
    button.Object().FindChild("Label")->GetComponent<host::Text>()->fontSize = size;
    return button;
}

host::HostObject& CreateAbout(host::HostObject& root, PlaceholderTitle& title) {
    host::Image& dim = UiFactory::CreateImage(root, "About", Color{0, 0, 0, 0.45f});
    dim.Rect().Stretch();
    host::Image& panel = UiFactory::CreateImage(dim.Object(), "Panel", Color::White());
    panel.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {1300, 560});
    Label(panel.Object(), "Heading", "<b>About Zibbo Phonics</b>", 64, {0.5f, 1}, {0, -70}, {1200, 100});
    host::Text& credits = Label(panel.Object(), "Credits",
                                "Word pictures: Twemoji by Twitter, Inc. and other contributors, licensed under "
                                "CC-BY 4.0.\nText is set in Andika by SIL International.",
                                40, {0.5f, 0.5f}, {0, 10}, {1150, 200});
    credits.wrap = true;
    host::Button& close = PlainButton(panel.Object(), "Close", "Close", kPlay, 48);
    close.Object().FindChild("Label")->GetComponent<host::Text>()->color = Color::White();
    close.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 60}, {260, 100});
    close.onClick.Subscribe([&title] { title.ShowAbout(false); });
    dim.Object().SetActive(false);
    return dim.Object();
}

}  // namespace

void PlaceholderTitle::Register() {
    if (!host::SceneManager::IsRegistered(SceneName)) host::SceneManager::Register(SceneName, Build);
}

void PlaceholderTitle::Build() {
    PersistentManagers::Ensure();
    host::Canvas& canvas = UiFactory::CreateCanvas("TitleCanvas");
    host::HostObject& root = canvas.Object();
    UiFactory::CreateImage(root, "Background", kBackground).Rect().Stretch();
    Label(root, "Title", "<b>Zibbo Phonics</b>", 150, {0.5f, 1}, {0, -130}, {1700, 240});
    Label(root, "Subtitle", "Practise your <b>phonics</b> with <color=#e0701f>Zibbo</color>!", 60, {0.5f, 1}, {0, -400},
          {1700, 100});

    auto& title = root.AddComponent<PlaceholderTitle>();
    title.mascot = TitleMascot::Create(root, {0.19f, 0.05f}, 560);
    host::Button& play = PlainButton(root, "Play", "Play", kPlay, 84);
    play.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -140}, {520, 180});
    title.playLabel = play.Object().FindChild("Label")->GetComponent<host::Text>();
    title.playLabel->color = Color::White();
    play.onClick.Subscribe([&title] { title.OnPlay(); });

    host::Button& about = PlainButton(root, "AboutButton", "About", Color::FromBytes(255, 224, 150), 40);
    about.Object().GetComponent<host::RectTransform>()->Anchor({1, 0}, {-40, 40}, {220, 80});
    about.onClick.Subscribe([&title] { title.ShowAbout(true); });

    title.aboutPanel = &CreateAbout(root, title);
}

void PlaceholderTitle::OnEnable() {
    backSubscription = SwipeManager::OnReturnButtonDetected.Listen([this] { ShowAbout(false); });
}

void PlaceholderTitle::OnStart() {
    if (mascot) mascot->Greet();
}

void PlaceholderTitle::OnDisable() {
    backSubscription.Reset();
}

void PlaceholderTitle::OnPlay() {
    host::Log::Info("Title: Play pressed");
    if (!EnsureProfile()) return;
    if (playLabel) playLabel->text = "Let's go!";
    SceneLoader::Instance().FadeToScene(IntroScene, Color::White());
}

// Until profiles can be chosen here, the first play makes one, so the lesson has a child to follow.
bool PlaceholderTitle::EnsureProfile() {
    if (!UserManager::CurrentUser() && !UserManager::Users().empty()) UserManager::SetCurrentUser(UserManager::Users().front());
    if (UserManager::CurrentUser()) return true;
    return UserManager::AddUser(FirstProfileName, "");
}

void PlaceholderTitle::ShowAbout(bool shown) {
    if (aboutPanel) aboutPanel->SetActive(shown);
}
