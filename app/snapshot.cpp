#include "app/snapshot.h"

#include "platform/critical_section.h"
#include "platform/float_to_text.h"

namespace rwdemo {

TSnapshot CopySnapshot(TReaderData& AData) {
  const TCriticalSectionGuard section(AData.FDataSection);
  return AData.FData;
}

QStringList SnapshotLines(const TSnapshot& ASnapshot, const QString& ADecimalSeparator) {
  const std::string separator = ADecimalSeparator.toStdString();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(ASnapshot.size()));
  for (const double value : ASnapshot) {
    lines.append(QString::fromStdString(FloatToStr(value, separator)));
  }
  return lines;
}

}  // namespace rwdemo
