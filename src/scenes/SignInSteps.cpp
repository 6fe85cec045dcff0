/*
 * Builds the sign-in as a series of screens, with one UIState and one builder function for each
 * step. A UIStateMachine moves between the states, starting with the logo, whose showing sets off
 * the login check. Screens and ModularSplashScreen exchange text through shared string objects: a
 * press copies the typed text into them before it calls the flow. Answers come back as shared
 * events, to which listeners on the screens and the root respond. The shared objects outlive a run
 * of the host, so they are reset for each one.
 */
#include "scenes/SignInSteps.h"

#include <algorithm>
#include <functional>
#include <string>

#include "accounts/ModularSplashScreen.h"
#include "host/core/Host.h"
#include "host/core/HostObject.h"
#include "host/core/HostScoped.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/SignInForms.h"
#include "ui/Palette.h"
#include "ui/UIState.h"
#include "ui/UIStateMachine.h"
#include "ui/UIStateTransitioner.h"
#include "ui/widgets/SetAutoFocus.h"
#include "variables/GameEvent.h"
#include "variables/GameEventListener.h"
#include "variables/IntObject.h"
#include "variables/StringObject.h"
#include "variables/TextGetterSetter.h"

namespace {

using Forms = SignInForms;

// Declared ahead because Assets names these builders in its states, while their bodies need Assets
// through Shared().
host::HostObject& LogoScreen(host::HostObject& parent);
host::HostObject& WelcomeScreen(host::HostObject& parent);
host::HostObject& SignInScreen(host::HostObject& parent);
host::HostObject& CreateAccountScreen(host::HostObject& parent);
host::HostObject& CheckEmailScreen(host::HostObject& parent);
host::HostObject& AccountReadyScreen(host::HostObject& parent);
host::HostObject& ReminderSentScreen(host::HostObject& parent);
host::HostObject& NewChildScreen(host::HostObject& parent);

// The shared strings, events and states of the steps: assets that live as long as the process and
// start from their authored values with each run of the host.
struct Assets {
    Assets() {
        // Without this reset, an address, password or child's name from one run would still be
        // there in the next, as the objects themselves are not rebuilt. Capturing `this` is sound
        // because the one instance is a static.
        host::HostScoped::Register([this] {
            for (StringObject* value : {&email, &password, &loginError, &childName, &status}) value->SetValue("");
            childAge.SetValue(0);
        });
    }

