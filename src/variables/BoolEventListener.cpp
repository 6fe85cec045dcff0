/*
 * One check fires exactly one event; an unset object counts as false.
 */
#include "variables/BoolEventListener.h"

#include "variables/BoolObject.h"

void BoolEventListener::BoolEventChecker() {
    if (boolObject && boolObject->Value()) {
        boolTrue.Invoke();
    } else {
        boolFalse.Invoke();
    }
}
