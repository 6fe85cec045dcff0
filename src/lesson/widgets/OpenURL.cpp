/*
 * A press subscribes to the gate's static completion event and opens the gate; the answer comes
 * back later in OnParentGateComplete.
 */
#include "lesson/widgets/OpenURL.h"

#include "host/core/Log.h"
#include "host/platform/SystemBrowser.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/voice/VOManager.h"

void OpenURL::OnPress() {
    auto* gate = ParentGateManager::instance;
    if (!gate) {
        host::Log::Warning("Open URL: no parent gate in this scene; the link stays closed");
        return;
    }
    gateAnswer = ParentGateManager::OnParentGateComplete.Listen([this](bool passed) { OnParentGateComplete(passed); });
    gate->Open();
}

void OpenURL::OnParentGateComplete(bool passed) {
    // One press takes one answer: the event is static, so a lasting subscription would also react
    // to gates opened for other purposes.
    gateAnswer.Reset();
    if (passed) {
        host::SystemBrowser::Current().OpenURL(url);
    } else {
        VOManager::PlayVO(FailedGateLine);
    }
}
