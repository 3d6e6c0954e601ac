/*
 * Lets the user run a lock's threads one step at a time, search for a schedule that breaks it, and
 * save or load the steps taken. Restart reads the variant and shape from the controls, rebuilds
 * the thread rows and calls StartRun, which makes a new TStepRun and can replay a list of steps on
 * it. TakeStep moves that run on, and both end in ShowRun, which redraws the views. FTaken keeps
 * the steps in order for Undo. FRun is null after a failed start, so methods that use it must
 * allow for that.
 */
#include "lab/step_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QSignalBlocker>
#include <stdexcept>
#include <system_error>

#include "experiment/step/schedule_file.h"
#include "experiment/step/step_schedule.h"
#include "lab/lane_palette.h"
#include "lab/step_palette.h"
#include "lab/step_texts.h"

namespace rwdemo {

namespace {

// Threads are taken by the keys 1 to this, in the order R0.. W0..
constexpr int kMaxThreads = kMaxStepReaders + kMaxStepWriters;

QString Text(const std::string& AText) { return QString::fromStdString(AText); }

const char* const kMemoryOrderNote =
    "Weakened memory orders cannot fail here, where steps run one at a time: the memory-model "
    "check (tests/memory_model, Relacy) catches them.";

// The length is passed along with the data, so the name needs no terminating zero.
QString VariantLabel(const TStepVariant& AVariant) {
  return AVariant.Name == "program"
             ? QString("the program's lock")
             : QString::fromUtf8(AVariant.Name.data(),
                                 static_cast<qsizetype>(AVariant.Name.size()));
}

QString Swatch(const QColor& AColour, const QString& AMeaning) {
  return QString("<span style='color:%1'>&#9632;</span>&nbsp;%2").arg(AColour.name(), AMeaning);
}

}  // namespace

TStepWindow::TStepWindow(const TSearchCommand& APreset, QWidget* AParent)
    : QWidget(AParent),
      FVariant(FindStepVariant(APreset.Variant)),
      FShape(APreset.Shape),
      FGoal(APreset.Goal),
      FPreemptions(APreset.Preemptions),
      FLayout(this) {
  setWindowTitle("rwdemo: play the scheduler");
  setObjectName("step");
  setAccessibleName("rwdemo step mode");
  // An unknown name falls back to the first variant. This must come before BuildControls, which
  // works out the box's index from this pointer.
  if (FVariant == nullptr) {
    FVariant = &StepVariants().front();
  }
  BuildControls();

  FSummary.setObjectName("stepSummary");
  FSummary.setWordWrap(true);
  FMemoryNote.setText(kMemoryOrderNote);
  FMemoryNote.setWordWrap(true);
  FMemoryNote.setStyleSheet("color: #555;");

  FThreadBox.setObjectName("stepThreads");
  FThreadBox.setAccessibleName("Threads: click one, or press its number, to take its next step");
  FLockWord.setObjectName("stepLockWord");
  FLockWord.setAccessibleName("The lock's word, decoded");
  FLockWord.setWordWrap(true);
  FLockWord.setTextInteractionFlags(Qt::TextSelectableByMouse);
  FSlots.setObjectName("stepSlots");
  FSlots.setAccessibleName("What each reader read from the slots");
  FJudge.setObjectName("stepJudge");
  FJudge.setAccessibleName("The goals reached");
  FJudge.setWordWrap(true);
  FJudge.setTextFormat(Qt::RichText);
  FStatus.setObjectName("stepStatus");
  FStatus.setAccessibleName("Status");
  FStatus.setWordWrap(true);
  FLegend.setTextFormat(Qt::RichText);
  FLegend.setText(
      Swatch(LaneColour(TStretchKind::Pausing).Fill, "ready, outside") + "&nbsp;&nbsp; " +
      Swatch(LaneColour(TStretchKind::Waiting).Fill, "asleep or blocked") + "&nbsp;&nbsp; " +
      Swatch(LaneColour(TStretchKind::Inside).Fill, "inside: reading") + "&nbsp;&nbsp; " +
      Swatch(kWriterInside, "inside: writing") + "&nbsp;&nbsp; " +
      Swatch(LaneColour(TStretchKind::Off).Fill, "done") + "&nbsp;&nbsp; " +
      "&#9633;&nbsp;the step taken");

  FThreadBox.setLayout(&FThreadRows);
  FThreadRows.setContentsMargins(0, 0, 0, 0);
  FThreadsHeading.setText("Threads: click one, or press its number, to take its next step");
  FThreadRows.addWidget(&FThreadsHeading);
  FSide.addWidget(&FThreadBox);
  FSide.addWidget(&FLockWord);
  // The diagram is the program's lock's whatever copy runs: say so, as a
  // broken copy's word can light a state its code never meant.
  FDiagramCaption.setText("FState's word, read as the program's lock's states:");
  FDiagramCaption.setStyleSheet("color: #555;");
  FSide.addWidget(&FDiagramCaption);
  FSide.addWidget(&FLockState);
  FSide.addWidget(&FSlots);
  FSide.addWidget(&FJudge);
  FSide.addStretch(1);

  FLayout.addWidget(&FSummary, 1, 0, 1, 2);
  FLayout.addWidget(&FMemoryNote, 2, 0, 1, 2);
  FLayout.addLayout(&FSide, 3, 0);
  FLayout.addWidget(&FSource, 3, 1);
  FLayout.addWidget(&FLanes, 4, 0, 1, 2);
  FLayout.addWidget(&FLegend, 5, 0, 1, 2);
  FLayout.addWidget(&FStatus, 6, 0, 1, 2);
  FLayout.setColumnStretch(1, 1);
  FLayout.setRowStretch(3, 1);

  for (int key = 0; key < kMaxThreads; ++key) {
    // There is a shortcut for each possible thread, whatever the present shape. With three
    // threads, key 5 calls TakeStep(4), which ignores it.
    auto shortcut = std::make_unique<QShortcut>(QKeySequence(Qt::Key_1 + key), this);
    connect(shortcut.get(), &QShortcut::activated, this, [this, key] { TakeStep(key); });
    FKeys.push_back(std::move(shortcut));
  }
  connect(&FSearchRunner, &TStepSearchRunner::progressed, this, [this](quint64 AStates) {
    // Kept for CancelSearch: a stopped search sends no result, so the last count delivered is the
    // one it can name.
    FLastProgress = AStates;
    ShowStatus(Text(ProgressText(AStates)));
  });
  connect(&FSearchRunner, &TStepSearchRunner::finished, this, &TStepWindow::SearchFinished);
  connect(&FSearchRunner, &TStepSearchRunner::failed, this, [this](const QString& AWhy) {
    ShowSearching(false);
    ShowStatus(AWhy, true);
  });
  resize(1400, 900);
  // The boxes already hold the preset, so this reads the variant and shape back from them, limited
  // to the boxes' ranges.
  Restart();
  // A window whose first run has no threads could do nothing: it ends, with
  // the reason in one line.
  if (!FRun) {
    throw std::runtime_error("cannot start the step window's threads: " + FRunFailure);
  }
  // Said last, because Restart writes its own hint to the status line and would overwrite this.
  if (FindStepVariant(APreset.Variant) == nullptr) {
    ShowStatus("No variant " + Text(APreset.Variant) + ": showing the program's lock.", true);
  }
}

void TStepWindow::BuildControls() {
  FLayout.addLayout(&FBar, 0, 0, 1, 2);
  const auto name = [](QWidget& AWidget, const char* AObject, const char* AAccessible) {
    AWidget.setObjectName(AObject);
    AWidget.setAccessibleName(AAccessible);
  };
  for (const TStepVariant& variant : StepVariants()) {
    FVariantBox.addItem(VariantLabel(variant), Text(std::string(variant.Name)));
  }
  // FVariant points into StepVariants(), so the pointer difference is its index, and the items
  // were added in that same order. Both would break if the box were sorted or filtered.
  FVariantBox.setCurrentIndex(static_cast<int>(FVariant - StepVariants().data()));
  name(FVariantBox, "stepVariant", "Lock to step");
  FReaders.setRange(kMinStepReaders, kMaxStepReaders);
  FReaders.setValue(FShape.Readers);
  name(FReaders, "stepReaders", "Readers");
  FWriters.setRange(kMinStepWriters, kMaxStepWriters);
  FWriters.setValue(FShape.Writers);
  name(FWriters, "stepWriters", "Writers");
  // 0 passes means that threads go round without end. QSpinBox shows its special text at the
  // minimum, so the range has to start at 0 for it.
  FPasses.setRange(0, kMaxStepPasses);
  FPasses.setSpecialValueText("without end");
  FPasses.setValue(FShape.Passes);
  name(FPasses, "stepPasses", "Passes per thread");
  // The Alt letters of the bar are all different: R, U, S, L, B and C on the buttons, O, E, W and
  // P on the captions. A new control needs a letter outside these, or the shortcut becomes
  // ambiguous.
  FRestart.setText("&Restart");
  name(FRestart, "stepRestart", "Restart the run");
  FUndo.setText("&Undo");
  name(FUndo, "stepUndo", "Undo the last step");
  FSave.setText("&Save schedule...");
  name(FSave, "stepSave", "Save the steps taken as a schedule file");
  FLoad.setText("&Load schedule...");
  name(FLoad, "stepLoad", "Load a schedule file and take its steps");
  FSearch.setText("Can it be &broken?");
  name(FSearch, "stepSearch", "Search every schedule for a goal");
  FCancel.setText("&Cancel");
  name(FCancel, "stepCancel", "Cancel the search");
  FCancel.setEnabled(false);

  FVariantCaption.setText("L&ock:");
  FVariantCaption.setBuddy(&FVariantBox);
  FBar.addWidget(&FVariantCaption);
  FBar.addWidget(&FVariantBox);
  FBar.addSpacing(12);
  const std::array<std::pair<const char*, QSpinBox*>, 3> shape{
      {{"R&eaders:", &FReaders}, {"&Writers:", &FWriters}, {"&Passes:", &FPasses}}};
  for (std::size_t at = 0; at < shape.size(); ++at) {
    FShapeCaptions[at].setText(shape[at].first);
    FShapeCaptions[at].setBuddy(shape[at].second);
    FBar.addWidget(&FShapeCaptions[at]);
    FBar.addWidget(shape[at].second);
  }
  FBar.addSpacing(12);
  for (QPushButton* button : {&FRestart, &FUndo, &FSave, &FLoad, &FSearch, &FCancel}) {
    FBar.addWidget(button);
  }
  FBar.addStretch(1);

  // Connected only after the boxes have been filled and set, so that building the controls does
  // not start a run for each value; the constructor starts the first one itself.
  connect(&FVariantBox, &QComboBox::currentIndexChanged, this, &TStepWindow::Restart);
  for (QSpinBox* box : {&FReaders, &FWriters, &FPasses}) {
    connect(box, &QSpinBox::valueChanged, this, &TStepWindow::Restart);
  }
  connect(&FRestart, &QPushButton::clicked, this, &TStepWindow::Restart);
  connect(&FUndo, &QPushButton::clicked, this, &TStepWindow::Undo);
  connect(&FSave, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Save schedule", QString(),
                                                      "Schedules (*.schedule);;All files (*)");
    if (!path.isEmpty()) {
      SaveScheduleTo(path);
    }
  });
  connect(&FLoad, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, "Load schedule", QString(),
                                                      "Schedules (*.schedule);;All files (*)");
    if (!path.isEmpty()) {
      LoadScheduleFrom(path);
    }
  });
  connect(&FSearch, &QPushButton::clicked, this, &TStepWindow::StartSearch);
  connect(&FCancel, &QPushButton::clicked, this, &TStepWindow::CancelSearch);
}

