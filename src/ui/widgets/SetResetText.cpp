/*
 * Writes the sentence at once and leaves the clearing to a timed routine.
 */
#include "ui/widgets/SetResetText.h"

#include "host/ui/Text.h"

void SetResetText::Run() {
    if (!text) return;
    text->text = sentence;
    StartRoutine(_Run());
}

host::Routine SetResetText::_Run() {
    co_await host::WaitSeconds{waitTime};
    text->text.clear();
}
