#include "wide_button.h"

#include <algorithm>

TWideButton::TWideButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // A push button's width policy keeps it at its preferred width at least;
    // this one may give way down to its caption's.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QSize TWideButton::sizeHint() const {
    const QSize own = QPushButton::sizeHint();
    return {std::max(own.width(), fontMetrics().averageCharWidth() * 22), own.height()};
}

QSize TWideButton::minimumSizeHint() const {
    return QPushButton::sizeHint();
}
