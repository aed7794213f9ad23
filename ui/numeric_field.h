// The behaviour of a numeric input field, the same on the worksheet and on
// every analysis form: the keystroke filter, the six-character limit, the
// editing commands, checked paste, and the whole text selected when the focus
// comes by Tab, a mnemonic or a click.
//
// A key that is a shortcut of the field's window (a menu's Ctrl+S, Ctrl+E,
// F1) reaches that shortcut before the keystroke filter sees it, as a
// platform's menu shortcuts do; the field's own editing commands (copy, cut,
// paste, select all, undo, redo) stay the field's.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

class TNumericFieldGuard : public QObject {
    Q_OBJECT

public:
    // What the filter refuses besides the characters that are no part of a
    // number: on the worksheet every other control character (Ctrl with a
    // letter types one, as on a terminal); on an analysis form none, so that
    // Escape, Ctrl and Alt keys reach the field and the form (Escape returns
    // to the worksheet).
    enum class TControlKeys { Refused, Passed };

    explicit TNumericFieldGuard(QObject* parent, TControlKeys controlKeys = TControlKeys::Refused);

    // Gives field the behaviour; the guard watches its events.
    void Attach(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TControlKeys ControlKeys;
    // The field's text and caret before the key now being typed.
    QString TextBeforeKey;
    int CaretBeforeKey = 0;
};

// Pastes text into field as if typed: refused whole, with the message, when a
// character is not allowed; cut to six characters, with the length message,
// when the result is longer. A line break at the end is dropped.
void PasteNumericText(QLineEdit* field, const QString& text);
