// The title screen as a child sees it in windows of every shape: nothing overlaps or leaves the
// screen, every control is a 9 mm target, and every label on a button reads on it.
#include <gtest/gtest.h>

#include <tuple>

#include "accounts/UserManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/stage/Figure.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Markup.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "scenes/TitleScene.h"
#include "support/TempDir.h"

namespace {

using host::Rect;

// Both directions must exceed half a pixel, so touching edges and rounding do not count: boxes
// sharing a strip 0.3 wide and 80 high do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.Intersect(b).width > 0.5f && a.Intersect(b).height > 0.5f;
}

// Where a one-line label's letters are: its text's width, placed in its box as it is aligned.
Rect Inked(const host::Text& label) {
    // Uses the box for position and height; only the horizontal extent is narrowed to the text.
    const Rect box = host::UiSystem::ScreenRect(label.Object());
    const float scale = host::UiSystem::ScaleOf(label.Object());
    // Markup is stripped first, since tags take no room on the screen.
    const float width = label.Width(host::Markup::Strip(label.text), scale);
    // The remainder is 0 for left, 1 for centre and 2 for right. With a box at x 100 that is 300
    // wide and a text 200 wide, the letters start at 100, 150 or 200.
    const int column = static_cast<int>(label.alignment) % 3;
    return {box.x + (box.width - width) * column / 2.0f, box.y, width, box.height};
}

// The parameter is the window's width and height in pixels.
class TitleLayout : public ::testing::TestWithParam<std::tuple<int, int>> {
  protected:
    TitleLayout() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        // Follows SetDataDir, so the preferences come from this test's directory.
        host::Prefs::Reload();
        UserManager::ResetState();
        UserManager::AddUser("Mia", "");
        host::SceneManager::Register(TitleScene::Name, TitleScene::Build);
        host::SceneManager::LoadScene(TitleScene::Name);
        host.RunFrames(2);
        auto [w, h] = GetParam();
        // The scene is already built when the size changes, so the tests see it after a resize.
        // UpdateLayout applies the new size at once, as no further frame runs here.
        host::Canvas::SetScreenSize(w, h);
        host::UiSystem::UpdateLayout();
    }
    // The user list is static, so the profile added above would otherwise reach the next test.
    ~TitleLayout() override { UserManager::ResetState(); }

    // Paths are relative to the title canvas, as in "Column/Play".
    host::HostObject& At(const char* path) {
        host::HostObject* object = host::UiSystem::Find(std::string("TitleCanvas/") + path);
        EXPECT_TRUE(object) << path;
        return *object;
    }

    zibbo::testsupport::TempDir dir{"zibbo-title-layout", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
};

TEST_P(TitleLayout, NothingOverlapsOrLeavesTheScreen) {
    auto [w, h] = GetParam();
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    std::vector<std::pair<std::string, Rect>> shown;
    for (const char* label : {"Column/Title"}) {
        // The title is measured by its letters, so empty room in its box cannot count as an
        // overlap.
        shown.emplace_back(label, Inked(*At(label).GetComponent<host::Text>()));
    }
    for (const char* control : {"Column/UserButton", "Column/Play", "GrownUps"}) {
        shown.emplace_back(control, host::UiSystem::ScreenRect(At(control)));
    }
    // The figure is found by type and not by path; the scene must contain at least one.
    auto* zibbo = host::HostObject::FindObjectsOfType<host::Figure>().front();
    shown.emplace_back("Zibbo", host::UiSystem::ScreenRect(zibbo->Object()));
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, rect] = shown[i];
        // The intersection equals the rectangle only if it lies wholly inside. Unlike Overlap,
        // this comparison adds no half-pixel allowance.
        EXPECT_EQ(rect.Intersect(screen), rect) << name << " leaves the screen";
        // Starting after i compares each pair once and nothing with itself: five items give ten
        // pairs.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(Overlap(rect, shown[j].second)) << name << " overlaps " << shown[j].first;
        }
    }
}

// However tall the window, the list hangs from the name it opens under.
TEST_P(TitleLayout, TheListOpensRightUnderTheName) {
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/UserButton"));
    // The frame lets the click take effect before the list is measured.
    host.RunFrames(1);
    const Rect name = host::UiSystem::ScreenRect(At("Column/UserButton"));
    const Rect list = host::UiSystem::ScreenRect(At("Column/UserList"));
    // y grows downwards, and the gap or overlap may be a quarter of the name's height. For a name
    // at 200 that is 80 high, the list must start between 260 and 300.
    EXPECT_NEAR(list.y, name.y + name.height, name.height / 4);
}

TEST_P(TitleLayout, EveryControlIsATouchTarget) {
    for (auto* control : host::HostObject::FindObjectsOfType<host::Selectable>()) {
        // Inactive controls cannot be touched, so their size is not checked.
        if (!control->Object().IsActive()) continue;
        EXPECT_TRUE(host::TouchTarget::IsLargeEnough(control->Object())) << control->Object().Path();
    }
}

// Each label on a button against the button's face, with the profile list and the gate open too.
TEST_P(TitleLayout, EveryLabelReadsOnItsButton) {
    // Both are opened before the search, so that their buttons are active and get measured.
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/UserButton"));
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/GrownUps"));
    host.RunFrames(1);
    for (auto* button : host::HostObject::FindObjectsOfType<host::Button>()) {
        const auto* face = button->Object().GetComponent<host::Image>();
        const auto* label = button->Object().FindChild("Label");
        // Contrast needs a face and a label, so buttons lacking either are passed over, as are
        // inactive ones.
        if (!face || !label || !button->Object().IsActive()) continue;
        const auto& text = *label->GetComponent<host::Text>();
        // Markup can colour parts of a label, so each run is measured on its own; a run without a
        // colour takes that of the text.
        for (const auto& run : host::Markup::Parse(text.text)) {
            const host::Color ink = run.color.value_or(text.color);
            EXPECT_GE(host::Color::ContrastRatio(ink, face->color), 4.5f) << button->Object().Path() << ": " << run.text;
        }
    }
}

// Gives names such as "1280x720". The test framework accepts only letters, digits and underscores
// here, and each name must be unique, so no size may be listed twice.
std::string WindowName(const std::tuple<int, int>& size) {
    return std::to_string(std::get<0>(size)) + "x" + std::to_string(std::get<1>(size));
}

// Landscape as designed, a small old screen, portrait phones and tablets, a wide and short window.
INSTANTIATE_TEST_SUITE_P(Windows, TitleLayout,
                         ::testing::Values(std::tuple{1280, 720}, std::tuple{800, 600}, std::tuple{480, 320},
                                           std::tuple{600, 1000}, std::tuple{768, 1024}, std::tuple{2400, 600}),
                         [](const auto& info) { return WindowName(info.param); });

}  // namespace
