/*
 * Makes the shared widgets of the scenes by creating objects under a given parent, setting their
 * place and look, and returning a reference for the caller to adjust. AddPicture is the base of
 * the drawn ones: the backdrop, rays, word cards and round buttons all go through it and then
 * override its size or its press handling. The class keeps no state, and the objects belong to the
 * scene tree, so callers hold plain references and pointers.
 */
#include "scenes/SceneArt.h"

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CoverParent.h"
#include "host/ui/FlowFromTop.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "ui/Palette.h"

host::Image& SceneArt::AddPicture(host::HostObject& parent, const std::string& name, const std::string& picture,
                                  const std::string& folder) {
    host::Image& image = host::UiFactory::CreateImage(parent, name);
    // Off before the early return, so that even the plain box lets presses through; AddRoundButton
    // turns it on again.
    image.raycastTarget = false;
    const std::string path = "Scenes/" + folder + "/Pictures/" + picture;
    auto normal = PackagedMedia::Picture(path + ".png");
    if (!normal) {
        host::Log::Warning("Scene art: no picture " + path + ".png");
        return image;
    }
    // The size has to be read before the next line moves the picture away, which leaves `normal`
    // null.
    image.Rect().sizeDelta = {static_cast<float>(normal->Width()), static_cast<float>(normal->Height())};
    image.SetPicture(std::move(normal), PackagedMedia::Picture(path + "@2x.png"));
    return image;
}

host::Image& SceneArt::AddRays(host::HostObject& parent, host::Vec2 anchor, float size) {
    host::Image& rays = AddPicture(parent, "Rays", "rays");
    // Clear at first, they fade in a while later, and decoding them takes 15 ms: that is done in the
    // frame that builds the scene, not in the one that first shows them.
    if (rays.GetPicture()) rays.GetPicture()->Pixels();
    rays.Rect().Anchor(anchor, {0, 0}, {size, size});
    // With the pivot in the middle, the rays turn about their own centre, and that centre sits on
    // the anchor.
    rays.Rect().pivot = {0.5f, 0.5f};
    rays.color.a = 0;
    rays.Object().AddComponent<host::Animator>().Load("Scenes/Common/Rays");
    return rays;
}

host::HostObject& SceneArt::CreateCanvas(const std::string& name) {
    host::Canvas& canvas = host::UiFactory::CreateCanvas(name);
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    // Cut at the edges rather than stretched, so a portrait or a square window shows round clouds.
    host::Image& background = AddPicture(canvas.Object(), "Background", "background");
    const host::Vec2 drawn = background.Rect().sizeDelta;
    // AddPicture has set the size from the file, so this is the drawing's own ratio: 1600 by 900
    // would give 1.78. The fallback avoids dividing by a height of 0 when no picture was loaded.
    background.Object().AddComponent<host::CoverParent>().aspect = drawn.y > 0 ? drawn.x / drawn.y : 16.0f / 9;
    return canvas.Object();
}

// `from` and `to` are fractions, so the column follows the parent's width: 0.25 to 0.75 of 1920 is
// 960 units starting at 480.
host::HostObject& SceneArt::AddColumn(host::HostObject& parent, const std::string& name, float from, float to) {
    host::HostObject& column = host::UiFactory::CreateEmpty(parent, name);
    auto& rect = *column.GetComponent<host::RectTransform>();
    rect.Stretch();
    rect.anchorMin.x = from;
    rect.anchorMax.x = to;
    return column;
}

host::HostObject& SceneArt::AddDesignColumn(host::HostObject& parent, const std::string& name, float from, float to) {
    host::HostObject& column = AddColumn(parent, name, from, to);
    auto& rect = *column.GetComponent<host::RectTransform>();
    // With both vertical anchors at the middle, the height no longer follows the parent and
    // sizeDelta.y is the height itself. A parent 1400 high leaves 160 above and below.
    rect.anchorMin.y = rect.anchorMax.y = 0.5f;
    rect.sizeDelta.y = DesignHeight;
    return column;
}

host::HostObject& SceneArt::AddBox(host::HostObject& parent, const std::string& name, host::Vec2 anchor,
                                   host::Vec2 size) {
    host::HostObject& box = host::UiFactory::CreateEmpty(parent, name);
    box.GetComponent<host::RectTransform>()->Anchor(anchor, {0, 0}, size);
    return box;
}

