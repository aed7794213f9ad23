// A window's control found by its objectName: the member's name for the
// worksheet's and the viewer's controls, the role for the rest (the progress
// panel's "runProgressBar", a form's "cmdCompute"). Controls of another
// window among the children (an analysis form is the worksheet's child) are
// passed over; a window's menus are its own. For the screenshots and the tests; the program's own
// code holds its controls.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

// True when object lies in window and not in another window among its
// children (a menu is a popup of the window it belongs to).
inline bool InWindow(const QObject* object, const QWidget& window) {
    for (; object != nullptr && object != &window; object = object->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget != nullptr && widget->isWindow() && widget->windowType() != Qt::Popup) {
            return false;
        }
    }
    return object == &window;
}

template <typename T> T* NamedChild(const QWidget& window, const char* name) {
    for (T* found : window.findChildren<T*>(QString::fromLatin1(name))) {
        if (InWindow(found, window)) {
            return found;
        }
    }
    qFatal("%s has no %s named %s", qPrintable(window.objectName()),
           T::staticMetaObject.className(), name);
}
