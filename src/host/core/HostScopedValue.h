#pragma once

#include <utility>

#include "host/core/HostScoped.h"

namespace host {

// A process-wide value that belongs to one run of the host: it returns to its first value whenever
// the host is created or torn down.
template <typename T>
class HostScopedValue {
  public:
    explicit HostScopedValue(T first)
        : first(first), value(std::move(first)), resetId(HostScoped::Register([this] { value = this->first; })) {}
    ~HostScopedValue() { HostScoped::Unregister(resetId); }
    HostScopedValue(const HostScopedValue&) = delete;
    HostScopedValue& operator=(const HostScopedValue&) = delete;

    HostScopedValue& operator=(T next) {
        value = std::move(next);
        return *this;
    }
    operator const T&() const { return value; }

  private:
    const T first;
    T value;
    unsigned long resetId;
};

}  // namespace host
