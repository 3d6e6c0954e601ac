// TClampingSpinBox: a QSpinBox or QDoubleSpinBox that takes a typed number
// beyond its range as the nearest limit, and says so.
//
// Qt's spin boxes refuse the keystroke that would take the text out of the
// range: typing 99 into a box that goes up to 50 leaves 9, silently. Here a
// number out of range may be typed; when the edit is finished (Return, or
// leaving the field) it becomes the limit, the field shows it, and a tool
// tip beside the field tells what was typed and what was taken.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

namespace rwdemo {

template <class TBase>
requires std::is_same_v<TBase, QSpinBox> || std::is_same_v<TBase, QDoubleSpinBox>
class TClampingSpinBox final : public TBase {
 public:
  using TBase::TBase;

 protected:
  QValidator::State validate(QString& AText, int& APosition) const override {
    const QValidator::State state = TBase::validate(AText, APosition);
    // A number out of range may still be typed: the edit's end takes it to
    // the limit (fixup). Any other text the base refuses stays refused.
    return state == QValidator::Invalid && OutOfRange(AText) ? QValidator::Intermediate : state;
  }

  void fixup(QString& AText) const override {
    const auto typed = OutOfRange(AText);
    if (!typed) {
      TBase::fixup(AText);
      return;
    }
    const TValue limit = std::clamp(*typed, this->minimum(), this->maximum());
    const QString what = Bare(AText);
    AText = this->prefix() + this->textFromValue(limit) + this->suffix();
    QToolTip::showText(this->mapToGlobal(QPoint(0, this->height())),
                       QString("%1%2 is out of range, %3 to %4%2: taken as %5%2.")
                           .arg(what, this->suffix(), this->textFromValue(this->minimum()),
                                this->textFromValue(this->maximum()), this->textFromValue(limit)));
  }

 private:
  using TValue = decltype(std::declval<const TBase&>().value());

  // AText without the prefix and the suffix, trimmed.
  QString Bare(const QString& AText) const {
    QString text = AText;
    if (!this->prefix().isEmpty() && text.startsWith(this->prefix())) {
      text.remove(0, this->prefix().size());
    }
    if (!this->suffix().isEmpty() && text.endsWith(this->suffix())) {
      text.chop(this->suffix().size());
    }
    return text.trimmed();
  }

  // The number typed in AText when it lies out of the range; none when
  // AText holds no number or one in range.
  std::optional<TValue> OutOfRange(const QString& AText) const {
    bool ok = false;
    const QString bare = Bare(AText);
    TValue value{};
    if constexpr (std::is_same_v<TBase, QSpinBox>) {
      value = this->locale().toInt(bare, &ok);
    } else {
      value = this->locale().toDouble(bare, &ok);
    }
    return ok && (value < this->minimum() || value > this->maximum()) ? std::optional(value)
                                                                      : std::nullopt;
  }
};

}  // namespace rwdemo
