// How a lane's stretches become pixel columns: a stretch shorter than a
// pixel still shows, a shared column shows the most telling kind, equal
// neighbours merge into one run, untouched columns stay blank, the view clips,
// only a reader's torn pass is marked, and passes back to back are parted.
#include <QStringList>
#include <QTest>
#include <string_view>
#include <vector>

#include "lab/lane_columns.h"

namespace rwdemo::test {

namespace {

// Waiting, let in, inside, pausing, held, off, lost: TStretchKind's order.
constexpr std::string_view kKinds = "WLIPHOX";

// "I 0 1000 fill 1; I 2000 3000 torn; P 3000 5000": kind, begin, end in ns,
// and what else the stretch says.
std::vector<TStretch> Stretches(const QString& AText) {
  std::vector<TStretch> stretches;
  for (const QString& item : AText.split(';', Qt::SkipEmptyParts)) {
    const QStringList parts = item.split(' ', Qt::SkipEmptyParts);
    TStretch stretch;
    stretch.Kind = static_cast<TStretchKind>(kKinds.find(parts[0].at(0).toLatin1()));
    stretch.Begin = parts[1].toLongLong();
    stretch.End = parts[2].toLongLong();
    stretch.Torn = parts.size() > 3 && parts[3] == QStringLiteral("torn");
    stretch.Fill = parts.size() > 4 ? parts[4].toUInt() : 0U;
    stretches.push_back(stretch);
  }
  return stretches;
}

// "P0+15 I15+1 torn 15 | 15": each run as kind, left column + width; then
// the torn columns, and the boundaries between passes.
QString Describe(const TLaneColumns& AColumns) {
  QStringList parts;
  for (const TColumnRun& run : AColumns.Runs) {
    parts << QString("%1%2+%3")
                 .arg(kKinds[static_cast<std::size_t>(run.Kind)])
                 .arg(run.Left)
                 .arg(run.Width);
  }
  for (const std::int32_t column : AColumns.Torn) {
    parts << QString("torn %1").arg(column);
  }
  for (const std::int32_t column : AColumns.Boundaries) {
    parts << QString("| %1").arg(column);
  }
  return parts.join(' ');
}

}  // namespace

class TLaneColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  // 100 columns over 0 to 100000 ns: 1000 ns a column.
  void mapsStretchesOntoColumns_data() {
    QTest::addColumn<QString>("stretches");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a stretch far shorter than a column shows as one") << "I 40000 40001"
                                                                      << "I40+1";
    QTest::newRow("inside wins a column it shares with a pause")
        << "P 0 15500; I 15500 15600; P 15600 30000"
        << "P0+15 I15+1 P16+14";
    QTest::newRow("let in wins over waiting, waiting over pausing")
        << "W 0 1500; L 1500 1600; P 1600 2000; W 2000 2100"
        << "W0+1 L1+1 W2+1";
    QTest::newRow("equal neighbours merge into one run") << "W 0 5000; W 5000 10000"
                                                         << "W0+10";
    QTest::newRow("untouched columns stay blank") << "W 0 2000; W 5000 6000"
                                                  << "W0+2 W5+1";
    QTest::newRow("clipped to the view") << "P -5000 3000; I 99500 120000"
                                         << "P0+3 I99+1";
    QTest::newRow("outside the view") << "P -5000 -1000; I 100500 120000"
                                      << "";
    QTest::newRow("a reader's torn pass is marked once")
        << "I 10000 10100 torn; I 10200 10300 torn; I 20000 30000"
        << "I10+1 I20+10 torn 10 | 10";
    QTest::newRow("the writer's fill numbers mark nothing")
        << "I 10000 12000 fill 1; I 50000 52000 fill 2"
        << "I10+2 I50+2";
    QTest::newRow("lost over inside, held over pausing over off")
        << "O 0 3000; H 2500 5000; P 4500 7000; X 6500 8000; I 7500 9000"
        << "O0+2 H2+3 P5+1 X6+2 I8+1";
    QTest::newRow("back-to-back passes are parted")
        << "I 0 5000; P 5000 5050; W 5050 5100; I 5100 9000"
        << "I0+9 | 5";
    QTest::newRow("passes parted by a pause that shows need no line")
        << "I 0 3000; P 3000 6000; I 6000 9000"
        << "I0+3 P3+3 I6+3";
    QTest::newRow("two passes in one column are parted")
        << "P 0 20000; I 20100 20200; P 20200 20300; I 20400 20500; P 20500 30000"
        << "P0+20 I20+1 P21+9 | 20";
    QTest::newRow("passes shorter than a column: a line each column")
        << "I 10000 10400; I 10500 10900; I 11000 11400; I 11500 11900; I 12000 12500"
        << "I10+3 | 10 | 11 | 12";
    QTest::newRow("a pass begun before the view is parted from the next")
        << "I -5000 300; I 500 3000"
        << "I0+3 | 0";
    QTest::newRow("no line over lost steps between passes") << "I 0 5000; X 5000 5500; I 5500 9000"
                                                            << "I0+5 X5+1 I6+3";
  }

  void mapsStretchesOntoColumns() {
    QFETCH(QString, stretches);
    QFETCH(QString, expected);
    const std::vector<TStretch> input = Stretches(stretches);
    QCOMPARE(Describe(ToColumns(input, 0, 100'000, 100)), expected);
  }

  void drawsNothingWithoutRoom() {
    const std::vector<TStretch> input = Stretches("I 0 1000");
    QCOMPARE(Describe(ToColumns(input, 0, 100'000, 0)), QString());
    QCOMPARE(Describe(ToColumns(input, 5, 5, 100)), QString());
  }
};

}  // namespace rwdemo::test

QTEST_APPLESS_MAIN(rwdemo::test::TLaneColumnsTest)
#include "lane_columns_test.moc"
