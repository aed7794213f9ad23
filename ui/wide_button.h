// A push button as wide as 22 average characters of its font where there is
// room, as the program's buttons have always been, and no wider than its own
// caption needs where there is not (a scaled or small screen): its minimum
// follows the caption, its preferred width is the customary one.
#pragma once

#include <QPushButton>

class TWideButton : public QPushButton {
    Q_OBJECT

public:
    TWideButton(const QString& caption, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
