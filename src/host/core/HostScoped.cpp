#include "host/core/HostScoped.h"

#include <vector>

namespace host {

// Built on first use, so pieces registering during static initialisation find it, and it outlives them.
std::map<unsigned long, HostScoped::Reset>& HostScoped::Resets() {
    static std::map<unsigned long, Reset> resets;
    return resets;
}

unsigned long HostScoped::Register(Reset reset) {
    static unsigned long nextId = 1;
    const unsigned long id = nextId++;
    Resets().emplace(id, std::move(reset));
    return id;
}

void HostScoped::Unregister(unsigned long id) {
    Resets().erase(id);
}

void HostScoped::ResetAll() {
    std::vector<Reset> snapshot;
    for (auto& [id, reset] : Resets()) snapshot.push_back(reset);
    for (auto& reset : snapshot) reset();
}

}  // namespace host
