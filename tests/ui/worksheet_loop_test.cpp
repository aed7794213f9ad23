// The worksheet's loop by keyboard alone, as a clinician runs it: the eight
// fields typed with Tab between them, Return, Save Output by its key, Escape
// back to the worksheet (its focus on the patient's first score), the next
// patient's two scores, Return. The viewer then holds the two reports as the
// command line prints them for the same values, each under its case header
// line, and the saved output the first.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include "ui_test_support.h"

namespace {

// The report lines of tarvelin-cli dissociation for values.
QStringList CommandLineReport(const QStringList& values) {
#ifdef TARVELIN_CLI_PATH
    QProcess process;
    process.start(QStringLiteral(TARVELIN_CLI_PATH), QStringList{"dissociation"} + values);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        return {QStringLiteral("<the command line failed>")};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
#else
    Q_UNUSED(values);
    return {};
#endif
}

// lines without the blank lines at either end and without line-end blanks.
QStringList Trimmed(QStringList lines) {
    for (QString& line : lines) {
        line.remove(QLatin1Char('\r'));
        while (line.endsWith(QLatin1Char(' '))) {
            line.chop(1);
        }
    }
    while (!lines.isEmpty() && lines.front().isEmpty()) {
        lines.removeFirst();
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void TypeInto(QWidget* widget, const QString& text) {
    QTest::keyClicks(widget, text);
}

} // namespace

class TestWorksheetLoop : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
        // The command line writes the point; so does the worksheet here,
        // under any LANG the tests run with.
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() {
        QLocale::setDefault(QLocale::system());
        EndDesktopTest();
    }

    void twoPatientsByKeyboard() {
#ifndef TARVELIN_CLI_PATH
        QSKIP("built without the command line");
#endif
        const QStringList first{"100", "15", "50", "10", "0.6", "20", "70", "48"};
        const QStringList second{"100", "15", "50", "10", "0.6", "20", "95", "30"};
        TProgram p;
        p.worksheet.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &p.worksheet);
        QCOMPARE(QApplication::focusWidget(), p.worksheet.InputFields()[0]);
        for (qsizetype k = 0; k < first.size(); ++k) {
            TypeInto(QApplication::focusWidget(), first[k]);
            if (k + 1 < first.size()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        }
        QCOMPARE(QApplication::focusWidget(), p.worksheet.InputFields()[7]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(WaitForRun(p.worksheet.Run()));
        QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(recorder.Warnings.join('|')));
        QVERIFY(p.results.isVisible());
        p.results.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &p.results);

        // Save Output by its key (its menu command where it has none).
        QAction* saveOutput = NamedChild<QAction>(p.results, "mnuSaveOutput");
        const QKeySequence save = saveOutput->shortcut();
        recorder.ChosenName = folder->filePath("first.txt");
        if (save.isEmpty()) {
            saveOutput->trigger();
        } else {
            QTest::keyClick(QApplication::focusWidget(), save[0].key(), save[0].keyboardModifiers());
        }
        const QByteArray saved = ReadFile(recorder.ChosenName);
        QVERIFY2(saved.startsWith("Case T-1 | session "), saved.left(80).constData());

        // Back to the worksheet: the focus on the patient's first score.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!p.results.isVisible() && p.worksheet.isVisible());
        p.worksheet.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &p.worksheet);
        QCOMPARE(QApplication::focusWidget(), p.worksheet.InputFields()[6]);
        TypeInto(QApplication::focusWidget(), second[6]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TypeInto(QApplication::focusWidget(), second[7]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(WaitForRun(p.worksheet.Run()));
        QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(recorder.Warnings.join('|')));

        // The viewer: each report under its header line, as the command line
        // prints it; the rule between them.
        const QString text = NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
        const QStringList lines = text.split(QLatin1Char('\n'));
        QList<qsizetype> headers;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (lines[k].startsWith(QStringLiteral("Case T-1 | session ")) &&
                lines[k].contains(QStringLiteral(" | analysed "))) {
                headers << k;
            }
        }
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers.front(), qsizetype{0});
        // A header wider than the report is continued on lines indented by 4.
        const auto body = [&lines](qsizetype header, qsizetype end) {
            qsizetype first = header + 1;
            while (first < end && lines[first].startsWith(QStringLiteral("    "))) {
                ++first;
            }
            return lines.mid(first, end - first);
        };
        QStringList firstShown = body(headers[0], headers[1]);
        // The rule that ends the first report.
        firstShown = Trimmed(firstShown);
        QVERIFY(!firstShown.isEmpty() && firstShown.back().startsWith(QStringLiteral("____")));
        firstShown.removeLast();
        QCOMPARE(Trimmed(firstShown), Trimmed(CommandLineReport(first)));
        QCOMPARE(Trimmed(body(headers[1], lines.size())), Trimmed(CommandLineReport(second)));
        // The saved output: the first report under its header.
        QStringList savedLines = QString::fromUtf8(saved).split(QLatin1Char('\n'));
        qsizetype start = 1;
        while (start < savedLines.size() && savedLines[start].startsWith(QStringLiteral("    "))) {
            ++start;
        }
        QCOMPARE(Trimmed(savedLines.mid(start)), Trimmed(CommandLineReport(first)));
    }
};

QObject* NewWorksheetLoopTest() {
    return new TestWorksheetLoop;
}

#include "worksheet_loop_test.moc"
