#include "app/error_display.h"

#include <QtGlobal>
#include <exception>
#include <utility>

namespace rwdemo {

TErrorDisplay::TErrorDisplay(TShowBox AShowBox) : FShowBox(std::move(AShowBox)) {}

void TErrorDisplay::Run(const std::function<void()>& AHandler) {
  try {
    AHandler();
    FLastShown.clear();
  } catch (const std::exception& error) {
    Show(QString::fromUtf8(error.what()));
  } catch (...) {
    Show(QStringLiteral("Unknown error"));
  }
}

void TErrorDisplay::Show(const QString& AText) {
  // Every error reaches the log, also those the box leaves out below.
  qWarning("rwdemo: error: %s", qUtf8Printable(AText));
  if (FShowing || AText == FLastShown) {
    return;
  }
  FShowing = true;
  FLastShown = AText;
  // Cleared on every way out, so one failed box does not silence the rest.
  struct TShowingReset {
    bool& Showing;
    ~TShowingReset() { Showing = false; }
  } const showingReset{FShowing};
  FShowBox(AText);
}

}  // namespace rwdemo