    StringObject email{"Email", ""};
    StringObject password{"Password", ""};
    StringObject loginError{"LoginError", ""};
    StringObject childName{"ChildName", ""};
    StringObject status{"Status", ""};
    IntObject childAge{"ChildAge", 0};
    GameEvent displayError{"DisplayError"};
    GameEvent usersUpdated{"OnUsersUpdated"};
    GameEvent zeroUsersFound{"ZeroUsersFound"};
    GameEvent statusChanged{"StatusChanged"};
    GameEvent backButton{"OSBackButton"};
    // Each state pairs a name with the function that builds its screen under a given parent.
    UIState logo{"Logo", LogoScreen, true, false};
    UIState welcome{"Welcome", WelcomeScreen, true, false};
    UIState signIn{"SignIn", SignInScreen};
    UIState createAccount{"CreateAccount", CreateAccountScreen};
    UIState checkEmail{"CheckEmail", CheckEmailScreen};
    UIState accountReady{"AccountReady", AccountReadyScreen};
    UIState reminderSent{"PasswordReminderSent", ReminderSentScreen};
    UIState newChild{"NewChild", NewChildScreen, true, false};
};

Assets& Shared() {
    // Created on the first call and the same object from then on, so handlers can call Shared()
    // when they run instead of capturing it.
    static Assets assets;
    return assets;
}

TextGetterSetter::TextBox Box(StringObject& value, host::Behaviour& target, std::string prefix = "",
                              std::string suffix = "") {
    // Ties a shared string to the widget that shows or edits it. The value and target are kept as
    // pointers, so both must outlive the binding.
    return {&value, &target, std::move(prefix), std::move(suffix)};
}

ModularSplashScreen& Flow() {
    // Looked up at each call, so builders need no reference to the flow. The instance must exist
    // by the time a handler runs; Build adds that component before it sets up the machine.
    return *ModularSplashScreen::instance;
}

// A listener on `event` for as long as its object is active.
void Listen(host::HostObject& object, GameEvent& event, std::function<void()> response) {
    auto& listener = object.AddComponent<GameEventListener>();
    listener.Event = &event;
    // The response is in place before the listener is registered below, so an event raised right
    // afterwards finds it.
    listener.Response.Subscribe(std::move(response));
    // At once, so a screen created and shown in answer to the flow hears what the flow raises next.
    if (object.IsActive()) event.RegisterListener(&listener);
}

// A screen: a card whose transitioner hides it when the machine leaves its state.
struct Screen {
    // Both members refer to objects in the scene, so a Screen is a short-lived handle. Handlers
    // must capture the transitioner or a widget and never the Screen, which is a local of the
    // builder and gone when it returns.
    host::HostObject& card;
    UIStateTransitioner& transitioner;
};

Screen MakeScreen(host::HostObject& parent, const std::string& name, float height) {
    // Raised 40 units above the middle, like the cards of the panel layout.
    host::HostObject& card = Forms::AddCard(parent, name, height, {0, 40}).Object();
    auto& transitioner = card.AddComponent<UIStateTransitioner>();
    transitioner.OnHide.Subscribe([&transitioner] { transitioner.DisableSelf(); });
    return {card, transitioner};
}

// The screen's message line: it shows the shared error text when the flow raises its event.
void AddErrorLine(Screen& screen, float top) {
    host::Text& line = Forms::AddText(screen.card, "ErrorText", "", 30, top, 80);
    line.color = Palette::Error;
    auto& copy = line.Object().AddComponent<TextGetterSetter>();
    copy.ignoreEmptyStrings = false;
    copy.textBox.push_back(Box(Shared().loginError, line));
    // The listener sits on the card and not on the line, because the line is hidden until there is
    // an error and a listener hears nothing while its object is inactive. It also means that a
    // screen which is not active stays out of it.
    Listen(screen.card, Shared().displayError, [&copy, &line] {
        // Copied before the line is shown, so the previous message does not appear in its place.
        copy.SetTextFromObjects();
        line.Object().SetActive(true);
    });
    // An error from an earlier visit is hidden when the screen opens again.
    screen.transitioner.OnShow.Subscribe([&line] { line.Object().SetActive(false); });
}

// Fills the field with the shared address when the screen shows, and hands the typed one back.
TextGetterSetter& BindEmail(Screen& screen, host::InputField& field) {
    auto& binding = field.Object().AddComponent<TextGetterSetter>();
    binding.textBox.push_back(Box(Shared().email, field));
    // Filling at each show, not just once, carries an address handed over on one form to the
    // other: submit on the sign-in screen, go back, and the create-account screen opens with the
    // same address.
    screen.transitioner.OnShow.Subscribe([&binding] { binding.SetTextFromObjects(); });
    return binding;
}

// The typed password goes to the shared string only; no screen ever fills a field from it.
TextGetterSetter& BindPassword(host::InputField& field) {
    // Unlike BindEmail, this takes no screen, as it has nothing to do when one shows.
    auto& binding = field.Object().AddComponent<TextGetterSetter>();
    binding.textBox.push_back(Box(Shared().password, field));
    return binding;
}

// A label that shows a shared string, between `prefix` and `suffix`, each time the screen shows.
void AddMessage(Screen& screen, StringObject& value, float size, float top, float height, std::string prefix = "",
                std::string suffix = "") {
    host::Text& message = Forms::AddText(screen.card, "Message", "", size, top, height);
    auto& copy = message.Object().AddComponent<TextGetterSetter>();
    copy.textBox.push_back(Box(value, message, std::move(prefix), std::move(suffix)));
    // The text is taken at the moment of showing. The shared string must therefore be set before
    // the machine enters the state, and a later change does not appear until the next show.
    screen.transitioner.OnShow.Subscribe([&copy] { copy.SetTextFromObjects(); });
}

void AddBack(Screen& screen, float top) {
    host::Button& back = Forms::AddButton(screen.card, "Back", "Back", Palette::Sunny, top, 0, 300);
    // The capture binds to the transitioner component itself, not to the Screen parameter. Its
    // machine is read at the press, and with none set the button does nothing.
    back.onClick.Subscribe([&screen = screen.transitioner] {
        if (screen.stateMachine) screen.stateMachine->Back();
    });
}

// Below a form: its message line, and Back to the screen before.
void AddFormEnd(Screen& screen) {
    // Both forms end just above this line: the sign-in link at 540 + 60 = 600 and the
    // create-account button at 505 + 96 = 601. The error covers 606 to 686 and Back 700 to 796 on
    // a card of 900.
    AddErrorLine(screen, 606);
    AddBack(screen, 700);
}

host::HostObject& LogoScreen(host::HostObject& parent) {
    // Not made with MakeScreen, because the logo fills the whole screen and has no card; the
    // hiding on leaving is therefore wired by hand.
    host::HostObject& screen = host::UiFactory::CreateEmpty(parent, "LogoScreen");
    screen.GetComponent<host::RectTransform>()->Stretch();
    Forms::AddLogo(screen);
    auto& transitioner = screen.AddComponent<UIStateTransitioner>();
    transitioner.OnHide.Subscribe([&transitioner] { transitioner.DisableSelf(); });
    // Showing the logo is what starts the flow, so the flow's pointers have to be set before the
    // machine enters this state.
    transitioner.OnShow.Subscribe([] { Flow().CheckLoginDetails(); });
    return screen;
}

host::HostObject& WelcomeScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "WelcomeScreen", 600);
    Forms::AddText(screen.card, "Heading", "<b>Welcome to Zibbo Phonics</b>", 46, 50, 64);
    Forms::AddText(screen.card, "Explanation", "For grown-ups: sign in to your family account, or create one to start.",
                   32, 130, 100);
    host::Button& signIn = Forms::AddButton(screen.card, "SignIn", "Sign in", Palette::Action, 270);
    host::Button& create = Forms::AddButton(screen.card, "CreateAccount", "Create an account", Palette::Sunny, 390);
    // The transitioner is captured by reference under a short name; the states are fetched from
    // Shared() when pressed.
    signIn.onClick.Subscribe([&t = screen.transitioner] { t.LoadState(&Shared().signIn); });
    create.onClick.Subscribe([&t = screen.transitioner] { t.LoadState(&Shared().createAccount); });
    AddErrorLine(screen, 500);
    return screen.card;
}

