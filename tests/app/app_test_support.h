// Helpers shared by the window's tests.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <QTimerEvent>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/form1.h"
#include "error_boxes.h"

// QTRY_VERIFY and QTRY_COMPARE with one warning off: Qt 6.8's macros narrow
// their timeout to int inside, and GCC 14 blames the line that uses them.
#if defined(__GNUC__) && !defined(__clang__)
#define RWDEMO_QT_NARROWING_ALLOWED(...)                                            \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"") \
      __VA_ARGS__ _Pragma("GCC diagnostic pop")
#else
#define RWDEMO_QT_NARROWING_ALLOWED(...) __VA_ARGS__
#endif
#define RWDEMO_TRY_VERIFY(...) RWDEMO_QT_NARROWING_ALLOWED(QTRY_VERIFY(__VA_ARGS__);)
#define RWDEMO_TRY_COMPARE(...) RWDEMO_QT_NARROWING_ALLOWED(QTRY_COMPARE(__VA_ARGS__);)

namespace rwdemo::test {

// Fails the test at once on any error box. A base of the test window ahead of
// the window itself, so it watches from the window's first handler to its last.
class TUnexpectedErrorBoxes {
 protected:
  explicit TUnexpectedErrorBoxes(bool AWatch) {
    if (AWatch) {
      FWatch = std::make_unique<TErrorBoxes>(
          [](const QString& AText) { qFatal("unexpected error shown: %s", qPrintable(AText)); });
    }
  }

 private:
  std::unique_ptr<TErrorBoxes> FWatch;
};

// The window with what its tests look at: the workers as they stand and the
// store. An error box fails the test, unless the test watches for boxes
// itself with ABoxes, made before the window and kept until it is gone.
class TTestForm1 final : private TUnexpectedErrorBoxes, public TForm1 {
 public:
  explicit TTestForm1(const TWorkerFactory& AFactory = TWorkerFactory::Default())
      : TUnexpectedErrorBoxes(true), TForm1(AFactory) {}
  TTestForm1(const TWorkerFactory& AFactory, const TErrorBoxes& /*ABoxes*/)
      : TUnexpectedErrorBoxes(false), TForm1(AFactory) {}

  using TWorkerSystem::GetReader;
  using TWorkerSystem::GetSharedData;
  using TWorkerSystem::GetWriter;
};

// One tick delivered as the event loop delivers it, through the window's
// error handling. Timer1 must be running.
inline void DeliverTick(TForm1& AForm) {
  QTimerEvent tick(AForm.Timer1.timerId());
  QCoreApplication::sendEvent(&AForm.Timer1, &tick);
}

inline QStringList Lines(const QListWidget& AList) {
  QStringList lines;
  for (int row = 0; row < AList.count(); ++row) {
    lines.append(AList.item(row)->text());
  }
  return lines;
}

// Holds readers between passes, so their buffers stay still while a test
// compares them with the display. Call Park() from the readers' BeforeIdle.
class TReaderParking {
 public:
  // Parks the calling reader while the parking is closed.
  void Park() {
    std::unique_lock lock(FMutex);
    if (!FClosed) {
      return;
    }
    ++FParked;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return !FClosed; });
    --FParked;
  }

  // Returns once ACount readers are parked, each right after a whole pass.
  void CloseAndWaitFor(int ACount) {
    std::unique_lock lock(FMutex);
    FClosed = true;
    FChanged.wait(lock, [this, ACount] { return FParked == ACount; });
  }

  void Open() {
    const std::lock_guard lock(FMutex);
    FClosed = false;
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FClosed = false;  // guarded by FMutex
  int FParked = 0;       // guarded by FMutex
};

}  // namespace rwdemo::test
