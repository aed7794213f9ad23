// Leaving a form while its analysis runs: nothing stops without asking. The
// question offers Keep running and Stop; a kept run goes on, its progress in
// the worksheet, and its report comes to the viewer when it is done; a
// stopped one leaves no report; cancelling the question stays on the form.
// Leaving the viewer during a Recompute Case asks the same.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "analysis_form.h"
#include "analysis_run.h"
#include "case_session.h"
#include "catalogue/analysis_catalogue.h"
#include "analysis/case_too_extreme.h"
#include "distrib/argument_checks.h"
#include "run_progress_panel.h"
#include "ui_test_support.h"

namespace {

// The test's analysis runs until released or cancelled (or, should a fault
// keep both from coming, for 30 s), giving progress as it goes.
std::atomic<bool> Released{false};
std::atomic<bool> FailWhenReleased{false};

TAnalysisOutcome RunUntilReleased(const TAnalysisEntry&, const TCheckedRequest&,
                                  const TRunContext& context) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int k = 0; !Released && std::chrono::steady_clock::now() < deadline; ++k) {
        context.StopIfCancelled();
        context.Progress(0.5, "waiting, step " + std::to_string(k + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (FailWhenReleased) {
        throw ECaseMathError("Released into an error.");
    }
    TAnalysisOutcome outcome;
    outcome.ReportLines = {"Released."};
    return outcome;
}

const TAnalysisEntry& WaitingEntry() {
    static const TAnalysisEntry entry = [] {
        TAnalysisEntry made;
        made.Name = "wait-for-release";
        made.Title = "Waiting for release";
        made.Description = "Runs until the test releases it.";
        made.Run = RunUntilReleased;
        return made;
    }();
    return entry;
}

} // namespace

class TestLeaveRun : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
        Released = false;
        FailWhenReleased = false;
    }
    void cleanup() { EndDesktopTest(); }

    void leavingAFormWhileItRuns_data() {
        QTest::addColumn<int>("answer"); // 0 Keep running, 1 Stop, -1 cancelled
        QTest::addColumn<bool>("escape"); // left by Escape, else by its button
        QTest::newRow("keep, button") << 0 << false;
        QTest::newRow("keep, Escape") << 0 << true;
        QTest::newRow("stop, button") << 1 << false;
        QTest::newRow("stop, Escape") << 1 << true;
        QTest::newRow("stay, button") << -1 << false;
    }

    void leavingAFormWhileItRuns() {
        QFETCH(int, answer);
        QFETCH(bool, escape);
        TProgram p;
        TAnalysisForm form(WaitingEntry(), &p.results, &p.worksheet);
        p.worksheet.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &form);
        form.cmdComputeClick();
        QTRY_VERIFY(form.Run().Running());
        recorder.ChoiceAnswer = answer;
        if (escape) {
            QTest::keyClick(&form, Qt::Key_Escape);
        } else {
            NamedChild<QPushButton>(form, "cmdReturn")->click();
        }
        QCOMPARE(recorder.ChoiceCaptions, QStringList{QStringLiteral("Analysis running")});
        QCOMPARE(form.isVisible(), answer == -1);
        QCOMPARE(p.worksheet.isVisible(), answer != -1);
        if (answer == 1) {
            // Stopped: it ends without being released.
            QVERIFY(WaitForRun(form.Run()));
        } else {
            QVERIFY(form.Run().Running());
        }
        auto* kept = p.worksheet.findChild<TRunProgressPanel*>(QStringLiteral("keptRunPanel"));
        QCOMPARE(kept != nullptr, answer == 0);
        if (kept != nullptr) {
            // The worksheet shows what runs and how far it is.
            QVERIFY(kept->isVisible());
            QCOMPARE(NamedChild<QLabel>(*kept, "runCaption")->text(),
                     QStringLiteral("Waiting for release:"));
            QTRY_VERIFY(NamedChild<QLabel>(*kept, "runPhrase")->text().startsWith("waiting"));
        }
        Released = true;
        QVERIFY(WaitForRun(form.Run()));
        const QString report =
            NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
        // Kept or stayed with, the run reports; stopped, it does not.
        QCOMPARE(report.contains(QStringLiteral("Released.")), answer != 1);
        QTRY_VERIFY(p.worksheet.findChild<TRunProgressPanel*>(QStringLiteral("keptRunPanel")) ==
                    nullptr);
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
    }

    // Ending the program while a kept run goes on asks whether to stop it,
    // in place of "Exit from program?": No keeps the program and the run;
    // Yes ends the program, asking nothing more of a case with nothing
    // unsaved. Exit, Quit, the viewer's Exit and closing the worksheet alike.
    void endingTheProgramWhileARunGoesOn_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        for (const char* how : {"Exit", "Quit", "viewer's Exit", "close"}) {
            QTest::newRow((std::string(how) + ", no").c_str()) << QString::fromLatin1(how) << false;
            QTest::newRow((std::string(how) + ", yes").c_str()) << QString::fromLatin1(how) << true;
        }
    }

    void endingTheProgramWhileARunGoesOn() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        TProgram p;
        TAnalysisForm form(WaitingEntry(), &p.results, &p.worksheet);
        p.worksheet.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.cmdComputeClick();
        QTRY_VERIFY(form.Run().Running());
        recorder.ChoiceAnswer = 0; // Keep running
        NamedChild<QPushButton>(form, "cmdReturn")->click();
        QVERIFY(p.worksheet.isVisible() && form.Run().Running());
        recorder.Answer = answer;
        if (how == QLatin1String("Exit")) {
            NamedChild<QPushButton>(p.worksheet, "ExitBtn")->click();
        } else if (how == QLatin1String("Quit")) {
            NamedChild<QAction>(p.worksheet, "mnuQuit")->trigger();
        } else if (how == QLatin1String("viewer's Exit")) {
            NamedChild<QPushButton>(p.results, "cmdExit")->click();
        } else {
            p.worksheet.close();
        }
        QCOMPARE(recorder.Questions,
                 QStringList{QStringLiteral("An analysis is still running. Stop it and exit?")});
        QVERIFY(recorder.UnsavedQuestions.isEmpty());
        QCOMPARE(recorder.Quits, answer ? 1 : 0);
        if (!answer) {
            QVERIFY(form.Run().Running());
            QVERIFY(p.worksheet.isVisible());
        }
        Released = true;
        QVERIFY(WaitForRun(form.Run()));
    }

    // Return to Worksheet from the viewer during a Recompute Case asks too: a
    // kept recompute shows in the worksheet, whose panel's Cancel stops it;
    // Stop ends it at once. The case holds a power analysis of 100000
    // simulated runs, minutes of work on any machine.
    void leavingTheViewerWhileItRecomputes_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("keep") << 0;
        QTest::newRow("stop") << 1;
    }

    void leavingTheViewerWhileItRecomputes() {
        QFETCH(int, answer);
        TProgram p;
        TCaseAnalysis power;
        power.Entry = "power-difference";
        power.Source = "form";
        const TAnalysisEntry* entry = FindAnalysis("power-difference");
        QVERIFY(entry != nullptr);
        const QStringList values{"100", "15", "100", "15", "0.6", "70", "100"};
        QCOMPARE(entry->Fields.size(), std::size_t{7});
        for (std::size_t k = 0; k < entry->Fields.size(); ++k) {
            power.Inputs.FieldTexts[entry->Fields[k].Key] =
                values[static_cast<qsizetype>(k)].toStdString();
        }
        power.Inputs.OptionTexts = {{"test", "bsdt"}, {"runs", "100000"}};
        p.worksheet.CaseSession().AddAnalysis(power);
        p.results.show();
        p.worksheet.hide();
        p.results.RecomputeCase();
        QVERIFY(p.results.RecomputeRun().Running());
        recorder.ChoiceAnswer = answer;
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        QCOMPARE(recorder.ChoiceCaptions, QStringList{QStringLiteral("Analysis running")});
        QVERIFY(!p.results.isVisible() && p.worksheet.isVisible());
        auto* kept = p.worksheet.findChild<TRunProgressPanel*>(QStringLiteral("keptRunPanel"));
        QCOMPARE(kept != nullptr, answer == 0);
        if (kept != nullptr) {
            QVERIFY(p.results.RecomputeRun().Running());
            NamedChild<QPushButton>(*kept, "cmdCancelRun")->click();
        }
        QVERIFY(QTest::qWaitFor([&] { return !p.results.RecomputeRun().Running(); }, 5000));
        // Stopped either way: no summary of a recompute.
        QVERIFY(recorder.Informations.isEmpty());
    }

    // A kept run that fails brings its form back with the error, rather
    // than leaving the message over the worksheet with no form to correct.
    void keptRunThatFailsShowsItsForm() {
        TProgram p;
        TAnalysisForm form(WaitingEntry(), &p.results, &p.worksheet);
        p.worksheet.hide();
        form.show();
        form.cmdComputeClick();
        QTRY_VERIFY(form.Run().Running());
        recorder.ChoiceAnswer = 0;
        NamedChild<QPushButton>(form, "cmdReturn")->click();
        QVERIFY(!form.isVisible() && p.worksheet.isVisible());
        FailWhenReleased = true;
        Released = true;
        QVERIFY(WaitForRun(form.Run()));
        QCOMPARE(recorder.Errors, QStringList{QStringLiteral("Released into an error.")});
        QVERIFY(form.isVisible() && !p.worksheet.isVisible());
        QVERIFY(!p.results.isVisible());
    }

    // With no run under way, leaving asks nothing.
    void leavingAnIdleFormAsksNothing() {
        TProgram p;
        TAnalysisForm form(WaitingEntry(), &p.results, &p.worksheet);
        p.worksheet.hide();
        form.show();
        NamedChild<QPushButton>(form, "cmdReturn")->click();
        QVERIFY(recorder.ChoiceCaptions.isEmpty());
        QVERIFY(!form.isVisible() && p.worksheet.isVisible());
    }
};

QObject* NewLeaveRunTest() {
    return new TestLeaveRun;
}

#include "leave_run_test.moc"
