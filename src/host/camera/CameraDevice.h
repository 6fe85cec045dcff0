#pragma once

#include <string>

namespace host {

// A camera the device offers, as the platform lists it.
struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;  // faces the person holding the device
};

}  // namespace host
