// The one way the desktop writes a file that holds a patient's data (the
// text output, the PDF, the picture, the case file, the saved control data):
// the whole content goes to a temporary file beside the target (QSaveFile),
// every write and the commit are checked, and only a complete file is
// renamed over the target, so that a failure never empties or cuts short an
// existing file. A new file is readable by its owner only (mode 600); an
// existing file keeps its mode.
#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path as above. False when the file could not be written,
// with error saying why in the user's terms and naming the file; the target
// is then as it was and no temporary file is left.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString& error);

// The message for a write to path that failed with the system's error
// number errorNumber (0 when unknown, with systemText the system's own
// words); existed tells whether path was there before, so that the message
// says it "was not changed" or "was not written".
QString FileWriteFailure(const QString& path, int errorNumber, bool existed,
                         const QString& systemText = QString());
