#include "app/toolkit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QAccessible>
#include <QStringList>
#include <cstdlib>
#include <mutex>

#include "app/unique_fd.h"
#include "app/window_accessibility.h"
#include "platform/files_in_progress.h"

namespace rwdemo {

namespace {

// Messages may come from any of the toolkit's threads.
std::mutex gMutex;
// Where stderr goes, and the file that holds descriptor 2 (-1: none), while
// the application object is made.
int gStderr = STDERR_FILENO;
int gHeldFd = -1;

void WriteAll(int AFd, const QByteArray& AText) {
  for (qsizetype done = 0, written = 0; done < AText.size(); done += written) {
    written = ::write(AFd, AText.data() + done, static_cast<std::size_t>(AText.size() - done));
    if (written <= 0) {
      return;
    }
  }
}

QByteArray ReadAll(int AFd) {
  QByteArray text;
  std::array<char, 4096> block{};
  for (ssize_t size = 0; (size = ::pread(AFd, block.data(), block.size(), text.size())) > 0;) {
    text.append(block.data(), size);
  }
  return text;
}

QString Variable(const char* AName) {
  const QString value = qEnvironmentVariable(AName);
  return QString::fromLatin1(AName) + (value.isEmpty() ? QStringLiteral(" not set") : u'=' + value);
}

// Qt says so, and goes on as if the thread ran: whoever waits for its work
// (the painter, for one) then waits for ever. Ended here instead, in one line.
bool IsThreadStartFailure(const QString& AMessage) {
  return AMessage.startsWith(QStringLiteral("QThread::start: Thread creation error"));
}

void OnMessage(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage) {
  const std::lock_guard lock(gMutex);
  if (IsThreadStartFailure(AMessage)) {
    RemoveFilesInProgress();
    const QString reason = AMessage.section(u'(', 1).chopped(AMessage.endsWith(u')') ? 1 : 0);
    WriteAll(gStderr, QStringLiteral("rwdemo: error: the toolkit cannot start a thread: %1\n")
                          .arg(reason.isEmpty() ? AMessage : reason)
                          .toLocal8Bit());
    std::_Exit(EXIT_FAILURE);
  }
  if (AType != QtFatalMsg) {
    WriteAll(STDERR_FILENO, (qFormatLogMessage(AType, AContext, AMessage) + u'\n').toLocal8Bit());
    return;
  }
  // Qt's own line only says the plugin could not start, and to reinstall.
  QString reason = AMessage.section(u'\n', 0, 0);
  if (gHeldFd >= 0) {
    QStringList held = QString::fromLocal8Bit(ReadAll(gHeldFd)).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : held) {
      line = line.trimmed();
    }
    reason = QStringLiteral("cannot open a window (%1, %2): %3")
                 .arg(Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
                      held.isEmpty() ? reason : held.join(QStringLiteral("; ")));
  }
  WriteAll(gStderr, QStringLiteral("rwdemo: error: %1\n").arg(reason).toLocal8Bit());
  std::_Exit(EXIT_FAILURE);
}

// Holds descriptor 2 in a file of its own while it lives, then writes that
// out. Without descriptors for it, nothing is held.
class TStderrHeld {
 public:
  TStderrHeld() {
    const std::lock_guard lock(gMutex);
    if (FFile.Get() >= 0 && FSaved.Get() >= 0 && ::dup2(FFile.Get(), STDERR_FILENO) >= 0) {
      gStderr = FSaved.Get();
      gHeldFd = FFile.Get();
    }
  }
  TStderrHeld(const TStderrHeld&) = delete;
  TStderrHeld& operator=(const TStderrHeld&) = delete;
  TStderrHeld(TStderrHeld&&) = delete;
  TStderrHeld& operator=(TStderrHeld&&) = delete;
  ~TStderrHeld() {
    const std::lock_guard lock(gMutex);
    if (std::exchange(gHeldFd, -1) >= 0) {
      ::dup2(FSaved.Get(), STDERR_FILENO);
      gStderr = STDERR_FILENO;
      WriteAll(STDERR_FILENO, ReadAll(FFile.Get()));
    }
  }

 private:
  const TUniqueFd FFile{::memfd_create("rwdemo-start", MFD_CLOEXEC)};
  const TUniqueFd FSaved{::dup(STDERR_FILENO)};
};

// The accessibility bridge connects to the desktop's bus the first time
// anyone asks whether it is active: asked here, while no worker exists, a bus
// that never answers holds nothing that a close signal could not end at once.
void ConnectAccessibilityBridge() { [[maybe_unused]] const bool active = QAccessible::isActive(); }

}  // namespace

TToolkit::TToolkit(const TSignalCloser& /*ACloser*/, char* AProgram) : FArgv{AProgram, nullptr} {
  qInstallMessageHandler(OnMessage);
  {
    const TStderrHeld held;
    FApplication.emplace(FArgc, FArgv.data());
  }
  // Lets the desktop match the window to its desktop entry and icon.
  QApplication::setApplicationName(QStringLiteral("rwdemo"));
  QApplication::setDesktopFileName(QStringLiteral("io.github.rwdemo.rwdemo"));
  InstallWindowAccessibility();
  ConnectAccessibilityBridge();
}

}  // namespace rwdemo
