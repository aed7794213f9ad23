// The folder a file dialog starts in: the folder of the case file last
// opened or saved, or of the last file chosen in any dialog, and the user's
// Documents folder before any; never the program's own folder.
#pragma once

#include <QString>

// proposed as a dialog should start from: a bare file name in the folder
// above; a path with a folder as it is.
QString DialogStartPath(const QString& proposed);

// Remembers the folder of path (a file chosen or a case file opened or
// saved) for the next dialog.
void RememberDialogFolder(const QString& path);