// Makes a row per thread in the run's own numbering, readers first and then writers. With 2
// readers and 1 writer, thread 2 is W0 and has key 3. ShowRun indexes FRows by thread number, so
// the order and count here must match the run's.
void TStepWindow::BuildThreadRows() {
  // Destroyed rows leave the layout by themselves.
  FRows.clear();
  for (int thread = 0; thread < FShape.Readers + FShape.Writers; ++thread) {
    const bool writer = thread >= FShape.Readers;
    const QString name =
        writer ? QString("W%1").arg(thread - FShape.Readers) : QString("R%1").arg(thread);
    // The colour is chosen by the index within readers or writers, not by the thread number;
    // ShowRun does the same for the source markers, so that row and marker agree.
    auto row = std::make_unique<TStepThreadRow>(
        name, StepThreadColour(writer, writer ? thread - FShape.Readers : thread), thread + 1);
    connect(row.get(), &QPushButton::clicked, this, [this, thread] { TakeStep(thread); });
    FThreadRows.addWidget(row.get());
    FRows.push_back(std::move(row));
  }
}

// Starts afresh from what the controls say. The search is stopped first, since its result would
// belong to the old variant and shape. The rows are built before StartRun because that ends in
// ShowRun, which fills them.
void TStepWindow::Restart() {
  FSearchRunner.Stop();
  ShowSearching(false);
  FVariant = FindStepVariant(FVariantBox.currentData().toString().toStdString());
  FShape = {FReaders.value(), FWriters.value(), FPasses.value()};
  FSummary.setText(FVariant->Summary.empty()
                       ? QString("The program's own lock, as it runs in the program.")
                       : "What is broken: " + Text(std::string(FVariant->Summary)));
  FSource.ShowSource(Text(std::string(FVariant->Source)));
  BuildThreadRows();
  // Set before StartRun, so that a failure reported there stays on the status line.
  ShowStatus("Take a step: click a thread, or press its number.");
  StartRun({});
}

