// Runs the desktop tests: the saved control data format without windows,
// then the windows themselves.
#include <QApplication>
#include <QTest>

#include "platform_services.h"

QObject* NewControlDataFileTest();
QObject* NewDesktopTest();

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvelin-ui-tests"));
    InstallCoreFeedback();
    int failures = 0;
    for (QObject* test : {NewControlDataFileTest(), NewDesktopTest()}) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures == 0 ? 0 : 1;
}
