// What a screen reader and a keyboard user get of the window: the list is
// named after the caption above it at every tick, the window announces itself
// as a window by its title, and Return and Enter press the focused button.
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "app/form1.h"
#include "app/window_accessibility.h"

namespace rwdemo::test {

namespace {

QString AccessibleName(QWidget& AWidget) {
  QAccessibleInterface* const face = QAccessible::queryAccessibleInterface(&AWidget);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

}  // namespace

class TForm1AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallWindowAccessibility(); }

  void listIsNamedAfterTheCaptionAtEveryTick() {
    TForm1 form;
    form.Timer1.stop();
    QCOMPARE(AccessibleName(form.ListBox1), QStringLiteral("Label1"));
    for (int tick = 0; tick < 11; ++tick) {
      form.Timer1Timer();
      QCOMPARE(AccessibleName(form.ListBox1), form.Label1.text());
      QCOMPARE(AccessibleName(form.ListBox1),
               QStringLiteral("Data from thread #%1").arg(tick % 10));
    }
  }

  void windowIsAWindowNamedByItsTitle() {
    TForm1 form;
    QAccessibleInterface* const face = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::Window);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Form1"));
  }

  void keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int{Qt::Key_Return};
    QTest::newRow("Enter") << int{Qt::Key_Enter};
    QTest::newRow("Space") << int{Qt::Key_Space};
  }
  void keysPressTheFocusedButton() {
    QFETCH(int, key);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Button1.setFocus();
    QSignalSpy clicks(&form.Button1, &QPushButton::clicked);
    QTest::keyClick(&form.Button1, static_cast<Qt::Key>(key));
    QCOMPARE(clicks.count(), 1);
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TForm1AccessibilityTest)
#include "form1_accessibility_test.moc"