// `i` must be 0 to 5; 6 would land on card 3, as every index from 3 up goes to the lower row.
SceneArt::WordCard SceneArt::AddWordCard(host::HostObject& parent, const std::string& name, int i, host::Vec2 size) {
    const host::Vec2 step{size.x * 35 / 32, size.y * 50 / 47};  // a 320 × 376 card every 350 and 400
    host::Image& card = AddPicture(parent, name, "card");
    // For the 320 by 376 card, i = 0 lies at (-350, 200) and i = 4 at (0, -200).
    const host::Vec2 at{step.x * static_cast<float>(i % 3 - 1), step.y * (i < 3 ? 0.5f : -0.5f)};
    card.Rect().Anchor({0.5f, 0.5f}, at, size);
    card.Rect().pivot = {0.5f, 0.5f};
    // Scaling goes by width alone, so `size` should keep the 320 to 376 shape. A card 240 wide
    // gives 0.75 and a picture of 142.5.
    const float unit = size.x / 320;  // the card's parts are drawn for a card 320 wide
    host::Image& picture = host::UiFactory::CreateImage(card.Object(), "Picture");
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    picture.Rect().Anchor({0.5f, 1}, {0, -30 * unit}, {190 * unit, 190 * unit});
    // As tall as the font's lines and inside the card's white, so a descender ("ng") stays on it.
    host::Text& label =
        AddLabel(card.Object(), "Label", "", 110 * unit, {0.5f, 0}, {0, 29 * unit}, {300 * unit, 180 * unit});
    label.fontStyle = host::FontStyle::Bold;
    label.wrap = false;
    label.shrinkToFit = true;
    return {&card, &picture, &label};
}

host::Animator& SceneArt::Animate(host::HostObject& object, const std::string& controller) {
    auto& animator = object.AddComponent<host::Animator>();
    animator.Load(controller);
    return animator;
}

host::Image& SceneArt::AddDimmedCard(host::HostObject& root, const std::string& name, host::Vec2 size) {
    host::Image& dim = host::UiFactory::CreateImage(root, name, host::Color{0, 0, 0, 0.45f});
    dim.Rect().Stretch();
    host::Image& card = host::UiFactory::CreateImage(dim.Object(), "Card", Palette::Paper);
    card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, size);
    card.Object().AddComponent<host::FlowFromTop>();  // lengthens as its controls grow to touch size
    // Controls can still be added to the card while it is hidden; to show it, activate the card's
    // parent.
    dim.Object().SetActive(false);
    return card;
}

host::Text& SceneArt::AddLabel(host::HostObject& parent, const std::string& name, const std::string& text, float size,
                               host::Vec2 anchor, host::Vec2 position, host::Vec2 box) {
    host::Text& label = host::UiFactory::CreateText(parent, name, text, size);
    label.color = Palette::Ink;
    label.alignment = host::TextAnchor::MiddleCenter;
    // Lets a press on the words reach whatever lies beneath them.
    label.raycastTarget = false;
    label.Rect().Anchor(anchor, position, box);
    return label;
}

// The circle is always the common one and only the icon comes from `iconFolder`. The position is
// left to the caller.
host::Button& SceneArt::AddRoundButton(host::HostObject& parent, const std::string& name, const std::string& icon,
                                       host::Color color, float diameter, const std::string& iconFolder) {
    host::Image& face = AddPicture(parent, name, "circle");
    face.color = color;
    // AddPicture switched this off, and without it the button would get no presses. The icon stays
    // off, so a press on it goes to the face.
    face.raycastTarget = true;
    face.Rect().sizeDelta = {diameter, diameter};
    host::Image& symbol = AddPicture(face.Object(), "Icon", icon, iconFolder);
    // The icon takes 60% of the width and sits 3% above the middle: for a diameter of 170 that is
    // 102 across and 5.1 up.
    symbol.Rect().Anchor({0.5f, 0.5f}, {0, diameter * 0.03f}, {diameter * 0.6f, diameter * 0.6f});
    auto& button = face.Object().AddComponent<host::Button>();
    button.targetGraphic = &face;
    return button;
}
