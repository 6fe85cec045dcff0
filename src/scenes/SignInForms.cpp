/*
 * Builds the parts that the sign-in layouts are put together from and wires the checks between
 * them. Widgets are created under the parent that is passed in, and callers get back references or
 * small structs of pointers, which own nothing. Typing in a field runs its CheckInput, which has
 * the field's mark as its target, and handlers that callers subscribe afterwards can then read
 * that mark. Positions count downward from a card's top edge, so parts are stacked by adding
 * heights to tops.
 */
#include "scenes/SignInForms.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/FlowFromTop.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiFactory.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"
#include "ui/widgets/TogglePasswordVisibility.h"
#include "ui/widgets/Underline.h"

namespace {

// Kept free on both the left and the right: on a card 900 wide, 900 - 2 * 90 leaves 720 units for
// text.
constexpr float kMargin = 90;
constexpr float kFieldHeight = 76;
constexpr float kLabelHeight = 44;  // the caption above a field
constexpr float kMarkSize = 56;

// Places a widget `top` units below the card's top edge, its middle `x` units from the card's middle.
void PlaceFromTop(host::RectTransform& rect, float top, float x, host::Vec2 size) {
    // The y axis points up, so a distance downward is negated. With the pivot on the widget's top
    // edge, `top` and height add up simply: a top of 186 and a height of 120 cover 186 to 306.
    rect.Anchor({0.5f, 1}, {x, -top}, size);
    rect.pivot = {0.5f, 1};
}

}  // namespace

std::vector<std::string> SignInForms::Ages() {
    // The position in this list is what the dropdown reports: 1 stands for age 3 and 6 for age 8.
    // Entries after the first must stay whole numbers, because the new-child screen turns them
    // into a number with std::stoi.
    return {"Choose an age", "3", "4", "5", "6", "7", "8"};
}

SignInForms::Logo SignInForms::AddLogo(host::HostObject& parent) {
    Logo logo;
    logo.background = &host::UiFactory::CreateImage(parent, "LogoBackground", Palette::Cream);
    // The backdrop fills its parent, so it would otherwise catch presses over the whole screen.
    logo.background->raycastTarget = false;
    logo.background->Rect().Stretch();
    // The logo is a child of the backdrop, so hiding or moving the backdrop takes the logo with
    // it.
    logo.logo = &SceneArt::AddPicture(logo.background->Object(), "Logo", "logo", Folder);
    logo.logo->Rect().Anchor({0.5f, 0.5f}, {0, 20}, {900, 720});
    logo.logo->Rect().pivot = {0.5f, 0.5f};
    return logo;
}

host::Image& SignInForms::AddCard(host::HostObject& parent, const std::string& name, float height, host::Vec2 offset) {
    host::Image& card = SceneArt::AddPicture(parent, name, "card");
    card.border = {60, 60, 60, 60};
    card.raycastTarget = true;  // a press on the card does not reach what lies behind it
    card.Rect().Anchor({0.5f, 0.5f}, offset, {CardWidth, height});
    card.Rect().pivot = {0.5f, 0.5f};
    // Controls grow to touch size in a small window; the card lengthens instead of their overlapping.
    card.Object().AddComponent<host::FlowFromTop>();
    return card;
}

host::Text& SignInForms::AddText(host::HostObject& card, const std::string& name, const std::string& text, float size,
                                 float top, float height) {
    // The text box is centred on the card and 720 wide, which keeps the margin on both sides;
    // longer text wraps within it.
    host::Text& label =
        SceneArt::AddLabel(card, name, text, size, {0.5f, 1}, {0, -top}, {CardWidth - 2 * kMargin, height});
    label.Rect().pivot = {0.5f, 1};
    label.wrap = true;
    return label;
}

