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

// The folder of the saved control data file: the program folder when it can be
// written, otherwise the per-user application data folder, so that an
// installation in a read-only system folder still keeps its control data.
// Loading, saving and deleting all use this same place.
QString ControlDataFolder();

// ControlDataFolder() + "/" + DataFileName.
QString ControlDataPath();
