// TForm1: the main window, and the owner of everything the program makes.
//
// FormCreate runs at the end of construction: it names the main thread
// "Main" and creates the worker system (the store, readers 0 to 9, the
// writer). FormDestroy runs at the start of destruction, with the window
// hidden, and takes the system down in its fixed order. Waiting joins threads
// and dispatches no events, so no tick or click runs during the teardown.
//
// "Randomize" (Button1Click) only wakes the writer. Once a second the timer
// (Timer1Timer) shows the next reader's latest samples in the three-column
// list, cycling 0 to 9; first it shows, once each, the reports of workers
// whose body has ended by an error since the last tick.
//
// An exception that escapes a handler run by the event loop, by construction
// or by destruction is shown by the error display and the window goes on.
// After a failed FormCreate the window still opens; a click or tick that needs
// a worker that was never created fails with an error instead of touching it,
// and the teardown frees only what exists.
//
// Every control sits at a fixed pixel place and size and is never anchored,
// so resizing the window moves nothing; it can grow, but not shrink below its
// designed size. The list's accessible name follows
// the label's caption, for screen readers; Return and Enter press the focused
// "Randomize" like Space.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "app/error_display.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"

namespace rwdemo {

class TForm1 : public QWidget, protected TWorkerSystem {
  Q_OBJECT

 public:
  TForm1();
  // The same window, its workers made by AFactory, which must outlive it: the
  // lab's, which record every pass (the window does not know it).
  explicit TForm1(const TWorkerFactory& AFactory);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  TForm1(TForm1&&) = delete;
  TForm1& operator=(TForm1&&) = delete;
  ~TForm1() override;

  // The handlers. The event loop runs them through the error display; a
  // direct call sees what they throw.
  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Timer1Timer();

  // The components, in design order; owned by the window.
  QPushButton Button1;
  QTimer Timer1;
  QListWidget ListBox1;
  QLabel Label1;

 private:
  void BuildDesign();
  void SetLabel1Caption(const QString& ACaption);

  std::int32_t FDisplayIndex = 0;

  TErrorDisplay FErrors;
};

}  // namespace rwdemo