SignInForms::Field SignInForms::AddField(host::HostObject& card, const std::string& name, const std::string& label,
                                         const std::string& placeholder, FieldType type, float top) {
    Field made;
    // Label, field and mark share one row object, so a caller can hide or move the whole field
    // through `row`, as the account panel does with the repeated password.
    made.row = &host::UiFactory::CreateEmpty(card, name + "Row");
    PlaceFromTop(*made.row->GetComponent<host::RectTransform>(), top, 0, {CardWidth, kLabelHeight + kFieldHeight});
    made.row->AddComponent<host::FlowFromTop>();  // a field grown to touch size stays below its label
    host::Text& caption =
        SceneArt::AddLabel(*made.row, "Label", label, 30, {0, 1}, {kMargin, 0}, {CardWidth - 2 * kMargin, 40});
    caption.Rect().pivot = {0, 1};
    caption.alignment = host::TextAnchor::MiddleLeft;

    // Leaves room for the mark and a gap of 24: 900 - 180 - 56 - 24 = 640. The field then runs
    // from 90 to 730 and the mark from 754 to 810, which is the right margin.
    const float fieldWidth = CardWidth - 2 * kMargin - kMarkSize - 24;
    made.field = &host::UiFactory::CreateInputField(*made.row, name + "Field", placeholder);
    auto& place = *made.field->Object().GetComponent<host::RectTransform>();
    place.Anchor({0, 1}, {kMargin, -kLabelHeight}, {fieldWidth, kFieldHeight});
    place.pivot = {0, 1};
    made.field->Object().GetComponent<host::Image>()->color = Palette::Paper;
    if (type == FieldType::Password) made.field->contentType = host::ContentType::Password;

    // The mark shows, it does not take presses (nor the focus).
    host::Image& tick = SceneArt::AddPicture(*made.row, name + "Check", "tick", Folder);
    tick.color = Valid;
    // Centres the mark on the field's height: the field starts 44 below the row's top and is 20
    // taller than the mark, so the mark starts at 44 + 10 = 54.
    tick.Rect().Anchor({1, 1}, {-kMargin, -kLabelHeight - (kFieldHeight - kMarkSize) / 2}, {kMarkSize, kMarkSize});
    tick.Rect().pivot = {1, 1};
    // The button serves as a holder of state: its interactable flag says whether the field is
    // valid, and the disabled tint shows the tick faintly until then.
    auto& mark = tick.Object().AddComponent<host::Button>();
    mark.targetGraphic = &tick;
    mark.disabledTint = {0.7f, 0.7f, 0.7f, 0.25f};
    // A new field is empty, so its mark starts as not valid and a submit that reads the marks
    // stays off.
    mark.SetInteractable(false);
    made.mark = &mark;

    made.check = &made.row->AddComponent<CheckInput>();
    made.check->validatedInputs.push_back({made.field, type});
    made.check->interactionTargets.push_back({&mark});
    // Subscribed while the field is being made, ahead of handlers that callers add, so those find
    // the mark already updated. The check pointer is copied because `made` is a local that is
    // returned by value.
    made.field->onValueChanged.Subscribe([check = made.check](const std::string&) { check->ValidateInput(); });
    return made;
}

SignInForms::Field SignInForms::AddRepeatedPassword(host::HostObject& card, host::InputField& password, float top) {
    Field repeat =
        AddField(card, "RepeatPassword", "The password again", "Type it once more", FieldType::Password, top);
    repeat.check->repeatOf = &password;
    // A change in the first password can make or break the match as well. If both hold the same
    // text and the first is then edited, the second gets no event of its own, and its mark would
    // go stale without this.
    password.onValueChanged.Subscribe([check = repeat.check](const std::string&) { check->ValidateInput(); });
    return repeat;
}

