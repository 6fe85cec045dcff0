#pragma once

#include <string>

#include "host/core/Behaviour.h"

// What start-up loaded: the assessment settings in force and the remote configuration that
// arrived. Credentials and keys are never part of it.
std::string StartupReport();

// Prints the report on stdout once the start-up manager beside it has finished.
class StartupReporter : public host::Behaviour {
  protected:
    void OnStart() override;

  private:
    host::Routine _Report();
};
