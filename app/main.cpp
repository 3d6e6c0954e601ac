// rwdemo: ten reader threads sample a shared store while one writer, woken by
// "Randomize", refills it; the window shows one reader's samples per second.
#include <QApplication>
#include <cstdlib>

#include "app/form1.h"
#include "app/signal_closer.h"
#include "platform/random.h"

int main(int argc, char* argv[]) {
  // Seeded once, before any worker draws.
  rwdemo::Randomize();
  const QApplication application(argc, argv);
  // Lets the desktop match the window to the installed desktop entry and its icon.
  QApplication::setApplicationName(QStringLiteral("rwdemo"));
  QApplication::setDesktopFileName(QStringLiteral("io.github.rwdemo.rwdemo"));
  rwdemo::TForm1 form;
  const rwdemo::TSignalCloser closer(form);
  form.show();
  QApplication::exec();
  // The window's destructor tears the workers down; the program always ends with 0.
  return EXIT_SUCCESS;
}
