/*
 * Checks the shared values and events that let screens talk without knowing each other, and the
 * binder that copies text between shared strings and controls. The base fixture holds one event
 * and a canvas, and its helper makes listeners that are registered by the time it returns. A
 * second fixture adds a string, a label, an input field and a binder, and its tests fill in the
 * bindings themselves. Where a fault or an action is reported in the log, a capture is opened
 * before the call that writes it.
 */
#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "variables/BoolEventListener.h"
#include "variables/BoolObject.h"
#include "variables/GameEvent.h"
#include "variables/GameEventListener.h"
#include "variables/IntObject.h"
#include "variables/SendEvent.h"
#include "variables/StringObject.h"
#include "variables/TextGetterSetter.h"

namespace {

class SharedVariables : public ::testing::Test {
  protected:
    // Event and response are set before the frame that registers the listener. As each call runs
    // its own frame, listeners register in the order of the calls, which the ordering test relies
    // on.
    GameEventListener& Listener(GameEvent& event, std::function<void()> response) {
        auto& listener = host::HostObject::Create("Listener").AddComponent<GameEventListener>();
        listener.Event = &event;
        listener.Response.Subscribe(std::move(response));
        host.RunFrames(1);  // registered once started
        return listener;
    }

    // Shared assets outlive the screens that listen to them.
    GameEvent event{"Event"};
    // Members are built in this order and destroyed in reverse: the host exists before the canvas
    // is created on it, and it is gone before the event that listeners point to.
    host::HeadlessHost host;
    host::HostObject& canvas = host::UiFactory::CreateCanvas("Canvas").Object();
};

TEST_F(SharedVariables, ValuesStartFromTheirAuthoredDefaults) {
    EXPECT_EQ(StringObject().Value(), "New StringObject");
    EXPECT_FALSE(BoolObject().Value());
    EXPECT_EQ(IntObject().Value(), 0);
}

TEST_F(SharedVariables, RegisteringTwiceKeepsOneEntry) {
    int calls = 0;
    auto& listener = Listener(event, [&] { ++calls; });
    // The helper has already registered this listener, so this is the second registration; a
    // duplicate entry would make one raise count twice.
    event.RegisterListener(&listener);
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST_F(SharedVariables, ListenersAnswerLastFirstAndMayUnregisterThemselves) {
    std::string order;
    Listener(event, [&] { order += "1"; });
    // Declared ahead because the response needs the listener's address before the helper has
    // returned it. The lambda captures the variable by reference and reads it when the event is
    // raised, after the assignment.
    GameEventListener* second = nullptr;
    second = &Listener(event, [&] {
        order += "2";
        event.UnregisterListener(second);
    });
    Listener(event, [&] { order += "3"; });
    event.Raise();
    event.Raise();
    // The first raise gives 3, 2, 1: the second listener drops out while answering, yet the first
    // is still reached. The next raise gives 3, 1.
    EXPECT_EQ(order, "32131");
}

TEST_F(SharedVariables, OnlyListenersOnActiveScreensAnswer) {
    int calls = 0;
    auto& listener = Listener(event, [&] { ++calls; });
    listener.Object().SetActive(false);
    event.Raise();
    listener.Object().SetActive(true);
    // No frame runs between switching the object back on and this raise, so the listener must
    // answer again at once.
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST_F(SharedVariables, SendEventLogsAndRaises) {
    host::LogCapture log;
    int calls = 0;
    Listener(event, [&] { ++calls; });
    auto& sender = host::HostObject::Create("Button").AddComponent<SendEvent>();
    sender.gameEvent = &event;
    sender.Send();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("Raised event: Event"));
}

TEST_F(SharedVariables, BoolListenerChoosesByTheSharedValue) {
    BoolObject blocked("MicBlocked");
    auto& chooser = host::HostObject::Create("Chooser").AddComponent<BoolEventListener>();
    chooser.boolObject = &blocked;
    std::string chosen;
    chooser.boolTrue.Subscribe([&] { chosen += "T"; });
    chooser.boolFalse.Subscribe([&] { chosen += "F"; });
    chooser.BoolEventChecker();
    blocked.SetValue(true);
    chooser.BoolEventChecker();
    // The value is read at the moment of each check. Setting it to true fires nothing by itself,
    // or there would be more than two letters here.
    EXPECT_EQ(chosen, "FT");
}

class TextBindings : public SharedVariables {
  protected:
    // The canvas belongs to the base class and is therefore ready before these initialisers use
    // it. The binder starts without bindings.
    TextBindings()
        : label(host::UiFactory::CreateText(canvas, "Greeting", "")),
          field(host::UiFactory::CreateInputField(canvas, "Email", "E-mail")),
          binder(canvas.AddComponent<TextGetterSetter>()) {}
    StringObject email{"Email", ""};
    host::Text& label;
    host::InputField& field;
    TextGetterSetter& binder;
};

TEST_F(TextBindings, PrefixAndSuffixFrameTheValueAndAreReadBackWhole) {
    email.SetValue("ann@example.org");
    // A binding names the shared string, the target control, the prefix and the suffix. One string
    // may feed several targets of different types.
    binder.textBox = {{&email, &label, "Hello ", "!"}, {&email, &field, "", ""}};
    binder.SetTextFromObjects();
    EXPECT_EQ(label.text, "Hello ann@example.org!");
    EXPECT_EQ(field.GetText(), "ann@example.org");
    EXPECT_EQ(field.textComponent->text, "ann@example.org");

    // The field is left out so that the label is the sole source for the string. Reading back does
    // not strip the frame, so writing this value out again would add the greeting a second time.
    binder.textBox = {{&email, &label, "Hello ", "!"}};
    binder.SetObjectsFromText();
    EXPECT_EQ(email.Value(), "Hello ann@example.org!");
}

TEST_F(TextBindings, EmptyFieldLeavesTheValueUnlessEmptyStringsAreTaken) {
    email.SetValue("kept");
    binder.textBox = {{&email, &field, "", ""}};
    host::LogCapture log;
    // The flag has not been touched yet, so this shows the default: an empty field is skipped with
    // a log line and the old value stays.
    binder.SetObjectsFromText();
    EXPECT_EQ(email.Value(), "kept");
    EXPECT_TRUE(log.Contains("Email value is empty string; skipping"));
    binder.ignoreEmptyStrings = false;
    binder.SetObjectsFromText();
    EXPECT_EQ(email.Value(), "");
}

TEST_F(TextBindings, BrokenBindingsAreReportedAndSkipped) {
    auto& image = host::UiFactory::CreateImage(canvas, "Logo");
    email.SetValue("x");
    StringObject empty{"Nothing", ""};
    // One binding for each kind of fault, with the good one last, so a fault that ended the pass
    // would leave the label without its "x".
    binder.textBox = {{nullptr, &label, "", ""},
                      {&email, nullptr, "", ""},
                      {&empty, &label, "", ""},
                      {&email, &image, "", ""},
                      {&email, &label, "", ""}};
    host::LogCapture log;
    binder.SetTextFromObjects();
    EXPECT_TRUE(log.Contains("StringObject is null."));
    EXPECT_TRUE(log.Contains("Target field is null."));
    EXPECT_TRUE(log.Contains("Nothing value is empty string; skipping"));
    EXPECT_TRUE(log.Contains("host::Image is not a supported target"));
    EXPECT_EQ(label.text, "x");  // the last, good binding still ran
}

}  // namespace
