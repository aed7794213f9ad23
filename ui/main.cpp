// The desktop program: the worksheet and the results viewer.
#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "TemplateResults.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "case_session.h"
#include "command_line_case.h"
#include "decimal_separator.h"
#include "difflims_Form.h"
#include "input_checks/worksheet_texts.h"
#include "named_child.h"
#include "platform_services.h"
#include "program_icon.h"
#include "tarvelin_version.h"

namespace {

// Pictures of both windows for the documentation: the worksheet with an
// example patient's scores and a note typed in, then the results window after
// Compute, showing the start of the report (after an analysis form's Compute
// too). Ends the program.
// Clicks Compute in window and waits until the run it starts has ended.
void ComputeAndWait(QWidget& window, const TAnalysisRun& run) {
    NamedChild<QPushButton>(window, "cmdCompute")->click();
    while (run.Running()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

void TakeScreenshots(const QString& folder, TfrmTemplate& worksheet, TfrmTemplateResults& results) {
    const QDir dir(folder);
    QPlainTextEdit* report = NamedChild<QPlainTextEdit>(results, "memoResults");
    // The example case's identifier, shown at the head of its reports.
    worksheet.CaseSession().SetIdentifier(QStringLiteral("Example-1"));
    NamedChild<QPlainTextEdit>(worksheet, "memoComments")
        ->setPlainText(QStringLiteral("Example case, first visit"));
    worksheet.InputFields()[6]->setText(QStringLiteral("70"));
    worksheet.InputFields()[7]->setText(QStringLiteral("95"));
    worksheet.InputFields()[6]->setFocus();
    QCoreApplication::processEvents();
    bool saved = worksheet.grab().save(dir.filePath(QStringLiteral("worksheet.png")));
    // An analysis form with its example case, opened as from the Analysis menu.
    if (TAnalysisForm* form = worksheet.AnalysisForm("difference")) {
        const QStringList values{"0", "1", "0", "1", "0.68", "20", "-3.857", "-1.875"};
        for (std::size_t k = 0; k < form->InputFields().size(); ++k) {
            form->InputFields()[k]->setText(values.value(static_cast<qsizetype>(k)));
        }
        form->show();
        QCoreApplication::processEvents();
        saved = form->grab().save(dir.filePath(QStringLiteral("analysis-form.png"))) && saved;
        // Its Compute: the results viewer with the report and the picture of
        // that case; then cleared, so the worksheet's report stands alone.
        ComputeAndWait(*form, form->Run());
        if (results.isVisible()) {
            report->moveCursor(QTextCursor::Start);
            report->ensureCursorVisible();
            QCoreApplication::processEvents();
            saved =
                results.grab().save(dir.filePath(QStringLiteral("analysis-results.png"))) && saved;
        } else {
            saved = false;
        }
        NamedChild<QPushButton>(results, "cmdClearResults")->click();
        // The clear is the pictures' own step, not the user's: its message
        // stays out of the next one.
        if (auto* status = results.findChild<QStatusBar*>()) {
            status->clearMessage();
        }
        results.hide();
        form->hide();
        worksheet.show();
        QCoreApplication::processEvents();
    }
    ComputeAndWait(worksheet, worksheet.Run());
    if (results.isVisible()) {
        report->moveCursor(QTextCursor::Start);
        report->ensureCursorVisible();
        QCoreApplication::processEvents();
        saved = results.grab().save(dir.filePath(QStringLiteral("results.png"))) && saved;
    } else {
        saved = false;
    }
    QCoreApplication::exit(saved ? 0 : 1);
}

// The program's name and version, shared by the desktop and the console paths.
void NameProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("tarvelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVELIN_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarvelin.github.io"));
}

void DescribeOptions(QCommandLineParser& parser, QCommandLineOption& screenshots) {
    parser.setApplicationDescription(QString::fromLatin1(ProgramTitle));
    parser.addHelpOption();
    parser.addVersionOption();
    screenshots.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshots);
    DescribeCaseArgument(parser);
}

QCommandLineOption ScreenshotsOption() {
    return QCommandLineOption(QStringLiteral("screenshots"),
                              QStringLiteral("Save pictures of both windows in <folder>."),
                              QStringLiteral("folder"));
}

// True when the command line asks for the help or the version, which are
// printed without opening a display.
bool AsksForHelpOrVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (AsksForHelpOrVersion(argc, argv)) {
        // A console application needs no display; process() prints and exits.
        QCoreApplication console(argc, argv);
        NameProgram();
        QCommandLineParser parser;
        QCommandLineOption screenshots = ScreenshotsOption();
        DescribeOptions(parser, screenshots);
        parser.process(console);
        return 0;
    }

    QApplication app(argc, argv);
    KeepNumbersLocaleFree();
    NameProgram();
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvelin"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tarvelin.Tarvelin"));
    QApplication::setWindowIcon(ProgramIcon());

    QCommandLineParser parser;
    QCommandLineOption screenshots = ScreenshotsOption();
    DescribeOptions(parser, screenshots);
    parser.process(app);

    TfrmTemplate frmTemplate;
    TfrmTemplateResults frmTemplateResults;
    frmTemplate.SetResultsForm(&frmTemplateResults);
    frmTemplateResults.SetWorksheet(&frmTemplate);
    frmTemplate.show();
    // `tarvelin FILE`: the case's reports at once, once the worksheet is up.
    const QStringList positional = parser.positionalArguments();
    QTimer::singleShot(0, &frmTemplate, [&frmTemplate, positional] {
        OpenCaseFromCommandLine(frmTemplate, positional);
    });

    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
        QTimer::singleShot(500, &frmTemplate,
                           [&] { TakeScreenshots(folder, frmTemplate, frmTemplateResults); });
    }
    return QApplication::exec();
}
