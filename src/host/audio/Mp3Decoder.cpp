/*
 * Feeds a whole MP3 held in memory to libmpg123 and gathers the decoded floats into one clip.
 * Decode restricts the handle to float output, opens it in feed mode and drains it chunk by chunk
 * until the input is used up. A failure comes back as a null clip with a reason, and the
 * unique_ptr frees the handle on every way out.
 */
#include "host/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <memory>
#include <vector>

namespace host {

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// Without a handle, when mpg123_new itself failed, only the plain code can be turned into text.
std::string Reason(mpg123_handle* handle, int code) {
    return std::string("MP3 decoding failed: ") + (handle ? mpg123_strerror(handle) : mpg123_plain_strerror(code));
}

// Accepts every rate and channel count but only float output, so no conversion code is needed here.
bool RequestFloatOutput(mpg123_handle* handle) {
    // The formats enabled by default are cleared first, otherwise the library could still choose
    // integer samples, which Decode would misread as floats.
    if (mpg123_format_none(handle) != MPG123_OK) return false;
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace

AudioDecodeResult Mp3Decoder::Decode(std::string_view bytes, std::string name) {
    int code = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &code));
    if (!handle) return {nullptr, Reason(nullptr, code)};
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (!RequestFloatOutput(handle.get()) || mpg123_open_feed(handle.get()) != MPG123_OK) {
        return {nullptr, Reason(handle.get(), code)};
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<float> samples;
    // The size is a multiple of four, so a full chunk holds whole floats: 16384 of them.
    std::vector<unsigned char> chunk(64 * 1024);
    auto input = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t inputSize = bytes.size();
    while (true) {
        size_t done = 0;
        code = mpg123_decode(handle.get(), input, inputSize, chunk.data(), chunk.size(), &done);
        input = nullptr;  // all input is fed on the first call
        inputSize = 0;
        const float* decoded = reinterpret_cast<const float*>(chunk.data());
        // Samples are kept before the code is examined, since a call can deliver output together
        // with a status that ends the loop.
        samples.insert(samples.end(), decoded, decoded + done / sizeof(float));
        if (code == MPG123_NEW_FORMAT) {
            // Rate and channel count are known only once the library announces the format;
            // decoding then simply goes on.
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            continue;
        }
        if (code == MPG123_OK) continue;
        // As the complete input was fed at once, a request for more is the normal end, not an
        // error.
        if (code == MPG123_NEED_MORE || code == MPG123_DONE) break;
        return {nullptr, Reason(handle.get(), code)};
    }
    if (channels == 0 || samples.empty()) return {nullptr, "MP3 decoding failed: no audio frames found"};
    return {AudioClip::FromSamples(std::move(name), std::move(samples), channels, static_cast<int>(rate)), ""};
}

}  // namespace host
