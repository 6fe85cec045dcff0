#pragma once

// What a component implements to hear the "OnTapped" message TouchListener sends to the object a
// short touch landed on.
class TapReceiver {
  public:
    virtual ~TapReceiver() = default;
    virtual void OnTapped() = 0;
};
