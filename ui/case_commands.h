// The commands on the case: New Case, Open Case, the recently opened cases,
// Save Case and Save Case As, in the File menus of the worksheet and the
// results viewer; the question before unsaved work would be lost, the
// identifier asked of an unnamed case when it is first saved or exported,
// and the question before a new patient's report would join another
// patient's case.
#pragma once

#include <QString>

class QMenu;
class QWidget;
class TCaseSession;

// Adds the case's commands to menu, for window's dialogs.
void AddCaseCommands(QMenu* menu, TCaseSession* session, QWidget* window);

// An unnamed case asks for its identifier (one line) the first time it is
// saved or exported: true when it has one now or the user left it unnamed
// (and is not asked again for this case), false when the user cancelled.
bool NameCase(QWidget* parent, TCaseSession& session);

// A short message in window's status bar (none when it has no status bar).
void ShowStatus(QWidget* window, const QString& text);

// Saves the case in its file, once an unnamed case has been asked for its
// identifier; with chooseName, or when it has no file yet, asks for the file
// first; the status bar says that it was saved. False when cancelled or not written (the error
// shown).
bool SaveCase(QWidget* parent, TCaseSession& session, bool chooseName);

// True when the case may be left: nothing unsaved, or the user saved it or
// chose to discard it. False when the user cancelled or the save failed.
bool LeaveCase(QWidget* parent, TCaseSession& session);

// Opens the case file at path in place of the current case, once the current
// one may be left. A file that cannot be read gets its message and changes
// nothing. False when nothing was opened.
bool OpenCase(QWidget* parent, TCaseSession& session, const QString& path);

// Whether an analysis runs in any window (a form's, the worksheet's, a
// Recompute Case), kept or not.
bool AnalysisRunning();

// Before the program ends while an analysis runs: "An analysis is still
// running. Stop it and exit?". True when none runs or the user agreed.
bool ConfirmStopRunning(QWidget* parent);

// Exit, Quit and closing the main window: while an analysis runs, the
// question whether to stop it; then the question about unsaved work when the
// case holds any, otherwise (no run asked about) "Exit from program?". True
// when the program may end.
bool ConfirmExit(QWidget* parent, TCaseSession* session);

// One patient per case, before a Compute files its report: when the case
// has an identifier and analyses, and the patient's scores changed
// (scoresChanged) or the identifier was changed since its last analysis,
// asks "Start a new case for this patient?". New Case leaves the case (which
// may be saved first, under its own identifier) for a new one with the
// identifier typed; Add to the case files the report under the case's own
// identifier. An unnamed case takes any patient without a question. False
// when the user cancelled.
bool KeepOnePatientPerCase(QWidget* parent, TCaseSession& session, bool scoresChanged);
