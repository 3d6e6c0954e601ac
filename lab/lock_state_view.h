// TLockStateView: the program's lock as its four states, the one it is in
// now lit, and its counts beside them: readers inside, readers queued, the
// writer waiting or inside.
//
// The counts come from the passes themselves (TLab::Snapshot), so they mean
// the same under every lock; the states are the program's lock's, and under
// another lock the view says so.
#pragma once

#include <QWidget>

#include "experiment/lab.h"
#include "experiment/lab_settings.h"

namespace rwdemo {

enum class TLockState : std::uint8_t { Free, ReadHeld, WriterWaits, WriteHeld };

// The state a snapshot shows the lock in.
[[nodiscard]] TLockState StateOf(const TLockSnapshot& ASnapshot) noexcept;

class TLockStateView final : public QWidget {
  Q_OBJECT

 public:
  explicit TLockStateView(QWidget* AParent = nullptr);

  void Show(const TLockSnapshot& ASnapshot, TLockChoice ALock);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TLockSnapshot FSnapshot;
  TLockChoice FLock = TLockChoice::WriterFirst;
};

}  // namespace rwdemo
