// TLabWindow: the lab, live: a lane per worker, the lock's states, the
// figures, and the controls that change the load and the lock.
//
// Thirty times a second it moves what the lab recorded into its timeline
// (which keeps the latest steps) and redraws; the figures follow a few times
// a second. A change of any control applies to the lab at once and restarts
// the figures, but for a change of lock, which waits for the passes inside
// to leave: that one goes to an applier's thread (experiment/lab_applier.h),
// and until it is done the Lock box shows the lock asked for, the states
// diagram says it waits for it, and the figures count nothing.
//
// Freeze stops the lanes and the figures where they stand while the workers
// go on (their steps still drained, so none is dropped for it); the lanes can
// then be scrolled back through what they keep, and a trace saved meanwhile
// is what they show. A change of the load or the lock returns to live: a
// picture of the old load beside the new settings would mislead.
//
// Opened beside another window (ABeside), it is a window of its own that goes
// with that one: hidden and destroyed with it, and closing the lab closes it.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "experiment/lab.h"
#include "experiment/lab_applier.h"
#include "experiment/lab_recorder.h"
#include "lab/figures_view.h"
#include "lab/lab_controls.h"
#include "lab/lanes_view.h"
#include "lab/lock_state_view.h"

namespace rwdemo {

class TLabWindow final : public QWidget {
  Q_OBJECT

  // First, as the views below draw from the recorder's timeline.
  TLab& FLab;
  TLabRecorder FRecorder;
  TLabApplier FApplier;

 public:
  // Steps the lanes keep: about 80 s of the default load, some 10 ms with
  // readers back to back and no hold; 16 bytes each (4.4 MB).
  static constexpr std::size_t kTimelineSteps = std::size_t{11} * 25'000;
  static constexpr int kFrameMs = 33;

  // ALab must outlive the window.
  explicit TLabWindow(TLab& ALab, QWidget* ABeside = nullptr);
  TLabWindow(const TLabWindow&) = delete;
  TLabWindow& operator=(const TLabWindow&) = delete;
  TLabWindow(TLabWindow&&) = delete;
  TLabWindow& operator=(TLabWindow&&) = delete;
  ~TLabWindow() override = default;

  // One frame: drain, redraw; what the timer runs.
  void Frame();
  // Applies the controls' settings to the lab and restarts the figures.
  void ApplyControls();
  // Saves what the lanes hold to APath; a failure is shown in a message box.
  // Whether it was saved.
  bool SaveTraceTo(const QString& APath);
  // Writes what the lanes hold to APath, with the lab's settings; returns
  // an empty string, or what went wrong (SaveTrace). Shows nothing.
  [[nodiscard]] std::string WriteTrace(const std::filesystem::path& APath);

  TLabControls Controls;
  TLanesView Lanes;
  TLockStateView LockState;
  TFiguresView Figures;
  QPushButton Freeze;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void AskAndSaveTrace();
  // Once the applier has done the last request: the figures count from now.
  void TakeDoneChange();
  void RestartFigures();
  // The recorder's figures, named for the writers the lab runs.
  void ShowFigures();
  void FreezeToggled(bool AFrozen);

  QTimer FFrames;
  std::int32_t FFrameCount = 0;
  // The settings the applier has yet to apply, and their request's number.
  std::optional<TLabSettings> FChanging;
  std::uint64_t FChangingRequest = 0;
  QLabel FHint;
  QGridLayout FLayout;
};

}  // namespace rwdemo
