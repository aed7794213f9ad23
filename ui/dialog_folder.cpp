/*
 * Chooses where a file dialog opens and stores the folder of the last chosen path in the program's
 * settings, under one key shared by both functions.
 */
#include "dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString FolderKey = QStringLiteral("dialogFolder");

} // namespace

QString DialogStartPath(const QString& proposed) {
    if (proposed.contains(QLatin1Char('/')) || proposed.contains(QLatin1Char('\\'))) {
        return proposed;
    }
    QString folder = QSettings().value(FolderKey).toString();
    // A remembered folder may have been deleted or unmounted since; then Documents is tried, and
    // the home folder last.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            folder = QDir::homePath();
        }
    }
    return proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
}

void RememberDialogFolder(const QString& path) {
    if (!path.isEmpty()) {
        QSettings().setValue(FolderKey, QFileInfo(path).absolutePath());
    }
}
