// What a tick shows: which reader, its 100 values as text, in order, and how
// the ticks cycle through the readers.
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "app/form1.h"
#include "app/snapshot.h"
#include "app_test_support.h"
#include "tests/test_support.h"
#include "tests/watched_cycle.h"

namespace rwdemo::test {

class TForm1DisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    FCycle = std::make_unique<TWatchedCycle>();
    FCycle->BeforeIdle = [this](std::int32_t AWorker) {
      if (AWorker != kWriter) {
        FParking.Park();
      }
    };
    FFactory = std::make_unique<TWorkerFactory>(*FCycle);
    FForm = std::make_unique<TTestForm1>(*FFactory, FErrors);
    // The tests tick by hand; a real tick would step the readers on.
    FForm->Timer1.stop();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void cleanup() {
    FParking.Open();
    FForm.reset();
    FFactory.reset();
    FCycle.reset();
    QLocale::setDefault(QLocale::system());
    QVERIFY(FErrors.Texts().isEmpty());
  }

  // Until the store is refilled every sample is the initial 0.
  void firstTickShowsReaderZeroWithOneHundredZeros() {
    FForm->Timer1Timer();
    QCOMPARE(FForm->Label1.text(), QStringLiteral("Data from thread #0"));
    QCOMPARE(Lines(FForm->ListBox1), QStringList(100, QStringLiteral("0")));
  }

  void ticksCycleThroughTheReadersLeavingOneHundredLines() {
    for (int tick = 0; tick < 21; ++tick) {
      FForm->Timer1Timer();
      QCOMPARE(FForm->Label1.text(), QStringLiteral("Data from thread #%1").arg(tick % 10));
      QCOMPARE(FForm->ListBox1.count(), 100);
    }
  }

  // After a refill every line is a plain whole number from -1000 to 999, also
  // where the locale writes "1.000" for a thousand and "0,5" for a half.
  void afterARefillTicksShowWholeNumbers_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
  }
  void afterARefillTicksShowWholeNumbers() {
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    RefillAndWaitForFreshSamples();

    bool sawNonZero = false;
    for (int tick = 0; tick < 10; ++tick) {
      FForm->Timer1Timer();
      const QStringList lines = Lines(FForm->ListBox1);
      QCOMPARE(lines.size(), 100);
      for (const QString& line : lines) {
        bool isNumber = false;
        const int value = line.toInt(&isNumber);
        QVERIFY2(isNumber && value >= -1000 && value <= 999, qPrintable(line));
        QCOMPARE(line, QString::number(value));
        sawNonZero = sawNonZero || value != 0;
      }
    }
    QVERIFY(sawNonZero);
  }

  // Line i is value i of the reader named in the label, not of another one.
  void eachTickShowsTheNamedReadersBufferInOrder() {
    RefillAndWaitForFreshSamples();
    FParking.CloseAndWaitFor(kReaderCount);
    for (std::int32_t reader = 0; reader < kReaderCount; ++reader) {
      FForm->Timer1Timer();
      QCOMPARE(FForm->Label1.text(), QStringLiteral("Data from thread #%1").arg(reader));
      const TSamples buffer = CopySamples(FForm->GetReader(reader)->GetData());
      QStringList expected;
      for (const double value : buffer) {
        expected.append(QString::number(static_cast<int>(value)));
      }
      QCOMPARE(Lines(FForm->ListBox1), expected);
    }
  }

  // The list is cleared and refilled with its updates off, so it repaints
  // once per tick instead of once per line.
  void refillsTheListWithUpdatesSuspended() {
    std::vector<bool> updatesDuringChange;
    QAbstractItemModel* model = FForm->ListBox1.model();
    const auto record = [&] { updatesDuringChange.push_back(FForm->ListBox1.updatesEnabled()); };
    const QObject listening;  // ends the connections with the test
    connect(model, &QAbstractItemModel::rowsInserted, &listening, record);
    connect(model, &QAbstractItemModel::rowsRemoved, &listening, record);
    connect(model, &QAbstractItemModel::modelReset, &listening, record);

    FForm->Timer1Timer();
    FForm->Timer1Timer();

    QVERIFY(!updatesDuringChange.empty());
    QVERIFY(std::none_of(updatesDuringChange.begin(), updatesDuringChange.end(),
                         [](bool AEnabled) { return AEnabled; }));
    QVERIFY(FForm->ListBox1.updatesEnabled());
  }

 private:
  // Clicks "Randomize", waits for the fill, then for two more passes of every
  // reader: the second one began after the fill ended.
  void RefillAndWaitForFreshSamples() {
    QTest::mouseClick(&FForm->Button1, Qt::LeftButton);
    FCycle->Passes(kWriter).AwaitCount(1);
    for (std::int32_t reader = 0; reader < kReaderCount; ++reader) {
      const TPassCounter& passes = FCycle->Passes(reader);
      passes.AwaitCount(passes.Get() + 2);
    }
  }

  TReaderParking FParking;
  TErrorBoxes FErrors;
  std::unique_ptr<TWatchedCycle> FCycle;
  std::unique_ptr<TWorkerFactory> FFactory;
  std::unique_ptr<TTestForm1> FForm;
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TForm1DisplayTest)
#include "form1_display_test.moc"
