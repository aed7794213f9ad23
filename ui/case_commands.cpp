/*
 * Carries out the case commands and asks the questions that guard them, where a false answer tells
 * the caller to stop. The functions build on one another: starting or opening a case goes through
 * LeaveCase, which may call SaveCase, which calls NameCase first, and a refusal at any of these
 * steps comes back up before the current case is replaced. Dialogs go through Platform(). The case
 * lives in the TCaseSession passed in, which the menu actions hold as a plain pointer, so it must
 * outlive them.
 */
#include "case_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>

#include "analysis_run.h"
#include "case_session.h"
#include "dialog_folder.h"
#include "platform_services.h"

namespace {

// Case files end in ".tarvelin"; those of earlier versions in ".json".
const QString CaseFilter = QStringLiteral("Tarvelin case files (*.tarvelin *.json);;All files (*)");
// How long the status bar shows that a case was saved.
constexpr int StatusMilliseconds = 5000;

// The name Save Case proposes for a case not yet saved: its identifier and
// session date, with the characters a file name cannot hold replaced.
QString ProposedName(const TCaseSession& session) {
    QString name = QString::fromStdString(session.Case().Identifier).trimmed();
    // An identifier such as "A/B:1" becomes "A_B_1"; a blank one falls back to "case" below.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")),
                 QStringLiteral("_"));
    if (name.isEmpty()) {
        name = QStringLiteral("case");
    }
    return name + QLatin1Char('-') + QString::fromStdString(session.Case().SessionDate) +
           QStringLiteral(".tarvelin");
}

// Rebuilds the submenu from the session's list. clear() deletes the old actions, which the menu
// owns, and their connections go with them, so refilling does not pile up handlers.
void FillRecent(QMenu* recent, TCaseSession* session, QWidget* window) {
    recent->clear();
    const QStringList files = session->RecentFiles();
    for (const QString& file : files) {
        // The name as it is: an ampersand in it is no mnemonic.
        QAction* action = recent->addAction(
            QDir::toNativeSeparators(file).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The path is captured by value because the loop's list is gone by the time the action is
        // triggered.
        QObject::connect(action, &QAction::triggered, window,
                         [session, window, file] { OpenCase(window, *session, file); });
    }
    recent->setEnabled(!files.isEmpty());
}

} // namespace

