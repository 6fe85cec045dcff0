/*
 * Builds a figure's object tree from its JSON description in one pass. The root's own components
 * come first, then the parts recursively, then the animator with its blink and lip sync, and last
 * the focus and tap area, which are looked up by path and so need the parts in place. A fault ends
 * the pass wherever it occurs; Create then logs it and destroys the partly built tree, so a caller
 * gets a whole figure or nullptr.
 */
#include "host/stage/Figure.h"

#include <filesystem>

#include "host/anim/Animator.h"
#include "host/anim/JsonField.h"
#include "host/anim/SpriteLibrary.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/stage/LipSync.h"
#include "host/stage/RandomTrigger.h"
#include "host/stage/WidgetCollider.h"
#include "host/ui/Collider.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "host/util/PackagedResources.h"

namespace host {

// Reads a figure file and builds the figure's objects; every fault throws a FieldError.
class FigureBuilder {
  public:
    FigureBuilder(std::string folder, HostObject& root) : folder(std::move(folder)), root(root) {}

    void Build(const JsonField& file) {
        Figure& figure = root.AddComponent<Figure>();
        // Both must be positive: the anchors of the top parts divide by this size, and Stage
        // divides by its height to scale the figure.
        figure.size = {file["size"].At(0).PositiveNumber(), file["size"].At(1).PositiveNumber()};
        root.GetComponent<RectTransform>()->sizeDelta = figure.size;
        // Has to exist before the first part is built, since AddPictures adds the sprites to it.
        library = &root.AddComponent<SpriteLibrary>();
        const Rect whole{0, 0, figure.size.x, figure.size.y};
        file["parts"].ForEachItem([&](const JsonField& part) { BuildPart(part, root, whole); });
        // Comes before AddAnimator, which fetches it from the root for the LipSync to follow.
        root.AddComponent<AudioSource>();
        AddAnimator(file);
        if (file.Has("focus")) figure.focus = FindPart(file["focus"]);
        if (file.Has("tapArea")) {
            HostObject* area = FindPart(file["tapArea"]);
            area->AddComponent<Collider>();
            // Refits the Collider every frame to where the part is drawn; it looks for that
            // Collider on its own object, so both go on the same part.
            area->AddComponent<WidgetCollider>();
        }
    }

  private:
    // Searches from the root, so a nested part needs its full path; an unknown path fails on the
    // field that named it.
    HostObject* FindPart(const JsonField& path) const {
        HostObject* part = root.FindChild(path.String());
        if (!part) path.Fail("no part \"" + path.String() + "\"");
        return part;
    }

    void AddAnimator(const JsonField& file) {
        auto& animator = root.AddComponent<Animator>();
        std::string error;
        auto controller = AnimatorController::Load(folder + "/" + file["controller"].String(), error);
        if (!controller) throw FileError(error);
        animator.SetController(std::move(controller));
        if (file.Has("blink")) {
            const JsonField blink = file["blink"];
            auto& trigger = root.AddComponent<RandomTrigger>();
            trigger.trigger = blink["trigger"].String();
            trigger.minSeconds = blink["every"].At(0).PositiveNumber();
            trigger.maxSeconds = blink["every"].At(1).PositiveNumber();
            // Equal bounds pass and give a fixed interval; a shortest wait above the longest would
            // turn the range round.
            if (trigger.maxSeconds < trigger.minSeconds) blink["every"].Fail("expected [shortest, longest]");
        }
        auto& lipSync = root.AddComponent<LipSync>();
        lipSync.Follow(*root.GetComponent<AudioSource>());
        // Without this entry LipSync keeps its own defaults for both parameter names and the gain.
        if (file.Has("voice")) {
            const JsonField voice = file["voice"];
            lipSync.levelParameter = voice["level"].String();
            lipSync.talkingParameter = voice["talking"].String();
            lipSync.gain = voice["gain"].PositiveNumber();
        }
    }

    // The corner may lie anywhere, even at negative coordinates, but width and height must be
    // positive because child parts divide by them.
    static Rect ReadBox(const JsonField& field) {
        if (field.Size() != 4) field.Fail("expected [x, y, width, height]");
        return {field.At(0).Number(), field.At(1).Number(), field.At(2).PositiveNumber(), field.At(3).PositiveNumber()};
    }

    static Vec2 ReadPair(const JsonField& field) {
        if (field.Size() != 2) field.Fail("expected two numbers");
        return {field.At(0).Number(), field.At(1).Number()};
    }

