/*
 * Builds the sign-in layout in which one card serves both signing in and creating an account,
 * beside a confirmation card and a new-child card. Build puts SplashScreen and
 * LoginPanelController on one flow object, and the helper functions create the widgets below it,
 * store pointers to them in those components and route presses back. SplashScreen receives the
 * account actions, while the controller receives the tab changes and the edits that bear on the
 * submit button. The cards start hidden.
 */
#include "scenes/SignInPanels.h"

#include "accounts/LoginPanelController.h"
#include "accounts/NewUserButton.h"
#include "accounts/SplashScreen.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/SignInForms.h"
#include "ui/Palette.h"
#include "ui/widgets/RepositionInputField.h"
#include "ui/widgets/SetAutoFocus.h"
#include "ui/widgets/SetResetText.h"

namespace {

using Forms = SignInForms;

// A mode tab: its group fades the tab that is not chosen.
host::Button& AddTab(host::HostObject& card, const char* name, const char* text, float x, host::Group*& group) {
    // Tabs 360 wide with their middles at -190 and 190 cover -370 to -10 and 10 to 370, which
    // leaves a gap of 20 between them.
    host::Button& tab = Forms::AddButton(card, name, text, Palette::Sunny, 40, x, 360);
    tab.disabledTint = host::Color::White();  // the chosen tab cannot be pressed, yet shows in full
    // Handed back through the reference parameter, because the return value is already taken by
    // the button.
    group = &tab.Object().AddComponent<host::Group>();
    return tab;
}

void AddAccountPanel(host::HostObject& root, SplashScreen& splash, LoginPanelController& panel) {
    host::Image& card = Forms::AddCard(root, "AccountPanel", 860, {0, 40});
    host::HostObject& area = card.Object();
    // AddTab fills in the panel's group pointers, and the buttons themselves are stored just
    // below; the controller gets both for each tab.
    host::Button& signInTab = AddTab(area, "SignInTab", "Sign in", -190, panel.loginPanelButton);
    host::Button& createTab = AddTab(area, "CreateAccountTab", "New account", 190, panel.registerPanelButton);
    panel.loginButton = &signInTab;
    panel.createAccountButton = &createTab;
    signInTab.onClick.Subscribe([&panel] { panel.LoginPanel(); });
    createTab.onClick.Subscribe([&panel] { panel.CreateAccountPanel(); });

    auto email = Forms::AddField(area, "Email", "E-mail address", "name@example.org", FieldType::Email, 170);
    auto password = Forms::AddField(area, "Password", "Password", "Your password", FieldType::Password, 300);
    // Sits between the two password rows: the first ends at 300 + 120 = 420, the switch covers 428
    // to 476 and the second row starts at 490.
    Forms::AddShowPassword(area, *password.field, 428);
    auto repeat = Forms::AddRepeatedPassword(area, *password.field, 490);
    // The whole row is handed over, so label, field and mark of the repeated password can be shown
    // or hidden together.
    panel.repeatPasswordPanel = repeat.row;
    panel.fieldComplete = {email.mark, password.mark, repeat.mark};
    for (auto* field : {email.field, password.field, repeat.field}) {
        // Subscribed after the fields' own checks, which were set up as the fields were made, so
        // the marks in fieldComplete are current when the controller is called. This covers the
        // repeated password too.
        field->onValueChanged.Subscribe([&panel](const std::string&) { panel.ActivateSubmitButton(); });
    }

    host::Button& submit = Forms::AddButton(area, "Submit", "Sign in", Palette::Action, 630);
    panel.submitButton = &submit;
    panel.submitLabel = &host::UiFactory::ButtonLabel(submit);
    // The same handler serves both modes; pressing a tab does not change what the button is wired
    // to.
    submit.onClick.Subscribe([&splash] { splash.LoginButton(); });
    // The repeated password is listed even though its row can be hidden: SubmitOnEnter skips a
    // field that is not active, so Enter in the password then works the button.
    Forms::SubmitOnEnter({email.field, password.field, repeat.field}, submit);
    host::Button& reminder = Forms::AddLink(area, "ForgotPassword", "Forgot your password?", 742);
    reminder.onClick.Subscribe([&splash] { splash.SendPasswordReminder(); });

    area.AddComponent<SetAutoFocus>().focus = email.field;
    auto& keyboard = area.AddComponent<RepositionInputField>();
    keyboard.focusObject = password.field;
    // The card itself is the thing to move, so its fields, labels and buttons shift together.
    keyboard.objectToMove = &card.Rect();
    keyboard.padding = 20;

    splash.createAccountDialogue = &area;
    splash.loginButton = &submit;
    splash.emailField = email.field;
    splash.passwordField = password.field;
    splash.emailValidation = email.mark;
    area.SetActive(false);
}

void AddConfirmationPanel(host::HostObject& root, SplashScreen& splash) {
    host::Image& card = Forms::AddCard(root, "ConfirmationPanel", 800, {0, 40});
    host::HostObject& area = card.Object();
    Forms::AddText(area, "Heading", "<b>Please check your e-mail</b>", 44, 50, 60);
    // Left empty here and handed to the flow, which holds the pointer through which the text can
    // be set.
    splash.emailConfirmationText = &Forms::AddText(area, "Message", "", 30, 120, 270);
    host::Button& ok = Forms::AddButton(area, "OK", "OK", Palette::Action, 420, -200, 340);
    // OK uses the same entry point as the account panel's submit, so SplashScreen::LoginButton
    // must cope with being called from either card.
    ok.onClick.Subscribe([&splash] { splash.LoginButton(); });
    host::Button& resend = Forms::AddButton(area, "Resend", "Send it again", Palette::Sunny, 420, 200, 340);
    resend.onClick.Subscribe([&splash] { splash.ResendConsentEmail(); });
    host::Button& back = Forms::AddButton(area, "Back", "Back", Palette::Sunny, 530, 0, 340);
    back.onClick.Subscribe([&splash] { splash.CancelAuthentication(); });
    host::Text& note = Forms::AddText(area, "ResendNote", "", 28, 640, 40);
    auto& flash = note.Object().AddComponent<SetResetText>();
    // The sentence is kept in the component while the label starts empty, so the note takes its
    // place on the card without showing anything yet.
    flash.sentence = "A new e-mail is on its way.";
    flash.text = &note;
    splash.resendConfirmation = &flash;
    splash.emailConfirmationDialogue = &area;
    area.SetActive(false);
}

void AddNewChildForm(host::HostObject& root, SplashScreen& splash) {
    auto form = Forms::AddChildForm(root, "NewChildPanel");
    // The component sits on the submit button's own object, so it lives exactly as long as the
    // click event that refers to it.
    auto& button = form.submit->Object().AddComponent<NewUserButton>();
    button.userNameField = form.name;
    button.ageDropdown = form.age;
    button.errorMessage = form.message;
    // Enter in the name field reaches this too, because AddChildForm has it invoke the same click
    // event.
    form.submit->onClick.Subscribe([&button] { button.CreateUser(); });
    splash.createUserDialogue = &form.card->Object();
}

}  // namespace

void SignInPanels::Build(host::HostObject& root) {
    host::HostObject& flow = host::UiFactory::CreateEmpty(root, "SignIn");
    flow.GetComponent<host::RectTransform>()->Stretch();
    // Both components are created before any widget, since the handlers added below capture them
    // by reference.
    auto& splash = flow.AddComponent<SplashScreen>();
    auto& panel = flow.AddComponent<LoginPanelController>();
    // Below everything else, so the line saying what the flow waits for and Quit show over it.
    auto logo = Forms::AddLogo(flow);
    splash.logo = logo.logo;
    splash.logoBackground = logo.background;

    AddAccountPanel(flow, splash, panel);
    AddConfirmationPanel(flow, splash);
    AddNewChildForm(flow, splash);
    // Parented to the flow and not to a card, so the message can be seen whichever card is open.
    splash.errorText = &Forms::AddMessageLine(flow, "ErrorText", Palette::Error, 24);
    splash.statusText = &Forms::AddStatusLine(flow);
    host::Button& quit = Forms::AddCornerButton(flow, "Quit", "Quit");
    quit.onClick.Subscribe([&splash] { splash.Quit(); });
}
