/*
 * Plots daily mean scores into a picture kept between frames. Show only stores the days and marks
 * the picture stale; the next Draw paints if it must, then hands the picture to the renderer. Grid
 * and marks are painted first, the joining lines over them and the dots last.
 */
#include "lesson/progress/ScoreChart.h"

#include <cmath>

#include "host/ui/Picture.h"
#include "host/ui/Renderer.h"
#include "lesson/progress/ChartPainter.h"
#include "ui/Palette.h"

namespace {

constexpr float kMargin = 0.04f;  // of the height, above 100 and below 0, so dots are not cut

// The y of a score in a picture `height` pixels high.
float YOf(float score, float height) {
    return height * (1 - ScoreChart::HeightOf(score));
}

}  // namespace

ScoreChart::ScoreChart()
    : lineColor(Palette::Action), passColor(Palette::Pass), praiseColor(Palette::Warm), gridColor(Palette::Hint) {
    raycastTarget = false;
}

float ScoreChart::HeightOf(float score) {
    // Score 0 lands at 0.04, 100 at 0.96 and 50 in the middle at 0.5. YOf turns this over, as y
    // grows downwards in the picture.
    return kMargin + score / 100 * (1 - 2 * kMargin);
}

void ScoreChart::Show(std::vector<DayScore> shown) {
    days = std::move(shown);
    stale = true;
}

void ScoreChart::Draw(const host::DrawContext& context) {
    const int width = static_cast<int>(std::lround(context.screenRect.width));
    const int height = static_cast<int>(std::lround(context.screenRect.height));
    // An empty rectangle leaves `stale` untouched, so new days are still painted once there is
    // room.
    if (width <= 0 || height <= 0) return;
    if (stale || !picture || picture->Width() != width || picture->Height() != height) Paint(width, height);
    context.renderer.DrawPicture(picture, revision, context.screenRect, EffectiveColor(context.alpha));
}

void ScoreChart::Paint(int width, int height) {
    picture = host::Picture::Create(width, height);
    ++revision;
    stale = false;
    ChartPainter painter(*picture);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float thin = std::max(1.0f, h / 400);
    for (const float score : {0.0f, 100.0f}) painter.Line({0, YOf(score, h)}, {w, YOf(score, h)}, thin, gridColor);
    painter.Line({0, YOf(ProgressSummary::PassScore, h)}, {w, YOf(ProgressSummary::PassScore, h)}, 2 * thin, passColor);
    painter.Line({0, YOf(ProgressSummary::PraiseScore, h)}, {w, YOf(ProgressSummary::PraiseScore, h)}, 2 * thin,
                 praiseColor);
    PaintDays(painter, w, h);
}

void ScoreChart::PaintDays(ChartPainter& painter, float width, float height) const {
    if (days.empty()) return;
    const float radius = std::max(3.0f, height / 70);
    const auto span = static_cast<float>((days.back().day - days.front().day).count());
    const auto at = [&](const DayScore& day) {
        // A single day has no span to divide by, so its dot stands in the middle.
        const float across = span > 0 ? static_cast<float>((day.day - days.front().day).count()) / span : 0.5f;
        // Insetting by one radius keeps the first and last dots whole at the sides.
        return host::Vec2{radius + across * (width - 2 * radius), YOf(day.mean, height)};
    };
    for (size_t i = 1; i < days.size(); ++i) painter.Line(at(days[i - 1]), at(days[i]), radius / 2, lineColor);
    // Dots shrink when a long time crowds them, so the line between them still shows.
    const float crowded = std::min(radius, std::max(1.5f, (width - 2 * radius) / std::max(span, 1.0f) / 2));
    // With 700 pixels between the outer dots and 350 days, half a day's step is 1 pixel, so the
    // dots get the floor of 1.5.
    for (const auto& day : days) painter.Dot(at(day), crowded, lineColor);
}
