// The process's start-up checks: the descriptors the toolkit needs, judged
// around the boundary, and the line that names the limit. The
// count of free numbers is the end-to-end row app.start.descriptors-4's.
#include <QTest>
#include <string>

#include "app/process_start.h"

namespace rwdemo::test {

class TProcessStartTest : public QObject {
  Q_OBJECT

 private slots:
  static void judgesTheFreeDescriptors_data() {
    QTest::addColumn<long>("limit");
    QTest::addColumn<long>("free");
    QTest::addColumn<bool>("shortage");
    QTest::newRow("31 free") << 1024L << kDescriptorsNeeded - 1 << true;
    QTest::newRow("32 free") << 1024L << kDescriptorsNeeded << false;
    for (long limit = 4; limit <= 8; ++limit) {
      QTest::addRow("ulimit -n %ld", limit) << limit << limit - 3 << true;
    }
    QTest::newRow("none free") << 64L << 0L << true;
  }
  static void judgesTheFreeDescriptors() {
    QFETCH(long, limit);
    QFETCH(long, free);
    QFETCH(bool, shortage);
    QCOMPARE(!DescriptorShortageMessage(limit, free).empty(), shortage);
  }

  static void theLineNamesTheLimitAndWhatIsFree() {
    QCOMPARE(DescriptorShortageMessage(4, 1),
             std::string("rwdemo: error: too few file descriptors: the limit is 4 (ulimit -n) and "
                         "1 of them are free; it needs 32"));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TProcessStartTest)
#include "process_start_test.moc"