// Replaces the run with a new one of the present variant and shape and takes ASteps on it from the
// beginning. ASteps must not be FTaken itself, which is cleared before the steps are read. An
// empty list gives a run at its start.
void TStepWindow::StartRun(const std::vector<int>& ASteps) {
  FTaken.clear();
  FWatch.reset();
  // The old run goes first: its threads unwind before new ones start.
  FRun.reset();
  try {
    FRun = std::make_unique<TStepRun>(*FVariant, FShape);
    FRunFailure.clear();
  } catch (const std::system_error& error) {
    // Kept besides being shown, because the constructor puts it in the exception it throws when
    // the first run fails.
    FRunFailure = error.what();
    ShowStatus(QString("The run's threads could not start: ") + error.what(), true);
    ShowRun(-1);
    return;
  }
  // The starvation watch exists only for one writer and endless passes; otherwise FWatch stays
  // empty and the judge says nothing of cycles. It sees the starting state with -1 for "no
  // thread", and then the state after each step, so no Take may go without its Observe.
  if (FShape.Writers == 1 && FShape.Passes == 0) {
    FWatch.emplace();
    FWatch->Observe(*FRun, -1);
  }
  for (std::size_t at = 0; at < ASteps.size(); ++at) {
    const int thread = ASteps[at];
    // The replay ends at the first step that cannot be taken. The steps before it stand and are in
    // FTaken, so the window shows the run up to there. The message counts from 1: index 0 is "Step
    // 1".
    if (!FRun->CanTake(thread)) {
      ShowStatus(QString("Step %1 cannot be taken: %2 is not ready.")
                     .arg(at + 1)
                     .arg(Text(FRun->ThreadName(thread))),
                 true);
      break;
    }
    FRun->Take(thread);
    FTaken.push_back(thread);
    if (FWatch) {
      FWatch->Observe(*FRun, thread);
    }
  }
  ShowRun(FTaken.empty() ? -1 : FTaken.back());
}

