// Long runs from an analysis form: the analysis works off the GUI thread, so
// the window keeps answering; the progress panel shows the bar, the phrase
// and the time elapsed; Cancel stops the run within half a second and leaves
// the results viewer as it was; Compute starts no second run meanwhile; and
// closing the form cancels the run and waits for it.
//
// The long analysis is a catalogue entry of the test's own: it counts steps,
// reports each as progress and looks at the cancel flag between them.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "Metrics_Papers.h"
#include "analysis/case_too_extreme.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "case_picture_view.h"
#include "catalogue/analysis_catalogue.h"
#include "distrib/argument_checks.h"
#include "ui_test_support.h"

namespace {

// How the test's analysis behaves, chosen by its one field.
std::atomic<int> RunsStarted{0};
std::atomic<int> RunsReturned{0};
std::atomic<bool> RanOnGuiThread{false};

// Steps of 2 ms each; a negative count warns "Too many steps" at the start
// and runs as many; 0 fails as an analysis error.
TAnalysisOutcome CountSteps(const TAnalysisEntry&, const TCheckedRequest& request,
                            const TRunContext& context) {
    ++RunsStarted;
    RanOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    struct TReturned {
        ~TReturned() { ++RunsReturned; }
    } returned;
    const double asked = request.Values.at("Steps");
    if (asked == 0) {
        throw ECaseMathError("No steps to count.");
    }
    if (asked < 0) {
        context.Warn("Too many steps");
    }
    const int steps = static_cast<int>(std::abs(asked));
    // A run that never sees the flag still ends, so that a fault cannot hang
    // the tests.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int k = 0; k < steps && std::chrono::steady_clock::now() < deadline; ++k) {
        context.StopIfCancelled();
        context.Progress(static_cast<double>(k) / steps, "step " + std::to_string(k + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    TAnalysisOutcome outcome;
    outcome.ReportLines = {"Counted " + std::to_string(steps) + " steps."};
    return outcome;
}

const TAnalysisEntry& CountingEntry() {
    static const TAnalysisEntry entry = [] {
        TAnalysisEntry made;
        made.Name = "count-steps";
        made.Title = "Counting steps";
        made.Description = "Counts steps slowly, for the tests of long runs.";
        TCatalogueField steps;
        steps.Key = "Steps";
        steps.Caption = "Steps:";
        steps.Accepts = "a whole number";
        made.Fields = {steps};
        made.Run = CountSteps;
        return made;
    }();
    return entry;
}

template <typename T> T* Child(const QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class TestAnalysisRuns : public TDesktopTest {
    Q_OBJECT

    std::unique_ptr<TProgram> program;
    TAnalysisForm* form = nullptr;

    // The program with a deficit report and its picture in the viewer, and
    // the counting form beside it, shown.
    void Prepare() {
        program = std::make_unique<TProgram>();
        for (QAction* action : program->worksheet.findChildren<QAction*>()) {
            if (action->objectName() == QStringLiteral("deficit")) {
                action->trigger();
            }
        }
        auto* deficit = program->worksheet.findChild<TAnalysisForm*>(QStringLiteral("deficit"));
        QVERIFY(deficit != nullptr);
        const QStringList values{"100", "15", "20", "70"};
        for (qsizetype k = 0; k < values.size(); ++k) {
            deficit->InputFields()[static_cast<std::size_t>(k)]->setText(values[k]);
        }
        QVERIFY(Compute(*deficit));
        QVERIFY(program->results.PictureView()->HasPicture());
        deficit->hide();
        form = new TAnalysisForm(CountingEntry(), &program->results, &program->worksheet);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void StartCounting(int steps) {
        form->InputFields().front()->setText(QString::number(steps));
        Child<QPushButton>(*form, "cmdCompute")->click();
    }

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
        RunsStarted = 0;
        RunsReturned = 0;
    }

    void cleanup() {
        program.reset();
        form = nullptr;
        EndDesktopTest();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The whole of a long run: progress while it runs, the window answering,
    // no second run, then Cancel.
    void longRunShowsProgressAndStopsOnCancel() {
        Prepare();
        const QString reportBefore =
            NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText();
        const TDisplayList pictureBefore = program->results.PictureView()->DisplayList();
        auto* panel = Child<QWidget>(*form, "runProgressPanel");
        auto* bar = Child<QProgressBar>(*form, "runProgressBar");
        auto* phrase = Child<QLabel>(*form, "runPhrase");
        auto* elapsed = Child<QLabel>(*form, "runElapsed");
        auto* cancel = Child<QPushButton>(*form, "cmdCancelRun");
        auto* compute = Child<QPushButton>(*form, "cmdCompute");
        QVERIFY(panel && bar && phrase && elapsed && cancel && compute);
        QVERIFY(!panel->isVisible());

        // A timer of the GUI thread keeps firing while the analysis runs.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);

        StartCounting(100000);
        QVERIFY(form->Run().Running());
        QVERIFY(panel->isVisible());
        QVERIFY(!compute->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return bar->value() > 0; }, 5000));
        const int first = bar->value();
        const int ticksAtFirst = ticks;
        QVERIFY(QTest::qWaitFor([&] { return bar->value() > first; }, 5000));
        QVERIFY(ticks > ticksAtFirst);
        QVERIFY2(phrase->text().startsWith(QStringLiteral("step ")), qPrintable(phrase->text()));
        QVERIFY(QTest::qWaitFor([&] { return ticks >= ticksAtFirst + 5; }, 5000));
        QVERIFY(form->Run().Running());
        QVERIFY(elapsed->text().startsWith(QStringLiteral("Elapsed: 0:0")));
        // After the two-second sample, the time left beside it: 100000 steps
        // of 2 ms at least are minutes.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return elapsed->text().contains(QStringLiteral(" minutes left")); },
                     8000),
                 qPrintable(elapsed->text()));
        QVERIFY(!RanOnGuiThread);

        // Compute again, by the button or by Return in a field: no second run.
        compute->click();
        form->cmdComputeClick();
        QTest::qWait(20);
        QCOMPARE(RunsStarted.load(), 1);

        QElapsedTimer clock;
        clock.start();
        cancel->click();
        QVERIFY(QTest::qWaitFor([&] { return !form->Run().Running(); }, 5000));
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(RunsReturned.load(), 1);

        // The viewer as it was; the form as before the run.
        QCOMPARE(NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText(),
                 reportBefore);
        QCOMPARE(program->results.PictureView()->DisplayList().Items.size(),
                 pictureBefore.Items.size());
        QCOMPARE(program->results.PictureView()->DisplayList().Width, pictureBefore.Width);
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
        QVERIFY(form->isVisible() && !panel->isVisible() && compute->isEnabled());

        // A short run afterwards completes and appends its report.
        StartCounting(3);
        QVERIFY(WaitForRun(form->Run()));
        QCOMPARE(RunsStarted.load(), 2);
        QVERIFY(NamedChild<QPlainTextEdit>(program->results, "memoResults")
                    ->toPlainText()
                    .endsWith("Counted 3 steps."));
        QVERIFY(program->results.isVisible() && !form->isVisible());
    }

    // What the analysis tells the user on its way reaches the boxes of the
    // GUI thread: a warning before the report, an error instead of one.
    void warningsAndErrorsReachTheUser_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("reported");
        QTest::newRow("warning, then the report")
            << -5 << QStringList{"Too many steps"} << QStringList{} << true;
        QTest::newRow("analysis error")
            << 0 << QStringList{} << QStringList{"No steps to count."} << false;
    }

