#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A fault in a data file, naming the field ("tracks.Body.scaleY[2]") so the artist can find it.
class FieldError : public std::runtime_error {
  public:
    FieldError(std::string field, const std::string& message) : std::runtime_error(message), field(std::move(field)) {}
    const std::string field;
};

// A fault already described with the file it is in (a clip named by a controller).
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One value of a JSON document together with its path, for readers that report the field at fault.
// Members keep their order in the file.
// The readers throw FieldError; the loaders catch it at their boundary and turn it into an error text.
class JsonField {
  public:
    JsonField(const nlohmann::ordered_json& value, std::string path) : value(value), path(std::move(path)) {}

    // The text of a packaged JSON file ("Mascot/Zibbo/Controller" finds "Mascot/Zibbo/Controller.json"),
    // with `file` set to the name to report; nullopt with `error` set when it is missing.
    static std::optional<std::string> LoadResource(const std::string& resource, std::string& file, std::string& error);
    // Parses a file's text and hands the document to `read`; false with `error` naming the file
    // (and the field, for a FieldError) on any fault. A FileError's text is passed on as it is.
    static bool ReadDocument(const std::string& text, const std::string& file,
                             const std::function<void(const JsonField&)>& read, std::string& error);

    const std::string& Path() const { return path; }
    const nlohmann::ordered_json& Raw() const { return value; }
    bool Has(std::string_view key) const { return value.is_object() && value.contains(key); }

    // A required member of an object.
    JsonField operator[](std::string_view key) const;
    JsonField At(size_t index) const;
    size_t Size() const;  // of an array
    void ForEachMember(const std::function<void(const std::string&, const JsonField&)>& visit) const;
    void ForEachItem(const std::function<void(const JsonField&)>& visit) const;

    float Number() const;
    float PositiveNumber() const;
    bool Bool() const;
    int Integer() const;
    std::string String() const;

    [[noreturn]] void Fail(const std::string& message) const;

  private:
    const nlohmann::ordered_json& value;
    std::string path;
};

}  // namespace host
