#include "host/ui/UiDriver.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

HostObject* FindActive(std::string_view path) {
    HostObject* object = UiSystem::Find(path);
    if (!object || !object->IsActive()) {
        Log::Warning("UI driver: no active widget at " + std::string(path));
        return nullptr;
    }
    return object;
}

}  // namespace

bool UiDriver::Click(std::string_view path) {
    HostObject* object = FindActive(path);
    return object && Click(*object);
}

bool UiDriver::Click(const HostObject& object) {
    const Vec2 centre = UiSystem::ScreenRect(object).Center();
    InputRouter::PointerDown(0, centre);
    InputRouter::PointerUp(0, centre);
    return true;
}

bool UiDriver::Type(std::string_view path, std::string_view text) {
    if (!Click(path)) return false;
    InputRouter::TextInput(text);
    return true;
}

void UiDriver::PressKey(Key key) {
    InputRouter::KeyDown(key);
    InputRouter::KeyUp(key);
}

}  // namespace host
