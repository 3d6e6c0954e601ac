#include "app/form1.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <string>

#include "app/snapshot.h"
#include "app/updates_suspended.h"
#include "platform/thread_name.h"

namespace rwdemo {

namespace {

// The window's design, in pixels at 96 dots per inch.
constexpr int kClientWidth = 353;
constexpr int kClientHeight = 501;
constexpr QRect kLabel1Geometry{16, 16, 32, 13};
constexpr QRect kButton1Geometry{272, 8, 75, 25};
constexpr QRect kListBox1Geometry{8, 40, 337, 449};
constexpr int kListBox1Columns = 3;
constexpr int kListBox1ItemHeight = 13;
constexpr int kTimer1IntervalMs = 1000;

// A small sans at 11 pixels (8 points at 96 dpi), so that 13-pixel rows fit.
QFont DesignFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// The default error display: the text, the program's icon and an OK button.
// Not a QMessageBox: its icons and standard buttons are looked up in the
// desktop's icon theme, and that lookup can crash when memory is short, the
// moment an error box is most likely.
void ShowErrorBox(QWidget* AParent, const QString& AText) {
  // The parts go before the box, in the reverse of this order.
  QDialog box(AParent);
  box.setWindowTitle(QCoreApplication::applicationName());
  QLabel icon(&box);
  icon.setPixmap(QPixmap(QStringLiteral(":/rwdemo/rwdemo.png")));
  QLabel text(AText, &box);
  text.setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPushButton ok(QStringLiteral("OK"), &box);
  ok.setDefault(true);
  QObject::connect(&ok, &QPushButton::clicked, &box, &QDialog::accept);
  QGridLayout layout(&box);
  layout.addWidget(&icon, 0, 0, Qt::AlignTop);
  layout.addWidget(&text, 0, 1);
  layout.addWidget(&ok, 1, 0, 1, 2, Qt::AlignRight);
  layout.setSizeConstraint(QLayout::SetFixedSize);
  box.exec();
}

}  // namespace

TForm1::TForm1() : TForm1(TWorkerFactory::Default()) {}

TForm1::TForm1(const TWorkerFactory& AFactory)
    : TWorkerSystem(AFactory),
      Button1(QStringLiteral("Randomize"), this),
      Timer1(this),
      ListBox1(this),
      Label1(QStringLiteral("Label1"), this),
      FErrors([this](const QString& AText) { ShowErrorBox(this, AText); }) {
  // The design first, its timer running; FormCreate is construction's last step.
  BuildDesign();
  connect(&Button1, &QPushButton::clicked, this,
          [this] { FErrors.Run([this] { Button1Click(); }); });
  connect(&Timer1, &QTimer::timeout, this, [this] { FErrors.Run([this] { Timer1Timer(); }); });
  Timer1.start();
  FErrors.Run([this] { FormCreate(); });
}

// FormDestroy comes first, with the window hidden and every component alive.
TForm1::~TForm1() {
  hide();
  // Nothing may tick into the teardown, not even inside an error box's loop.
  Timer1.stop();
  FErrors.Run([this] { FormDestroy(); });
}

void TForm1::BuildDesign() {
  setWindowTitle(QStringLiteral("Form1"));
  setWindowIcon(QIcon(QStringLiteral(":/rwdemo/rwdemo.png")));
  setFont(DesignFont());
  // Only the size: where the window opens is the window system's choice.
  resize(kClientWidth, kClientHeight);
  // Smaller, the window would cut off the button, the only control; a window
  // manager is told through the window's size hints.
  setMinimumSize(kClientWidth, kClientHeight);

  Label1.setGeometry(kLabel1Geometry);
  Label1.adjustSize();

  Button1.setGeometry(kButton1Geometry);
  // Return and Enter press the focused button, as Space does.
  Button1.setAutoDefault(true);

  ListBox1.setGeometry(kListBox1Geometry);
  ListBox1.setFlow(QListView::TopToBottom);
  ListBox1.setWrapping(true);
  ListBox1.setUniformItemSizes(true);
  ListBox1.setSpacing(0);
  // A scroll bar that may appear takes its room from the layout, and a
  // column would lose a row.
  ListBox1.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1.setGridSize(
      QSize(ListBox1.contentsRect().width() / kListBox1Columns, kListBox1ItemHeight));

  // A screen reader names the list after the caption above it.
  ListBox1.setAccessibleName(Label1.text());

  setTabOrder(&Button1, &ListBox1);

  Timer1.setInterval(kTimer1IntervalMs);
}

void TForm1::FormCreate() {
  NameThreadForDebugging("Main", GetCurrentThreadId());
  CreateWorkers();
}

void TForm1::FormDestroy() { DestroyWorkers(); }

void TForm1::Button1Click() { WakeWriter(); }

void TForm1::Timer1Timer() {
  // A worker ended by an error is told once, where the user looks; while a
  // box is open (its loop runs this tick too), the report waits for the next.
  if (!FErrors.Showing()) {
    for (const std::string& report : TakeStopReports()) {
      FErrors.Show(QString::fromStdString(report));
    }
  }
  const std::int32_t shown = FDisplayIndex;
  const TSamples samples = CopySamples(GetReaderData(shown));

  SetLabel1Caption(QStringLiteral("Data from thread #") + QString::number(shown));
  const QStringList lines = SnapshotLines(samples, QLocale().decimalPoint());
  {
    const TUpdatesSuspended suspended(ListBox1);
    ListBox1.clear();
    ListBox1.addItems(lines);
  }

  // Only a tick that got this far moves on; a failed one shows the same
  // reader again next time.
  FDisplayIndex = shown + 1 < kReaderCount ? shown + 1 : 0;
}

void TForm1::SetLabel1Caption(const QString& ACaption) {
  Label1.setText(ACaption);
  ListBox1.setAccessibleName(ACaption);
  // The label widens (or narrows) to its text.
  Label1.adjustSize();
}

}  // namespace rwdemo
