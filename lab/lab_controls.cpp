/*
 * Builds the form for the load, the lock and the lanes' span, and converts between its widgets and
 * TLabSettings. The constructor sets ranges and default texts first and connects the signals last,
 * so filling the boxes sends nothing on. Show writes settings into the widgets with this object's
 * signals held back, and Settings reads them out again; the two must use the same units,
 * milliseconds in the fields and microseconds for pause and hold. Span is read on its own, as it
 * belongs to the drawing and not to the lab's settings.
 */
#include "lab/lab_controls.h"

#include <QSignalBlocker>
#include <array>
#include <cmath>
#include <utility>

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

struct TSpanChoice {
  const char* Text;
  std::int64_t Ns;
};
// Span uses the box's index as an index into this array, so the box must be filled from it in this
// order and with nothing left out.
constexpr std::array<TSpanChoice, 6> kSpans{{{"5 ms", 5'000'000},
                                             {"20 ms", 20'000'000},
                                             {"100 ms", 100'000'000},
                                             {"500 ms", 500'000'000},
                                             {"1 s", 1'000'000'000},
                                             {"2 s", 2'000'000'000}}};
// 100 ms: at the default load, ten passes of each reader and one fill.
constexpr int kDefaultSpan = 2;

// There is no default case, so a compiler's usual switch warning can point to an enumerator
// without a name. The empty text serves a value that no case names.
const char* LockText(TLockChoice AChoice) {
  switch (AChoice) {
    case TLockChoice::WriterFirst:
      return "The program's lock";
    case TLockChoice::ReaderFirst:
      return "std::shared_mutex (prefers readers)";
    case TLockChoice::StrictWriterFirst:
      return "glibc rwlock (prefers writers)";
    case TLockChoice::None:
      return "No lock";
  }
  return "";
}

// Divides as a double so that parts of a millisecond survive: 1500 us gives 1.5.
double ToMs(std::chrono::microseconds ATime) { return static_cast<double>(ATime.count()) / 1000; }
// Rounds rather than cuts off: a decimal such as 0.1 has no exact double, so a product may fall
// just short of a whole number and would lose a microsecond.
std::chrono::microseconds FromMs(double AMs) {
  return std::chrono::microseconds(std::llround(AMs * 1000));
}

void Name(QWidget& AControl, const char* AObjectName, const char* AAccessibleName) {
  AControl.setObjectName(AObjectName);
  AControl.setAccessibleName(AAccessibleName);
}

}  // namespace

TLabControls::TLabControls(QWidget* AParent) : QWidget(AParent), FLayout(this) {
  for (const TLockChoice choice : kLockChoices) {
    if (LockUnavailable(choice).empty()) {
      // The enumerator goes in as the item's data, because a lock left out shifts the index of
      // those after it; Show and Settings go by the data.
      Lock.addItem(LockText(choice), static_cast<int>(choice));
    }
  }
  Name(Lock, "lock", "Lock");
  // The list shows each name whole; the closed box need not fit the longest.
  Lock.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Lock.setMinimumContentsLength(24);
  Readers.setRange(kLabLimits.MinReaders, kLabLimits.MaxReaders);
  Name(Readers, "readers", "Readers running");
  Writers.setRange(kLabLimits.MinWriters, kLabLimits.MaxWriters);
  Name(Writers, "writers", "Writers running");
  Pause.setRange(0, ToMs(kLabLimits.MaxPause));
  // One decimal is the finest the field holds: a pause of 1240 us is shown as 1.2 and read back as
  // 1200 us.
  Pause.setDecimals(1);
  Pause.setSingleStep(0.1);
  Pause.setSuffix(" ms");
  Name(Pause, "pause", "Reader pause in milliseconds");
  Hold.setRange(0, ToMs(kLabLimits.MaxHold));
  Hold.setDecimals(1);
  Hold.setSingleStep(0.1);
  Hold.setSuffix(" ms");
  Name(Hold, "hold", "Hold inside each pass in milliseconds");
  // 0 stands for "only when Randomize is clicked", below the least interval.
  static_assert(kLabLimits.MinFillEvery.count() == 1);
  FillEvery.setRange(0, static_cast<int>(kLabLimits.MaxFillEvery.count()));
  // Qt shows this text instead of number, prefix and suffix when the value is the minimum, so it
  // depends on the range starting at 0.
  FillEvery.setSpecialValueText("on Randomize");
  FillEvery.setPrefix("every ");
  FillEvery.setSuffix(" ms");
  Name(FillEvery, "fill", "Writer fills every so many milliseconds, 0 only on Randomize");
  for (const TSpanChoice& span : kSpans) {
    LaneSpan.addItem(span.Text);
  }
  LaneSpan.setCurrentIndex(kDefaultSpan);
  Name(LaneSpan, "span", "Time the lanes show");
  SaveTrace.setText("Sa&ve trace...");
  Name(SaveTrace, "saveTrace", "Save trace");
  for (QAbstractSpinBox* box :
       std::initializer_list<QAbstractSpinBox*>{&Readers, &Writers, &Pause, &Hold, &FillEvery}) {
    // With tracking on, typing 12 would first announce 1.
    box->setKeyboardTracking(false);
  }

  // FLabels holds seven labels to match, one for each row here; a new row needs both sizes raised.
  const std::array<std::pair<const char*, QWidget*>, 7> rows{{{"&Lock:", &Lock},
                                                              {"&Readers:", &Readers},
                                                              {"&Writers:", &Writers},
                                                              {"Reader &pause:", &Pause},
                                                              {"&Hold in a pass:", &Hold},
                                                              {"Writer &fills:", &FillEvery},
                                                              {"Lanes &span:", &LaneSpan}}};
  FLayout.setContentsMargins(0, 0, 0, 0);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    FLabels[row].setText(rows[row].first);
    FLabels[row].setBuddy(rows[row].second);
    FLayout.addWidget(&FLabels[row], static_cast<int>(row), 0);
    FLayout.addWidget(rows[row].second, static_cast<int>(row), 1);
  }
  FLayout.addWidget(&SaveTrace, static_cast<int>(rows.size()), 1, Qt::AlignLeft);
  // The empty row below the button takes the spare height and so keeps the controls together at
  // the top.
  FLayout.setRowStretch(static_cast<int>(rows.size()) + 1, 1);

  connect(&Lock, &QComboBox::currentIndexChanged, this, &TLabControls::settingsChanged);
  connect(&Readers, &QSpinBox::valueChanged, this, &TLabControls::settingsChanged);
  connect(&Writers, &QSpinBox::valueChanged, this, &TLabControls::settingsChanged);
  connect(&Pause, &QDoubleSpinBox::valueChanged, this, &TLabControls::settingsChanged);
  connect(&Hold, &QDoubleSpinBox::valueChanged, this, &TLabControls::settingsChanged);
  connect(&FillEvery, &QSpinBox::valueChanged, this, &TLabControls::settingsChanged);
  // The span has a signal of its own, since a new span neither touches the lab nor restarts the
  // figures.
  connect(&LaneSpan, &QComboBox::currentIndexChanged, this, &TLabControls::spanChanged);
  connect(&SaveTrace, &QPushButton::clicked, this, &TLabControls::saveTraceClicked);
}

void TLabControls::Show(const TLabSettings& ASettings) {
  // Blocks this object's signals, not the boxes': their changes still arrive here, but
  // settingsChanged does not go out. Without it, showing the lab's settings would apply them
  // again, once for each box that changed.
  const QSignalBlocker quiet(this);
  Lock.setCurrentIndex(Lock.findData(static_cast<int>(ASettings.Lock)));
  Readers.setValue(ASettings.Readers);
  Writers.setValue(ASettings.Writers);
  Pause.setValue(ToMs(ASettings.Pause));
  Hold.setValue(ToMs(ASettings.Hold));
  FillEvery.setValue(ASettings.FillEvery ? static_cast<int>(ASettings.FillEvery->count()) : 0);
}

TLabSettings TLabControls::Settings() const {
  TLabSettings settings;
  settings.Lock = static_cast<TLockChoice>(Lock.currentData().toInt());
  settings.Readers = Readers.value();
  settings.Writers = Writers.value();
  settings.Pause = FromMs(Pause.value());
  settings.Hold = FromMs(Hold.value());
  // The reverse of Show: 0 becomes no interval at all, not an interval of 0 ms.
  settings.FillEvery = FillEvery.value() == 0
                           ? std::nullopt
                           : std::optional(std::chrono::milliseconds(FillEvery.value()));
  return settings;
}

std::int64_t TLabControls::Span() const {
  // The index is -1 when nothing is chosen; raised to 0, it stays within the array and gives 5 ms.
  return kSpans[static_cast<std::size_t>(std::max(LaneSpan.currentIndex(), 0))].Ns;
}

}  // namespace rwdemo
