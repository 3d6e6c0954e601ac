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

  // Each display the toolkit would try is probed; the start goes ahead when
  // one answers, or when the platform is not one judged here.
  void probesTheDisplaysTheToolkitWouldTry_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<bool>("xAnswers");
    QTest::addColumn<bool>("waylandAnswers");
    // Empty: the start goes ahead; else what the one line must say.
    QTest::addColumn<QString>("problem");
    QTest::newRow("X11 answers") << QByteArray() << QByteArray() << true << false << QString();
    QTest::newRow("X11 silent") << QByteArray() << QByteArray() << false << false
                                << QStringLiteral("rwdemo: error: X :5 silent");
    QTest::newRow("wayland by name, no compositor")
        << QByteArray("wayland") << QByteArray() << true << false
        << QStringLiteral("rwdemo: error: Wayland wl-1 silent");
    QTest::newRow("wayland-egl by name")
        << QByteArray("wayland-egl") << QByteArray() << false << true << QString();
    QTest::newRow("xcb with an option") << QByteArray("xcb:nograb") << QByteArray() << false << true
                                        << QStringLiteral("rwdemo: error: X :5 silent");
    QTest::newRow("wayland, then xcb which answers")
        << QByteArray("wayland;xcb") << QByteArray() << true << false << QString();
    QTest::newRow("wayland, then xcb, neither answers")
        << QByteArray("wayland;xcb") << QByteArray() << false << false
        << QStringLiteral("rwdemo: error: Wayland wl-1 silent; X :5 silent");
    QTest::newRow("offscreen is not probed")
        << QByteArray("offscreen") << QByteArray() << false << false << QString();
    QTest::newRow("a Wayland session falls back to X11")
        << QByteArray() << QByteArray("wayland") << true << false << QString();
  }
  void probesTheDisplaysTheToolkitWouldTry() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, session);
    QFETCH(bool, xAnswers);
    QFETCH(bool, waylandAnswers);
    QFETCH(QString, problem);
    const TDisplayProbes probes{[&](const std::string& ADisplay) {
                                  return xAnswers ? std::string() : "X " + ADisplay + " silent";
                                },
                                [&](const std::string& AName, const char* /*ARuntimeDir*/) {
                                  return waylandAnswers ? std::string()
                                                        : "Wayland " + AName + " silent";
                                }};
    TDisplayEnvironment environment{nullptr, ":5", "wl-1", "/run/user/1", nullptr};
    environment.QtPlatform = platform.isEmpty() ? nullptr : platform.constData();
    environment.SessionType = session.isEmpty() ? nullptr : session.constData();
    if (platform.isEmpty() && session.isEmpty()) {
      environment.WaylandDisplay = nullptr;  // Qt's default alone: X11
    }
    QCOMPARE(QString::fromStdString(DisplayProblemMessage(environment, probes)), problem);
  }

  // What the socket probe cannot name is left to the toolkit; what is no
  // display name at all is said so.
  void theX11ProbeJudgesOnlyWhatItCanName_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a socket path") << QByteArray("/tmp/launch-1/org.x:0") << QString();
    QTest::newRow("DECnet") << QByteArray("host::0") << QString();
    QTest::newRow("no number") << QByteArray(":x")
                               << QStringLiteral("cannot open X display :x (not a display name)");
    QTest::newRow("no colon") << QByteArray("nonsense")
                              << QStringLiteral(
                                     "cannot open X display nonsense (not a display name)");
  }
  void theX11ProbeJudgesOnlyWhatItCanName() {
    QFETCH(QByteArray, display);
    QFETCH(QString, problem);
    QCOMPARE(QString::fromStdString(SocketDisplayProbes().X11(display.toStdString())), problem);
  }

  // The installed program: one line, the socket named, status set by main.
  void aMissingCompositorIsNamed() {
    const std::string message = SocketDisplayProbes().Wayland("no-such-compositor", "/nonexistent");
    QCOMPARE(QString::fromStdString(message),
             QStringLiteral("cannot open Wayland display no-such-compositor (no compositor "
                            "listens at /nonexistent/no-such-compositor)"));
    QCOMPARE(QString::fromStdString(SocketDisplayProbes().Wayland("wayland-0", nullptr)),
             QStringLiteral("cannot open Wayland display wayland-0 (XDG_RUNTIME_DIR is not set)"));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TDisplayCheckTest)
#include "display_check_test.moc"
