#include "variables/GameEventListener.h"

#include "variables/GameEvent.h"

void GameEventListener::OnEnable() {
    if (Event) Event->RegisterListener(this);
}

// The event is usually set just after the listener is added (and enabled); registering again is harmless.
void GameEventListener::OnStart() {
    OnEnable();
}

void GameEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(this);
}