// The address and password fields of a form screen, bound to the shared strings.
struct Credentials {
    // The fields are pointers to widgets and the bindings references to components on those
    // widgets, so copying this struct copies no widget.
    Forms::Field email;
    Forms::Field password;
    TextGetterSetter& emailBinding;
    TextGetterSetter& passwordBinding;
};

Credentials AddCredentials(Screen& screen, const std::string& passwordHint) {
    // The rows are 120 high, so they cover 120 to 240 and 245 to 365. What a form adds next has to
    // start below 365, as the switch at 368 and the repeated password at 370 do.
    auto email = Forms::AddField(screen.card, "Email", "E-mail address", "name@example.org", FieldType::Email, 120);
    auto password = Forms::AddField(screen.card, "Password", "Password", passwordHint, FieldType::Password, 245);
    screen.card.AddComponent<SetAutoFocus>().focus = email.field;
    return {email, password, BindEmail(screen, *email.field), BindPassword(*password.field)};
}

// The form's submit: usable while every field's mark shows it valid (each field checks its own mark
// first); a press, or Enter in the last field, hands the typed address and password to the flow, then
// runs `action`.
void AddSubmit(Screen& screen, const std::string& text, float top, const Credentials& typed,
               const std::vector<host::Selectable*>& marks, const std::vector<host::InputField*>& fields,
               void (ModularSplashScreen::*action)()) {
    host::Button& submit = Forms::AddButton(screen.card, "Submit", text, Palette::Action, top);
    // Starts off to match the marks, which also start as not valid; from here on an edit in one of
    // the fields decides.
    submit.SetInteractable(false);
    for (auto* field : fields) {
        // The marks are copied into the handler, because callers pass a temporary list that is
        // gone once the screen is built.
        field->onValueChanged.Subscribe([&submit, marks](const std::string&) {
            submit.SetInteractable(
                std::all_of(marks.begin(), marks.end(), [](auto* mark) { return mark->interactable(); }));
        });
    }
    // Captures the two binding components and not `typed`, which refers to a local of the screen's
    // builder.
    submit.onClick.Subscribe([&email = typed.emailBinding, &password = typed.passwordBinding, action] {
        // The handover comes before the action, as the flow is given the shared strings and not
        // the fields. In the other order it would work with what an earlier press left there.
        email.SetObjectsFromText();
        password.SetObjectsFromText();
        (Flow().*action)();
    });
    // Enter invokes the click event above, so the handover happens on that path as well.
    Forms::SubmitOnEnter(fields, submit);
}

