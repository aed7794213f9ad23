/*
 * Keeps one case in memory while it is edited, filed and replaced, and tells the windows of each
 * step by signals. The setters compare before they store, so an unchanged value marks nothing and
 * emits nothing. Saving and opening deal with the file first and change the session's path and
 * modified mark only on success. Cleared analyses wait on a stack outside the case, so they are
 * not written to its file, and a new or opened case empties that stack.
 */
#include "case_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "case/case_file.h"
#include "case/case_header.h"
#include "catalogue/analysis_catalogue.h"
#include "safe_file_write.h"

namespace {

const QString RecentKey = QStringLiteral("recentCases");
constexpr int RecentCount = 8;
// A case file larger than this is not one the program wrote.
constexpr qint64 LargestCaseFile = 64 * 1024 * 1024;

std::string Today() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

} // namespace

TCaseSession::TCaseSession(QObject* parent) : QObject(parent) {
    Current.SessionDate = Today();
}

QString TCaseSession::Name() const {
    if (Current.Identifier.empty()) {
        return QStringLiteral("the unnamed case");
    }
    return QStringLiteral("the case \"%1\"").arg(QString::fromStdString(Current.Identifier));
}

// simplified() folds line breaks and runs of spaces, so the title stays on one line and an
// identifier of blanks alone shows as unnamed.
QString TCaseSession::Title() const {
    const QString identifier = QString::fromStdString(Current.Identifier).simplified();
    QString title = identifier.isEmpty() ? QStringLiteral("Unnamed case") : identifier;
    if (!Path.isEmpty()) {
        title += QStringLiteral(" \u2014 ") + QFileInfo(Path).fileName();
    }
    return title;
}

// TitleChanged goes out even when the flag keeps its value, because the title also shows the
// identifier, which can change while the case is already modified.
void TCaseSession::SetModified(bool modified) {
    Modified = modified;
    Q_EMIT TitleChanged();
}

void TCaseSession::SetIdentifier(const QString& identifier) {
    const std::string text = identifier.toStdString();
    if (text != Current.Identifier) {
        Current.Identifier = text;
        Q_EMIT Changed();
        SetModified(true);
    }
}

void TCaseSession::SetSessionDate(const QDate& date) {
    const std::string text = date.toString(Qt::ISODate).toStdString();
    // An invalid date formats as an empty text, which would replace the stored date without the
    // isValid() test.
    if (date.isValid() && text != Current.SessionDate) {
        Current.SessionDate = text;
        SetModified(true);
        Q_EMIT Changed();
    }
}

void TCaseSession::SetNotes(const QString& notes) {
    const std::string text = notes.toStdString();
    if (text != Current.Notes) {
        Current.Notes = text;
        SetModified(true);
        Q_EMIT Changed();
    }
}

bool TCaseSession::NameAnalyses() {
    if (Current.Identifier.empty()) {
        return false;
    }
    bool named = false;
    // An analysis is headed "Unnamed case" when it was added before the case
    // had its identifier; the rest of its header stays as it was.
    for (TCaseAnalysis& analysis : Current.Analyses) {
        // The whole line is compared with the header this analysis would have without an
        // identifier. One already headed by "P-1" does not match, so changing the identifier to
        // "P-2" leaves it under "P-1".
        if (analysis.Header == CaseHeaderLine(std::string(), Current.SessionDate, analysis.Time,
                                              analysis.Description, analysis.ProgramVersion)) {
            analysis.Header = CaseHeaderLine(Current.Identifier, Current.SessionDate, analysis.Time,
                                             analysis.Description, analysis.ProgramVersion);
            named = true;
        }
    }
    return named;
}

void TCaseSession::NameReports() {
    if (NameAnalyses()) {
        Q_EMIT AnalysesChanged();
    }
}

