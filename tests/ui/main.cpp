// Runs the desktop tests: the saved control data format without windows,
// then the windows themselves. Test functions named on the command line run
// only in the class that has them.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "decimal_separator.h"
#include "platform_services.h"

QObject* NewControlDataFileTest();
QObject* NewDesktopTest();
QObject* NewAnalysisFormTest();
QObject* NewAnalysisRunTest();
QObject* NewAnalysisFormDoorsTest();
QObject* NewCaseTest();
QObject* NewKeypadDecimalTest();
QObject* NewReportPagesTest();
QObject* NewDecimalSeparatorTest();
QObject* NewSafeFileWriteTest();
QObject* NewCaseDocumentTest();
QObject* NewLocaleTest();
QObject* NewKeysTest();
QObject* NewLeaveRunTest();
QObject* NewFormPrefillTest();
QObject* NewWorksheetLoopTest();
QObject* NewWindowFitTest();

namespace {

// True when every test function named in args (the arguments that are not
// options) belongs to test.
bool HasNamedFunctions(const QObject& test, const QStringList& args) {
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith('-')) {
            continue;
        }
        const QString name = arg.section(':', 0, 0) + QStringLiteral("()");
        if (test.metaObject()->indexOfMethod(name.toLatin1().constData()) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Window sizes are remembered in a scratch settings folder, never the
    // user's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    // As the program does: the C library reads and writes numbers with the
    // point, whatever LANG says; QLocale still follows it.
    KeepNumbersLocaleFree();
    QApplication::setApplicationName(QStringLiteral("tarvelin-ui-tests"));
    int failures = 0;
    for (QObject* created : {NewControlDataFileTest(), NewDesktopTest(), NewAnalysisFormTest(),
                             NewAnalysisRunTest(), NewAnalysisFormDoorsTest(), NewCaseTest(),
                             NewKeypadDecimalTest(), NewReportPagesTest(),
                             NewDecimalSeparatorTest(), NewSafeFileWriteTest(),
                             NewCaseDocumentTest(), NewLocaleTest(),
                             NewKeysTest(), NewLeaveRunTest(), NewFormPrefillTest(),
                             NewWorksheetLoopTest(), NewWindowFitTest()}) {
        const std::unique_ptr<QObject> test(created);
        if (HasNamedFunctions(*test, QCoreApplication::arguments())) {
            failures += QTest::qExec(test.get(), argc, argv);
        }
    }
    return failures == 0 ? 0 : 1;
}
