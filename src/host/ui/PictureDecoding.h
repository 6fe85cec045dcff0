#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "host/ui/Picture.h"

namespace host {

// PNG or JPEG bytes decoded on a thread of their own, so a large picture never holds a frame. A
// routine waits for it with `co_await *decoding`. A decoding that nobody waits for any more finishes
// on its own and is dropped.
class PictureDecoding {
  public:
    static std::shared_ptr<PictureDecoding> Start(std::string bytes);

    bool IsDone() const { return state->done; }
    // Once done: the picture, or nullptr when the bytes are no image of a size that may be shown.
    std::shared_ptr<Picture> Result() const { return state->done ? state->picture : nullptr; }

  private:
    struct State {
        std::atomic<bool> done = false;
        std::shared_ptr<Picture> picture;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace host
