// The process's start-up checks: the descriptors the toolkit needs, judged
// around the boundary, and the line that names the limit.
#include <QTest>
#include <string>

#include "app/process_start.h"

namespace rwdemo::test {

class TProcessStartTest : public QObject {
  Q_OBJECT

 private slots:
  static void judgesTheFreeDescriptors_data() {
    QTest::addColumn<long>("limit");
    QTest::addColumn<long>("open");
    QTest::addColumn<bool>("shortage");
    QTest::newRow("31 free") << kDescriptorsNeeded + 2 << 3L << true;
    QTest::newRow("32 free") << kDescriptorsNeeded + 3 << 3L << false;
    QTest::newRow("33 free") << kDescriptorsNeeded + 4 << 3L << false;
    for (long limit = 4; limit <= 8; ++limit) {
      QTest::addRow("ulimit -n %ld", limit) << limit << 3L << true;
    }
    QTest::newRow("none free") << 64L << 64L << true;
    QTest::newRow("more open than the limit") << 16L << 20L << true;
    QTest::newRow("a usual limit") << 1024L << 3L << false;
  }
  static void judgesTheFreeDescriptors() {
    QFETCH(long, limit);
    QFETCH(long, open);
    QFETCH(bool, shortage);
    QCOMPARE(!DescriptorShortageMessage(limit, open).empty(), shortage);
  }

  static void theLineNamesTheLimitAndWhatIsOpen() {
    QCOMPARE(DescriptorShortageMessage(4, 3),
             std::string("rwdemo: error: too few file descriptors: the limit is 4 (ulimit -n) and "
                         "3 are open; it needs 32 more"));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TProcessStartTest)
#include "process_start_test.moc"
