// Without a display the program stops with one clear line instead of letting
// Qt abort; a platform that needs no display is left to Qt.
#include <QTest>

#include "app/display_check.h"

namespace rwdemo::test {

class TDisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void judgesTheEnvironment_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<bool>("missing");
    // An empty value stands for a variable that is not set.
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
    QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << false;
    QTest::newRow("xcb by name, no display")
        << QByteArray("xcb") << QByteArray() << QByteArray() << true;
    QTest::newRow("offscreen needs none")
        << QByteArray("offscreen") << QByteArray() << QByteArray() << false;
    QTest::newRow("wayland by name is Qt's to check")
        << QByteArray("wayland") << QByteArray() << QByteArray() << false;
  }
  void judgesTheEnvironment() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, missing);
    const auto valueOrNull = [](const QByteArray& AValue) {
      return AValue.isEmpty() ? nullptr : AValue.constData();
    };
    const std::string message = MissingDisplayMessage(
        {valueOrNull(platform), valueOrNull(display), valueOrNull(waylandDisplay)});
    QCOMPARE(!message.empty(), missing);
  }

  // One line that says what is wrong and how to get a display.
  void messageIsOneLineThatSaysWhatToDo() {
    const std::string message = MissingDisplayMessage({});
    QVERIFY(message.starts_with("rwdemo: error: no display found"));
    QVERIFY(message.find('\n') == std::string::npos);
    QVERIFY(message.find("xvfb-run") != std::string::npos);
    // The installed program has no repository beside it.
    QVERIFY(message.find("scripts/") == std::string::npos);
  }

  // An empty variable counts as not set.
  void emptyDisplayCountsAsNone() { QVERIFY(!MissingDisplayMessage({nullptr, "", ""}).empty()); }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TDisplayCheckTest)
#include "display_check_test.moc"
