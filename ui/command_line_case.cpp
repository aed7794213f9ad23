/*
 * Describes the optional file argument for the parser's help and turns what was typed into a
 * single call of OpenCase, whose result it passes on.
 */
#include "command_line_case.h"

#include <QDir>
#include <QFileInfo>

#include "case_commands.h"
#include "difflims_Form.h"
#include "platform_services.h"

void DescribeCaseArgument(QCommandLineParser& parser) {
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A case file to open (FILE.tarvelin)."),
                                 QStringLiteral("[file]"));
}

bool OpenCaseFromCommandLine(TfrmTemplate& worksheet, const QStringList& positional) {
    if (positional.isEmpty()) {
        return true;
    }
    // Declaring one argument only shapes the help text; QCommandLineParser still collects further
    // names, so the count is checked here, before any file is opened.
    if (positional.size() > 1) {
        Platform().Error(&worksheet,
                         QStringLiteral("The program opens one case file at a time; it was "
                                        "given %1. Open the others with File > Open Case.")
                             .arg(positional.size()));
        return false;
    }
    // A name relative to the folder the program was started in.
    const QString path = QFileInfo(positional.front()).absoluteFilePath();
    return OpenCase(&worksheet, worksheet.CaseSession(), path);
}
