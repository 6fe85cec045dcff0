/*
 * Lays a row of four and a row of three set pills over the shared placeholder screen, so the child
 * can pick the next lesson's set. The screen is built first and its root becomes the pills'
 * parent. The content then supplies the ids and phonics, and a pill's toggle passes changes to its
 * NextSetToggle.
 */
#include "scenes/ListenPlaceholder.h"

#include <string>

#include "content/ContentManager.h"
#include "host/core/HostObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiFactory.h"
#include "lesson/intro/NextSetToggle.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneArt.h"

namespace {

// "s a t i p n": the set's phonics as the child sees them, italic ones in italic.
std::string SetText(const ContentManager& content, const Set& set) {
    std::string text;
    for (const auto& id : set.phonics) {
        const Phonic* phonic = content.GetPhonic(id);
        // An id the content doesn't know is left out. The space depends on text being empty, not
        // on the position, so a skipped first phonic leaves no leading space.
        if (!phonic) continue;
        const std::string shown = phonic->italicise ? "<i>" + phonic->displayedText + "</i>" : phonic->displayedText;
        text += (text.empty() ? "" : " ") + shown;
    }
    return text;
}

// A pill with the set's phonics; a star shows on the chosen one.
void AddSetToggle(host::HostObject& parent, const ContentManager& content, const Set& set, host::Vec2 at) {
    const std::string name = "Set" + std::to_string(static_cast<int>(set.id));
    host::Image& pill = SceneArt::AddPicture(parent, name, "pill");
    pill.raycastTarget = true;
    pill.Rect().Anchor(at, {0, 0}, {290, 120});
    pill.Rect().pivot = {0.5f, 0.5f};
    host::Text& label = SceneArt::AddLabel(pill.Object(), "Label", SetText(content, set), 32, {0.5f, 0.5f}, {24, 4}, {230, 90});
    label.wrap = false;
    host::Image& star = SceneArt::AddPicture(pill.Object(), "Chosen", "star");
    star.Rect().Anchor({0, 0.5f}, {6, 4}, {62, 62});
    auto& toggle = pill.Object().AddComponent<host::Toggle>();
    toggle.targetGraphic = &pill;
    toggle.checkmark = &star.Object();
    toggle.SetIsOnWithoutNotify(false);
    auto& choice = pill.Object().AddComponent<NextSetToggle>();
    choice.setId = static_cast<int>(set.id);
    // The callback holds a reference to the component on the same object as the toggle, and
    // ignores the new value.
    toggle.onValueChanged.Subscribe([&choice](bool) { choice.OnToggleSelected(); });
}

}  // namespace

void ListenPlaceholder::Build() {
    host::HostObject& root = PlaceholderScreen::Build(
        "Listen back", "Here you will hear your own sounds and words. Which sounds next time?",
        {{"Home", "home", "Title"}, {"Next", "arrow", "PhonicsIntro"}});
    const ContentManager* content = ContentManager::Instance();
    // Without content the screen keeps its heading and buttons and just has no pills.
    if (!content) return;
    for (size_t i = 0; i < content->sets.size(); ++i) {
        if (!content->sets[i]) continue;
        const float row = i < 4 ? 0.46f : 0.33f;
        // Centres each row on 0.66 of the width: pills 0 to 3 land at 0.42, 0.58, 0.74 and 0.90,
        // pills 4 to 6 at 0.50, 0.66 and 0.82. A null set leaves its place empty.
        const float column = i < 4 ? static_cast<float>(i) - 1.5f : static_cast<float>(i - 4) - 1;
        AddSetToggle(root, *content, *content->sets[i], {0.66f + 0.16f * column, row});
    }
}
