// A snapshot: the display's own copy of one reader's latest samples.
//
// CopySnapshot holds the reader's section for the copy alone; everything the
// display does with the values (the text, the list) comes after it has let go,
// so the reader being shown waits at most for an 800-byte copy.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "workers/reader_data.h"

namespace rwdemo {

using TSnapshot = std::array<double, kSamplesPerPass>;

// One whole pass of the reader (or its initial zeros), never a mix of two.
TSnapshot CopySnapshot(TReaderData& AData);

// One line per value, in order: the general format with 15 significant digits.
QStringList SnapshotLines(const TSnapshot& ASnapshot, const QString& ADecimalSeparator);

}  // namespace rwdemo
