#include "fitting_row.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

TFittingRow::TFittingRow(QBoxLayout* row, QWidget* holder)
    : QObject(holder), Row(row), Holder(holder) {
    Row->setDirection(QBoxLayout::LeftToRight);
    Row->activate();
    SideBySideWidth = Holder->minimumSizeHint().width();
    Row->setDirection(QBoxLayout::TopToBottom);
    Row->activate();
    // The holder's least width is the column's, whichever way the row goes,
    // so that its window can be narrowed to it; the row goes into a column
    // as soon as the holder is narrower than it needs.
    Holder->setMinimumWidth(Holder->minimumSizeHint().width());
    // A column until the holder is shown and found wide enough, so that a
    // window placed by its least size before it is shown has room for it.
    Holder->installEventFilter(this);
}

bool TFittingRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Holder && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        Fit();
    }
    return false;
}

void TFittingRow::Fit() {
    const QBoxLayout::Direction direction =
        Holder->width() >= SideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (Row->direction() != direction) {
        Row->setDirection(direction);
        // The holder's new least size reaches its window's layout now, not
        // only once the layout request has been handled.
        Holder->updateGeometry();
    }
}
