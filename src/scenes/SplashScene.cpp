/*
 * Fills a new canvas with the first scene, after making sure the persistent managers exist; the
 * layout must be chosen before Build runs, as it is read only there.
 */
#include "scenes/SplashScene.h"

#include "host/core/HostObject.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "scenes/SignInPanels.h"
#include "scenes/SignInSteps.h"
#ifdef ZIBBO_DEVELOPER_BUILD
#include "accounts/developer/ClearPreferences.h"
#endif

void SplashScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("SplashCanvas");
#ifdef ZIBBO_DEVELOPER_BUILD
    root.AddComponent<ClearPreferences>();
#endif
    if (layout == Layout::Steps) {
        SignInSteps::Build(root);
    } else {
        SignInPanels::Build(root);
    }
}
