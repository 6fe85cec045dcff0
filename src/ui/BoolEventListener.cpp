/*
 * Raises one of two events from a flag's current value, a missing flag counting as false.
 */
#include "ui/BoolEventListener.h"

#include "ui/BoolObject.h"

void BoolEventListener::BoolEventChecker() {
    if (boolObject && boolObject->Value()) {
        boolTrue.Invoke();
    } else {
        boolFalse.Invoke();
    }
}
