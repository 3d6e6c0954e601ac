// TLabControls: the load and the lock a person sets, and the lanes' span.
//
// Each control says what it sets in its label (with a mnemonic) and its
// accessible name. A finished edit (Return, a step, leaving the field) makes
// settingsChanged; typing alone does not, so no half-typed number reaches the
// lab. A number typed beyond a control's range is taken as its limit, shown
// in the field and said in a tool tip (clamping_spin_box.h). The Lock box
// offers only the locks this system has.
#pragma once

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>

#include "experiment/lab_settings.h"
#include "lab/clamping_spin_box.h"

namespace rwdemo {

class TLabControls final : public QWidget {
  Q_OBJECT

 public:
  explicit TLabControls(QWidget* AParent = nullptr);

  // Shows ASettings without announcing a change.
  void Show(const TLabSettings& ASettings);
  [[nodiscard]] TLabSettings Settings() const;
  // How much time the lanes span, in ns.
  [[nodiscard]] std::int64_t Span() const;

  QComboBox Lock;
  TClampingSpinBox<QSpinBox> Readers;
  TClampingSpinBox<QSpinBox> Writers;
  TClampingSpinBox<QDoubleSpinBox> Pause;
  TClampingSpinBox<QDoubleSpinBox> Hold;
  TClampingSpinBox<QSpinBox> FillEvery;
  QComboBox LaneSpan;
  QPushButton SaveTrace;

 signals:
  void settingsChanged();
  void spanChanged();
  void saveTraceClicked();

 private:
  // Each control's label, its buddy: Alt and the underlined letter reach it.
  std::array<QLabel, 7> FLabels;
  // Last, so that it goes first and no widget outlives its place in it.
  QGridLayout FLayout;
};

}  // namespace rwdemo
