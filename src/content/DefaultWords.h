#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/Word.h"

// The words packaged for offline use and for requests the word list cannot meet. The resource has
// the shape of a word-content answer, with packaged paths: "imageURL" names a picture
// ("Pictures/Words/cat.png") and "audio" a clip ("Audio/Words/cat"), both loaded with the word, so
// the words are DataLoaded as soon as they are read.
class DefaultWords {
  public:
    static constexpr const char* Resource = "Content/DefaultWords.json";

    // The entries of the packaged list; none when the resource is missing or unreadable (warned).
    static nlohmann::json Entries(const std::string& resource = Resource);
    // The word of one entry with its picture and clip; null when its picture cannot be loaded. Every
    // word left out, and every missing clip, is warned about.
    static WordPtr LoadWord(const nlohmann::json& entry);
    // Every word of the list at once.
    static std::vector<WordPtr> Load(const std::string& resource = Resource);
};
