// One analysis at a time, run off the GUI thread so that the window stays
// responsive: the work runs on the program's analysis thread with a run
// context whose cancel flag is this object's and whose progress and warnings
// come back to the GUI thread as queued calls. The caller's Finished runs on
// the GUI thread once the work has returned, after every warning it gave.
//
// Every run uses the same one worker thread, so per-thread state (the
// generator's seeds, the interval search's stage) follows from run to run as
// it did when the analysis ran on the GUI thread.
#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "analysis/shared/run_context.h"

class QWidget;

class TAnalysisRun : public QObject {
    Q_OBJECT

public:
    explicit TAnalysisRun(QObject* parent = nullptr);
    // Cancels a run under way and waits for its work to return.
    ~TAnalysisRun() override;
    TAnalysisRun(const TAnalysisRun&) = delete;
    TAnalysisRun& operator=(const TAnalysisRun&) = delete;

    // Starts work on the analysis thread; finished runs on the GUI thread
    // when it has returned, with whether the run was cancelled meanwhile.
    // False (and nothing started) while a run is under way.
    bool Start(std::function<void(const TRunContext&)> work,
               std::function<void(bool cancelled)> finished);

    // True from Start until the finished call has returned.
    bool Running() const { return Busy; }
    // Asks the work to stop; its finished call still comes, with cancelled true.
    void Cancel();
    // Cancel, then wait for the work to return (it sees the flag within its
    // next check). The finished call is still made later, from the event loop.
    void CancelAndWait();
    // Milliseconds since the run under way started.
    qint64 Elapsed() const;

Q_SIGNALS:
    void Started();
    // The latest progress; calls from the worker are merged, so that a fast
    // analysis does not flood the event queue.
    void Progressed(double fraction, const QString& phrase);
    // A warning of the analysis, e.g. the interval search's "Too many steps".
    void Warned(const QString& text);
    void Ended(bool cancelled);

private:
    struct TShared;
    void DeliverProgress();
    void Finish();

    std::shared_ptr<TShared> Shared;
    QFuture<void> Work;
    std::function<void(bool)> OnFinished;
    QElapsedTimer Clock;
    bool Busy = false;
};

// What the user chose on leaving a window whose run is under way.
enum class TLeaveRun {
    NotRunning,  // no run: nothing was asked
    KeepRunning, // the run goes on; its progress shows in the worksheet
    Stopped,     // the run was cancelled and its work has returned
    Stay,        // the question was cancelled: the window stays
};

// On leaving parent while run is under way, asks through the program's
// message seam whether to keep it running or to stop it (Keep running is the
// default button; Escape stays). Stop cancels the run and waits for its work
// to return. NotRunning, without a question, when no run is under way.
TLeaveRun AskToLeaveRun(QWidget* parent, TAnalysisRun& run);
