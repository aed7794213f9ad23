#include "safe_file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace {

// The system errors a message names in the user's terms.
constexpr int NamedErrors[] = {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EFBIG};

// The error number of a failed step: errno as the failing call left it when
// it is one of the named errors, otherwise the named error whose system text
// is the file's error text (Qt words its errors with the system's texts), or
// 0 when neither tells.
int FailureNumber(int captured, const QString& errorText) {
    for (const int named : NamedErrors) {
        if (captured == named) {
            return named;
        }
    }
    for (const int named : NamedErrors) {
        if (!errorText.isEmpty() && errorText == qt_error_string(named)) {
            return named;
        }
    }
    return captured;
}

} // namespace

QString FileWriteFailure(const QString& path, int errorNumber, bool existed,
                         const QString& systemText) {
    const QString name = QFileInfo(path).fileName();
    const QString outcome = existed ? QStringLiteral("%1 was not changed.").arg(name)
                                    : QStringLiteral("%1 was not written.").arg(name);
    QString reason;
    switch (errorNumber) {
    case ENOSPC:
        reason = QStringLiteral("The disk is full: ");
        break;
    case EDQUOT:
        reason = QStringLiteral("The disk is full (your disk quota is used up): ");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("You are not allowed to write this file or its folder: ");
        break;
    case EROFS:
        reason = QStringLiteral("The disk is read-only: ");
        break;
    case EFBIG:
        reason = QStringLiteral("The file would be larger than the disk allows: ");
        break;
    default: {
        QString words =
            systemText.isEmpty() && errorNumber != 0 ? qt_error_string(errorNumber) : systemText;
        if (words.isEmpty()) {
            words = QStringLiteral("an unknown error");
        }
        reason = QStringLiteral("The file could not be written (%1): ").arg(words);
        break;
    }
    }
    return reason + outcome + QStringLiteral("\nFolder: ") +
           QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString& error) {
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QFileDevice::Permissions mode =
        existed ? before.permissions()
                : QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile file(path);
    // No direct write: a file that cannot be replaced whole is not written.
    file.setDirectWriteFallback(false);
    int captured = 0;
    bool written = false;
    errno = 0;
    if (existed && (before.isDir() || !before.isWritable())) {
        captured = before.isDir() ? EISDIR : EACCES;
    } else if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        captured = errno;
    } else {
        // The temporary file takes its mode before any byte of the content
        // reaches it.
        errno = 0;
        if (!file.setPermissions(mode)) {
            captured = errno;
        } else {
            // Unbuffered, so that each write reports what reached the file:
            // a write cut short (the disk filled) is tried again for the
            // rest, and fails with the system's reason.
            const char* next = bytes.constData();
            qint64 left = bytes.size();
            while (left > 0) {
                errno = 0;
                const qint64 count = file.write(next, left);
                if (count <= 0) {
                    captured = errno != 0 ? errno : EIO;
                    break;
                }
                next += count;
                left -= count;
            }
            // The content reaches the disk before the rename: a disk that
            // fills only as it stores the data reports it here (QSaveFile's
            // own sync ignores the result). A file system that cannot sync
            // (EINVAL) is no failure.
            if (left == 0 && ::fsync(file.handle()) != 0 && errno != EINVAL) {
                captured = errno;
            } else if (left == 0) {
                errno = 0;
                written = file.commit();
                captured = errno;
            }
        }
    }
    if (written) {
        return true;
    }
    const QString systemText = file.errorString();
    file.cancelWriting();
    error = FileWriteFailure(path, FailureNumber(captured, systemText), existed,
                             captured == EISDIR ? qt_error_string(EISDIR) : systemText);
    return false;
}
