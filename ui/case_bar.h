// The current case at the top of the worksheet and of every analysis form:
// the case identifier (empty for an unnamed case), the session date (today for
// a new case) and the clinician's notes, each bound to the one case the
// program works on, so that what is typed in one window shows in all.
#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class TCaseSession;

class TCaseBar : public QWidget {
    Q_OBJECT

public:
    TCaseBar(TCaseSession* session, QWidget* parent = nullptr);

    QLineEdit* IdentifierField() const { return Identifier; }
    QDateEdit* DateField() const { return Date; }
    QLineEdit* NotesField() const { return Notes; }

private:
    void ShowCase();

    TCaseSession* Session;
    QLineEdit* Identifier = nullptr;
    QDateEdit* Date = nullptr;
    QLineEdit* Notes = nullptr;
};