void SignInForms::AddShowPassword(host::HostObject& card, host::InputField& field, float top) {
    host::Toggle& toggle = host::UiFactory::CreateToggle(card, field.Object().Name() + "Shown", "Show the password");
    // The switch is placed by its middle: 450 - 90 - 180 = 180 to the left, and half its width of
    // 360 further left is the card's margin at 90.
    PlaceFromTop(*toggle.Object().GetComponent<host::RectTransform>(), top, -(CardWidth / 2 - kMargin - 180),
                 {360, 48});
    auto& visibility = toggle.Object().AddComponent<TogglePasswordVisibility>();
    visibility.passwordField = &field;
    visibility.toggle = &toggle;
    // Capturing by reference works because the component sits on the toggle's own object, next to
    // the event that calls it.
    toggle.onValueChanged.Subscribe([&visibility](bool) { visibility.SetVisible(); });
}

host::Button& SignInForms::AddButton(host::HostObject& card, const std::string& name, const std::string& text,
                                     host::Color color, float top, float x, float width) {
    host::Button& button = host::UiFactory::CreateButton(card, name, text, color);
    PlaceFromTop(*button.Object().GetComponent<host::RectTransform>(), top, x, {width, 96});
    // The label colour follows the background: the Action colour takes its matching text colour,
    // and other backgrounds take dark ink.
    host::UiFactory::ButtonLabel(button).color = color == Palette::Action ? Palette::OnAction : Palette::Ink;
    return button;
}

host::Button& SignInForms::AddLink(host::HostObject& card, const std::string& name, const std::string& text,
                                   float top) {
    // A button with a clear background and no text at first; the label is then styled by hand, so
    // AddButton's colour rule does not apply to it.
    host::Button& link = host::UiFactory::CreateButton(card, name, "", host::Color::Clear());
    PlaceFromTop(*link.Object().GetComponent<host::RectTransform>(), top, 0, {520, 60});
    host::Text& label = host::UiFactory::ButtonLabel(link);
    label.text = text;
    label.fontSize = 30;
    label.color = Palette::Action;
    label.Object().AddComponent<Underline>();
    return link;
}

host::Text& SignInForms::AddMessageLine(host::HostObject& parent, const std::string& name, host::Color color, float y) {
    // Anchored to the parent's bottom edge with the pivot there too, so `y` is the gap below the
    // line and its height of 90 extends upward.
    host::Text& line = SceneArt::AddLabel(parent, name, "", 34, {0.5f, 0}, {0, y}, {1200, 90});
    line.Rect().pivot = {0.5f, 0};
    line.color = color;
    line.wrap = true;
    // The line lies on the scene's sky or hills: a paper rim keeps it as clear as on a card.
    line.outlineWidth = 3;
    line.outlineColor = Palette::Paper;
    line.Object().SetActive(false);
    return line;
}

host::Text& SignInForms::AddStatusLine(host::HostObject& parent) {
    host::Text& line = AddMessageLine(parent, "StatusText", Palette::Ink, 0);
    // Wide and a little smaller, so a sentence keeps to one line in the room above a card.
    line.fontSize = 28;
    line.alignment = host::TextAnchor::UpperCenter;
    // Replaces the bottom anchor that AddMessageLine has set; the pivot must move to the top along
    // with it, or the line would lie partly above the screen. It now covers 12 to 92 units below
    // the top edge.
    line.Rect().Anchor({0.5f, 1}, {0, -12}, {1500, 80});
    line.Rect().pivot = {0.5f, 1};
    return line;
}

