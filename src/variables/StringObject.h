#pragma once

#include <string>

// A shared text that several screens read and write; lives as long as the process.
class StringObject {
  public:
    explicit StringObject(std::string name = "StringObject", std::string value = "New StringObject")
        : name(std::move(name)), value(std::move(value)) {}
    const std::string& Name() const { return name; }
    const std::string& Value() const { return value; }
    void SetValue(std::string v) { value = std::move(v); }

  private:
    std::string name;
    std::string value;
};
