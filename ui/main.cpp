// The desktop program: the worksheet and the results viewer.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "TemplateResults.h"
#include "difflims_Form.h"
#include "input_checks/worksheet_texts.h"
#include "platform_services.h"
#include "program_icon.h"

namespace {

// Pictures of both windows for the documentation: the worksheet with a
// patient's scores typed in, then the results window after Compute.
void TakeScreenshots(const QString& folder, TfrmTemplate& worksheet, TfrmTemplateResults& results) {
    const QDir dir(folder);
    worksheet.txtInput7->setText(QStringLiteral("70"));
    worksheet.txtinput8->setText(QStringLiteral("95"));
    worksheet.grab().save(dir.filePath(QStringLiteral("worksheet.png")));
    worksheet.cmdCompute->click();
    QCoreApplication::processEvents();
    if (results.isVisible()) {
        results.grab().save(dir.filePath(QStringLiteral("results.png")));
    }
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvelin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationVersion(QStringLiteral(TARVELIN_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("tarvelin.github.io"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tarvelin.Tarvelin"));
    QApplication::setWindowIcon(ProgramIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(ProgramTitle));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                   QStringLiteral("Save pictures of both windows in <folder>."),
                                   QStringLiteral("folder"));
    screenshots.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshots);
    parser.process(app);

    InstallCoreFeedback();

    TfrmTemplate frmTemplate;
    TfrmTemplateResults frmTemplateResults;
    frmTemplate.SetResultsForm(&frmTemplateResults);
    frmTemplateResults.SetWorksheet(&frmTemplate);
    frmTemplate.show();

    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
        QTimer::singleShot(500, &frmTemplate,
                           [&] { TakeScreenshots(folder, frmTemplate, frmTemplateResults); });
    }
    return QApplication::exec();
}
