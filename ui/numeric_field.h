// The behaviour of a numeric input field, the same on the worksheet and on
// every analysis form: the keystroke filter, the six-character limit, the
// editing commands, checked paste, and the whole text selected when the focus
// comes by Tab, a mnemonic or a click.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

class TNumericFieldGuard : public QObject {
    Q_OBJECT

public:
    explicit TNumericFieldGuard(QObject* parent);

    // Gives field the behaviour; the guard watches its events.
    void Attach(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The field's text and caret before the key now being typed.
    QString TextBeforeKey;
    int CaretBeforeKey = 0;
};

// Pastes text into field as if typed: refused whole, with the message, when a
// character is not allowed; cut to six characters, with the length message,
// when the result is longer. A line break at the end is dropped.
void PasteNumericText(QLineEdit* field, const QString& text);
