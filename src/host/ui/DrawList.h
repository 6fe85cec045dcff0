#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/ui/Renderer.h"

namespace host {

// A frame as the list of what it draws, recorded instead of drawn, so it can be held against the
// frame on screen: only the areas that look different are drawn again, and a frame that changes
// nothing visible is not drawn at all. Sizes, fonts and where text lands are the target's.
class DrawList : public Renderer {
  public:
    explicit DrawList(Renderer& target) : target(target) {}

    int Width() const override { return target.Width(); }
    int Height() const override { return target.Height(); }
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void SetClip(const std::optional<Rect>& value) override { clip = value; }
    void DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                     const SliceBorder& border = {}, float borderScale = 1.0f) override;
    void DrawText(const TextRequest& request, const Rect& rect, float alpha) override;
    Rect TextRect(const TextRequest& request, const Rect& rect) override { return target.TextRect(request, rect); }
    void EndFrame() override {}
    std::shared_ptr<Picture> ReadPixels() const override { return nullptr; }
    const TextMetrics& Metrics() const override { return target.Metrics(); }

    // The areas of the screen, in whole pixels, where this frame looks different from `shown`;
    // none when nothing moved by half a pixel or more and no colour, picture or text changed.
    std::vector<Rect> ChangesFrom(const DrawList& shown) const;
    // All of the screen, for a frame drawn whole.
    std::vector<Rect> Everything() const;
    // Draws what lands in `areas` into the target, each area cleared to the background first and
    // nothing drawn that a later opaque picture covers there.
    void Replay(const std::vector<Rect>& areas) const;

  private:
    enum class Kind { Fill, Picture, Text };
    struct Command {
        Kind kind = Kind::Fill;
        Transform2D transform;
        std::optional<Rect> clip;
        Rect rect;
        Rect bounds;  // where it can change pixels on screen
        Color color;  // the fill, the picture's tint, or the text's alpha in `a`
        std::shared_ptr<Picture> picture;
        uint64_t revision = 0;
        SliceBorder border;
        float borderScale = 1;
        TextRequest text;
    };

    void Add(Command command, const Rect& drawn);
    static bool LooksTheSame(const Command& a, const Command& b);
    // Whether the command paints every pixel of `area` opaquely, hiding what came before.
    static bool Covers(const Command& command, const Rect& area);
    void Draw(const Command& command, const Rect& area) const;
    Rect Screen() const;

    Renderer& target;
    Color background = Color::White();
    bool cleared = false;
    std::optional<Rect> clip;
    std::vector<Command> commands;
};

}  // namespace host
