// Watches for the window's error boxes as the user meets them: the real box,
// opened in its own modal loop. Each box's text is kept; then, inside that
// loop, WhileOpen runs and the box's OK is clicked.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <utility>

namespace rwdemo::test {

class TErrorBoxes final : public QObject {
 public:
  using TWhileOpen = std::function<void(const QString& AText)>;

  explicit TErrorBoxes(TWhileOpen AWhileOpen = {}) : FWhileOpen(std::move(AWhileOpen)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  TErrorBoxes(const TErrorBoxes&) = delete;
  TErrorBoxes& operator=(const TErrorBoxes&) = delete;
  TErrorBoxes(TErrorBoxes&&) = delete;
  TErrorBoxes& operator=(TErrorBoxes&&) = delete;
  ~TErrorBoxes() override { QCoreApplication::instance()->removeEventFilter(this); }

  [[nodiscard]] const QStringList& Texts() const { return FTexts; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    auto* box = qobject_cast<QDialog*>(AWatched);
    if (box != nullptr && AEvent->type() == QEvent::Show) {
      Opened(*box);
    }
    return false;
  }

 private:
  void Opened(QDialog& ABox) {
    QString text;
    for (const QLabel* label : ABox.findChildren<QLabel*>()) {
      text += label->text();  // the icon's label has none
    }
    FTexts.append(text);
    auto* ok = ABox.findChild<QPushButton*>();
    if (ok == nullptr) {
      qFatal("an error box without a button: %s", qPrintable(text));
    }
    // Queued: the box is being shown, and its loop has not started yet.
    QMetaObject::invokeMethod(
        ok,
        [this, text, ok] {
          if (FWhileOpen) {
            FWhileOpen(text);
          }
          ok->click();
        },
        Qt::QueuedConnection);
  }

  TWhileOpen FWhileOpen;
  QStringList FTexts;
};

}  // namespace rwdemo::test
