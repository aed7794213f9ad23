// The case the desktop program works on: one patient in one session, shared
// by the worksheet, every analysis form and the results viewer. It holds the
// case, the file it was last saved to or opened from, whether it has changed
// since, and the list of recently opened case files.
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
    // analysis, or a change to a case that has a file. A new case with only
    // an identifier or notes typed holds nothing worth a question.
    bool Unsaved() const { return Modified && (!Current.Analyses.empty() || !Path.isEmpty()); }
    // The case as a prompt names it: its identifier in quotes, or "the case
    // without an identifier".
    QString Name() const;

    void SetIdentifier(const QString& identifier);
    void SetSessionDate(const QDate& date);
    void SetNotes(const QString& notes);

    // A new analysis of the case: stamped with the time, the program's
    // version and the header line, then added. Returns the header line.
    std::string AddAnalysis(TCaseAnalysis analysis);

    // An empty case dated today, with no file.
    void NewCase();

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

private:
    void Remember(const QString& path);

    TPatientCase Current;
    QString Path;
    bool Modified = false;
};