void TStepWindow::TakeStep(int AThread) {
  // The number keys arrive here even when the thread's button is disabled, so the checks are made
  // again: no run, no such thread, or a thread that cannot move leaves everything as it is.
  if (!FRun || AThread >= FRun->ThreadCount() || !FRun->CanTake(AThread)) {
    return;
  }
  FRun->Take(AThread);
  FTaken.push_back(AThread);
  if (FWatch) {
    FWatch->Observe(*FRun, AThread);
  }
  ShowRun(AThread);
}

// A step is not reversed in place: the run is made anew and all steps but the last are taken
// again, so undoing step 10 replays 9. This relies on the same order of threads giving the same
// run.
void TStepWindow::Undo() {
  if (FTaken.empty()) {
    return;
  }
  // A copy is needed, as StartRun takes its list by reference and begins by clearing FTaken.
  std::vector<int> steps = FTaken;
  steps.pop_back();
  StartRun(steps);
}

void TStepWindow::SaveScheduleTo(const QString& APath) {
  if (!FRun) {
    ShowStatus("No run to save.", true);
    return;
  }
  const TSchedule schedule{std::string(FVariant->Name), FShape, FRun->TakenSteps(), {}};
  // SaveSchedule answers with an empty string on success and with the reason otherwise.
  if (const std::string why = SaveSchedule(APath.toStdString(), schedule); !why.empty()) {
    ShowStatus(Text(why), true);
    return;
  }
  ShowStatus(QString("Saved %1 steps to %2.").arg(schedule.Steps.size()).arg(APath));
}

