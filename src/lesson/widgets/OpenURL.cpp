/*
 * Puts the parent gate between a press and the browser: the gate's answer returns as a bool that
 * picks the link or the narrator's line.
 */
#include "lesson/widgets/OpenURL.h"

#include "host/platform/SystemBrowser.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/voice/VOManager.h"

void OpenURL::OnPress() {
    ParentGateManager::Ask(gateAnswer, [this](bool passed) { OnParentGateComplete(passed); }, "Open URL");
}

void OpenURL::OnParentGateComplete(bool passed) {
    if (passed) {
        host::SystemBrowser::Current().OpenURL(url);
    } else {
        VOManager::PlayVO(FailedGateLine);
    }
}
