#include "host/ui/PictureDecoding.h"

#include <thread>

namespace host {

std::shared_ptr<PictureDecoding> PictureDecoding::Start(std::string bytes) {
    auto decoding = std::make_shared<PictureDecoding>();
    // The thread keeps the state, not the object: a routine that stops waiting loses nothing.
    std::thread([state = decoding->state, bytes = std::move(bytes)] {
        state->picture = Picture::Decode(bytes);
        state->done = true;
    }).detach();
    return decoding;
}

}  // namespace host
