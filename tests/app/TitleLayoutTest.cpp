// The title screen as a child sees it in windows of every shape: nothing overlaps or leaves the
// screen, every control is a 9 mm target, and every text reads on its background.
#include <gtest/gtest.h>

#include <tuple>

#include "PlaceholderTitle.h"
#include "TitleMascot.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/stage/Figure.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Markup.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/UiSystem.h"

namespace {

using host::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    return a.Intersect(b).width > 0.5f && a.Intersect(b).height > 0.5f;
}

// Where a one-line label's letters are: its text's width, placed in its box as it is aligned.
Rect Inked(const host::Text& label) {
    const Rect box = host::UiSystem::ScreenRect(label.Object());
    const float scale = host::UiSystem::ScaleOf(label.Object());
    const float width = label.Width(host::Markup::Strip(label.text), scale);
    const int column = static_cast<int>(label.alignment) % 3;
    return {box.x + (box.width - width) * column / 2.0f, box.y, width, box.height};
}

class TitleLayout : public ::testing::TestWithParam<std::tuple<int, int>> {
  protected:
    TitleLayout() {
        PlaceholderTitle::Register();
        host::SceneManager::LoadScene(PlaceholderTitle::SceneName);
        host.RunFrames(2);
        auto [w, h] = GetParam();
        host::Canvas::SetScreenSize(w, h);
        host::UiSystem::UpdateLayout();
    }

    host::HostObject& At(const char* path) {
        host::HostObject* object = host::UiSystem::Find(std::string("TitleCanvas/") + path);
        EXPECT_TRUE(object) << path;
        return *object;
    }

    host::HeadlessHost host;
};

TEST_P(TitleLayout, NothingOverlapsOrLeavesTheScreen) {
    auto [w, h] = GetParam();
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    std::vector<std::pair<std::string, Rect>> shown;
    for (const char* label : {"Column/Title", "Column/Subtitle"}) {
        shown.emplace_back(label, Inked(*At(label).GetComponent<host::Text>()));
    }
    for (const char* control : {"Column/Play", "AboutButton"}) {
        shown.emplace_back(control, host::UiSystem::ScreenRect(At(control)));
    }
    auto* mascot = host::HostObject::FindObjectsOfType<TitleMascot>().front();
    shown.emplace_back("Zibbo", host::UiSystem::ScreenRect(mascot->Object()));
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, rect] = shown[i];
        EXPECT_EQ(rect.Intersect(screen), rect) << name << " leaves the screen";
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(Overlap(rect, shown[j].second)) << name << " overlaps " << shown[j].first;
        }
    }
}

TEST_P(TitleLayout, EveryControlIsATouchTarget) {
    for (auto* control : host::HostObject::FindObjectsOfType<host::Selectable>()) {
        if (!control->Object().IsActive()) continue;
        EXPECT_TRUE(host::TouchTarget::IsLargeEnough(control->Object())) << control->Object().Path();
    }
}

// Each label against what lies behind it: the cream screen, or the button it sits on.
TEST_P(TitleLayout, EveryTextReadsOnItsBackground) {
    const host::Color cream = At("Background").GetComponent<host::Image>()->color;
    for (auto* label : host::HostObject::FindObjectsOfType<host::Text>()) {
        if (!label->Object().IsActive()) continue;
        const auto* face = label->Object().Parent()->GetComponent<host::Image>();
        const host::Color behind = face && face->Object().Name() != "TitleCanvas" ? face->color : cream;
        for (const auto& run : host::Markup::Parse(label->text)) {
            const host::Color ink = run.color.value_or(label->color);
            EXPECT_GE(host::Color::ContrastRatio(ink, behind), 4.5f) << label->Object().Path() << ": " << run.text;
        }
    }
}

std::string WindowName(const std::tuple<int, int>& size) {
    return std::to_string(std::get<0>(size)) + "x" + std::to_string(std::get<1>(size));
}

// Landscape as designed, a small old screen, portrait phones and tablets, a wide and short window.
INSTANTIATE_TEST_SUITE_P(Windows, TitleLayout,
                         ::testing::Values(std::tuple{1280, 720}, std::tuple{800, 600}, std::tuple{480, 320},
                                           std::tuple{600, 1000}, std::tuple{768, 1024}, std::tuple{2400, 600}),
                         [](const auto& info) { return WindowName(info.param); });

}  // namespace