std::string TCaseSession::AddAnalysis(TCaseAnalysis analysis) {
    analysis.Time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    analysis.ProgramVersion = ProgramVersion();
    analysis.Header = CaseHeaderLine(Current.Identifier, Current.SessionDate, analysis.Time,
                                     analysis.Description, analysis.ProgramVersion);
    // The viewer follows the renamed headers as it shows the new report.
    NameAnalyses();
    Current.Analyses.push_back(analysis);
    // A later SetIdentifier leaves Filed alone, so FiledIdentifier() can then differ from the
    // case's identifier.
    Filed = Current.Identifier;
    SetModified(true);
    return analysis.Header;
}

void TCaseSession::NewCase() {
    Current = TPatientCase();
    Current.SessionDate = Today();
    Path.clear();
    Filed.clear();
    Asked = false;
    Cleared.clear();
    // Set directly, not through SetModified, so that Replaced reaches the windows before
    // TitleChanged.
    Modified = false;
    Q_EMIT Replaced();
    Q_EMIT TitleChanged();
}

void TCaseSession::ClearAnalyses() {
    if (Current.Analyses.empty()) {
        return;
    }
    // Each clear is an entry of its own, so two clears are undone one at a time, the latest first.
    Cleared.push_back(std::move(Current.Analyses));
    Current.Analyses.clear();
    SetModified(true);
    Q_EMIT AnalysesChanged();
}

void TCaseSession::UndoClear() {
    if (Cleared.empty()) {
        return;
    }
    // With A and B cleared and C run since, back grows from A, B to A, B, C.
    std::vector<TCaseAnalysis> back = std::move(Cleared.back());
    Cleared.pop_back();
    // Before the analyses added since, in the order they were run.
    back.insert(back.end(), std::make_move_iterator(Current.Analyses.begin()),
                std::make_move_iterator(Current.Analyses.end()));
    Current.Analyses = std::move(back);
    // NameAnalyses looks only at Current, so analyses cleared while the case was unnamed get their
    // identifier here.
    NameAnalyses();
    SetModified(true);
    Q_EMIT AnalysesChanged();
}

bool TCaseSession::SaveTo(const QString& path, QString& error) {
    // Before the text is made, so that the file carries the named headers; they stay named even
    // when the write fails.
    NameReports();
    const QByteArray text = QByteArray::fromStdString(CaseFileText(Current));
    // Written beside the target under a temporary name and renamed over it,
    // so that a failure leaves the old file whole; a new case file is
    // readable by its owner only, since a case names a patient.
    if (!WriteFileSafely(path, text, error)) {
        return false;
    }
    Path = path;
    Filed = Current.Identifier;
    // Cleared is kept, so Undo still works after a save and marks the case modified again.
    Modified = false;
    Remember(path);
    Q_EMIT TitleChanged();
    return true;
}

bool TCaseSession::OpenFrom(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file %1:\n%2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Checked before readAll() brings the file into memory; exactly 67108864 bytes still passes.
    if (file.size() > LargestCaseFile) {
        error = QStringLiteral("Cannot open file %1:\nIt is too large to be a case file.")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Parsed into a local case, so that a file that fails to read leaves Current untouched.
    TPatientCase read;
    std::string message;
    if (!ReadCaseFile(bytes.toStdString(), read, message)) {
        error = QStringLiteral("Cannot open file %1:\n%2")
                    .arg(QDir::toNativeSeparators(path), QString::fromStdString(message));
        return false;
    }
    Current = std::move(read);
    Path = path;
    Filed = Current.Identifier;
    Asked = false;
    Cleared.clear();
    Modified = false;
    Remember(path);
    // Emitted once every member describes the new case, since directly connected slots run at once
    // and may ask for it.
    Q_EMIT Replaced();
    Q_EMIT TitleChanged();
    Q_EMIT Opened();
    return true;
}

QStringList TCaseSession::RecentFiles() const {
    return QSettings().value(RecentKey).toStringList();
}

void TCaseSession::Remember(const QString& path) {
    QStringList recent = RecentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice. A
    // ninth file pushes out the oldest.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    QSettings().setValue(RecentKey, QStringList(recent.mid(0, RecentCount)));
}
