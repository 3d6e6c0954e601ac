// TStepSourceView: a lock copy's source, read-only and monospace, with line
// numbers and, in the margin, each thread's name at the line of its pending
// step, in the thread's colour; the lines themselves are tinted to match.
//
// Its accessible description says where each thread stands: "R0 at line 80,
// W0 at line 61." (a harness step, with no line, is left out).
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <map>
#include <vector>

namespace rwdemo {

class TStepSourceView final : public QPlainTextEdit {
  Q_OBJECT

 public:
  struct TMarker {
    QString Thread;
    QColor Colour;
    // 1-based; 0 for none.
    int Line = 0;
  };

  explicit TStepSourceView(QWidget* AParent = nullptr);

  void ShowSource(const QString& ASource);
  void ShowMarkers(std::vector<TMarker> AMarkers);
  // Brings ALine into the middle of the view.
  void ScrollToLine(int ALine);

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  // The margin is a child the view draws into: QPlainTextEdit leaves its
  // viewport's left edge free for it through setViewportMargins.
  class TMargin final : public QWidget {
   public:
    explicit TMargin(TStepSourceView& AView) : QWidget(&AView), FView(AView) {}
    [[nodiscard]] QSize sizeHint() const override { return {FView.MarginWidth(), 0}; }

   protected:
    void paintEvent(QPaintEvent* AEvent) override { FView.PaintMargin(AEvent); }

   private:
    TStepSourceView& FView;
  };

  [[nodiscard]] int MarginWidth() const;
  void PaintMargin(QPaintEvent* AEvent);
  void TintMarkedLines();

  TMargin FMargin;
  std::vector<TMarker> FMarkers;
  // The markers' names per line, joined: "R0 R1".
  std::map<int, std::vector<const TMarker*>> FByLine;
};

}  // namespace rwdemo
