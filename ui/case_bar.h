// The current case at the top of the worksheet and of every analysis form:
// the case identifier (empty for an unnamed case), the session date (today for
// a new case) and the clinician's notes, each bound to the one case the
// program works on, so that what is typed in one window shows in all.
#pragma once

#include <QWidget>
#include <vector>

class QDateEdit;
class QGridLayout;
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowCase();
    // The labels and fields in one row, or each pair in a row of its own
    // (a narrow window: a form, whose width follows its values alone, or a
    // scaled screen), so that no label is cut or covered.
    void Arrange(bool oneRow);

    TCaseSession* Session;
    QLineEdit* Identifier = nullptr;
    QDateEdit* Date = nullptr;
    QLineEdit* Notes = nullptr;
    std::vector<QLabel*> Labels; // the identifier's, the date's, the notes'
    QGridLayout* Grid = nullptr;
    int Rows = 0;
    int OneRowWidth = 0; // the least width of the one row
};