    // Anchored by its box's corners within the parent's box, so the part keeps its place and
    // size in whatever size the figure is given.
    void BuildPart(const JsonField& part, HostObject& parent, const Rect& parentBox) {
        const std::string name = part["name"].String();
        const Rect box = ReadBox(part["box"]);
        // A part without pictures is an empty object that still places, scales and carries its
        // children.
        HostObject& object =
            part.Has("pictures") ? AddPictures(part["pictures"], parent, name) : UiFactory::CreateEmpty(parent, name);
        auto& rect = *object.GetComponent<RectTransform>();
        // Boxes are all in figure units, not relative to the parent, so the parent's corner is
        // subtracted first; 1 - ... turns y down into the anchors' y up. Box [50, 100, 100, 100]
        // in a parent box [0, 0, 200, 400] gives anchorMin (0.25, 0.5) and anchorMax (0.75, 0.75).
        rect.anchorMin = {(box.x - parentBox.x) / parentBox.width,
                          1 - (box.y + box.height - parentBox.y) / parentBox.height};
        rect.anchorMax = {(box.x + box.width - parentBox.x) / parentBox.width,
                          1 - (box.y - parentBox.y) / parentBox.height};
        // With the anchors on the box's corners, a zero size delta and offset make the rectangle
        // match the box exactly.
        rect.sizeDelta = {};
        rect.anchoredPosition = {};
        const Vec2 pivot = part.Has("pivot") ? ReadPair(part["pivot"]) : Vec2{0.5f, 0.5f};
        // The file's y runs down here too: a pivot of [0.5, 1], the bottom centre, becomes (0.5,
        // 0).
        rect.pivot = {pivot.x, 1 - pivot.y};
        if (part.Has("scale")) rect.localScale = ReadPair(part["scale"]);
        // Children are anchored within this part's box as written in the file; the scale set above
        // does not enter their numbers.
        if (part.Has("parts"))
            part["parts"].ForEachItem([&](const JsonField& child) { BuildPart(child, object, box); });
    }

    HostObject& AddPictures(const JsonField& pictures, HostObject& parent, const std::string& name) {
        Image& image = UiFactory::CreateImage(parent, name);
        image.raycastTarget = false;  // taps reach a figure by ray cast; it never hides a button
        for (size_t i = 0; i < pictures.Size(); ++i) {
            const std::string id = pictures.At(i).String();
            // Both resolutions are required: if either cannot be found or loaded, the build fails
            // on this entry of the list.
            Sprite sprite{LoadPicture(id + ".png", pictures.At(i)), LoadPicture(id + "@2x.png", pictures.At(i))};
            // Has to come before the move below, which may leave the sprite empty.
            if (i == 0) image.SetPicture(sprite.picture, sprite.hiRes);
            library->Add(id, std::move(sprite));
        }
        return image.Object();
    }

    std::shared_ptr<Picture> LoadPicture(const std::string& file, const JsonField& field) const {
        const std::string resource = folder + "/Pictures/" + file;
        const auto path = PackagedResources::Find(resource);
        auto picture = path ? Picture::Load(path->string()) : nullptr;
        if (!picture) field.Fail("no picture " + resource);
        return picture;
    }

    std::string folder;
    HostObject& root;
    SpriteLibrary* library = nullptr;
};

Figure* Figure::Create(HostObject& parent, const std::string& folder) {
    HostObject& root = UiFactory::CreateEmpty(parent, std::filesystem::path(folder).filename().string());
    FigureBuilder builder(folder, root);
    std::string file, error;
    const auto text = JsonField::LoadResource(folder + "/Figure", file, error);
    if (text && JsonField::ReadDocument(
                    *text, file, [&](const JsonField& json) { builder.Build(json); }, error)) {
        // Build adds the Figure before anything else, so a successful read guarantees it is there.
        return root.GetComponent<Figure>();
    }
    Log::Error("Figure: " + error);
    // Build may have stopped halfway, so the root goes together with whatever it already holds.
    HostObject::Destroy(root);
    return nullptr;
}

// This and the next two accessors dereference without a check: Create returns a figure only once
// Build has added all three components to its object.
Animator& Figure::GetAnimator() const {
    return *Object().GetComponent<Animator>();
}

AudioSource& Figure::Voice() const {
    return *Object().GetComponent<AudioSource>();
}

LipSync& Figure::Mouth() const {
    return *Object().GetComponent<LipSync>();
}

HostObject* Figure::Part(std::string_view path) const {
    return Object().FindChild(path);
}

}  // namespace host
