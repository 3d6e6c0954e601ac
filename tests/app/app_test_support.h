// Helpers shared by the window's tests.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <QTimerEvent>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "app/error_display.h"
#include "app/form1.h"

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

// The window with what its tests look at: the workers as they stand and the
// store. Errors go to AShowError; by default an error fails the test at once.
class TTestForm1 final : public TForm1 {
 public:
  explicit TTestForm1(
      const TWorkerFactory& AFactory = TWorkerFactory::Default(),
      TErrorDisplay::TShowBox AShowError =
          [](const QString& AText) { qFatal("unexpected error shown: %s", qPrintable(AText)); })
      : TForm1(AFactory, std::move(AShowError)) {}

  using TWorkerSystem::GetReader;
  using TWorkerSystem::GetSharedData;
  using TWorkerSystem::GetWriter;
};

// Stands in for the message box: keeps the texts the window would show.
class TErrorRecorder {
 public:
  [[nodiscard]] TErrorDisplay::TShowBox Box() {
    return [this](const QString& AText) { FTexts.append(AText); };
  }
  [[nodiscard]] const QStringList& Texts() const { return FTexts; }

 private:
  QStringList FTexts;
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
