// The error display: shows what escaped a handler, one box at a time, and
// does not repeat itself.
#include <QTest>
#include <new>
#include <stdexcept>

#include "app/error_display.h"

namespace rwdemo::test {

class TErrorDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheTextOfWhatEscapedAndGoesOn() {
    QStringList shown;
    TErrorDisplay display([&](const QString& AText) { shown.append(AText); });
    bool ranAfter = false;
    display.Run([] { throw std::runtime_error("Thread creation failed"); });
    display.Run([&] { ranAfter = true; });
    display.Run([] { throw 42; });
    QCOMPARE(shown, QStringList({QStringLiteral("Thread creation failed"),
                                 QStringLiteral("Unknown error")}));
    QVERIFY(ranAfter);
  }

  // The box's modal loop keeps the timer ticking; errors raised meanwhile
  // must not stack boxes on top of it.
  void dropsErrorsRaisedWhileABoxIsOpen() {
    QStringList shown;
    TErrorDisplay* self = nullptr;
    TErrorDisplay display([&](const QString& AText) {
      shown.append(AText);
      self->Show(QStringLiteral("raised while the box is open"));
    });
    self = &display;
    display.Show(QStringLiteral("first"));
    display.Show(QStringLiteral("second"));
    QCOMPARE(shown, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
  }

  void showsARepeatedErrorOnceUntilAnotherComes() {
    QStringList shown;
    TErrorDisplay display([&](const QString& AText) { shown.append(AText); });
    for (const char* text : {"a", "a", "a", "b", "a"}) {
      display.Show(QString::fromLatin1(text));
    }
    QCOMPARE(shown, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
  }

  // After a failed start the first click says why; a later click, after
  // ticks that went well, must say it again rather than nothing.
  void showsAgainAFaultThatComesBackAfterAHandlerRanWell() {
    QStringList shown;
    TErrorDisplay display([&](const QString& AText) { shown.append(AText); });
    const auto fail = [] { throw std::runtime_error("The writer thread was not created"); };
    display.Run(fail);
    display.Run(fail);
    display.Run([] {});
    display.Run(fail);
    QCOMPARE(shown, QStringList({QStringLiteral("The writer thread was not created"),
                                 QStringLiteral("The writer thread was not created")}));
  }

  // A box left out loses nothing: the log has every error, in order.
  void logsEveryErrorAlsoThoseNotShown() {
    TErrorDisplay display([](const QString&) {});
    for (const char* text : {"a", "a", "b"}) {
      QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("rwdemo: error: ") + text));
    }
    for (const char* text : {"a", "a", "b"}) {
      display.Show(QString::fromLatin1(text));
    }
  }

  void aBoxThatFailsDoesNotSilenceTheNext() {
    QStringList shown;
    bool fail = true;
    TErrorDisplay display([&](const QString& AText) {
      if (std::exchange(fail, false)) {
        throw std::runtime_error("no memory for the box");
      }
      shown.append(AText);
    });
    display.Show(QStringLiteral("first"));
    display.Show(QStringLiteral("second"));
    QCOMPARE(shown, QStringList({QStringLiteral("second")}));
  }

  // Out of memory, the box itself throws: the error is in the log and the
  // program goes on, from a handler and from a direct Show alike.
  void aBoxThatCannotBeShownEndsNothing_data() {
    QTest::addColumn<bool>("throughRun");
    QTest::newRow("a handler's error") << true;
    QTest::newRow("shown directly") << false;
  }
  void aBoxThatCannotBeShownEndsNothing() {
    QFETCH(bool, throughRun);
    TErrorDisplay display([](const QString&) { throw std::bad_alloc(); });
    QTest::ignoreMessage(QtWarningMsg, "rwdemo: error: Could not start reader thread #2");
    bool ranAfter = false;
    if (throughRun) {
      display.Run([] { throw std::runtime_error("Could not start reader thread #2"); });
    } else {
      display.Show(QStringLiteral("Could not start reader thread #2"));
    }
    display.Run([&] { ranAfter = true; });
    QVERIFY(ranAfter);
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TErrorDisplayTest)
#include "error_display_test.moc"
