// TLanesView: one lane per worker (Reader#0 to Reader#9, Writer to Writer#2)
// with the newest time at the right edge, and a legend that says what each
// colour and shape means.
//
// Every frame it draws the timeline's stretches over the chosen span, a thin
// line between passes back to back, a red mark over each torn pass, a fill's
// number on the writer's bar where it fits whole, and an arrow for each
// let-in: the leaving that lets a writer in, a writer's release admitting
// readers. A lane is drawn as runs of pixel columns (ToColumns), so its cost
// follows the width, not the number of passes.
//
// Frozen, it draws from a copy of the timeline made then, and a scroll bar
// under the lanes moves the span back through what the copy keeps, while the
// live timeline goes on filling.
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>

#include "experiment/timeline.h"

namespace rwdemo {

class TLanesView final : public QWidget {
  Q_OBJECT

 public:
  // ATimeline must outlive the view.
  explicit TLanesView(const TTimeline& ATimeline, QWidget* AParent = nullptr);

  // Live, shows the span that ends at ANow (ns on the lab's clock); frozen,
  // changes nothing.
  void ShowUntil(std::int64_t ANow);
  void SetSpan(std::int64_t ASpanNs);
  [[nodiscard]] std::int64_t Span() const noexcept { return FSpan; }

  // Copies the timeline as it stands and draws from the copy, its latest
  // time the one last shown, until Thaw.
  void Freeze();
  // Back to the live timeline, at the time last shown live.
  void Thaw();
  [[nodiscard]] bool Frozen() const noexcept { return FFrozen.has_value(); }
  // What it draws from: the copy while frozen, else the live timeline.
  [[nodiscard]] const TTimeline& Timeline() const noexcept;
  // The latest time it shows: the lab's, last shown live, or when frozen.
  [[nodiscard]] std::int64_t Latest() const noexcept { return FLatest; }
  // Where the span drawn ends: Latest, or earlier when scrolled back.
  [[nodiscard]] std::int64_t Until() const noexcept { return FUntil; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  [[nodiscard]] QRect LanesArea() const;
  [[nodiscard]] QRect ScrollArea() const;
  [[nodiscard]] std::int32_t LaneTop(std::int32_t ALane) const;
  // How far one step of the scroll bar moves the span, in ns.
  [[nodiscard]] std::int64_t ScrollUnit() const;
  void FitScrollBar();
  void Scrolled(int AValue);
  void PaintLanes(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const;
  void PaintFills(QPainter& APainter, std::span<const TStretch> AStretches, const QRect& ARow,
                  std::int64_t AFrom, std::int64_t ATo) const;
  void PaintLinks(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const;
  void PaintAxis(QPainter& APainter) const;
  void PaintLegend(QPainter& APainter) const;

  const TTimeline& FLive;
  std::optional<TTimeline> FFrozen;
  std::int64_t FLatest = 0;
  std::int64_t FUntil = 0;
  std::int64_t FSpan = 0;
  // Frozen: the oldest step the copy keeps.
  std::int64_t FOldest = 0;
  QScrollBar FScroll;
};

}  // namespace rwdemo
