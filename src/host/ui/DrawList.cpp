/*
 * Records a frame's drawing calls as commands, works out which screen areas look different from an
 * earlier recorded frame, and replays the commands for those areas into the target renderer. Clear
 * starts a recording; the fill, picture and text calls then go through Add, which stores the
 * current transform and clip with each command. ChangesFrom compares two recorded lists and
 * returns areas that do not overlap. Replay takes such areas, finds where drawing can start in
 * each, and lets Draw issue the calls under a clip.
 */
#include "host/ui/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

namespace {

// Less than this, in pixels, is not a visible move: filtering shifts a shade, nothing more.
constexpr float kUnseenMove = 0.5f;
// Drawing rounds to whole pixels and filters: a pixel just past the edge may change too.
constexpr float kFilterMargin = 1;

std::array<Vec2, 4> Corners(const Transform2D& transform, const Rect& r) {
    return {transform.Apply({r.x, r.y}), transform.Apply({r.x + r.width, r.y}), transform.Apply({r.x, r.y + r.height}),
            transform.Apply({r.x + r.width, r.y + r.height})};
}

bool Near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < kUnseenMove && std::fabs(a.y - b.y) < kUnseenMove;
}

// Compares all four corners after the transform, so a turn that leaves the bounding box alone
// still counts as a move. A corner that is off by exactly 0.5 pixel on either axis is already in
// another place.
bool SamePlace(const Transform2D& ta, const Rect& ra, const Transform2D& tb, const Rect& rb) {
    const auto a = Corners(ta, ra), b = Corners(tb, rb);
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Near(a[i], b[i])) return false;
    }
    return true;
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || SamePlace({}, *a, {}, *b);
}

// Colours as they are drawn, in whole steps of 1/255.
bool SameShade(Color a, Color b) {
    return a.R8() == b.R8() && a.G8() == b.G8() && a.B8() == b.B8() && a.A8() == b.A8();
}

bool IsEmpty(const Rect& r) {
    return r.width <= 0 || r.height <= 0;
}

Rect Union(const Rect& a, const Rect& b) {
    const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

// Rectangles that share just an edge do not meet, because Intersect gives them zero size.
bool Meets(const Rect& a, const Rect& b) {
    return !IsEmpty(a.Intersect(b));
}

// Whole pixels covering `r` and the pixels its filtering reaches, within the screen.
Rect Outward(const Rect& r, const Rect& screen) {
    // For example, x 10.4 with width 5 spans 9.4 to 16.4 with the margin, which becomes whole
    // pixels 9 to 17.
    const float left = std::floor(r.x - kFilterMargin), top = std::floor(r.y - kFilterMargin);
    const Rect whole{left, top, std::ceil(r.x + r.width + kFilterMargin) - left,
                     std::ceil(r.y + r.height + kFilterMargin) - top};
    return whole.Intersect(screen);
}

// Adds `area`, merging it with the areas it meets so that no pixel is drawn twice.
void AddArea(std::vector<Rect>& areas, Rect area) {
    if (IsEmpty(area)) return;
    for (auto it = areas.begin(); it != areas.end();) {
        if (Meets(*it, area)) {
            area = Union(area, *it);
            areas.erase(it);
            // The grown area may now meet one already passed, so the search starts over. With
            // areas spanning x 20..25, y 0..5 and x 0..10, y 0..30, a new one at x 5..30, y 20..30
            // misses the first, but its union with the second covers it.
            it = areas.begin();
        } else {
            ++it;
        }
    }
    areas.push_back(area);
}

}  // namespace

void DrawList::Clear(Color color) {
    background = color;
    // Until this is set, ChangesFrom takes the list for a frame that was never recorded and asks
    // for the whole screen.
    cleared = true;
    clip.reset();
    commands.clear();
}

void DrawList::FillRect(const Rect& rect, Color color) {
    // An invisible fill is not recorded, so its coming, going or moving marks no area as changed.
    if (color.a <= 0) return;
    Command command;
    command.color = color;
    Add(std::move(command), rect);
}

void DrawList::DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                           const SliceBorder& border, float borderScale) {
    if (!picture || tint.a <= 0) return;
    Command command;
    command.kind = Kind::Picture;
    command.color = tint;
    command.picture = picture;
    command.revision = revision;
    command.border = border;
    command.borderScale = borderScale;
    Add(std::move(command), rect);
}

void DrawList::DrawText(const TextRequest& request, const Rect& rect, float alpha) {
    if (request.text.empty() || alpha <= 0) return;
    Command command;
    command.kind = Kind::Text;
    // Draw passes on just the alpha; the fixed white keeps the other channels from counting as a
    // difference in LooksTheSame.
    command.color = Color::White().WithAlpha(alpha);
    command.text = request;
    Add(std::move(command), target.TextRect(request, rect));
}

