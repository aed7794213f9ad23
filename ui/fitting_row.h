// A row of controls that goes into a column when its window is too narrow
// for it side by side (a scaled or small screen), and back into a row when
// there is room again, so that the window's least width follows its content
// in the column form rather than the row's.
#pragma once

#include <QObject>

class QBoxLayout;
class QWidget;

class TFittingRow : public QObject {
    Q_OBJECT

public:
    // Watches the width of holder, whose layout row is: left to right where
    // holder is as wide as the row needs, top to bottom otherwise.
    TFittingRow(QBoxLayout* row, QWidget* holder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();

    QBoxLayout* Row;
    QWidget* Holder;
    int SideBySideWidth = 0; // holder's least width with the row side by side
};
