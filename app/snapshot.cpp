/*
 * Formats each sample with FloatToStr into a line of its own, converting the separator once
 * beforehand; no samples give an empty list.
 */
#include "app/snapshot.h"

#include "platform/float_to_text.h"

namespace rwdemo {

QStringList SnapshotLines(const TSamples& ASamples, const QString& ADecimalSeparator) {
  const std::string separator = ADecimalSeparator.toStdString();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(ASamples.size()));
  for (const double value : ASamples) {
    lines.append(QString::fromStdString(FloatToStr(value, separator)));
  }
  return lines;
}

}  // namespace rwdemo
