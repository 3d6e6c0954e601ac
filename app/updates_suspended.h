// TUpdatesSuspended: a widget does not repaint while the guard lives; it
// repaints once when the guard goes, on every way out of the caller's block.
#pragma once

#include <QWidget>

namespace rwdemo {

class TUpdatesSuspended {
 public:
  explicit TUpdatesSuspended(QWidget& AWidget) : FWidget(AWidget) {
    FWidget.setUpdatesEnabled(false);
  }
  TUpdatesSuspended(const TUpdatesSuspended&) = delete;
  TUpdatesSuspended& operator=(const TUpdatesSuspended&) = delete;
  TUpdatesSuspended(TUpdatesSuspended&&) = delete;
  TUpdatesSuspended& operator=(TUpdatesSuspended&&) = delete;
  // Enabling updates again schedules the one repaint.
  ~TUpdatesSuspended() { FWidget.setUpdatesEnabled(true); }

 private:
  QWidget& FWidget;
};

}  // namespace rwdemo
