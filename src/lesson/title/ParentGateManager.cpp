/*
 * Runs one year-of-birth entry from opening to verdict. Open clears the digits and holds the
 * clock; pad presses and typed keys both end in SetNumber or BackButton, and the last digit sets
 * off Check, which closes the gate and then raises the answer. The held clock also serves as the
 * mark of an open gate, so Close must release it.
 */
#include "lesson/title/ParentGateManager.h"

#include <ctime>
#include <string>

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Text.h"

void ParentGateManager::OnCreate() {
    ReplaceInstance();
}

void ParentGateManager::OnDisable() {
    Cancel();
}

void ParentGateManager::OnDestroy() {
    UnregisterInstance();
}

int ParentGateManager::ThisYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

void ParentGateManager::Open() {
    counter = 0;
    yob = {};
    ShowDigits();
    // Read once here, so an entry is judged by the year in which it was begun.
    currentYear = ThisYear();
    if (panelObj) panelObj->SetActive(true);
    clockHold.Hold();
    if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
    typing = host::InputRouter::OnKeyNotTaken.Listen([this](host::Key key) { Typed(key); });
}

void ParentGateManager::Typed(host::Key key) {
    if (const int digit = host::DigitOf(key); digit >= 0) {
        SetNumber(digit);
    } else if (key == host::Key::Backspace) {
        BackButton();
    }
}

void ParentGateManager::Ask(host::Subscription& answer, std::function<void(bool)> then, const std::string& who) {
    if (!instance) {
        host::Log::Warning(who + ": no parent gate in this scene; nothing opens");
        return;
    }
    answer = OnParentGateComplete.Listen([&answer, then = std::move(then)](bool passed) {
        // Ended before `then` runs: ended afterwards, it would also drop a new subscription that
        // `then` had put in the same `answer`.
        answer.Reset();
        then(passed);
    });
    instance->Open();
}

bool ParentGateManager::IsOpen() const {
    return clockHold.IsHeld();
}

void ParentGateManager::SetNumber(int digit) {
    if (!IsOpen() || counter >= Digits || digit < 0 || digit > 9) return;
    yob[counter++] = digit;
    ShowDigits();
    if (counter == Digits) Check();
}

void ParentGateManager::BackButton() {
    if (counter == 0) return;
    yob[--counter] = 0;
    ShowDigits();
}

void ParentGateManager::ShowDigits() {
    for (int i = 0; i < Digits; ++i) {
        if (texts[i]) texts[i]->text = i < counter ? std::to_string(yob[i]) : "";
    }
}

void ParentGateManager::Check() {
    const int yearOfBirth = 1000 * yob[0] + 100 * yob[1] + 10 * yob[2] + yob[3];
    const int age = currentYear - yearOfBirth;
    host::Log::Info("Parent gate: age " + std::to_string(age));
    // Only years are compared: with the default limits and a clock in 2024, 2007 gives 17 and
    // fails, 2006 gives 18 and passes, 1924 gives 100 and fails.
    const bool passed = minAge < age && age < maxAge;
    // Closed before the answer, so a handler finds the clock running and may open the gate again.
    Close();
    OnParentGateComplete.Invoke(passed);
}

void ParentGateManager::StopPause() {
    Cancel();
}

void ParentGateManager::Cancel() {
    // Handlers are dropped only while the gate is open. Check has closed it before raising the
    // answer, so a handler that cancels then does not clear the others.
    if (IsOpen()) OnParentGateComplete.Clear();
    Close();
}

void ParentGateManager::Close() {
    typing.Reset();
    if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
    clockHold.Release();
    if (panelObj) panelObj->SetActive(false);
}