SignInForms::ChildForm SignInForms::AddChildForm(host::HostObject& parent, const std::string& name) {
    ChildForm form;
    // The tops below are worked out for this height: the name row covers 186 to 306, the reason
    // 312 to 352, the age list 404 to 480, the button 514 to 610 and the message 628 to 688.
    form.card = &AddCard(parent, name, 740, {0, 40});
    host::HostObject& card = form.card->Object();
    AddText(card, "Heading", "<b>Who will practise with Zibbo?</b>", 44, 40, 64);
    AddText(card, "Explanation", "Your child's first name, in letters and digits, and age.", 30, 124, 44);
    Field child = AddField(card, "ChildName", "Child's name", "For example Sam", FieldType::Alphanumeric, 186);
    form.name = child.field;
    host::Text& reason = AddText(card, "Reason", "", 26, 312, 40);
    reason.color = Palette::Error;
    reason.alignment = host::TextAnchor::MiddleLeft;
    host::Text& ageLabel = AddText(card, "AgeLabel", "Age", 30, 360, 40);
    ageLabel.alignment = host::TextAnchor::MiddleLeft;
    form.age = &host::UiFactory::CreateDropdown(card, "Age", Ages());
    // Lines the list up with the left margin: its middle is 450 - 90 - 170 = 190 left of centre,
    // and half its width of 340 brings its edge to 90.
    PlaceFromTop(*form.age->Object().GetComponent<host::RectTransform>(), 404, -(CardWidth / 2 - kMargin - 170),
                 {340, 76});
    form.submit = &AddButton(card, "AddChild", "Add the child", Palette::Action, 514);
    // With a single field there is no next one to go to, so Enter in the name works the button if
    // it is usable.
    SubmitOnEnter({form.name}, *form.submit);
    form.message = &AddText(card, "Message", "", 30, 628, 60);
    form.message->color = Palette::Error;

    // The name's own mark keeps its check; the button needs the name and a real age choice.
    auto& ready = card.AddComponent<CheckInput>();
    ready.reasonText = &reason;
    ready.validatedInputs.push_back({form.name, FieldType::Alphanumeric});
    ready.interactionTargets.push_back({form.submit});
    ready.validateDropdown = true;
    ready.dropdown = form.age;
    // Run once by hand, because no change event has come yet and the button must start in the
    // state that fits an empty form.
    ready.ValidateInput();
    form.name->onValueChanged.Subscribe([&ready](const std::string&) { ready.ValidateInput(); });
    // The age takes its own path into the same check, so the button reacts whichever of the two is
    // filled in last.
    form.age->onValueChanged.Subscribe([&ready](int) { ready.DropdownSelectionChanged(); });
    ready.DropdownColourChanged();
    // Switched off last, once the parts are in place; whoever uses the form has to show the card.
    card.SetActive(false);
    return form;
}

void SignInForms::SubmitOnEnter(const std::vector<host::InputField*>& fields, host::Button& submit) {
    for (size_t i = 0; i < fields.size(); ++i) {
        // The list is copied into each handler, since callers pass a temporary one. `submit` is
        // held by reference and must live as long as the fields do.
        fields[i]->onSubmit.Subscribe([fields, i, &submit](const std::string&) {
            // Looks for the next field at the moment Enter is pressed, so fields hidden by then
            // are skipped. With three fields and the third hidden, Enter in the second finds none
            // and goes on to the submit.
            const auto next = std::find_if(fields.begin() + static_cast<std::ptrdiff_t>(i) + 1, fields.end(),
                                           [](const host::InputField* field) { return field->Object().IsActive(); });
            if (next != fields.end()) {
                host::InputRouter::SetSelected(*next);
            } else if (submit.IsInteractable()) {
                // Goes through the click event, so Enter runs the same handlers as a press. A
                // submit that is not usable ignores Enter, as the branch above it requires.
                submit.onClick.Invoke();
            }
        });
    }
}

host::Button& SignInForms::AddCornerButton(host::HostObject& parent, const std::string& name, const std::string& text) {
    host::Button& button = host::UiFactory::CreateButton(parent, name, text, Palette::Sunny);
    // Anchor and pivot are both the upper right corner, so the button keeps 40 units from the top
    // and right edges at any screen size.
    button.Object().GetComponent<host::RectTransform>()->Anchor({1, 1}, {-40, -40}, {200, 80});
    button.Object().GetComponent<host::RectTransform>()->pivot = {1, 1};
    host::UiFactory::ButtonLabel(button).color = Palette::Ink;
    host::UiFactory::ButtonLabel(button).fontSize = 32;
    return button;
}
