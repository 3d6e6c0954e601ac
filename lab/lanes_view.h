// TLanesView: one lane per worker (Reader#0 to Reader#9, Writer), scrolling
// with the newest time at the right edge, and a legend that says what each
// colour means.
//
// Every frame it draws the timeline's stretches over the chosen span, a red
// mark over each torn pass, and an arrow for each let-in: the last reader out
// to the writer, the writer's release to each reader of its batch. A lane is
// drawn as runs of pixel columns (ToColumns), so its cost follows the width,
// not the number of passes.
#pragma once

#include <QWidget>
#include <cstdint>

#include "experiment/timeline.h"

namespace rwdemo {

class TLanesView final : public QWidget {
  Q_OBJECT

 public:
  // ATimeline must outlive the view.
  explicit TLanesView(const TTimeline& ATimeline, QWidget* AParent = nullptr);

  // Shows the span that ends at ANow (ns on the lab's clock), ASpan long.
  void ShowUntil(std::int64_t ANow);
  void SetSpan(std::int64_t ASpanNs);
  [[nodiscard]] std::int64_t Span() const noexcept { return FSpan; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  [[nodiscard]] QRect LanesArea() const;
  [[nodiscard]] std::int32_t LaneTop(std::int32_t ALane) const;
  void PaintLanes(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const;
  void PaintLinks(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const;
  void PaintAxis(QPainter& APainter) const;
  void PaintLegend(QPainter& APainter) const;

  const TTimeline& FTimeline;
  std::int64_t FNow = 0;
  std::int64_t FSpan = 0;
};

}  // namespace rwdemo
