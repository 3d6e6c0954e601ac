// The text of a snapshot: one reader's latest samples as the list shows them.
#pragma once

#include <QString>
#include <QStringList>

#include "workers/reader_data.h"

namespace rwdemo {

// One line per value, in order: the general format with 15 significant digits.
QStringList SnapshotLines(const TSamples& ASamples, const QString& ADecimalSeparator);

}  // namespace rwdemo
