// rwdemo: ten reader threads sample a shared store while one writer, woken by
// "Randomize", refills it; the window shows one reader's samples per second.
#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/display_check.h"
#include "app/form1.h"
#include "app/signal_closer.h"
#include "app/window_accessibility.h"
#include "platform/random.h"

int main(int /*argc*/, char* argv[]) {
  // First of all: from here on a close signal ends the program in order,
  // until the window's teardown has finished.
  rwdemo::TSignalCloser closer;
  if (const std::string missing =
          rwdemo::MissingDisplayMessage(rwdemo::CurrentDisplayEnvironment());
      !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return EXIT_FAILURE;
  }
  // Seeded once, before any worker draws.
  rwdemo::Randomize();
  // The program takes no command line: Qt sees the program's name only, so
  // its own options (-stylesheet, -qwindowtitle, ...) do nothing.
  int qtArgc = 1;
  std::array<char*, 2> qtArgv{argv[0], nullptr};
  const QApplication application(qtArgc, qtArgv.data());
  // Lets the desktop match the window to the installed desktop entry and its icon.
  QApplication::setApplicationName(QStringLiteral("rwdemo"));
  QApplication::setDesktopFileName(QStringLiteral("io.github.rwdemo.rwdemo"));
  rwdemo::InstallWindowAccessibility();
  closer.Watch();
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
  // The program always ends with 0.
  return EXIT_SUCCESS;
}