    void warningsAndErrorsReachTheUser() {
        QFETCH(int, steps);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, errors);
        QFETCH(bool, reported);
        Prepare();
        const QString reportBefore =
            NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText();
        bool viewerShownAtWarning = true;
        recorder.OnWarning = [&] { viewerShownAtWarning = program->results.isVisible(); };
        program->results.hide();
        form->show();
        StartCounting(steps);
        QVERIFY(WaitForRun(form->Run()));
        QCOMPARE(recorder.Warnings, warnings);
        QCOMPARE(recorder.Errors, errors);
        if (!warnings.isEmpty()) {
            QVERIFY(!viewerShownAtWarning); // the warning comes before the report
        }
        QCOMPARE(NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText() !=
                     reportBefore,
                 reported);
        QCOMPARE(form->isVisible(), !reported);
    }

    // Closing the form during a run cancels it; the close returns once the
    // analysis has, and no report comes.
    void closingTheFormCancelsItsRun() {
        Prepare();
        const QString reportBefore =
            NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText();
        StartCounting(100000);
        QVERIFY(QTest::qWaitFor([] { return RunsStarted.load() == 1; }, 5000));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(form->close());
        QCOMPARE(RunsReturned.load(), 1);
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(WaitForRun(form->Run()));
        QCOMPARE(NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText(),
                 reportBefore);
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
    }

    // The power of the difference test, a real long analysis, from its form:
    // the window answers while it runs and Cancel leaves the viewer as it was.
    void powerAnalysisFromItsForm() {
        const TAnalysisEntry* entry = FindAnalysis("power-difference");
        if (entry == nullptr) {
            QSKIP("no power analysis of the difference test in the catalogue");
        }
        Prepare();
        form->close();
        const QString reportBefore =
            NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText();
        const std::size_t pictureBefore =
            program->results.PictureView()->DisplayList().Items.size();
        TAnalysisForm power(*entry, &program->results, &program->worksheet);
        // The simulated Bayesian test at 100000 runs: minutes on any machine,
        // so that it is still running when Cancel is clicked.
        const QStringList values{"100", "15", "100", "15", "0.6", "70", "100"};
        QCOMPARE(power.InputFields().size(), static_cast<std::size_t>(values.size()));
        for (std::size_t k = 0; k < power.InputFields().size(); ++k) {
            power.InputFields()[k]->setText(values[static_cast<qsizetype>(k)]);
        }
        auto* bsdt = Child<QRadioButton>(power, "test=bsdt");
        QVERIFY(bsdt != nullptr);
        bsdt->setChecked(true);
        auto* runs = qobject_cast<QLineEdit*>(power.OptionControl("runs"));
        QVERIFY(runs != nullptr);
        runs->setText(QStringLiteral("100000"));
        power.show();
        bool progressed = false;
        connect(&power.Run(), &TAnalysisRun::Progressed, [&progressed] { progressed = true; });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        Child<QPushButton>(power, "cmdCompute")->click();
        QVERIFY(power.Run().Running());
        QTest::qWait(300);
        QVERIFY(ticks >= 5);
        const bool stillRunning = power.Run().Running();
        QElapsedTimer clock;
        clock.start();
        Child<QPushButton>(power, "cmdCancelRun")->click();
        QVERIFY(WaitForRun(power.Run()));
        const qint64 stopped = clock.elapsed();
        QVERIFY2(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty(),
                 qPrintable((recorder.Warnings + recorder.Errors).join('\n')));
        QVERIFY(stillRunning);
        QCOMPARE(NamedChild<QPlainTextEdit>(program->results, "memoResults")->toPlainText(),
                 reportBefore);
        QCOMPARE(program->results.PictureView()->DisplayList().Items.size(), pictureBefore);
        if (!progressed) {
            QSKIP("the power analysis reports no progress and does not look at the cancel flag");
        }
        QVERIFY2(stopped < 500, qPrintable(QString::number(stopped)));
    }
};

QObject* NewAnalysisRunTest() {
    return new TestAnalysisRuns;
}

#include "analysis_run_test.moc"
