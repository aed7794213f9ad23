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
        return QStringLiteral("the case without an identifier");
    }
    return QStringLiteral("the case \"%1\"").arg(QString::fromStdString(Current.Identifier));
}

void TCaseSession::SetIdentifier(const QString& identifier) {
    const std::string text = identifier.toStdString();
    if (text != Current.Identifier) {
        Current.Identifier = text;
        Modified = true;
        Q_EMIT Changed();
    }
}

void TCaseSession::SetSessionDate(const QDate& date) {
    const std::string text = date.toString(Qt::ISODate).toStdString();
    if (date.isValid() && text != Current.SessionDate) {
        Current.SessionDate = text;
        Modified = true;
        Q_EMIT Changed();
    }
}

void TCaseSession::SetNotes(const QString& notes) {
    const std::string text = notes.toStdString();
    if (text != Current.Notes) {
        Current.Notes = text;
        Modified = true;
        Q_EMIT Changed();
    }
}

std::string TCaseSession::AddAnalysis(TCaseAnalysis analysis) {
    analysis.Time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    analysis.ProgramVersion = ProgramVersion();
    analysis.Header = CaseHeaderLine(Current.Identifier, Current.SessionDate, analysis.Time,
                                     analysis.Description, analysis.ProgramVersion);
    Current.Analyses.push_back(analysis);
    Modified = true;
    return analysis.Header;
}

void TCaseSession::NewCase() {
    Current = TPatientCase();
    Current.SessionDate = Today();
    Path.clear();
    Modified = false;
    Q_EMIT Replaced();
}

bool TCaseSession::SaveTo(const QString& path, QString& error) {
    const QByteArray text = QByteArray::fromStdString(CaseFileText(Current));
    // Written beside the target under a temporary name and renamed over it,
    // so that a failure leaves the old file whole; a new case file is
    // readable by its owner only, since a case names a patient.
    if (!WriteFileSafely(path, text, error)) {
        return false;
    }
    Path = path;
    Modified = false;
    Remember(path);
    return true;
}

bool TCaseSession::OpenFrom(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file %1:\n%2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (file.size() > LargestCaseFile) {
        error = QStringLiteral("Cannot open file %1:\nIt is too large to be a case file.")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    TPatientCase read;
    std::string message;
    if (!ReadCaseFile(bytes.toStdString(), read, message)) {
        error = QStringLiteral("Cannot open file %1:\n%2")
                    .arg(QDir::toNativeSeparators(path), QString::fromStdString(message));
        return false;
    }
    Current = std::move(read);
    Path = path;
    Modified = false;
    Remember(path);
    Q_EMIT Replaced();
    return true;
}

QStringList TCaseSession::RecentFiles() const {
    return QSettings().value(RecentKey).toStringList();
}

void TCaseSession::Remember(const QString& path) {
    QStringList recent = RecentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    QSettings().setValue(RecentKey, QStringList(recent.mid(0, RecentCount)));
}
