// Where the program lives and where it keeps its saved control data file.
#pragma once

#include <QString>

// The folder of the running program, without a trailing separator.
QString GetProgramFolder();

// Makes GetProgramFolder return folder in place of the program's own; the
// empty text restores the program's own. For tests only.
void SetProgramFolderForTesting(const QString& folder);

// True when folder exists and files can be created in it.
bool IsFolderWritable(const QString& folder);

// Makes the install prefix's program folder (where `cmake --install` puts the
// program) folder for IsInstalledProgramFolder; the empty text restores the
// configured one. For tests only.
void SetInstallBinFolderForTesting(const QString& folder);

// True when the program in folder counts as installed: folder is not a
// writable folder (for the user, or by its owner's write bit, so that it holds
// for the superuser too), or it is the install prefix's program folder.
bool IsInstalledProgramFolder(const QString& folder);

// The folder of the saved control data file: the per-user application data
// folder for an installed program, so that a program in a system folder never
// writes there (not even when run as root); otherwise, for a program run from
// its build folder or a portable folder, the program folder. Loading, saving
// and deleting all use this same place.
QString ControlDataFolder();

// ControlDataFolder() + "/" + DataFileName.
QString ControlDataPath();
