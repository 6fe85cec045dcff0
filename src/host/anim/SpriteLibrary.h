#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Behaviour.h"
#include "host/ui/Picture.h"

namespace host {

// A picture by name, at its normal size and (when there is one) at twice that size.
struct Sprite {
    std::shared_ptr<Picture> picture;
    std::shared_ptr<Picture> hiRes;
};

// The pictures the clips of an animator on the same object may swap in by name ("mouth_open").
class SpriteLibrary : public Behaviour {
  public:
    void Add(const std::string& name, Sprite sprite) { sprites[name] = std::move(sprite); }
    const Sprite* Find(std::string_view name) const;
    size_t Size() const { return sprites.size(); }

  private:
    std::map<std::string, Sprite, std::less<>> sprites;
};

}  // namespace host
