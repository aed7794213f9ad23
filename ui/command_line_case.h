// `tarvelin FILE`: the program opened on a case file, from a file manager
// (the desktop entry's %f) or a terminal.
#pragma once

#include <QCommandLineParser>
#include <QString>

class TfrmTemplate;

// Declares the case file as the command line's one positional argument.
void DescribeCaseArgument(QCommandLineParser& parser);

// Opens the case file named on the command line, if any, as Open Case does:
// its reports at once in the viewer, or the message of a file that cannot be
// read with the worksheet left as it was. A second name is refused with a
// message. False when a file was named and not opened.
bool OpenCaseFromCommandLine(TfrmTemplate& worksheet, const QStringList& positional);
