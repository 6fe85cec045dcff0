#pragma once

#include <memory>
#include <string>

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"

namespace host {
class Animator;
class Button;
class HostObject;
class Image;
class Picture;
class Text;
}  // namespace host

// The look the lesson's scenes share (in the app's palette): the pictures drawn for them
// ("Scenes/<folder>/Pictures/<name>.png", with an @2x copy), and the few widget shapes they reuse.
class SceneArt {
  public:
    struct WordCard {
        host::Image* card = nullptr;
        host::Image* picture = nullptr;
        host::Text* label = nullptr;
    };

    static constexpr const char* Common = "Common";
    static constexpr float DesignHeight = 1080;  // the canvases' reference height

    // The picture at its own size (1 canvas unit a pixel), or a plain white box when it is missing
    // (logged), so a scene still builds.
    static host::Image& AddPicture(host::HostObject& parent, const std::string& name, const std::string& picture,
                                   const std::string& folder = Common);
    // Light rays turning slowly about their middle at `anchor` (a fraction of the parent), `size`
    // units across, transparent until a scene fades them in.
    static host::Image& AddRays(host::HostObject& parent, host::Vec2 anchor, float size);
    // A scene's canvas with the backdrop: the whole 1920 × 1080 design stays on any screen, a
    // narrow or short one showing more sky around it.
    static host::HostObject& CreateCanvas(const std::string& name);
    // A region of `parent` from `from` to `to` of its width, its whole height.
    static host::HostObject& AddColumn(host::HostObject& parent, const std::string& name, float from, float to);
    // The same region cut to the design's height about the middle, so what it holds stays together
    // on a tall screen instead of spreading up and down it.
    static host::HostObject& AddDesignColumn(host::HostObject& parent, const std::string& name, float from, float to);
    // A box of `size` units at `anchor` of its parent.
    static host::HostObject& AddBox(host::HostObject& parent, const std::string& name, host::Vec2 anchor,
                                    host::Vec2 size);
    // A word's white card (its picture above, its phonic below), `size` units, the i-th of two rows
    // of three cards about the middle of `parent`, read left to right, top row first.
    static WordCard AddWordCard(host::HostObject& parent, const std::string& name, int i, host::Vec2 size);
    // An animator on `object` playing the controller at `controller` (a packaged path).
    static host::Animator& Animate(host::HostObject& object, const std::string& controller);
    // A white card of `size` units on a dimmed screen (its parent, named `name`, the object to show)
    // that takes every press meant for what lies behind; hidden until shown. Its rows placed from its
    // top stay clear of each other as its controls grow to touch size (FlowFromTop).
    static host::Image& AddDimmedCard(host::HostObject& root, const std::string& name, host::Vec2 size);
    // A label in Andika at `size`, centred in `box` about `anchor`.
    static host::Text& AddLabel(host::HostObject& parent, const std::string& name, const std::string& text, float size,
                                host::Vec2 anchor, host::Vec2 position, host::Vec2 box);
    // A round, raised button showing `icon` ("arrow", "home"; from `iconFolder`'s pictures) on
    // `color`, `diameter` units across.
    static host::Button& AddRoundButton(host::HostObject& parent, const std::string& name, const std::string& icon,
                                        host::Color color, float diameter, const std::string& iconFolder = Common);
};
