// The desktop program's two waits: opening the worksheet (creating both
// windows and showing the worksheet) and, after an analysis has ended,
// writing its report and picture into the results viewer and showing it.
// Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>

#include "Metrics_Papers.h"
#include "TemplateResults.h"
#include "analysis/run_case_analysis.h"
#include "analysis_run.h"
#include "difflims_Form.h"
#include "platform_services.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "desktop_bench";
    static char* argv[] = {name, nullptr};
    static QTemporaryDir folder;
    static bool ready = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        SetProgramFolderForTesting(folder.path());
        return true;
    }();
    (void)ready;
    static QApplication app(argc, argv);
    return app;
}

const TCaseInputs Case{100, 15, 100, 15, 0.6, 20, 70, 95, coBayesian};

void BM_OpenWorksheet(benchmark::State& state) {
    App();
    for (auto _ : state) {
        TfrmTemplate worksheet;
        TfrmTemplateResults results;
        worksheet.SetResultsForm(&results);
        results.SetWorksheet(&worksheet);
        worksheet.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(worksheet.isVisible());
    }
}
BENCHMARK(BM_OpenWorksheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Compute with the Bayesian analysis's results already at hand: what the
// user waits for besides the analysis itself (the checks, the saved file,
// the hand-over to the analysis thread and back, the report, the picture,
// the viewer shown and painted).
void BM_ReportAfterAnalysis(benchmark::State& state) {
    App();
    const TCaseResults computed = RunCaseAnalysis(Case, TRunContext{});
    TfrmTemplate worksheet;
    TfrmTemplateResults results;
    worksheet.SetResultsForm(&results);
    results.SetWorksheet(&worksheet);
    worksheet.RunAnalysis = [&](const TCaseInputs&, const TRunContext&) { return computed; };
    const QStringList texts{"100", "15", "100", "15", "0.6", "20", "70", "95"};
    for (int k = 0; k < 8; ++k) {
        worksheet.InputFields()[k]->setText(texts[k]);
    }
    worksheet.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        results.cmdClearResultsClick();
        worksheet.cmdComputeClick();
        // The analysis (here the results at hand) runs on the analysis
        // thread; the report follows on this one.
        while (worksheet.Run().Running()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        results.repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        results.cmdReturnClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReportAfterAnalysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace
