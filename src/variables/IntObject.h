#pragma once

#include <cstdint>
#include <string>

// A shared 32-bit integer that several screens read and write; lives as long as the process.
class IntObject {
  public:
    explicit IntObject(std::string name = "IntObject", int32_t value = 0) : name(std::move(name)), value(value) {}
    const std::string& Name() const { return name; }
    int32_t Value() const { return value; }
    void SetValue(int32_t v) { value = v; }

  private:
    std::string name;
    int32_t value = 0;
};
