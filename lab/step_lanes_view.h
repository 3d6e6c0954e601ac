// TStepLanesView: a run's history as lanes, a row per thread and a column per
// step, coloured as the lab's lanes are: outside the lock a thin light bar,
// asleep or blocked the waiting colour, inside the reader's or the writer's
// colour, done a thin grey line. The cell of the thread that took each step
// is outlined. It keeps the newest column in sight as steps are taken.
//
// Its accessible description says how many steps it shows and the last:
// "4 steps; step 4: W0 BeginWrite FState.fetch_or.", or "No step taken yet."
#pragma once

#include <QColor>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <vector>

#include "experiment/step/step_run.h"

namespace rwdemo {

class TStepLanesView final : public QScrollArea {
  Q_OBJECT

 public:
  explicit TStepLanesView(QWidget* AParent = nullptr);

  // Copies what it draws: the threads' names and every column of ARun.
  void Show(const TStepRun& ARun);

 private:
  struct TLane {
    QString Name;
    QColor Colour;
    bool Writer = false;
  };
  struct TCell {
    TStepThreadState State = TStepThreadState::Ready;
    bool Inside = false;
  };
  struct TColumn {
    int Taker = 0;
    std::vector<TCell> Cells;
  };

  class TCanvas final : public QWidget {
   public:
    explicit TCanvas(TStepLanesView& AView) : FView(AView) {}

   protected:
    void paintEvent(QPaintEvent* AEvent) override;

   private:
    TStepLanesView& FView;
  };

  void PaintCell(QPainter& APainter, const QRect& ACell, const TLane& ALane,
                 const TCell& AState) const;

  std::vector<TLane> FLanes;
  std::vector<TColumn> FColumns;
  TCanvas FCanvas;
};

}  // namespace rwdemo
