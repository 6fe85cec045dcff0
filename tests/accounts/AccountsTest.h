#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "accounts/QVCommunicationsManager.h"
#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/net/Network.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "support/TempDir.h"

namespace accounts_test {

// A headless app with a fresh data folder and preference store; the profile table is cleared around
// each test (the account classes' events reset with the host).
class AccountsTest : public ::testing::Test {
  protected:
    AccountsTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        KrelbyLabs::KYSettings::ResetToDefaults();
        KrelbyLabs::KrelbyManager::ClearLog();
        ClearState();
        host::SecureStore::Delete(UserManager::PasswordKey);
    }
    ~AccountsTest() override {
        ClearState();
        host::SecureStore::Delete(UserManager::PasswordKey);
        host::Network::SetForcedReachability(std::nullopt);
    }

    // Also forgets the tokens of the table's children, which a restart keeps.
    static void ClearState() {
        for (const auto& user : UserManager::Users()) {
            host::SecureStore::Delete(UserManager::TokenKeyPrefix + user->userName);
        }
        ForgetProcessState();
    }

    static void ForgetProcessState() {
        UserManager::ResetState();
        KrelbyLabs::KYCommunicationsManager::SetTokenResolver(nullptr);
    }

    // A new run of the app on the same data folder: every object destroyed, the store read again
    // and nothing left of the process-wide profile state (the SecureStore keeps its secrets).
    void Restart() {
        hostHolder.reset();
        host::Prefs::Reload();
        ForgetProcessState();
        hostHolder.emplace();
    }

    zibbo::testsupport::TempDir dir{"zibbo-accounts", zibbo::testsupport::TempEnvironment::Redirect};
    std::optional<host::HeadlessHost> hostHolder{std::in_place};
    host::HeadlessHost& host = *hostHolder;
};

}  // namespace accounts_test
