#include "Metrics_Papers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "input_checks/worksheet_texts.h"

namespace {
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}

QString& InstallBinFolder() {
    static QString folder = QStringLiteral(TARVELIN_INSTALL_BINDIR);
    return folder;
}

// The folder's canonical path (links resolved), or its clean absolute path
// when it does not exist.
QString Canonical(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

QString GetProgramFolder() {
    if (!ProgramFolderOverride().isEmpty()) {
        return ProgramFolderOverride();
    }
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTesting(const QString& folder) {
    ProgramFolderOverride() = folder;
}

bool IsFolderWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

void SetInstallBinFolderForTesting(const QString& folder) {
    InstallBinFolder() = folder.isEmpty() ? QStringLiteral(TARVELIN_INSTALL_BINDIR) : folder;
}

bool IsInstalledProgramFolder(const QString& folder) {
    // The owner's write bit counts too, so that a superuser, whom the bits do
    // not bind, still sees a read-only folder as installed.
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable() || !info.permission(QFile::WriteOwner)) {
        return true;
    }
    return Canonical(folder) == Canonical(InstallBinFolder());
}

QString ControlDataFolder() {
    const QString program = GetProgramFolder();
    if (!IsInstalledProgramFolder(program)) {
        return program;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ControlDataPath() {
    return QDir(ControlDataFolder()).filePath(QString::fromLatin1(DataFileName));
}
