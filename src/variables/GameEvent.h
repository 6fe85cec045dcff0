#pragma once

#include <string>
#include <vector>

class GameEventListener;

// A named event shared by the screens; any number of listeners on active screens answer it.
class GameEvent {
  public:
    explicit GameEvent(std::string name = "GameEvent") : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    // Last registered first, by index, so a listener may unregister itself while answering.
    void Raise();
    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);
    size_t ListenerCount() const { return listeners.size(); }

  private:
    std::string name;
    std::vector<GameEventListener*> listeners;
};
