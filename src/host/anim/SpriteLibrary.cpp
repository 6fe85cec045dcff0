/*
 * Finds a sprite by name; the library keeps ownership of the result.
 */
#include "host/anim/SpriteLibrary.h"

namespace host {

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    const auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

}  // namespace host
