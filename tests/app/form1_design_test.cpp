// The window as designed: title, sizes, places, fonts, tab order, icon, timer
// and the three-column list.
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

#include "app/form1.h"
#include "app_test_support.h"

namespace rwdemo::test {

// Builds and shows a new TForm1 for each test, then compares its live widgets with fixed pixel
// values and texts. Qt Test runs init and cleanup around every test function and every data row,
// so a resize or a tick in one leaves nothing behind for the next. Tests that need rows in the
// list call Timer1Timer themselves, since the list is empty until a tick fills it.
class TForm1DesignTest : public QObject {
  Q_OBJECT

 private slots:
  // A failed QVERIFY here makes Qt Test skip the test body, so no test measures a window that
  // never came up.
  void init() {
    FForm = std::make_unique<TForm1>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void cleanup() { FForm.reset(); }

  void hasTheDesignedWindowAndControls() {
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(FForm->size(), QSize(353, 501));
    QCOMPARE(FForm->Button1.text(), QStringLiteral("Randomize"));
    QCOMPARE(FForm->Button1.geometry(), QRect(272, 8, 75, 25));
    QCOMPARE(FForm->ListBox1.geometry(), QRect(8, 40, 337, 449));
    // The label keeps its place and height and takes the width of its text.
    QCOMPARE(FForm->Label1.pos(), QPoint(16, 16));
    QCOMPARE(FForm->Label1.height(), 13);
    // A layout would take over the fixed geometry above and move the controls on a resize.
    QVERIFY(FForm->layout() == nullptr);
  }

  // Shrunk, the window would hide "Randomize"; it may only grow.
  void cannotBeMadeSmallerThanTheDesign() {
    const QSize design(353, 501);
    QCOMPARE(FForm->minimumSize(), design);
    // What a window manager reads from the window's size hints.
    QCOMPARE(FForm->windowHandle()->minimumSize(), design);
    // Qt clamps the request to the minimum size, so 1 x 1 ends as 353 x 501.
    FForm->resize(1, 1);
    QCOMPARE(FForm->size(), design);
    FForm->resize(400, 600);
    QCOMPARE(FForm->size(), QSize(400, 600));
  }

  void usesASmallSansFontWhoseRowsFit() {
    // The casts give the braced list one element type; the three pointers differ in class and none
    // could be deduced.
    for (const QWidget* control :
         {static_cast<QWidget*>(&FForm->Button1), static_cast<QWidget*>(&FForm->ListBox1),
          static_cast<QWidget*>(&FForm->Label1)}) {
      // QFontInfo tells which font was really matched, while QFont repeats only what was asked
      // for.
      const QFontInfo font(control->font());
      QVERIFY2(font.family() == QStringLiteral("Liberation Sans") ||
                   font.family() == QStringLiteral("DejaVu Sans"),
               qPrintable(font.family()));
      QCOMPARE(font.pixelSize(), 11);
    }
    QVERIFY(QFontMetrics(FForm->ListBox1.font()).height() <= 13);
  }

  // A keyboard user can press "Randomize" as soon as the window shows.
  void initialFocusIsOnRandomize() {
    // As a window manager activates a new window (a bare X server has none).
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    QCOMPARE(QApplication::focusWidget(), &FForm->Button1);
  }

  void tabsFromButtonToList() {
    // Without an active window QApplication::focusWidget() is null, whatever setFocus() was given.
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    FForm->Button1.setFocus();
    // The key goes to the form, which moves the focus on from the child that holds it. The second
    // Tab wraps round, so the button and the list are the only stops.
    QTest::keyClick(FForm.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &FForm->ListBox1);
    QTest::keyClick(FForm.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &FForm->Button1);
  }

  void showsItsOwn32PixelIcon() {
    const QIcon icon = FForm->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
  }

  void timerTicksEverySecondFromCreation() {
    QVERIFY(FForm->Timer1.isActive());
    QCOMPARE(FForm->Timer1.interval(), 1000);
    QVERIFY(!FForm->Timer1.isSingleShot());
  }

  void startsWithLabel1AndAnEmptyList() {
    QCOMPARE(FForm->Label1.text(), QStringLiteral("Label1"));
    QCOMPARE(FForm->ListBox1.count(), 0);
  }

  void labelWidensToItsText() {
    FForm->Timer1Timer();
    QCOMPARE(FForm->Label1.text(), QStringLiteral("Data from thread #0"));
    QCOMPARE(FForm->Label1.pos(), QPoint(16, 16));
    // Only a lower bound, as a label may add margins to its text.
    QVERIFY(FForm->Label1.width() >=
            QFontMetrics(FForm->Label1.font()).horizontalAdvance(FForm->Label1.text()));
  }

  // 34 rows of 13 pixels fit the list's inside, so 100 lines run 34, 34, 32
  // down three columns, all visible, with nothing to scroll.
  void listsOneHundredLinesInThreeColumns() {
    FForm->Timer1Timer();
    QListWidget& list = FForm->ListBox1;
    QCOMPARE(list.count(), 100);
    // Whole-number division: a contents width of 335 would give columns of 111 and leave 2 pixels
    // over.
    const int column = list.contentsRect().width() / 3;
    QCOMPARE(list.gridSize(), QSize(column, 13));

    // Positions are relative to the viewport, so the list's frame does not count and item 0 sits
    // at (0, 0).
    const auto at = [&list](int AItem) { return list.visualItemRect(list.item(AItem)).topLeft(); };
    QCOMPARE(at(0), QPoint(0, 0));
    QCOMPARE(at(33), QPoint(0, 33 * 13));
    QCOMPARE(at(34), QPoint(column, 0));
    QCOMPARE(at(67), QPoint(column, 33 * 13));
    QCOMPARE(at(68), QPoint(2 * column, 0));
    // Item 99 is row 99 - 68 = 31 of the third column, so its top is at 31 * 13 = 403.
    QCOMPARE(at(99), QPoint(2 * column, 31 * 13));

    const QRect inside = list.viewport()->rect();
    // The first and last item of each column; the rows between them lie inside if these do.
    for (const int item : {0, 33, 34, 67, 68, 99}) {
      QVERIFY2(inside.contains(list.visualItemRect(list.item(item))),
               qPrintable(QString::number(item)));
    }
    QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(list.verticalScrollBar()->maximum(), 0);
    QVERIFY(!list.horizontalScrollBar()->isVisible());
    QVERIFY(!list.verticalScrollBar()->isVisible());
  }

  void resizingMovesNoControl_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("maximise");
    QTest::newRow("larger") << QSize(900, 700) << false;
    // Smaller than the design it cannot be: cannotBeMadeSmallerThanTheDesign.
    QTest::newRow("taller only") << QSize(353, 700) << false;
    // The size is left invalid because the maximise branch never reads it.
    QTest::newRow("maximised") << QSize() << true;
  }
  void resizingMovesNoControl() {
    QFETCH(QSize, size);
    QFETCH(bool, maximise);
    FForm->Timer1Timer();
    const QRect button = FForm->Button1.geometry();
    const QRect list = FForm->ListBox1.geometry();
    const QRect label = FForm->Label1.geometry();
    // Item 34 heads the second column, so it would move if the list reflowed to a new height. It
    // exists only after the tick above.
    const QPoint item34 = FForm->ListBox1.visualItemRect(FForm->ListBox1.item(34)).topLeft();

    if (maximise) {
      FForm->showMaximized();
    } else {
      FForm->resize(size);
    }
    // The window system may apply the new size later; compared before that, the geometries would
    // match without proving anything.
    RWDEMO_TRY_VERIFY(FForm->size() != QSize(353, 501));

    QCOMPARE(FForm->Button1.geometry(), button);
    QCOMPARE(FForm->ListBox1.geometry(), list);
    QCOMPARE(FForm->Label1.geometry(), label);
    QCOMPARE(FForm->ListBox1.visualItemRect(FForm->ListBox1.item(34)).topLeft(), item34);
  }

 private:
  std::unique_ptr<TForm1> FForm;
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TForm1DesignTest)
#include "form1_design_test.moc"
