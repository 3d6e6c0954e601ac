// rwdemo: ten reader threads sample a shared store while one writer, woken by
// "Randomize", refills it; the window shows one reader's samples per second.
#include <QAccessible>
#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/display_check.h"
#include "app/form1.h"
#include "app/process_start.h"
#include "app/signal_closer.h"
#include "app/window_accessibility.h"
#include "platform/random.h"

namespace {

int Fail(const std::string& ALine) {
  std::fprintf(stderr, "%s\n", ALine.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) try {
  // Before anything opens a descriptor or starts a thread: 0 to 2 valid, a
  // dead stderr harmless, one malloc arena.
  rwdemo::SetUpProcess();
  // Now, with the descriptors the closer's pipe needs checked first: from
  // here on a close signal ends the program, at once while nothing needs
  // stopping, later in order, until the window's teardown has finished.
  if (const std::string shortage = rwdemo::CurrentDescriptorShortageMessage(); !shortage.empty()) {
    return Fail(shortage);
  }
  rwdemo::TSignalCloser closer;
  closer.EndAtOnce(true);
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  if (const auto answer = rwdemo::CommandLineAnswer(arguments)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (const std::string problem = rwdemo::DisplayProblemMessage(rwdemo::CurrentDisplayEnvironment(),
                                                                rwdemo::SocketDisplayProbes());
      !problem.empty()) {
    return Fail(problem);
  }
  // Seeded once, before any worker draws.
  rwdemo::Randomize();
  // Every other argument is ignored: Qt sees the program's name only, so its
  // own options (-stylesheet, -qwindowtitle, ...) do nothing.
  int qtArgc = 1;
  std::array<char*, 2> qtArgv{argv[0], nullptr};
  const QApplication application(qtArgc, qtArgv.data());
  // Lets the desktop match the window to the installed desktop entry and its icon.
  QApplication::setApplicationName(QStringLiteral("rwdemo"));
  QApplication::setDesktopFileName(QStringLiteral("io.github.rwdemo.rwdemo"));
  rwdemo::InstallWindowAccessibility();
  // The accessibility bridge connects to the desktop's bus now, while no
  // worker exists: where that never returns, a signal still ends the program.
  [[maybe_unused]] const bool accessible = QAccessible::isActive();
  closer.Watch();
  closer.EndAtOnce(false);
  {
    rwdemo::TForm1 form;
    closer.Watch(&form);
    // A signal while the window was built (or its start-up error shown)
    // closes the program before the window ever shows.
    if (!closer.CloseRequested()) {
      form.show();
      QApplication::exec();
    }
    // The window's destructor tears the workers down, the signals still caught.
  }
  // The window was closed, by the user or by a signal.
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  // What the start-up or the toolkit throws outside any handler of the
  // window: the closer's pipe with no descriptor left system-wide, or no
  // memory left to show the window. What had been built is torn down by now.
  std::fprintf(stderr, "rwdemo: error: %s\n", error.what());
  return EXIT_FAILURE;
}