host::HostObject& SignInScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "SignInScreen", 900);
    Forms::AddText(screen.card, "Heading", "<b>Sign in</b>", 46, 40, 64);
    Credentials typed = AddCredentials(screen, "Your password");
    Forms::AddShowPassword(screen.card, *typed.password.field, 368);
    AddSubmit(screen, "Sign in", 430, typed, {typed.email.mark, typed.password.mark},
              {typed.email.field, typed.password.field}, &ModularSplashScreen::Login);
    host::Button& reminder = Forms::AddLink(screen.card, "ForgotPassword", "Forgot your password?", 540);
    // Hands over the address but not the password, since a reminder concerns the address alone.
    // The press does not go through the submit button, so it needs its own handover.
    reminder.onClick.Subscribe([&email = typed.emailBinding] {
        email.SetObjectsFromText();
        Flow().SendPasswordReminder();
    });
    AddFormEnd(screen);
    return screen.card;
}

host::HostObject& CreateAccountScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "CreateAccountScreen", 900);
    Forms::AddText(screen.card, "Heading", "<b>Create the family account</b>", 46, 40, 64);
    Credentials typed = AddCredentials(screen, "Choose a password");
    // This field gets no binding: its text serves for the comparison with the password and is not
    // passed on to the flow.
    auto repeat = Forms::AddRepeatedPassword(screen.card, *typed.password.field, 370);
    // With three marks, a valid address and password are not enough; the button waits until the
    // repeated password matches too. An edit of the first password rechecks that mark before this
    // handler reads it.
    AddSubmit(screen, "Create the account", 505, typed, {typed.email.mark, typed.password.mark, repeat.mark},
              {typed.email.field, typed.password.field, repeat.field}, &ModularSplashScreen::CreateGroup);
    AddFormEnd(screen);
    return screen.card;
}

host::HostObject& CheckEmailScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "CheckEmailScreen", 760);
    Forms::AddText(screen.card, "Heading", "<b>Please check your e-mail</b>", 46, 40, 64);
    // The address stands between the two parts, so the sentence reads as one and names the address
    // last handed over at the time the screen shows.
    AddMessage(screen, Shared().email, 30, 120, 200, "We have sent an e-mail to ",
               ". Open the link in it to give your consent, then come back here and press \"I have confirmed\". "
               "If it does not come, look in the Spam or Junk folder.");
    host::Button& confirmed = Forms::AddButton(screen.card, "Confirmed", "I have confirmed", Palette::Action, 340);
    // There are no fields here, so nothing is handed over first; the shared strings stay as an
    // earlier form left them.
    confirmed.onClick.Subscribe([] { Flow().Login(); });
    host::Button& resend = Forms::AddButton(screen.card, "Resend", "Send it again", Palette::Sunny, 460, -200, 340);
    resend.onClick.Subscribe([] { Flow().ResendConsentEmail(); });
    host::Button& back = Forms::AddButton(screen.card, "Back", "Back", Palette::Sunny, 460, 200, 340);
    back.onClick.Subscribe([&t = screen.transitioner] {
        // The pending attempt is cancelled before the screen changes. The jump then goes to the
        // welcome screen by name, where the machine's Back would lead to whichever screen came
        // before.
        Flow().CancelAuthentication();
        t.RewindToState(&Shared().welcome);
    });
    AddErrorLine(screen, 580);
    return screen.card;
}

host::HostObject& AccountReadyScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "AccountReadyScreen", 600);
    Forms::AddText(screen.card, "Heading", "<b>Your family account is ready</b>", 46, 40, 64);
    Forms::AddText(screen.card, "Message",
                   "It is kept on this computer by Zibbo's own services, so no e-mail is needed. Next, add "
                   "your child.",
                   30, 120, 160);
    host::Button& next = Forms::AddButton(screen.card, "GoOn", "Go on", Palette::Action, 320);
    // Goes on through Login without a new handover, just as the confirmation screen does.
    next.onClick.Subscribe([] { Flow().Login(); });
    AddErrorLine(screen, 440);
    return screen.card;
}

host::HostObject& ReminderSentScreen(host::HostObject& parent) {
    Screen screen = MakeScreen(parent, "ReminderSentScreen", 460);
    Forms::AddText(screen.card, "Heading", "<b>Password reminder</b>", 46, 40, 64);
    // The shared error string doubles as the carrier of this text, so the flow must fill it before
    // it enters this state.
    AddMessage(screen, Shared().loginError, 32, 130, 120);
    host::Button& ok = Forms::AddButton(screen.card, "OK", "OK", Palette::Action, 300, 0, 300);
    // Returns to the screen from which the reminder was asked for, so that the user can try to
    // sign in again.
    ok.onClick.Subscribe([&t = screen.transitioner] {
        if (t.stateMachine) t.stateMachine->Back();
    });
    return screen.card;
}

