/*
 * Ties the lab to its views: a timer drains the recorder and redraws, while the controls' signals
 * change the load, the lock or the span. A change that keeps the lock is applied on the spot; a
 * change of lock goes to the applier, and FChanging holds it until a later frame finds it done.
 * Figures and traces take their settings from the lab, as the controls may be ahead of it while a
 * change waits.
 */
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
      FApplier(ALab),
      Lanes(FRecorder.Timeline()),
      FLayout(this) {
  // A widget with a parent would be drawn inside it; the flag makes it a separate window that the
  // parent still owns.
  if (ABeside != nullptr) {
    setWindowFlag(Qt::Window);
  }
  setWindowTitle("rwdemo lab");
  setObjectName("lab");
  setAccessibleName("rwdemo lab");

  // Settings measured on two cores: with no hold, readers back to back blur
  // into dropped steps and waits of a tenth of a second.
  FHint.setText(
      "Reader pause 0, hold 2 ms and fills every 10 ms let you follow each pass. "
      "std::shared_mutex prefers readers: the writer waits while they overlap. glibc rwlock "
      "prefers writers strictly: 3 writers filling every 1 ms starve the readers. The program's "
      "lock lets the writer in first, then the readers queued behind it in one batch: neither "
      "starves. No lock tears passes.");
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

  // Filled before the connections below, so that opening the window applies nothing. The lanes are
  // given their first span by hand, as no signal brings it.
  Controls.Show(FLab.Settings());
  Lanes.SetSpan(Controls.Span());
  connect(&Controls, &TLabControls::settingsChanged, this, &TLabWindow::ApplyControls);
  connect(&Controls, &TLabControls::spanChanged, this, [this] { Lanes.SetSpan(Controls.Span()); });
  connect(&Controls, &TLabControls::saveTraceClicked, this, &TLabWindow::AskAndSaveTrace);
  connect(&Freeze, &QPushButton::toggled, this, &TLabWindow::FreezeToggled);

  connect(&FFrames, &QTimer::timeout, this, &TLabWindow::Frame);
  FFrames.start(kFrameMs);
}

// Drains first, so that what follows draws on the newest steps, and takes a finished change before
// LockState is shown, so that the diagram stops waiting in that same frame. The lock's states come
// before the return for frozen lanes and therefore stay live.
void TLabWindow::Frame() {
  FRecorder.Update();
  if (FChanging) {
    TakeDoneChange();
  }
  LockState.Show(FLab.Snapshot(), FLab.Settings().Lock,
                 FChanging ? std::optional(FChanging->Lock) : std::nullopt);
  if (Lanes.Frozen()) {
    return;
  }
  if (isVisible()) {
    Lanes.ShowUntil(FLab.Now());
  }
  // Frames skipped by the tests before it do not advance the counter. Eight frames of 33 ms make
  // 264 ms between refreshes.
  if (!FChanging && ++FFrameCount % kFramesPerFigures == 0) {
    ShowFigures();
  }
}

void TLabWindow::FreezeToggled(bool AFrozen) {
  if (AFrozen) {
    // Drained and shown up to now before Freeze copies the timeline, so that the copy and the time
    // it ends at belong together.
    FRecorder.Update();
    Lanes.ShowUntil(FLab.Now());
    Lanes.Freeze();
  } else {
    Lanes.Thaw();
    Lanes.ShowUntil(FLab.Now());
  }
  ShowFigures();
}

void TLabWindow::ApplyControls() {
  // Unchecking runs FreezeToggled at once, so the lanes are live again before the settings apply;
  // it does nothing if Freeze was not checked.
  Freeze.setChecked(false);
  const TLabSettings settings = Controls.Settings();
  // The same lock, with no change waiting: Apply does not wait.
  if (!FChanging && settings.Lock == FLab.Settings().Lock) {
    FLab.Apply(settings);
    RestartFigures();
    return;
  }
  // Any edit made while a change waits comes here too, even one that keeps the lock. It replaces
  // both the settings and the request's number, so the newest request alone counts.
  FChanging = settings;
  FChangingRequest = FApplier.Request(settings);
  LockState.Show(FLab.Snapshot(), FLab.Settings().Lock, settings.Lock);
  Figures.ShowChangingLock();
}

void TLabWindow::TakeDoneChange() {
  const TLabApplier::TDone done = FApplier.Done();
  // With requests 4 and 5 made, finding 4 done is not enough: FChanging stays set until 5 is.
  if (done.Request != FChangingRequest) {
    return;
  }
  FChanging.reset();
  if (!done.Refused.empty()) {
    // The controls still show what was refused; this puts back what the lab runs with, and Show
    // sends no new request.
    Controls.Show(FLab.Settings());
    // Not from within the frame: a message box runs an event loop of its own.
    QMetaObject::invokeMethod(
        this,
        [this, why = QString::fromStdString(done.Refused)] {
          QMessageBox::warning(this, "Lock", "The lock was not changed: " + why + ".");
        },
        Qt::QueuedConnection);
  }
  // Restarted after a refusal as well, since the figures stopped counting on screen when the
  // change was asked for.
  RestartFigures();
}

void TLabWindow::RestartFigures() {
  FRecorder.Restart();
  FFrameCount = 0;
  ShowFigures();
}

void TLabWindow::ShowFigures() { Figures.Show(FRecorder.Figures(), FLab.Settings().Writers); }

// Takes the live timeline up to this moment even while the lanes are frozen, unlike SaveTraceTo.
std::string TLabWindow::WriteTrace(const std::filesystem::path& APath) {
  FRecorder.Update();
  const TTimeline& timeline = FRecorder.Timeline();
  return SaveTrace(APath, timeline, FLab.Settings(), OldestStep(timeline), FLab.Now());
}

bool TLabWindow::SaveTraceTo(const QString& APath) {
  // Live lanes are brought up to now, so the file ends where they do; frozen ones stay untouched,
  // and Lanes.Timeline() then gives their copy.
  if (!Lanes.Frozen()) {
    FRecorder.Update();
    Lanes.ShowUntil(FLab.Now());
  }
  const TTimeline& timeline = Lanes.Timeline();
  if (const std::string error = SaveTrace(APath.toStdString(), timeline, FLab.Settings(),
                                          OldestStep(timeline), Lanes.Latest());
      !error.empty()) {
    QMessageBox::critical(this, "Save trace",
                          "The trace was not saved: " + QString::fromStdString(error) + ".");
    return false;
  }
  return true;
}

void TLabWindow::AskAndSaveTrace() {
  const QString path = QFileDialog::getSaveFileName(this, "Save trace", "rwdemo-trace.json",
                                                    "Trace Event JSON (*.json)");
  // The path is empty when the dialog was cancelled.
  if (!path.isEmpty()) {
    SaveTraceTo(path);
  }
}

void TLabWindow::closeEvent(QCloseEvent* AEvent) {
  QWidget::closeEvent(AEvent);
  // The window beside closes only if this close was accepted.
  if (QWidget* beside = parentWidget(); beside != nullptr && AEvent->isAccepted()) {
    beside->close();
  }
}

}  // namespace rwdemo
