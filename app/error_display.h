// TErrorDisplay: shows the text of an error that escaped a window handler, and
// lets the program go on, as a desktop toolkit's default handler does.
//
// One box at a time: an error raised while a box is open (its modal loop keeps
// the timer ticking) is dropped, and so is a repeat of the error shown last,
// so a fault that comes back on every tick does not bury the user in boxes.
// A handler that runs without an error ends the repeat: the fault was gone,
// and when it comes back it is shown again. Every error, shown or not, is
// also written to the log (stderr). A box that cannot be shown (no memory
// left for it) says so in the log, and the program goes on: nothing the
// display does throws.
#pragma once

#include <QString>
#include <functional>

namespace rwdemo {

class TErrorDisplay {
 public:
  // Shows one text and returns when the user has dismissed it.
  using TShowBox = std::function<void(const QString&)>;

  explicit TErrorDisplay(TShowBox AShowBox);
  TErrorDisplay(const TErrorDisplay&) = delete;
  TErrorDisplay& operator=(const TErrorDisplay&) = delete;
  TErrorDisplay(TErrorDisplay&&) = delete;
  TErrorDisplay& operator=(TErrorDisplay&&) = delete;
  ~TErrorDisplay() = default;

  // Runs AHandler; an exception that escapes it is shown, never passed on.
  // A run without one forgets the text shown last.
  void Run(const std::function<void()>& AHandler);

  void Show(const QString& AText) noexcept;

  // True while a box is open: a text shown now would be dropped.
  [[nodiscard]] bool Showing() const noexcept { return FShowing; }

 private:
  void ShowText(const char* AText) noexcept;

  TShowBox FShowBox;
  bool FShowing = false;
  QString FLastShown;
};

}  // namespace rwdemo
