// TForm1: the main window, and the owner of everything the program makes.
//
// FormCreate runs at the end of construction: it names the main thread
// "Main", creates the shared store, readers 0 to 9 (each sampling from the
// moment it exists) and the writer. FormDestroy runs at the start of
// destruction, with the window hidden: the writer, then each reader in turn,
// stopped, waited for and freed, then the store. Waiting joins threads and
// dispatches no events, so no tick or click runs during the teardown.
//
// "Randomize" (Button1Click) only wakes the writer. Once a second the timer
// (Timer1Timer) shows the next reader's latest samples in the three-column
// list, cycling 0 to 9.
//
// An exception that escapes a handler run by the event loop, by construction
// or by destruction is shown by the error display and the window goes on.
// After a failed FormCreate the window still opens; a click or tick that needs
// a worker that was never created fails with an error instead of touching it,
// and the teardown frees only what exists.
//
// Every control sits at a fixed pixel place and size and is never anchored,
// so resizing the window moves nothing. The list's accessible name follows
// the label's caption, for screen readers; Return and Enter press the focused
// "Randomize" like Space.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/error_display.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_seams.h"
#include "workers/writer_thread.h"

namespace rwdemo {

inline constexpr std::int32_t kReaderCount = 10;

// What tests may change; the program uses the defaults.
struct TForm1Seams {
  TWorkerSeams Readers;  // each reader gets a copy
  TWorkerSeams Writer;
  // Shows an error's text; by default a message box over the window.
  TErrorDisplay::TShowBox ShowError;
};

class TForm1 final : public QWidget, public TSharedDataOwner {
  Q_OBJECT

 public:
  explicit TForm1(TForm1Seams ASeams = {}, QWidget* AParent = nullptr);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  TForm1(TForm1&&) = delete;
  TForm1& operator=(TForm1&&) = delete;
  ~TForm1() override;

  // The handlers. The event loop runs them through the error display; tests
  // may call them directly, and then see what they throw.
  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Timer1Timer();

  // For tests: the workers as they stand (null where none exists) and the
  // number of the reader the next tick shows.
  [[nodiscard]] TReaderThread* GetReader(std::int32_t AIndex) const;
  [[nodiscard]] TWriterThread* GetWriter() const noexcept { return FWriter.get(); }
  [[nodiscard]] std::int32_t GetDisplayIndex() const noexcept { return FDisplayIndex; }

  // The components, in design order; owned by the window.
  QPushButton Button1;
  QTimer Timer1;
  QListWidget ListBox1;
  QLabel Label1;

 private:
  void BuildDesign();
  void SetLabel1Caption(const QString& ACaption);
  // The reader to show; throws std::logic_error if it was never created.
  [[nodiscard]] TReaderThread& ExistingReader(std::int32_t AIndex) const;

  std::array<std::unique_ptr<TReaderThread>, kReaderCount> FReaders;
  std::unique_ptr<TWriterThread> FWriter;
  std::int32_t FDisplayIndex = 0;

  const TForm1Seams FSeams;
  TErrorDisplay FErrors;
};

}  // namespace rwdemo
