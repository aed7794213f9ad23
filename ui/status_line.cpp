/*
 * A status bar that is visible only while it has a message or a widget to show. Changes of the
 * message, children added or removed, and children shown or hidden all lead to Follow, which
 * decides afresh from the current state.
 */
#include "status_line.h"

#include <QChildEvent>
#include <QSizeGrip>

TStatusLine::TStatusLine(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    connect(this, &QStatusBar::messageChanged, this, &TStatusLine::Follow);
    hide();
}

void TStatusLine::childEvent(QChildEvent* event) {
    QStatusBar::childEvent(event);
    if (event->child()->isWidgetType()) {
        if (event->added()) {
            event->child()->installEventFilter(this);
        }
        Follow();
    }
}

bool TStatusLine::eventFilter(QObject* watched, QEvent* event) {
    // These events reach a child even while the bar itself is hidden, when plain show events would
    // not.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        Follow();
    }
    return QStatusBar::eventFilter(watched, event);
}

void TStatusLine::Follow() {
    bool needed = !currentMessage().isEmpty();
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // isHidden tells the child's own setting; isVisible would be false for every child of a
        // hidden bar, which could then never reappear for one.
        if (widget != nullptr && qobject_cast<const QSizeGrip*>(widget) == nullptr &&
            !widget->isHidden()) {
            needed = true;
        }
    }
    setVisible(needed);
}
