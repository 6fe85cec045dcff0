/*
 * Turns JSON text into checked values, where a wrong type or missing member throws with the path
 * of the field at fault. ReadDocument parses the text and hands a root field to the caller's
 * reader, which steps down through members and items, each step extending the path. Those throws
 * unwind to ReadDocument, which makes them one error text. Fields refer into the parsed document,
 * so none may be used after the reader returns.
 */
#include "host/anim/JsonField.h"

#include <cmath>

#include "host/util/Json.h"
#include "host/util/PackagedResources.h"

namespace host {

std::optional<std::string> JsonField::LoadResource(const std::string& resource, std::string& file, std::string& error) {
    // Set before loading, so the name is filled in even when the load fails.
    file = resource.ends_with(".json") ? resource : resource + ".json";
    auto text = PackagedResources::LoadText(resource);
    if (!text) error = "no packaged file " + file;
    return text;
}

bool JsonField::ReadDocument(const std::string& text, const std::string& file,
                             const std::function<void(const JsonField&)>& read, std::string& error) {
    if (Json::NestsDeeperThan(text, Json::MaxDepth)) {
        error = file + " nests deeper than " + std::to_string(Json::MaxDepth) + " levels";
        return false;
    }
    try {
        const auto json = nlohmann::ordered_json::parse(text);
        read(JsonField(json, ""));
        return true;
    } catch (const nlohmann::ordered_json::parse_error& fault) {
        error = file + " is not valid JSON: " + fault.what();
    } catch (const FieldError& fault) {
        // Gives, for example: clip.json, field "length": expected a number above 0. Exceptions of
        // other types pass through to the caller.
        error = file + ", field \"" + fault.field + "\": " + fault.what();
    } catch (const FileError& fault) {
        error = fault.what();
    }
    return false;
}

JsonField JsonField::operator[](std::string_view key) const {
    // At the root the path is empty, so the key stands without a leading dot; below "tracks",
    // "Body" becomes "tracks.Body".
    const std::string child = path.empty() ? std::string(key) : path + "." + std::string(key);
    if (!value.is_object()) Fail("expected an object");
    const auto it = value.find(key);
    if (it == value.end()) throw FieldError(child, "missing");
    return {*it, child};
}

JsonField JsonField::At(size_t index) const {
    // Index 2 in an array of two items reports "at least 3".
    if (!value.is_array() || index >= value.size()) Fail("expected an array of at least " + std::to_string(index + 1));
    return {value[index], path + "[" + std::to_string(index) + "]"};
}

size_t JsonField::Size() const {
    if (!value.is_array()) Fail("expected an array");
    return value.size();
}

void JsonField::ForEachMember(const std::function<void(const std::string&, const JsonField&)>& visit) const {
    if (!value.is_object()) Fail("expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) visit(it.key(), (*this)[it.key()]);
}

void JsonField::ForEachItem(const std::function<void(const JsonField&)>& visit) const {
    for (size_t i = 0; i < Size(); ++i) visit(At(i));
}

float JsonField::Number() const {
    if (!value.is_number()) Fail("expected a number");
    const auto number = value.get<float>();
    // Checked after narrowing: 1e39 is finite as a double but infinite as a float.
    if (!std::isfinite(number)) Fail("expected a finite number");
    return number;
}

float JsonField::PositiveNumber() const {
    const float number = Number();
    if (number <= 0) Fail("expected a number above 0");
    return number;
}

bool JsonField::Bool() const {
    if (!value.is_boolean()) Fail("expected true or false");
    return value.get<bool>();
}

int JsonField::Integer() const {
    // A number written 2.0 is parsed as floating point and refused here.
    if (!value.is_number_integer()) Fail("expected a whole number");
    return value.get<int>();
}

std::string JsonField::String() const {
    if (!value.is_string()) Fail("expected a text");
    return value.get<std::string>();
}

void JsonField::Fail(const std::string& message) const {
    throw FieldError(path, message);
}

}  // namespace host
