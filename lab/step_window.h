// TStepWindow: step mode (rwdemo --step). The learner plays the scheduler
// over one copy of the lock (the program's, or one of its broken variants):
// each thread's next step is a button (and a number key), the copy's source
// shows where every thread stands, and after each step the window shows the
// lock's word, the lab's state diagram, the history as lanes, the slots each
// reader read and the goals the judge saw reached.
//
// "Can it be broken?" searches every schedule on a thread of its own
// (TStepSearchRunner) and replays the one it finds, so Undo walks back
// through it. Schedules can be saved and loaded as files.
//
// Every change of variant or shape, Restart and closing destroy the run,
// which unwinds its threads, and stop and join the search. What cannot be
// done (a thread that cannot start, a file that cannot be read, a step that
// cannot be taken) is one line in the status line at the bottom.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "experiment/step/starvation_watch.h"
#include "experiment/step/step_command.h"
#include "experiment/step/step_run.h"
#include "lab/lock_state_view.h"
#include "lab/step_lanes_view.h"
#include "lab/step_search_runner.h"
#include "lab/step_source_view.h"
#include "lab/step_thread_row.h"

namespace rwdemo {

class TStepWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit TStepWindow(const TSearchCommand& APreset, QWidget* AParent = nullptr);
  TStepWindow(const TStepWindow&) = delete;
  TStepWindow& operator=(const TStepWindow&) = delete;
  TStepWindow(TStepWindow&&) = delete;
  TStepWindow& operator=(TStepWindow&&) = delete;
  // The search runner goes first (declared last): it stops and joins.
  ~TStepWindow() override = default;

  // What Save schedule... and Load schedule... do with the file chosen.
  void SaveScheduleTo(const QString& APath);
  void LoadScheduleFrom(const QString& APath);

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void BuildControls();
  void BuildThreadRows();
  // A fresh run of the chosen variant and shape with ASteps taken on it; the
  // steps past one that cannot be taken are dropped, and the status says so.
  void StartRun(const std::vector<int>& ASteps);
  // Reads the variant and the shape from the controls and starts afresh.
  void Restart();
  void TakeStep(int AThread);
  void Undo();
  void StartSearch();
  void CancelSearch();
  void SearchFinished(const TSearchOptions& AOptions, const TSearchResult& AResult);
  void ShowSearching(bool ASearching);
  // Redraws everything from the run; AMoved, the thread whose step was just
  // taken (its line is scrolled into view), or -1.
  void ShowRun(int AMoved);
  void ShowJudge();
  void ShowStatus(const QString& ALine, bool AProblem = false);

  const TStepVariant* FVariant;
  TStepShape FShape;
  std::optional<TStepGoal> FGoal;
  std::optional<int> FPreemptions;
  std::uint64_t FLastProgress = 0;

  QGridLayout FLayout;
  QHBoxLayout FBar;
  QVBoxLayout FSide;
  QLabel FVariantCaption;
  std::array<QLabel, 3> FShapeCaptions;
  QComboBox FVariantBox;
  QSpinBox FReaders;
  QSpinBox FWriters;
  QSpinBox FPasses;
  QPushButton FRestart;
  QPushButton FUndo;
  QPushButton FSave;
  QPushButton FLoad;
  QPushButton FSearch;
  QPushButton FCancel;
  QLabel FSummary;
  QLabel FMemoryNote;
  QWidget FThreadBox;
  QVBoxLayout FThreadRows;
  QLabel FThreadsHeading;
  QLabel FLockWord;
  QLabel FDiagramCaption;
  TLockStateView FLockState;
  QLabel FSlots;
  QLabel FJudge;
  TStepSourceView FSource;
  TStepLanesView FLanes;
  QLabel FLegend;
  QLabel FStatus;
  std::vector<std::unique_ptr<TStepThreadRow>> FRows;
  std::vector<std::unique_ptr<QShortcut>> FKeys;

  // The steps taken, by thread, from the run's start: what Undo replays.
  std::vector<int> FTaken;
  std::optional<TStarvationWatch> FWatch;
  // Declared after what it draws on: goes first, unwinding its threads.
  std::unique_ptr<TStepRun> FRun;
  // Why the last run's threads could not start, or empty.
  std::string FRunFailure;
  TStepSearchRunner FSearchRunner;
};

}  // namespace rwdemo
