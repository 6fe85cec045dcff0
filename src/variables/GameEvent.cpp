/*
 * Keeps plain pointers to its listeners and calls them synchronously from Raise().
 */
#include "variables/GameEvent.h"

#include <algorithm>

#include "variables/GameEventListener.h"

void GameEvent::Raise() {
    for (size_t i = listeners.size(); i-- > 0;) {
        // One response may remove several listeners, so the index is compared with the current
        // size.
        if (i < listeners.size()) listeners[i]->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}