void AddCaseCommands(QMenu* menu, TCaseSession* session, QWidget* window) {
    QAction* newCase = menu->addAction(QStringLiteral("&New Case"));
    newCase->setObjectName(QStringLiteral("mnuNewCase"));
    newCase->setShortcut(QKeySequence::New);
    QAction* open = menu->addAction(QStringLiteral("&Open Case..."));
    open->setObjectName(QStringLiteral("mnuOpenCase"));
    open->setShortcut(QKeySequence::Open);
    QMenu* recent = menu->addMenu(QStringLiteral("Open Recen&t"));
    recent->setObjectName(QStringLiteral("mnuRecentCases"));
    QAction* save = menu->addAction(QStringLiteral("&Save Case"));
    save->setObjectName(QStringLiteral("mnuSaveCase"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* saveAs = menu->addAction(QStringLiteral("Save Case &As..."));
    saveAs->setObjectName(QStringLiteral("mnuSaveCaseAs"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QObject::connect(newCase, &QAction::triggered, window, [session, window] {
        if (LeaveCase(window, *session)) {
            session->NewCase();
        }
    });
    QObject::connect(open, &QAction::triggered, window, [session, window] {
        const QString path =
            Platform().OpenFileName(window, QStringLiteral("Open Case"), CaseFilter);
        if (!path.isEmpty()) {
            OpenCase(window, *session, path);
        }
    });
    QObject::connect(save, &QAction::triggered, window,
                     [session, window] { SaveCase(window, *session, false); });
    QObject::connect(saveAs, &QAction::triggered, window,
                     [session, window] { SaveCase(window, *session, true); });
    QObject::connect(recent, &QMenu::aboutToShow, window,
                     [recent, session, window] { FillRecent(recent, session, window); });
    FillRecent(recent, session, window);
}

// An identifier of spaces alone counts as unnamed. An empty answer is accepted too: the case stays
// unnamed, and NameAsked keeps the question from coming back.
bool NameCase(QWidget* parent, TCaseSession& session) {
    if (!QString::fromStdString(session.Case().Identifier).trimmed().isEmpty() ||
        session.NameAsked()) {
        return true;
    }
    QString identifier;
    if (!Platform().AskLine(parent, QStringLiteral("Name the case"),
                            QStringLiteral("Case identifier (a name or code for the patient, "
                                           "printed at the head of every report):"),
                            identifier)) {
        return false;
    }
    // Set only once the prompt was accepted, so a cancelled save or export asks again next time.
    session.SetNameAsked();
    session.SetIdentifier(identifier.trimmed());
    session.NameReports();
    return true;
}

void ShowStatus(QWidget* window, const QString& text) {
    if (auto* bar = window->findChild<QStatusBar*>()) {
        bar->showMessage(text, StatusMilliseconds);
    }
}

bool SaveCase(QWidget* parent, TCaseSession& session, bool chooseName) {
    if (!NameCase(parent, session)) {
        return false;
    }
    // Read after NameCase, so that the file name proposed below already holds an identifier just
    // typed. Save Case As on a case that has a file proposes that file's path instead.
    QString path = session.FilePath();
    if (chooseName || path.isEmpty()) {
        path = Platform().ChooseSaveFile(parent, QStringLiteral("Save Case"),
                                         path.isEmpty() ? ProposedName(session) : path, CaseFilter);
        if (path.isEmpty()) {
            return false;
        }
    }
    QString error;
    if (!session.SaveTo(path, error)) {
        Platform().Error(parent, error);
        return false;
    }
    RememberDialogFolder(path);
    const std::size_t count = session.Case().Analyses.size();
    QString name = session.Name();
    name.remove(QLatin1Char('"'));
    // The four texts go into one arg call, which replaces the markers in a single pass; with
    // chained calls a "%2" inside the case name or path would be taken for a marker.
    ShowStatus(parent->window(),
               QStringLiteral("Saved %1 with %2 %3 in %4")
                   .arg(name, QString::number(count),
                        count == 1 ? QStringLiteral("analysis") : QStringLiteral("analyses"),
                        QDir::toNativeSeparators(path)));
    return true;
}

bool LeaveCase(QWidget* parent, TCaseSession& session) {
    if (!session.Unsaved()) {
        return true;
    }
    QString name = session.Name();
    name[0] = name[0].toUpper();
    switch (Platform().AskUnsaved(
        parent, name + QStringLiteral(" has analyses or changes that are not saved in its case "
                                      "file. Save them before leaving it?"))) {
    case TUnsavedChoice::Save:
        // The save's own result decides: if the user cancels the name or file prompt, or writing
        // fails, the case is not left and its changes stay in the session.
        return SaveCase(parent, session, false);
    case TUnsavedChoice::Discard:
        return true;
    case TUnsavedChoice::Cancel:
        break;
    }
    return false;
}

// The unsaved-work question comes before the file is read, so it is asked even when the file then
// turns out to be unreadable.
bool OpenCase(QWidget* parent, TCaseSession& session, const QString& path) {
    if (!LeaveCase(parent, session)) {
        return false;
    }
    QString error;
    if (!session.OpenFrom(path, error)) {
        Platform().Error(parent, error);
        return false;
    }
    // The next dialog starts in the case file's folder.
    RememberDialogFolder(path);
    return true;
}

// Finds runs through the widget tree: findChildren searches all descendants, so a TAnalysisRun is
// seen only if a top-level widget is among its ancestors.
bool AnalysisRunning() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (const TAnalysisRun* run : window->findChildren<TAnalysisRun*>()) {
            if (run->Running()) {
                return true;
            }
        }
    }
    return false;
}

bool ConfirmStopRunning(QWidget* parent) {
    return !AnalysisRunning() ||
           Platform().Confirm(parent, QStringLiteral("An analysis is still running. Stop it and "
                                                     "exit?"));
}

// At most one of the two plain confirmations is shown. With a run under way and unsaved work, the
// user is asked to stop the run and then about saving; with unsaved work alone, the save question
// replaces the exit question. A null session counts as having nothing unsaved.
bool ConfirmExit(QWidget* parent, TCaseSession* session) {
    if (AnalysisRunning()) {
        // Asked once: the run's question stands for "Exit from program?".
        return ConfirmStopRunning(parent) &&
               (session == nullptr || !session->Unsaved() || LeaveCase(parent, *session));
    }
    if (session != nullptr && session->Unsaved()) {
        return LeaveCase(parent, *session);
    }
    return Platform().Confirm(parent, QStringLiteral("Exit from program?"));
}

bool KeepOnePatientPerCase(QWidget* parent, TCaseSession& session, bool scoresChanged) {
    // The filed identifier is compared with the one now in the case, which the user may have
    // retyped since; both are trimmed, so added spaces do not count as a new patient.
    const QString filed = QString::fromStdString(session.FiledIdentifier()).trimmed();
    if (session.Case().Analyses.empty() || filed.isEmpty()) {
        // An unnamed case takes every patient, one report after another.
        return true;
    }
    const QString typed = QString::fromStdString(session.Case().Identifier).trimmed();
    if (!scoresChanged && typed == filed) {
        return true;
    }
    // Choose returns the index of the button: 0 starts a new case and 1 adds to this one. Other
    // values count as cancelled and leave the typed identifier in place.
    const int choice = Platform().Choose(
        parent, QStringLiteral("New patient?"),
        QStringLiteral("The patient's scores or the identifier have changed since the last "
                       "analysis of the case \"%1\". Start a new case for this patient?")
            .arg(filed),
        {QStringLiteral("&New Case"), QStringLiteral("&Add to %1").arg(filed)});
    if (choice == 1) {
        // The analysis goes under the case's own identifier.
        session.SetIdentifier(filed);
        return true;
    }
    if (choice != 0) {
        return false;
    }
    // The case being left keeps its identifier, and may be saved first; the
    // new one takes the identifier typed, if it differs.
    session.SetIdentifier(filed);
    if (!LeaveCase(parent, session)) {
        // Puts the typed identifier back, so that cancelling here leaves the field as the user had
        // it.
        session.SetIdentifier(typed);
        return false;
    }
    session.NewCase();
    // With "P1" filed and "P2" typed, the new case is named "P2". If "P1" was left standing and
    // only the scores changed, the new case starts unnamed, since "P1" belongs to the patient just
    // left.
    session.SetIdentifier(typed != filed ? typed : QString());
    return true;
}
