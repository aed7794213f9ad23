/*
 * Binds three fields to the session's case in both directions. The user's edits go straight to the
 * session's setters, and the session's Changed and Replaced signals call ShowCase, which copies
 * the case back into the fields that differ from it. One grid serves two layouts: the constructor
 * measures the one-row layout, and later resizes switch between it and three rows by that width.
 * The session must not be null, as the constructor already reads its case.
 */
#include "case_bar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "case_session.h"

namespace {

constexpr int IdentifierMaxLength = 80;

} // namespace

TCaseBar::TCaseBar(TCaseSession* session, QWidget* parent) : QWidget(parent), Session(session) {
    setObjectName(QStringLiteral("caseBar"));
    Grid = new QGridLayout(this);
    Grid->setContentsMargins(0, 0, 0, 0);

    Identifier = new QLineEdit(this);
    Identifier->setObjectName(QStringLiteral("caseIdentifier"));
    Identifier->setMaxLength(IdentifierMaxLength);
    Identifier->setPlaceholderText(QStringLiteral("Unnamed case"));
    Identifier->setAccessibleName(QStringLiteral("Case identifier"));
    Identifier->setToolTip(QStringLiteral(
        "A name or code for the patient, printed at the head of every report of the case. "
        "An unnamed case is asked for it when it is first saved or exported."));
    auto* identifierLabel = new QLabel(QStringLiteral("Case &identifier:"), this);
    Labels.push_back(identifierLabel);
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
    Labels.push_back(dateLabel);
    dateLabel->setBuddy(Date);

    Notes = new QLineEdit(this);
    Notes->setObjectName(QStringLiteral("caseNotes"));
    Notes->setAccessibleName(QStringLiteral("Case notes"));
    Notes->setToolTip(QStringLiteral("The clinician's notes on the case, saved in the case file."));
    auto* notesLabel = new QLabel(QStringLiteral("Case no&tes:"), this);
    Labels.push_back(notesLabel);
    notesLabel->setBuddy(Notes);

    // Room for a usual identifier and a few words of notes.
    const int character = fontMetrics().averageCharWidth();
    Identifier->setMinimumWidth(14 * character);
    Notes->setMinimumWidth(18 * character);
    // One row where the window is wide enough for it, else a row each.
    Arrange(true);
    // Measured while the one row is in place and after the minimum widths are set, since both go
    // into the grid's minimum; taken earlier, the width would come out too small.
    OneRowWidth = Grid->minimumSize().width();

    // textEdited fires for typing but not for setText, so ShowCase can fill the text fields
    // without calling the setters again.
    connect(Identifier, &QLineEdit::textEdited, Session, &TCaseSession::SetIdentifier);
    connect(Date, &QDateEdit::dateChanged, Session, &TCaseSession::SetSessionDate);
    connect(Notes, &QLineEdit::textEdited, Session, &TCaseSession::SetNotes);
    connect(Session, &TCaseSession::Changed, this, &TCaseBar::ShowCase);
    connect(Session, &TCaseSession::Replaced, this, &TCaseBar::ShowCase);
    ShowCase();
}

void TCaseBar::Arrange(bool oneRow) {
    // Rows starts at 0, so the constructor's call does lay the grid out; a resize that keeps the
    // layout returns here.
    if (Rows == (oneRow ? 1 : 3)) {
        return;
    }
    Rows = oneRow ? 1 : 3;
    QWidget* fields[] = {Identifier, Date, Notes};
    for (int k = 0; k < 3; ++k) {
        Grid->removeWidget(Labels[static_cast<std::size_t>(k)]);
        Grid->removeWidget(fields[k]);
    }
    // Stretch belongs to the column, not to the widget: left over from the one row, column 5 would
    // still claim a share of the width in the three-row layout.
    for (int column = 0; column < 6; ++column) {
        Grid->setColumnStretch(column, 0);
    }
    for (int k = 0; k < 3; ++k) {
        const int row = oneRow ? 0 : k;
        // In one row the pairs take columns 0-1, 2-3 and 4-5, so the notes field (k = 2) lands in
        // column 5; in three rows each pair uses columns 0 and 1.
        const int column = oneRow ? 2 * k : 0;
        Grid->addWidget(Labels[static_cast<std::size_t>(k)], row, column);
        // The date keeps its width; the identifier and the notes share the rest.
        Grid->addWidget(fields[k], row, column + 1,
                        oneRow || k != 1 ? Qt::Alignment() : Qt::AlignLeft);
    }
    if (oneRow) {
        Grid->setColumnStretch(1, 2);
        Grid->setColumnStretch(5, 3);
    } else {
        Grid->setColumnStretch(1, 1);
    }
}

void TCaseBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange(event->size().width() >= OneRowWidth);
}

void TCaseBar::ShowCase() {
    const TPatientCase& shown = Session->Case();
    const QString identifier = QString::fromStdString(shown.Identifier);
    // Setting equal text would still move the cursor to the end, which would disturb someone
    // typing in the middle of the field.
    if (Identifier->text() != identifier) {
        Identifier->setText(identifier);
    }
    // A stored date that does not parse as ISO leaves the date field as it was.
    const QDate date = QDate::fromString(QString::fromStdString(shown.SessionDate), Qt::ISODate);
    if (date.isValid() && Date->date() != date) {
        // Unlike textEdited, dateChanged also fires for a date set by code; without the blocker,
        // showing a case would write its date back to the session like a user's edit.
        const QSignalBlocker blocker(Date);
        Date->setDate(date);
    }
    const QString notes = QString::fromStdString(shown.Notes);
    if (Notes->text() != notes) {
        Notes->setText(notes);
    }
}
