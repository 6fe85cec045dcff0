/*
 * Builds two title panels, each a card on a dimmed backdrop, with its rows placed by distance
 * below the card's top and then wired to callbacks. In the child form, edits go to a validator
 * that governs the add button, while a press on that button goes to a separate component. Both
 * builders return the card's parent, the object Close deactivates. The callbacks hold references
 * to the title and to components, so those must live as long as the buttons.
 */
#include "scenes/TitlePanels.h"

#include <string>
#include <vector>

#include "accounts/CheckInput.h"
#include "accounts/NewUserButton.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/title/TitleScreen.h"
#include "scenes/ProgressScene.h"
#include "scenes/SceneArt.h"
#include "scenes/SignInForms.h"
#include "ui/Palette.h"

namespace {

using host::Vec2;

// The first entry is a prompt, not an age. Order matters, since the dropdown reports its choice as
// an index.
const std::vector<std::string> kAges = {"How old?", "3 or younger", "4", "5", "6", "7", "8 or older"};

// A card's children are placed by `top`, their distance below its top.
host::Text& AddText(host::Image& card, const std::string& name, const std::string& text, float size, float top,
                    float height) {
    // The 80 taken from the width leaves 40 on either side: a 900 card gets labels 820 wide.
    host::Text& label = SceneArt::AddLabel(card.Object(), name, text, size, {0.5f, 1}, {0, -top},
                                           {card.Rect().sizeDelta.x - 80, height});
    // With the pivot on the top edge, `top` measures to where the label begins; a middle pivot
    // would raise an 80-high label by 40.
    label.Rect().pivot = {0.5f, 1};
    return label;
}

template <typename T>
T& Place(T& widget, float top, Vec2 size, float x = 0) {
    widget.Object().template GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, {x, -top}, size);
    return widget;
}

// A box of its own on the white card, its text large enough for an adult at arm's length.
template <typename T>
T& AsField(T& field, host::Text& text) {
    field.Object().template GetComponent<host::Image>()->color = Palette::Field;
    text.fontSize = 44;
    text.color = Palette::Ink;
    return field;
}

// `x` runs from the card's centre line: at 170 and -170, two buttons 300 wide leave a gap of 40
// between them.
host::Button& AddButton(host::Image& card, const std::string& name, const std::string& text, host::Color color,
                        host::Color ink, float top, float x) {
    host::Button& button = Place(host::UiFactory::CreateButton(card.Object(), name, text, color), top, {300, 96}, x);
    host::UiFactory::ButtonLabel(button).color = ink;
    return button;
}

void AddClose(host::Image& card, float top, float x) {
    // The parent holds the dimming as well as the card, so hiding the card alone would leave the
    // screen dimmed.
    host::HostObject& panel = *card.Object().Parent();
    AddButton(card, "Close", "Close", Palette::Sunny, Palette::Ink, top, x).onClick.Subscribe([&panel] {
        panel.SetActive(false);
    });
}

}  // namespace

host::HostObject& TitlePanels::AddNewChildForm(host::HostObject& root, TitleScreen& title) {
    host::Image& card = SceneArt::AddDimmedCard(root, "CreateUser", {900, 660});
    AddText(card, "Heading", "<b>A new child</b>", 56, 40, 80);
    AddText(card, "NameLabel", "First name (letters and digits)", 34, 140, 50).alignment = host::TextAnchor::MiddleLeft;
    host::InputField& name = Place(host::UiFactory::CreateInputField(card.Object(), "Name", "Name"), 195, {780, 90});
    AsField(name, *name.textComponent);
    name.placeholder->GetComponent<host::Text>()->fontSize = 44;
    host::Text& reason = AddText(card, "Reason", "", 28, 295, 44);
    reason.color = Palette::Error;
    reason.alignment = host::TextAnchor::MiddleLeft;
    host::Dropdown& age = Place(host::UiFactory::CreateDropdown(card.Object(), "Age", kAges), 350, {780, 90});
    AsField(age, *age.captionText);
    host::Text& message = AddText(card, "Message", "", 32, 456, 50);
    message.color = Palette::Error;
    host::Button& add = AddButton(card, "Add", "Add child", Palette::Action, Palette::OnAction, 524, 170);
    AddClose(card, 524, -170);

    auto& check = card.Object().AddComponent<CheckInput>();
    check.reasonText = &reason;
    check.validatedInputs = {{&name, FieldType::Alphanumeric}};
    check.validateDropdown = true;
    check.dropdown = &age;
    check.interactionTargets = {{&add, false, nullptr}};
    name.onValueChanged.Subscribe([&check](const std::string&) { check.ValidateInput(); });
    age.onValueChanged.Subscribe([&check](int) { check.DropdownSelectionChanged(); });
    // The callbacks above run only on a change, so the untouched form needs its starting state set
    // here.
    check.SetTargetInteractability(false);

    auto& submit = add.Object().AddComponent<NewUserButton>();
    submit.userNameField = &name;
    submit.ageDropdown = &age;
    submit.errorMessage = &message;
    add.onClick.Subscribe([&submit] { submit.CreateUser(); });
    SignInForms::SubmitOnEnter({&name}, add);
    // The title and the caller get the same object, so opening and closing act on one panel.
    title.createUserPanel = card.Object().Parent();
    return *card.Object().Parent();
}

host::HostObject& TitlePanels::AddPrivacyPolicy(host::HostObject& root, TitleScreen& title) {
    host::Image& card = SceneArt::AddDimmedCard(root, "PrivacyPolicy", {1300, 720});
    AddText(card, "Heading", "<b>For grown-ups: what Zibbo Phonics keeps</b>", 52, 40, 80);
    host::Text& text = AddText(
        card, "Text",
        "Each child's first name, progress and latest recordings stay on this device. A recording is sent to the "
        "speech service only to score how it sounds, and that copy is deleted once it is scored. The password is kept "
        "as the device keeps secrets.\n\n"
        "Word pictures: Twemoji by Twitter, Inc. and other contributors, licensed under CC-BY 4.0. Text is set in "
        "Andika by SIL International.",
        34, 140, 420);
    // The text spans several lines in a box that ends at 560, 30 above the buttons; longer wording
    // has to fit that height.
    text.wrap = true;
    text.alignment = host::TextAnchor::UpperLeft;
    AddClose(card, 590, -170);
    // No parent gate here, because the title's Grown-ups button passes one before it shows this
    // panel.
    AddButton(card, "Progress", "Progress", Palette::Action, Palette::OnAction, 590, 170).onClick.Subscribe([&title] {
        title.LoadScene(ProgressScene::Name);
    });
    return *card.Object().Parent();
}
