/*
 * Registers, at most once per process, a factory that makes an accessible interface for the main
 * window's class and declines everything else.
 */
#include "app/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <mutex>

#include "app/form1.h"

namespace rwdemo {

namespace {

QAccessibleInterface* WindowInterface(const QString& AClassName, QObject* AObject) {
  auto* const widget = qobject_cast<QWidget*>(AObject);
  if (widget == nullptr || !widget->isWindow() ||
      AClassName != QLatin1String(TForm1::staticMetaObject.className())) {
    // Null sends Qt on to its other factories, so other widgets keep their usual interface.
    return nullptr;
  }
  // Qt's accessibility cache owns the interfaces its factories make.
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(WindowInterface); });
}

}  // namespace rwdemo
