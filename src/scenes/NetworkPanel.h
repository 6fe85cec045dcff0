#pragma once

namespace KrelbyLabs {
class ConnectionMonitor;
}

// The connection monitor of a scene that needs the network, on a canvas of its own above the
// scene: while the network is required and missing it shows a panel saying the app waits for
// the internet, takes every touch and stops the game clock.
class NetworkPanel {
  public:
    static KrelbyLabs::ConnectionMonitor& Create();
};
