// A window's status bar that takes no room while it has nothing to say: it
// shows itself for a message (Save Case's "Saved ...") or while a widget
// added to it is shown (a run's progress), and hides again after.
#pragma once

#include <QStatusBar>

class TStatusLine : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* parent = nullptr);

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown while there is a message or a shown widget of its own.
    void Follow();
};
