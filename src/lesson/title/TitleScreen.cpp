/*
 * Drives the title: who is playing, the list of children, the first greeting and the way into a
 * lesson. While enabled it rebuilds the list whenever the users change and lets the back key close
 * panels one at a time. Choosing a child ends in UpdateUser, which shows the name and folds the
 * list away. Actions meant for adults go through ThroughParentGate, which runs them only on a
 * passed answer.
 */
#include "lesson/title/TitleScreen.h"

#include <vector>

#include "accounts/UserManager.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/util/Prefs.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/title/SelectUserButton.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

void TitleScreen::OnCreate() {
    ReplaceInstance();
}

void TitleScreen::OnDestroy() {
    UnregisterInstance();
}

void TitleScreen::OnEnable() {
    usersUpdated = UserManager::OnUsersUpdated.Listen([this] { UpdateUserList(); });
    backKey = SwipeManager::OnReturnButtonDetected.Listen([this] { CloseAllPanels(); });
}

void TitleScreen::OnDisable() {
    usersUpdated.Reset();
    backKey.Reset();
    // With this let go, a gate answered after the title is disabled no longer runs the title's
    // action.
    gateAnswer.Reset();
}

// The scene's parts are in place by now, so the title starts here rather than at creation.
void TitleScreen::OnStart() {
    // The list comes before the user, because UpdateUser ends by hiding it: the title starts with
    // the list folded.
    UpdateUserList();
    UpdateUser();
    if (musicSource) {
        musicSource->SetLoop(true);
        musicSource->Play();
    }
    StartRoutine(_Greet());
}

std::string TitleScreen::RunBeforeKey(const User& user) {
    return user.UserName() + RunBeforeSuffix;
}

host::Routine TitleScreen::_Greet() {
    co_await host::WaitSeconds{1};
    if (musicSource) musicSource->SetVolume(MusicVolume);
    // Read after the wait, so a child chosen during that first second is the one greeted.
    const auto user = UserManager::CurrentUser();
    if (user && !host::Prefs::HasKey(RunBeforeKey(*user))) {
        // Saved before the first line is spoken, so a greeting cut short is not played again to
        // this child. The key holds the child's name, so each name gets its own greeting.
        host::Prefs::SetString(RunBeforeKey(*user), "true");
        host::Prefs::Save();
        // Each step starts something and returns the seconds to wait before the next. They are
        // functions so that a line starts only when its turn comes; plain calls in the list would
        // start them all at once. The step that only returns 1.5 is a pause.
        const std::vector<std::function<float()>> steps = {
            [] { return VOManager::PlayVO("hi there"); },
            [] { return VOManager::PlayVO("say hi Zibbo"); },
            [] { return ZibboAnimationManager::PlayAnimation("hi"); },
            [] { return VOManager::PlayVO("Zibbo loves practising new words and sounds will you help him"); },
            [] { return 1.5f; },
            [] { return VOManager::PlayVO("are you ready zibbo"); },
            [] { return ZibboAnimationManager::PlayAnimation("nodding"); },
            [] { return VOManager::PlayVO("great"); },
            [] { return VOManager::PlayVO("press this button to get started"); },
        };
        for (const auto& step : steps) co_await host::WaitSeconds{step()};
    }
    // Every child is invited to press, not only one who has just been greeted.
    if (playButtonAnimator) playButtonAnimator->SetBool(Pulse, true);
}

void TitleScreen::LoadScene(const std::string& scene) {
    if (!UserManager::CurrentUser()) {
        // Nobody to play as yet: the list shows who can, and the button for a new child.
        ShowList(true);
        return;
    }
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}

void TitleScreen::UserButton() {
    // A missing list counts as hidden. The new-child button follows the list's state, not its own,
    // so the two cannot drift apart here.
    ShowList(!(userList && userList->ActiveSelf()));
}

void TitleScreen::ShowList(bool shown) {
    if (userList) userList->SetActive(shown);
    if (addUserButton) addUserButton->SetActive(shown);
}

void TitleScreen::UpdateUserList() {
    if (!userListContent || !userButtonTemplate) return;
    // Rows are rebuilt from nothing rather than matched to the users, so a removed or renamed
    // child needs no case of its own.
    for (host::HostObject* row : userListContent->Object().Children()) {
        row->SetActive(false);  // out of the layout now, destroyed at the end of the frame
        host::HostObject::Destroy(*row);
    }
    const auto& users = UserManager::Users();
    // A child the parent has just added: the form has done its work, and the list shows the name.
    const bool added = users.size() > listedUsers;
    // Stored only after the comparison: with 2 listed and 3 users now, an open form closes, while
    // a list that shrank or kept its length leaves it open.
    listedUsers = users.size();
    if (added && createUserPanel && createUserPanel->ActiveSelf()) {
        createUserPanel->SetActive(false);
        ShowList(true);
    }
    // The content grows with the rows: at a height of 80 and a padding of 10, three users make it
    // 270.
    userListContent->sizeDelta.y = (userButtonHeight + userButtonPadding) * static_cast<float>(users.size());
    for (size_t i = 0; i < users.size(); ++i) {
        host::HostObject& row = userButtonTemplate(userListContent->Object());
        row.SetName("User" + std::to_string(i));
        if (auto* button = row.GetComponent<SelectUserButton>()) button->Init(users[i]);
    }
}

void TitleScreen::UpdateUser() {
    const auto user = UserManager::CurrentUser();
    if (userName) userName->text = user ? user->UserName() : "Who is playing?";
    ShowList(false);
}

void TitleScreen::CloseAllPanels() {
    if (!CloseFirstOpenPanel()) host::Log::Info("Title: back key with no panel open");
}

// One press closes one panel, the one in front first.
bool TitleScreen::CloseFirstOpenPanel() {
    if (ageGatePanel && ageGatePanel->ActiveSelf()) {
        // The gate is cancelled rather than its panel just hidden, as that also releases the clock
        // and drops the waiting handlers. No answer is raised, so the failed-gate line is not
        // spoken.
        if (ParentGateManager::instance) ParentGateManager::instance->StopPause();
    } else if (createUserPanel && createUserPanel->ActiveSelf()) {
        createUserPanel->SetActive(false);
    } else if (userList && userList->ActiveSelf()) {
        // UpdateUser hides the list together with the new-child button, and leaves the chosen
        // child as it was.
        UpdateUser();
    } else if (privacyPolicyPanel && privacyPolicyPanel->ActiveSelf()) {
        privacyPolicyPanel->SetActive(false);
    } else {
        return false;
    }
    return true;
}

// `action` is moved into the handler and may run much later, so whatever it captures must still be
// there when the gate is answered. Cancelling the gate runs neither branch.
void TitleScreen::ThroughParentGate(std::function<void()> action) {
    ParentGateManager::Ask(
        gateAnswer,
        [action = std::move(action)](bool passed) {
            if (passed) {
                action();
            } else {
                VOManager::PlayVO(FailedGateLine);
            }
        },
        "Title");
}