// `drawn` is where the command paints before the transform: its rectangle, or a text's block.
void DrawList::Add(Command command, const Rect& drawn) {
    command.transform = transform;
    command.clip = clip;
    command.rect = drawn;
    command.bounds = transform.Bounds(drawn);
    // A command clipped away entirely keeps its place in the list with empty bounds, so it adds no
    // area and Replay skips it.
    if (clip) command.bounds = command.bounds.Intersect(*clip);
    commands.push_back(std::move(command));
}

bool DrawList::LooksTheSame(const Command& a, const Command& b) {
    if (a.kind != b.kind || !SameShade(a.color, b.color) || !SameClip(a.clip, b.clip)) return false;
    if (!SamePlace(a.transform, a.rect, b.transform, b.rect)) return false;
    switch (a.kind) {
        case Kind::Fill:
            return true;
        case Kind::Picture:
            // The same picture object may hold new pixels, which only the revision reveals.
            return a.picture == b.picture && a.revision == b.revision && a.border == b.border &&
                   a.borderScale == b.borderScale;
        case Kind::Text:
            return a.text == b.text;
    }
    return false;
}

Rect DrawList::Screen() const {
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

std::vector<Rect> DrawList::Everything() const {
    return {Screen()};
}

std::vector<Rect> DrawList::ChangesFrom(const DrawList& shown) const {
    // A new background or size can affect any pixel, so comparing commands would not be enough.
    if (!shown.cleared || background != shown.background || shown.Width() != Width() || shown.Height() != Height()) {
        return Everything();
    }
    const auto& now = commands;
    const auto& then = shown.commands;
    // The same commands before and after the first and last that differ: what lies between changed.
    size_t first = 0;
    while (first < now.size() && first < then.size() && LooksTheSame(now[first], then[first])) ++first;
    size_t last = 0;
    // The tail stops short of the commands already matched at the front, so none is counted twice.
    // If one A becomes two, first is 1 and last stays 0, leaving the second A as the change.
    while (last < now.size() - first && last < then.size() - first &&
           LooksTheSame(now[now.size() - 1 - last], then[then.size() - 1 - last]))
        ++last;
    std::vector<Rect> areas;
    const Rect screen = Screen();
    const bool paired = now.size() == then.size();
    for (size_t i = first; i < now.size() - last; ++i) {
        // Where the list only changed in place, a command that looks the same needs nothing.
        if (paired && LooksTheSame(now[i], then[i])) continue;
        AddArea(areas, Outward(now[i].bounds, screen));
        // The old place is drawn again too, or what moved away would stay visible there.
        if (paired) AddArea(areas, Outward(then[i].bounds, screen));
    }
    if (!paired) {
        // With differing lengths the indices no longer pair up, so everything between the matching
        // ends is redrawn, at its old and new places.
        for (size_t i = first; i < then.size() - last; ++i) AddArea(areas, Outward(then[i].bounds, screen));
    }
    return areas;
}

bool DrawList::Covers(const Command& command, const Rect& area) {
    // Answers false whenever full cover is not certain, which costs some extra drawing; a wrong
    // true would leave stale pixels in the area.
    if (command.kind != Kind::Picture || !command.picture->IsOpaque() || command.color.A8() != 255) return false;
    if (!command.border.IsEmpty() || !command.transform.IsTranslation()) return false;
    const Rect shown = command.clip ? command.bounds : command.transform.Bounds(command.rect);
    return shown.x <= area.x && shown.y <= area.y && shown.x + shown.width >= area.x + area.width &&
           shown.y + shown.height >= area.y + area.height;
}

void DrawList::Replay(const std::vector<Rect>& areas) const {
    for (const Rect& area : areas) {
        size_t from = 0;
        // Searches from the top down, so the first hit is the last picture to hide the area, and
        // nothing before it needs drawing.
        for (size_t i = commands.size(); i-- > 0;) {
            if (Meets(commands[i].bounds, area) && Covers(commands[i], area)) {
                from = i;
                break;
            }
        }
        // The area is in screen pixels, while Draw leaves the previous command's transform set on
        // the target.
        target.SetTransform({});
        target.SetClip(area);
        if (from == 0) target.FillRect(area, background);
        for (size_t i = from; i < commands.size(); ++i) {
            if (Meets(commands[i].bounds, area)) Draw(commands[i], area);
        }
    }
    target.SetTransform({});
    target.SetClip(std::nullopt);
}

void DrawList::Draw(const Command& command, const Rect& area) const {
    // Staying inside the area matters for translucent commands: outside it the old pixels remain,
    // and blending over them again would change their shade.
    const Rect visible = command.clip ? command.clip->Intersect(area) : area;
    if (IsEmpty(visible)) return;
    target.SetClip(visible);
    target.SetTransform(command.transform);
    switch (command.kind) {
        case Kind::Fill:
            target.FillRect(command.rect, command.color);
            break;
        case Kind::Picture:
            target.DrawPicture(command.picture, command.revision, command.rect, command.color, command.border,
                               command.borderScale);
            break;
        case Kind::Text:
            target.DrawText(command.text, command.rect, command.color.a);
            break;
    }
}

}  // namespace host
