#include "app/error_display.h"

#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <utility>

namespace rwdemo {

TErrorDisplay::TErrorDisplay(TShowBox AShowBox) : FShowBox(std::move(AShowBox)) {}

void TErrorDisplay::Run(const std::function<void()>& AHandler) {
  try {
    AHandler();
    FLastShown.clear();
  } catch (const std::exception& error) {
    ShowText(error.what());
  } catch (...) {
    ShowText("Unknown error");
  }
}

void TErrorDisplay::ShowText(const char* AText) noexcept {
  try {
    Show(QString::fromUtf8(AText));
  } catch (...) {
    // Out of memory even for the text: the log still gets it, unformatted.
    std::fprintf(stderr, "rwdemo: error: %s\n", AText);
  }
}

void TErrorDisplay::Show(const QString& AText) noexcept {
  try {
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
  } catch (const std::exception& error) {
    // The box failed (out of memory, most often); the error is in the log.
    std::fprintf(stderr, "rwdemo: error: the error box could not be shown: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "rwdemo: error: the error box could not be shown\n");
  }
}

}  // namespace rwdemo
