#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::services {

// One word of the word list, as the content endpoints hand it out.
struct ContentWord {
    std::string text;
    std::string tts;
    std::vector<std::string> labels;  // phonic labels in the order they are heard
    std::string picture;              // picture file name without ".png"
    uint64_t phonics = 0;             // the labels as a phonic mask
    uint64_t shown = 0;               // the phonics whose card letters the text shows (set by the library)
};

}  // namespace zibbo::services
