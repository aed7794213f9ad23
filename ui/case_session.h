// The case the desktop program works on: one patient in one session, shared
// by the worksheet, every analysis form and the results viewer, which shows
// exactly its analyses. It holds the case, the file it was last saved to or
// opened from, whether it has changed since, the analyses that Clear Results
// took out (for Undo), and the list of recently opened case files. A case
// without an identifier is an unnamed case, as an editor's new document is
// untitled: its identifier is asked for when it is first saved or exported.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include "case/patient_case.h"

class TCaseSession : public QObject {
    Q_OBJECT

public:
    explicit TCaseSession(QObject* parent = nullptr);

    const TPatientCase& Case() const { return Current; }
    // The file of the case; empty until it is saved or opened.
    const QString& FilePath() const { return Path; }
    // True when the case holds something not yet saved in its file: an
    // analysis, analyses that Clear Results took out (Undo brings them
    // back), or a change to a case that has a file. A new case with only an
    // identifier or notes typed holds nothing worth a question.
    bool Unsaved() const {
        return Modified && (!Current.Analyses.empty() || !Path.isEmpty() || !Cleared.empty());
    }
    // The case as a prompt names it: its identifier in quotes, or "the
    // unnamed case".
    QString Name() const;
    // The case as a window's title shows it: "P-017 — case.tarvelin", "P-017"
    // before it has a file, "Unnamed case" without an identifier.
    QString Title() const;
    // The identifier the case's analyses were filed under: the case's
    // identifier when its last analysis was added, or when it was opened or
    // saved; empty for a new or unnamed case.
    const std::string& FiledIdentifier() const { return Filed; }

    void SetIdentifier(const QString& identifier);
    void SetSessionDate(const QDate& date);
    void SetNotes(const QString& notes);

    // A new analysis of the case: stamped with the time, the program's
    // version and the header line, then added. Returns the header line.
    std::string AddAnalysis(TCaseAnalysis analysis);

    // An empty case dated today, with no file.
    void NewCase();

    // Whether an unnamed case was asked for its identifier (it is asked
    // once: a user who leaves it unnamed is not asked at every export).
    bool NameAsked() const { return Asked; }
    void SetNameAsked() { Asked = true; }

    // The reports of an unnamed case, once it has its identifier, headed by
    // it (AnalysesChanged when any header changed).
    void NameReports();

    // Clear Results: every analysis taken out of the case (which is then
    // modified); Undo puts them back before any added since.
    void ClearAnalyses();
    bool CanUndoClear() const { return !Cleared.empty(); }
    void UndoClear();

    // Writes the case to path, atomically and readable by its owner only;
    // false with a message in error. On success path becomes the case's file.
    bool SaveTo(const QString& path, QString& error);
    // Reads the case file at path in place of the current case; false with a
    // message in error, the current case unchanged.
    bool OpenFrom(const QString& path, QString& error);

    // The recently opened or saved case files, newest first.
    QStringList RecentFiles() const;

Q_SIGNALS:
    // The identifier, the date or the notes changed.
    void Changed();
    // A whole case took the current one's place (New Case, Open Case).
    void Replaced();
    // A case was opened from a file (Open Case, Open Recent, the command
    // line), after Replaced.
    void Opened();
    // Analyses were taken out or put back, or their headers named the case.
    void AnalysesChanged();
    // What a window's title shows changed: the identifier, the file, or
    // whether the case holds unsaved work.
    void TitleChanged();

private:
    void Remember(const QString& path);
    void SetModified(bool modified);
    // The analyses of an unnamed case, once it has an identifier, headed by
    // it; true when any header changed.
    bool NameAnalyses();

    TPatientCase Current;
    QString Path;
    bool Modified = false;
    std::string Filed;
    bool Asked = false;
    // Each Clear Results' analyses, the latest last.
    std::vector<std::vector<TCaseAnalysis>> Cleared;
};