// Reads the whole file before touching a control, so a file that cannot be opened or parsed leaves
// the present run and shape as they were. After that the controls are set, the run is restarted
// and the steps are followed.
void TStepWindow::LoadScheduleFrom(const QString& APath) {
  // Read as --replay reads it: line by line, each line bounded.
  auto opened = TScheduleFile::Open(APath.toStdString());
  if (const auto* why = std::get_if<std::string>(&opened)) {
    ShowStatus(Text(*why), true);
    return;
  }
  auto& file = std::get<TScheduleFile>(opened);
  TSchedule schedule = file.Head();
  for (;;) {
    // Next gives one of three things: a reason for failure, a step, or an empty optional at the
    // end of the file.
    auto next = file.Next();
    if (const auto* why = std::get_if<std::string>(&next)) {
      ShowStatus(Text(*why), true);
      return;
    }
    const auto& step = std::get<std::optional<TScheduleFile::TStep>>(next);
    if (!step) {
      break;
    }
    // Steps and Lines grow together, so that the index of a failed step also finds its line in the
    // file.
    schedule.Steps.emplace_back(step->Text);
    schedule.Lines.push_back(step->Line);
  }
  // The parse has checked the variant and the shape.
  const TStepVariant* variant = FindStepVariant(schedule.Variant);
  {
    // One restart for all four controls, not one per control.
    const QSignalBlocker variantQuiet(FVariantBox);
    const QSignalBlocker readersQuiet(FReaders);
    const QSignalBlocker writersQuiet(FWriters);
    const QSignalBlocker passesQuiet(FPasses);
    FVariantBox.setCurrentIndex(static_cast<int>(variant - StepVariants().data()));
    FReaders.setValue(schedule.Shape.Readers);
    FWriters.setValue(schedule.Shape.Writers);
    FPasses.setValue(schedule.Shape.Passes);
  }
  // Called by hand because the controls' signals were blocked. It is also needed when the file
  // asks for the values already set, where no signal would come.
  Restart();
  // StartRun has already put the reason on the status line.
  if (!FRun) {
    return;
  }
  // The callback keeps the same books as TakeStep. Without it Undo would have nothing to walk back
  // through, and the starvation watch would miss the loaded steps.
  const auto stop = FollowSteps(*FRun, schedule.Steps, [this](int AThread) {
    FTaken.push_back(AThread);
    if (FWatch) {
      FWatch->Observe(*FRun, AThread);
    }
  });
  ShowRun(FTaken.empty() ? -1 : FTaken.back());
  if (stop) {
    // The steps before the failed one remain taken. A stop at index 4 is reported as step 5, with
    // the file line held in Lines[4].
    ShowStatus(QString("%1:%2: step %3 cannot be taken: %4")
                   .arg(APath)
                   .arg(schedule.Lines[stop->Step])
                   .arg(stop->Step + 1)
                   .arg(Text(stop->Why)),
               true);
  } else {
    ShowStatus(QString("Loaded %1 steps from %2.").arg(FTaken.size()).arg(APath));
  }
}

// Searches from the start of a run, not from where the present one stands: the options carry no
// steps taken. The buttons and status are set before Start because it can emit failed directly,
// when no thread can be created, and that handler must have the last word.
void TStepWindow::StartSearch() {
  FLastProgress = 0;
  ShowSearching(true);
  ShowStatus(Text(ProgressText(0)));
  FSearchRunner.Start({FVariant, FShape, FGoal, FPreemptions});
}

void TStepWindow::CancelSearch() {
  // This blocks until the search thread has ended. No finished signal follows, so the buttons and
  // the status line are reset here.
  FSearchRunner.Stop();
  ShowSearching(false);
  ShowStatus(QString("Search cancelled (%1)").arg(Text(ProgressText(FLastProgress))));
}

void TStepWindow::SearchFinished(const TSearchOptions& AOptions, const TSearchResult& AResult) {
  ShowSearching(false);
  const QString verdict = Text(VerdictText(AOptions, AResult));
  // Nothing was broken, so there is no schedule to show and the present run is left alone.
  if (!AResult.Goal) {
    ShowStatus(verdict);
    return;
  }
  // FVariant and FShape are still the ones searched, since changing a control or loading a file
  // goes through Restart, which drops the search. Steps taken by hand meanwhile are discarded
  // here.
  StartRun(AResult.Schedule);
  ShowStatus(verdict + ". Its steps are taken below; Undo walks back through them.", true);
}

