#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

namespace {

// 200 widgets: 20 rows of panels, each with a label in markup, an image and three buttons (whose
// labels count as widgets too), nested two levels deep like real screens.
struct Screen {
    Screen() {
        host::Canvas::SetScreenSize(1280, 720);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        canvas.referenceResolution = {1920, 1080};
        int widgets = 0;
        for (int row = 0; widgets < 200; ++row) {
            auto& panel = host::UiFactory::CreateImage(canvas.Object(), "Row" + std::to_string(row),
                                                       host::Color::FromBytes(240, 240, 250));
            panel.Rect().Anchor({0, 1}, {10, -10 - row * 53.0f}, {1900, 50});
            auto& label = host::UiFactory::CreateText(
                panel.Object(), "Label",
                "Row " + std::to_string(row) + ": the <b>sun</b> is <color=#e0701f>hot</color> <i>today</i>", 28);
            label.Rect().Anchor({0, 0.5f}, {10, 0}, {700, 50});
            labels.push_back(&label);
            auto& picture =
                host::UiFactory::CreateImage(panel.Object(), "Picture", host::Color::FromBytes(200, 80, 80));
            picture.Rect().Anchor({0, 0.5f}, {720, 0}, {40, 40});
            widgets += 3;
            for (int b = 0; b < 3 && widgets < 200; ++b) {
                auto& button = host::UiFactory::CreateButton(panel.Object(), "Button" + std::to_string(b),
                                                             "<b>Go</b> " + std::to_string(b));
                button.Object().GetComponent<host::RectTransform>()->Anchor({0, 0.5f}, {800 + b * 210.0f, 0},
                                                                            {200, 44});
                last = &button;
                widgets += 2;
            }
        }
    }

    host::HeadlessHost host;
    std::vector<host::Text*> labels;
    host::Button* last = nullptr;
};

// Draws a screen offscreen at 1280 × 720 each iteration, after `change` has changed it; one frame
// first, so the glyph and picture caches are warm.
template <typename ScreenType, typename Change>
void DrawFrames(benchmark::State& state, Change change) {
    ScreenType screen;
    host::OffscreenTarget target(1280, 720);
    host::UiSystem::Draw(target.Draw());
    for (auto _ : state) {
        change(screen);
        host::UiSystem::Draw(target.Draw());
    }
}

void BM_DrawScreen200Widgets(benchmark::State& state) {
    DrawFrames<Screen>(state, [](Screen&) {});
}
BENCHMARK(BM_DrawScreen200Widgets)->Unit(benchmark::kMillisecond);

// Every frame ten labels change, so their markup is parsed, laid out and rasterised again.
void BM_DrawScreen200WidgetsTenLabelsChanging(benchmark::State& state) {
    long frame = 0;
    DrawFrames<Screen>(state, [&frame](Screen& screen) {
        for (int i = 0; i < 10; ++i) {
            screen.labels[i]->text = "Frame " + std::to_string(frame) + ": <b>score</b> <color=#2e7dd7>" +
                                     std::to_string(frame * 3 + i) + "</color>";
        }
        ++frame;
    });
}
BENCHMARK(BM_DrawScreen200WidgetsTenLabelsChanging)->Unit(benchmark::kMillisecond);

void BM_PointerPressThrough200Widgets(benchmark::State& state) {
    Screen screen;
    int clicks = 0;
    screen.last->onClick.Subscribe([&] { ++clicks; });
    const host::Vec2 at = host::UiSystem::ScreenRect(screen.last->Object()).Center();
    for (auto _ : state) {
        host::InputRouter::PointerDown(0, at);
        host::InputRouter::PointerUp(0, at);
    }
    if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("the press did not reach the button");
    host::InputRouter::Reset();
}
BENCHMARK(BM_PointerPressThrough200Widgets)->Unit(benchmark::kMicrosecond);

// A parent's screen: a list of 50 children in a scroll view (a row each: a button with a label)
// and a focused e-mail field with its caret, at the size of the window.
struct ListScreen {
    ListScreen() {
        host::Canvas::SetScreenSize(1280, 720);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        view = &host::UiFactory::CreateScrollView(canvas.Object(), "Children");
        view->Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -60}, {900, 700});
        for (int i = 0; i < 50; ++i) {
            auto& row = host::UiFactory::CreateButton(view->content->Object(), "Row" + std::to_string(i),
                                                      "Child <b>" + std::to_string(i + 1) + "</b>");
            row.Object().GetComponent<host::LayoutElement>()->preferredSize = {0, 90};
        }
        auto& field = host::UiFactory::CreateInputField(canvas.Object(), "Email", "E-mail");
        field.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, {0, -80}, {900, 90});
        field.SetText("a.parent.with.a.long.address@example.org");
        field.ActivateInputField();
    }

    host::HeadlessHost host;
    host::ScrollRect* view = nullptr;
};

// Layout (the list's column, the field's scroll) and drawing, every frame, as the window does.
void BM_LayoutAndDrawScrollListAndField(benchmark::State& state) {
    DrawFrames<ListScreen>(state, [](ListScreen&) {});
}
BENCHMARK(BM_LayoutAndDrawScrollListAndField)->Unit(benchmark::kMillisecond);

// The same while a finger drags the list: it moves every frame, so new rows come into view.
void BM_LayoutAndDrawScrollListWhileScrolling(benchmark::State& state) {
    float step = 25;
    DrawFrames<ListScreen>(state, [&step](ListScreen& screen) {
        const float before = screen.view->Offset().y;
        screen.view->ScrollBy({0, step});
        if (screen.view->Offset().y == before) step = -step;  // back and forth between the ends
    });
}
BENCHMARK(BM_LayoutAndDrawScrollListWhileScrolling)->Unit(benchmark::kMillisecond);

}  // namespace
