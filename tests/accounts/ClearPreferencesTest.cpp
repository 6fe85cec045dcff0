/*
 * Runs the component once outside debug mode and once in it, each time with two freshly stored
 * keys, and checks the store and the component afterwards.
 */
#ifdef ZIBBO_DEVELOPER_BUILD

#include "AccountsTest.h"
#include "accounts/developer/ClearPreferences.h"
#include "host/core/HostObject.h"

namespace {

class ClearPreferencesTest : public accounts_test::AccountsTest {};

// A developer's clean start in debug mode; outside it the store is left alone.
TEST_F(ClearPreferencesTest, OnlyDebugModeClearsTheStore) {
    for (bool debug : {false, true}) {
        host::Prefs::SetString("users", "[]");
        host::Prefs::SetString("email", "parent@example.org");
        // Saved here and reloaded below, so the checks read what was stored and not just values in
        // memory.
        host::Prefs::Save();
        KrelbyLabs::KYSettings::SetDebugMode(debug);
        auto& holder = host::HostObject::Create("Developer");
        holder.AddComponent<ClearPreferences>();
        host.RunFrames(2);
        host::Prefs::Reload();
        EXPECT_EQ(host::Prefs::HasKey("users"), !debug) << debug;
        EXPECT_EQ(host::Prefs::HasKey("email"), !debug) << debug;
        EXPECT_EQ(holder.GetComponent<ClearPreferences>() != nullptr, debug) << "outside debug mode it removes itself";
        host::HostObject::Destroy(holder);
        // This frame lets the destruction take effect before the next round.
        host.RunFrames(1);
    }
}

}  // namespace

#endif
