#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ui/Graphic.h"
#include "lesson/progress/ProgressSummary.h"

namespace host {
class Picture;
}

// The child's scores day by day, drawn by the app: a dot per day of play at the day's mean score,
// joined by a line, over the pass and praise lines. Days stand where the calendar puts them, so a
// week away shows as a gap. It is drawn into a picture of its size on screen, again only when the
// days or that size change, so a frame costs one picture.
class ScoreChart : public host::Graphic {
  public:
    host::Color lineColor;
    host::Color passColor;
    host::Color praiseColor;
    host::Color gridColor;

    ScoreChart();
    void Show(std::vector<DayScore> shown);
    const std::vector<DayScore>& Days() const { return days; }
    // How far up the chart (0 to 1 of its height) a score lands, for the labels beside it.
    static float HeightOf(float score);

    void Draw(const host::DrawContext& context) override;

  private:
    void Paint(int width, int height);
    void PaintDays(class ChartPainter& painter, float width, float height) const;

    std::vector<DayScore> days;
    std::shared_ptr<host::Picture> picture;
    uint64_t revision = 0;
    bool stale = true;
};
