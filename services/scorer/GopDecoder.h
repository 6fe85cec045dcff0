#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scorer/Pronunciation.h"

struct ps_decoder_s;

namespace zibbo::services {

// Goodness of pronunciation in nats per frame: the forced alignment's acoustic score minus the free
// phone loop's over the same audio. 0 is as good as the best phone sequence; more negative is worse.
struct GopMeasure {
    bool ok = false;
    std::string message;
    double wordGop = 0;
    std::vector<std::pair<std::string, double>> phoneGops;  // the aligned pronunciation, phone by phone
};

// One pocketsphinx decoder with a free phone loop and a cache of forced-alignment searches, one per
// expected text. Not thread-safe: each thread uses its own.
class GopDecoder {
  public:
    // Null (and a message) when the model cannot be loaded.
    static std::unique_ptr<GopDecoder> Create(const std::string& acousticModelDir, std::string& error);
    ~GopDecoder();
    GopDecoder(const GopDecoder&) = delete;
    GopDecoder& operator=(const GopDecoder&) = delete;

    // pcm: 16 kHz mono. key names the expected text, whose pronunciations are the alternatives.
    GopMeasure Measure(const std::vector<int16_t>& pcm, const std::string& key,
                       const std::vector<Pronunciation>& alternatives);

  private:
    struct Segment {
        std::string word;
        int firstFrame = 0;
        int lastFrame = 0;
        int32_t acousticScore = 0;
    };

    explicit GopDecoder(ps_decoder_s* decoder);
    bool AddPhoneWords();
    bool AddPhoneLoop();
    // The search name, or empty when the grammar cannot be built.
    std::string ForcedSearch(const std::string& key, const std::vector<Pronunciation>& alternatives);
    std::vector<Segment> Run(const std::string& search, const std::vector<int16_t>& pcm);
    static std::vector<double> PerFrame(const std::vector<Segment>& segments, int frames);
    static double Total(const std::vector<Segment>& segments);

    ps_decoder_s* decoder = nullptr;
    std::unordered_map<std::string, std::string> searchByKey;
    std::deque<std::string> keysByAge;  // oldest first, to bound the cache
    int nextSearchId = 0;
};

}  // namespace zibbo::services
