#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"

class PhonicsScene;

// The grown-ups' way out of a lesson: the small home button, or the back key, opens the parent
// gate, and only a pass leaves for the title (the lesson keeps what it has recorded and scored). The
// back key while the gate is open closes the gate; a failed gate has the narrator ask for an adult.
class LeaveLesson : public host::Behaviour {
  public:
    PhonicsScene* lesson = nullptr;

    void HomeButton();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void BackKey();
    void OnParentGateComplete(bool passed);

    host::Subscription backKey;
    host::Subscription gateAnswer;
};
