#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "content/Word.h"

// The words packaged for offline use and for requests the word list cannot meet. The resource has
// the shape of a word-content answer, with packaged paths: "imageURL" names a picture
// ("Pictures/Words/cat.png") and "audio" a clip ("Audio/Words/cat"), both loaded at once, so the
// words are DataLoaded as soon as they are read.
class DefaultWords {
  public:
    static constexpr const char* Resource = "Content/DefaultWords.json";

    // The words whose picture could be loaded. A missing or unreadable resource gives none; every
    // word left out, and every missing clip, is warned about.
    static std::vector<WordPtr> Load(const std::string& resource = Resource);

  private:
    static WordPtr LoadWord(const nlohmann::json& element);
};