host::HostObject& NewChildScreen(host::HostObject& parent) {
    auto form = Forms::AddChildForm(parent, "NewChildScreen");
    host::HostObject& card = form.card->Object();
    // AddChildForm has already made the card, so MakeScreen is not used and the transitioner is
    // added here.
    auto& transitioner = card.AddComponent<UIStateTransitioner>();
    transitioner.OnHide.Subscribe([&transitioner] { transitioner.DisableSelf(); });
    auto& name = form.name->Object().AddComponent<TextGetterSetter>();
    name.textBox.push_back(Box(Shared().childName, *form.name));
    const auto ages = Forms::Ages();
    form.age->onValueChanged.Subscribe(
        [ages](int index) { Shared().childAge.SetValue(index > 0 ? std::stoi(ages[index]) : 0); });
    form.submit->onClick.Subscribe([&name] {
        // The name is handed over at the press, while the age has been stored with each change of
        // the list; both are in the shared objects when CreateUser runs.
        name.SetObjectsFromText();
        Flow().CreateUser();
    });
    // Put together by hand so that AddErrorLine can be used as on the other screens.
    Screen screen{card, transitioner};
    // The form's own message line gives way to the shared error line added next, which follows the
    // flow's error event.
    form.message->Object().SetActive(false);
    AddErrorLine(screen, 590);
    return card;
}

}  // namespace

void SignInSteps::Build(host::HostObject& root) {
    Assets& assets = Shared();
    // Flow and machine share this object, which fills the root, so the listeners added to it below
    // are active together with them.
    host::HostObject& flowObject = host::UiFactory::CreateEmpty(root, "SignIn");
    flowObject.GetComponent<host::RectTransform>()->Stretch();
    auto& flow = flowObject.AddComponent<ModularSplashScreen>();
    flow.startDelay = 2;
    auto& machine = flowObject.AddComponent<UIStateMachine>();
    // The first screen is chosen by state and not built here; the machine has the builder through
    // the state.
    machine.startingState = &assets.logo;
    machine.osBackButton = &assets.backButton;

    flow.stateMachine = &machine;
    // The flow must be given the very objects that the screens bind to. A different string here
    // would leave the typed text unread, and a different event would never reach its listener.
    flow.emailVariable = &assets.email;
    flow.passwordVariable = &assets.password;
    flow.loginErrorVariable = &assets.loginError;
    flow.createUserNameObject = &assets.childName;
    flow.createUserAgeObject = &assets.childAge;
    flow.welcomeState = &assets.welcome;
    flow.checkEmail = &assets.checkEmail;
    flow.accountReady = &assets.accountReady;
    flow.passwordReminderSent = &assets.reminderSent;
    flow.displayError = &assets.displayError;
    flow.onUsersUpdated = &assets.usersUpdated;
    flow.zeroUsersFound = &assets.zeroUsersFound;
    flow.statusVariable = &assets.status;
    flow.statusChanged = &assets.statusChanged;

    // A change in the users leads to a count, and a count that finds none can raise the next
    // event, which opens the new-child screen.
    Listen(flowObject, assets.usersUpdated, [&flow] { flow.CheckUserCount(); });
    Listen(flowObject, assets.zeroUsersFound, [&machine] { machine.SetActiveState(&Shared().newChild); });
    // The key is reported each frame it is held; one press steps back once.
    Listen(flowObject, assets.backButton, [&machine] {
        if (host::InputRouter::GetKeyDown(host::Key::Escape)) machine.Back();
    });

    // Placed under the root and not the flow object, so the line does not belong to a single step
    // and stays through changes of screen.
    host::Text& status = Forms::AddStatusLine(root);
    auto& statusCopy = status.Object().AddComponent<TextGetterSetter>();
    statusCopy.ignoreEmptyStrings = false;
    statusCopy.textBox.push_back(Box(assets.status, status));
    // Listens on the root because the line itself is inactive while it is empty and would then
    // miss the event that should bring it back.
    Listen(root, assets.statusChanged, [&statusCopy, &status] {
        statusCopy.SetTextFromObjects();
        // The text is copied first, and then the line is shown or hidden: a status with words
        // turns it on, and an empty one turns it off.
        status.Object().SetActive(!Shared().status.Value().empty());
    });
    // After the screens, so it shows over each of them, the logo too: a parent can always leave.
    host::Button& quit = Forms::AddCornerButton(root, "Quit", "Quit");
    quit.onClick.Subscribe([] { host::Host::Current().RequestQuit(); });
}
