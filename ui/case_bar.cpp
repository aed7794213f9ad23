#include "case_bar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "case_session.h"

namespace {

constexpr int IdentifierMaxLength = 80;

} // namespace

TCaseBar::TCaseBar(TCaseSession* session, QWidget* parent) : QWidget(parent), Session(session) {
    setObjectName(QStringLiteral("caseBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    Identifier = new QLineEdit(this);
    Identifier->setObjectName(QStringLiteral("caseIdentifier"));
    Identifier->setMaxLength(IdentifierMaxLength);
    Identifier->setPlaceholderText(QStringLiteral("Unnamed case"));
    Identifier->setAccessibleName(QStringLiteral("Case identifier"));
    Identifier->setToolTip(QStringLiteral(
        "A name or code for the patient, printed at the head of every report of the case. "
        "An unnamed case is asked for it when it is first saved or exported."));
    auto* identifierLabel = new QLabel(QStringLiteral("Case &identifier:"), this);
    identifierLabel->setBuddy(Identifier);

    Date = new QDateEdit(this);
    Date->setObjectName(QStringLiteral("caseDate"));
    Date->setCalendarPopup(true);
    Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Date->setAccessibleName(QStringLiteral("Session date"));
    if (auto* text = Date->findChild<QLineEdit*>()) {
        text->setAccessibleName(QStringLiteral("Session date"));
    }
    auto* dateLabel = new QLabel(QStringLiteral("&Session:"), this);
    dateLabel->setBuddy(Date);

    Notes = new QLineEdit(this);
    Notes->setObjectName(QStringLiteral("caseNotes"));
    Notes->setAccessibleName(QStringLiteral("Case notes"));
    Notes->setToolTip(QStringLiteral("The clinician's notes on the case, saved in the case file."));
    auto* notesLabel = new QLabel(QStringLiteral("Case no&tes:"), this);
    notesLabel->setBuddy(Notes);

    // Room for a usual identifier and a few words of notes.
    const int character = fontMetrics().averageCharWidth();
    Identifier->setMinimumWidth(14 * character);
    Notes->setMinimumWidth(18 * character);
    row->addWidget(identifierLabel);
    row->addWidget(Identifier, 2);
    row->addWidget(dateLabel);
    row->addWidget(Date);
    row->addWidget(notesLabel);
    row->addWidget(Notes, 3);

    connect(Identifier, &QLineEdit::textEdited, Session, &TCaseSession::SetIdentifier);
    connect(Date, &QDateEdit::dateChanged, Session, &TCaseSession::SetSessionDate);
    connect(Notes, &QLineEdit::textEdited, Session, &TCaseSession::SetNotes);
    connect(Session, &TCaseSession::Changed, this, &TCaseBar::ShowCase);
    connect(Session, &TCaseSession::Replaced, this, &TCaseBar::ShowCase);
    ShowCase();
}

void TCaseBar::ShowCase() {
    const TPatientCase& shown = Session->Case();
    const QString identifier = QString::fromStdString(shown.Identifier);
    if (Identifier->text() != identifier) {
        Identifier->setText(identifier);
    }
    const QDate date = QDate::fromString(QString::fromStdString(shown.SessionDate), Qt::ISODate);
    if (date.isValid() && Date->date() != date) {
        const QSignalBlocker blocker(Date);
        Date->setDate(date);
    }
    const QString notes = QString::fromStdString(shown.Notes);
    if (Notes->text() != notes) {
        Notes->setText(notes);
    }
}
