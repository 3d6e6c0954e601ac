// TLockStateView: the program's lock as its four states and the calls
// between them, the state the counts match lit, and the counts beneath.
//
// The counts come from the passes themselves (TLab::Snapshot, one moment),
// so they mean the same under every lock; the states and the calls are the
// program's lock's. Under another lock the view says so at its top, and
// lights a state only where the counts match it: counts that match none (a
// reader and a writer inside at once, two writers inside) light nothing and
// say so. While the lab changes its lock the view says that it waits.
//
// What it shows is also its accessible description: "Lit: write-held." (or
// "Lit: none."), the counts, the heading and the notes.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "experiment/lab_settings.h"
#include "experiment/lock_counts.h"

namespace rwdemo {

enum class TLockState : std::uint8_t { Free, ReadHeld, WriterWaits, WriteHeld };

// The state of the program's lock that ASnapshot matches; none when it
// matches no state of that lock.
[[nodiscard]] std::optional<TLockState> StateOf(const TLockSnapshot& ASnapshot) noexcept;

class TLockStateView final : public QWidget {
  Q_OBJECT

 public:
  explicit TLockStateView(QWidget* AParent = nullptr);

  // ASnapshot taken under ARunning, the lock the lab runs; AChangingTo, the
  // lock the lab is being changed to, if a change waits.
  void Show(const TLockSnapshot& ASnapshot, TLockChoice ARunning,
            std::optional<TLockChoice> AChangingTo = std::nullopt);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  // What the view says: one line under the heading for each.
  struct TNote {
    QString Text;
    QColor Colour;
    bool Bold = false;
  };

  TLockSnapshot FSnapshot;
  std::optional<TLockState> FLit;
  QString FHeading;
  QString FCounts;
  std::vector<TNote> FNotes;
};

}  // namespace rwdemo
