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

QString ControlDataFolder() {
    const QString program = GetProgramFolder();
    if (IsFolderWritable(program)) {
        return program;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ControlDataPath() {
    return QDir(ControlDataFolder()).filePath(QString::fromLatin1(DataFileName));
}
