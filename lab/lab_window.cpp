#include "lab/lab_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>

#include "experiment/trace_file.h"

namespace rwdemo {

namespace {

// The figures change slowly to the eye: every eighth frame, about 4 a second.
constexpr std::int32_t kFramesPerFigures = 8;

}  // namespace

TLabWindow::TLabWindow(TLab& ALab, QWidget* ABeside)
    : QWidget(ABeside),
      FLab(ALab),
      FRecorder(ALab, TRetention::KeepLatest, kTimelineSteps),
      Lanes(FRecorder.Timeline()),
      FLayout(this) {
  if (ABeside != nullptr) {
    setWindowFlag(Qt::Window);
  }
  setWindowTitle("rwdemo lab");
  setObjectName("lab");
  setAccessibleName("rwdemo lab");

  FHint.setText(
      "Turn the reader pause to 0 and the hold up to see the lock at work; switch to "
      "std::shared_mutex to watch the writer starve, to no lock to see torn passes.");
  FHint.setWordWrap(true);
  Freeze.setText("Free&ze");
  Freeze.setCheckable(true);
  Freeze.setObjectName("freeze");
  Freeze.setAccessibleName("Freeze the lanes and the figures");
  Freeze.setToolTip(
      "Stops the lanes and the figures while the workers go on; scroll back under "
      "the lanes");
  FLayout.addWidget(&Lanes, 0, 0, 1, 3);
  FLayout.addWidget(&FHint, 1, 0, 1, 2);
  FLayout.addWidget(&Freeze, 1, 2, Qt::AlignRight);
  FLayout.addWidget(&Controls, 2, 0);
  FLayout.addWidget(&LockState, 2, 1);
  FLayout.addWidget(&Figures, 2, 2);
  FLayout.setColumnStretch(2, 1);
  FLayout.setRowStretch(3, 1);

  Controls.Show(FLab.Settings());
  Lanes.SetSpan(Controls.Span());
  connect(&Controls, &TLabControls::settingsChanged, this, &TLabWindow::ApplyControls);
  connect(&Controls, &TLabControls::spanChanged, this, [this] { Lanes.SetSpan(Controls.Span()); });
  connect(&Controls, &TLabControls::saveTraceClicked, this, &TLabWindow::AskAndSaveTrace);
  connect(&Freeze, &QPushButton::toggled, this, &TLabWindow::FreezeToggled);

  connect(&FFrames, &QTimer::timeout, this, &TLabWindow::Frame);
  FFrames.start(kFrameMs);
}

void TLabWindow::Frame() {
  FRecorder.Update();
  LockState.Show(FLab.Snapshot(), FLab.Settings().Lock);
  if (Lanes.Frozen()) {
    return;
  }
  if (isVisible()) {
    Lanes.ShowUntil(FLab.Now());
  }
  if (++FFrameCount % kFramesPerFigures == 0) {
    Figures.Show(FRecorder.Figures());
  }
}

void TLabWindow::FreezeToggled(bool AFrozen) {
  if (AFrozen) {
    FRecorder.Update();
    Lanes.ShowUntil(FLab.Now());
    Lanes.Freeze();
  } else {
    Lanes.Thaw();
    Lanes.ShowUntil(FLab.Now());
  }
  Figures.Show(FRecorder.Figures());
}

void TLabWindow::ApplyControls() {
  Freeze.setChecked(false);
  FLab.Apply(Controls.Settings());
  FRecorder.Restart();
  Figures.Show(FRecorder.Figures());
}

bool TLabWindow::SaveTraceTo(const QString& APath) {
  if (!Lanes.Frozen()) {
    FRecorder.Update();
    Lanes.ShowUntil(FLab.Now());
  }
  const TTimeline& timeline = Lanes.Timeline();
  const std::string error =
      SaveTrace(APath.toStdString(), timeline, OldestStep(timeline), Lanes.Latest());
  if (!error.empty()) {
    QMessageBox::critical(this, "Save trace",
                          "The trace was not saved: " + QString::fromStdString(error) + ".");
    return false;
  }
  return true;
}

void TLabWindow::AskAndSaveTrace() {
  const QString path = QFileDialog::getSaveFileName(this, "Save trace", "rwdemo-trace.json",
                                                    "Trace Event JSON (*.json)");
  if (!path.isEmpty()) {
    SaveTraceTo(path);
  }
}

void TLabWindow::closeEvent(QCloseEvent* AEvent) {
  QWidget::closeEvent(AEvent);
  if (QWidget* beside = parentWidget(); beside != nullptr && AEvent->isAccepted()) {
    beside->close();
  }
}

}  // namespace rwdemo
