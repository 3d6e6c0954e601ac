/*
 * Shows source text beside a hand-drawn margin and marks the lines where threads stand. ShowSource
 * replaces the text and drops the old markers; ShowMarkers then stores a new set, from which the
 * line tints and the margin are drawn. FByLine holds pointers into FMarkers, so the two are
 * replaced together.
 */
#include "lab/step_source_view.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

namespace rwdemo {

namespace {

// Room for two names side by side ("R0 W1") before the line number.
constexpr int kNameColumns = 6;
constexpr int kNumberColumns = 4;
constexpr int kGap = 6;

}  // namespace

TStepSourceView::TStepSourceView(QWidget* AParent) : QPlainTextEdit(AParent), FMargin(*this) {
  setObjectName("stepSource");
  setAccessibleName("The lock's source, each thread's next line marked");
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setViewportMargins(MarginWidth(), 0, 0, 0);
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& ARect, int ADy) {
    if (ADy != 0) {
      // On a scroll the margin's painted content moves along by ADy pixels; otherwise just the
      // changed rows are redrawn.
      FMargin.scroll(0, ADy);
    } else {
      FMargin.update(0, ARect.y(), FMargin.width(), ARect.height());
    }
  });
}

int TStepSourceView::MarginWidth() const {
  return fontMetrics().horizontalAdvance(QLatin1Char('9')) * (kNameColumns + kNumberColumns) +
         2 * kGap;
}

void TStepSourceView::resizeEvent(QResizeEvent* AEvent) {
  QPlainTextEdit::resizeEvent(AEvent);
  const QRect area = contentsRect();
  FMargin.setGeometry(area.left(), area.top(), MarginWidth(), area.height());
}

void TStepSourceView::ShowSource(const QString& ASource) {
  setPlainText(ASource);
  FByLine.clear();
  FMarkers.clear();
  TintMarkedLines();
}

void TStepSourceView::ShowMarkers(std::vector<TMarker> AMarkers) {
  FMarkers = std::move(AMarkers);
  FByLine.clear();
  QStringList where;
  for (const TMarker& marker : FMarkers) {
    if (marker.Line > 0) {
      // FMarkers is filled before this loop and not resized while the map is in use, so the stored
      // pointer stays good.
      FByLine[marker.Line].push_back(&marker);
      where << QString("%1 at line %2").arg(marker.Thread).arg(marker.Line);
    }
  }
  setAccessibleDescription(where.isEmpty() ? QString("No thread stands in the lock's code.")
                                           : where.join(", ") + ".");
  TintMarkedLines();
  FMargin.update();
}

void TStepSourceView::ScrollToLine(int ALine) {
  const QTextBlock block = document()->findBlockByNumber(ALine - 1);
  if (!block.isValid()) {
    return;
  }
  QTextCursor cursor(block);
  setTextCursor(cursor);
  centerCursor();
}

void TStepSourceView::TintMarkedLines() {
  QList<QTextEdit::ExtraSelection> tints;
  for (const auto& [line, markers] : FByLine) {
    QTextEdit::ExtraSelection tint;
    // Where several threads stand on one line, the first in the caller's order gives the tint.
    QColor colour = markers.front()->Colour;
    colour.setAlpha(40);
    tint.format.setBackground(colour);
    tint.format.setProperty(QTextFormat::FullWidthSelection, true);
    tint.cursor = QTextCursor(document()->findBlockByNumber(line - 1));
    tints.append(tint);
  }
  setExtraSelections(tints);
}

void TStepSourceView::PaintMargin(QPaintEvent* AEvent) {
  QPainter painter(&FMargin);
  painter.fillRect(AEvent->rect(), palette().color(QPalette::AlternateBase));
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
  const int numberRight = FMargin.width() - kGap;
  QTextBlock block = firstVisibleBlock();
  // Only the first visible block's top is computed, shifted by the scroll offset. Each further top
  // is the last plus that block's height, and the loop ends below the area to repaint.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= AEvent->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    const int line = block.blockNumber() + 1;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(0, top, numberRight, height, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(line));
    if (const auto marked = FByLine.find(line); marked != FByLine.end()) {
      QFont bold = painter.font();
      bold.setBold(true);
      painter.setFont(bold);
      int left = kGap / 2;
      for (const TMarker* marker : marked->second) {
        painter.setPen(marker->Colour);
        // Each name takes three digit widths: with digits 8 pixels wide, two names start at 3 and
        // 27.
        painter.drawText(left, top, digit * 3, height, Qt::AlignLeft | Qt::AlignVCenter,
                         marker->Thread);
        left += digit * 3;
      }
      painter.setFont(font());
    }
    block = block.next();
    top += height;
  }
}

}  // namespace rwdemo