void TStepWindow::ShowSearching(bool ASearching) {
  FSearch.setEnabled(!ASearching);
  FCancel.setEnabled(ASearching);
}

// Redraws the window from FRun after each change. AMoved is the thread that took the last step, or
// -1 if none has. Without a run the rows are disabled and the texts emptied, and it returns before
// anything dereferences FRun.
void TStepWindow::ShowRun(int AMoved) {
  FUndo.setEnabled(!FTaken.empty());
  FSave.setEnabled(FRun != nullptr);
  if (!FRun) {
    for (const auto& row : FRows) {
      row->Show("not started", "", false);
    }
    FLockWord.clear();
    FSlots.clear();
    FJudge.clear();
    return;
  }
  std::vector<TStepSourceView::TMarker> markers;
  for (int thread = 0; thread < FRun->ThreadCount(); ++thread) {
    const TStepThread& state = FRun->Threads()[static_cast<std::size_t>(thread)];
    FRows[static_cast<std::size_t>(thread)]->Show(Text(ThreadStateText(*FRun, thread)),
                                                  Text(NextStepText(*FRun, thread)),
                                                  FRun->CanTake(thread));
    const bool writer = FRun->IsWriter(thread);
    const int line = state.State == TStepThreadState::Done ? 0 : state.Pending.Line;
    markers.push_back({Text(FRun->ThreadName(thread)),
                       StepThreadColour(writer, writer ? thread - FShape.Readers : thread), line});
  }
  FSource.ShowMarkers(markers);
  // The thread that moved, or at the start the first: where the eye goes next.
  const auto followed = static_cast<std::size_t>(std::max(AMoved, 0));
  // Markers has one entry per thread, in thread order, so the thread number finds its line. A step
  // with no line in the source leaves the scroll position alone.
  if (markers[followed].Line > 0) {
    FSource.ScrollToLine(markers[followed].Line);
  }
  FLockWord.setText(Text(LockWordText(*FRun)));
  FLockState.Show(SnapshotOfWord(FRun->LockState()), TLockChoice::WriterFirst);
  QStringList slotLines;
  for (int reader = 0; reader < FShape.Readers; ++reader) {
    // Escaped before it is put between tags, so that only the markup added here is read as markup.
    const QString line = Text(SlotsText(*FRun, reader)).toHtmlEscaped();
    slotLines
        << (FRun->Workers()[static_cast<std::size_t>(reader)].Torn
                ? QString("<span style='color:%1'><b>%2</b></span>").arg(kTornMark.name(), line)
                : line);
  }
  FSlots.setText("Slots as last read:<br>" + slotLines.join("<br>"));
  FLanes.Show(*FRun);
  ShowJudge();
}

// Needs a run: ShowRun calls it only after its test for null.
void TStepWindow::ShowJudge() {
  QStringList lines;
  for (const std::string& reached : ReachedTexts(*FRun)) {
    lines << QString("<b style='color:#c01010'>%1</b>").arg(Text(reached).toHtmlEscaped());
  }
  // Tested before the starvation line is added, which would otherwise make the list look as if a
  // goal had been reached.
  if (lines.isEmpty()) {
    lines << "none of the goals reached";
  }
  if (FWatch) {
    lines << (FWatch->Closed()
                  ? QString("<b style='color:#c01010'>starvation: a cycle closed in which the "
                            "writer waits throughout while readers get in</b>")
                  : QString("starvation: no cycle closed yet"));
  }
  FJudge.setText("Judge: " + lines.join("<br>"));
}

void TStepWindow::ShowStatus(const QString& ALine, bool AProblem) {
  FStatus.setText(ALine);
  // The empty style sheet takes away the red of an earlier message.
  FStatus.setStyleSheet(AProblem ? "color: #a01010; font-weight: bold;" : "");
}

void TStepWindow::closeEvent(QCloseEvent* AEvent) {
  // Closing stops the search at once; the run goes with the window.
  FSearchRunner.Stop();
  QWidget::closeEvent(AEvent);
}

}  // namespace rwdemo
