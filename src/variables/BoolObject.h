#pragma once

#include <string>

// A shared boolean that several screens read and write; lives as long as the process.
class BoolObject {
  public:
    explicit BoolObject(std::string name = "BoolObject", bool value = false) : name(std::move(name)), value(value) {}
    const std::string& Name() const { return name; }
    bool Value() const { return value; }
    void SetValue(bool v) { value = v; }

  private:
    std::string name;
    bool value = false;
};
