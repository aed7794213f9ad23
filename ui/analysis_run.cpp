#include "analysis_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>
#include <string>

#include "platform_services.h"

namespace {

// The program's one analysis thread: a pool of one thread that never expires.
QThreadPool& AnalysisThread() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        return created;
    }();
    return *pool;
}

} // namespace

// What the worker and the GUI thread share for one run: the cancel flag and
// the latest progress, which the worker's threads write and the GUI reads.
struct TAnalysisRun::TShared {
    std::atomic<bool> Cancel{false};
    std::mutex Lock;
    double Fraction = 0;
    std::string Phrase;
    bool ProgressPending = false;
};

TAnalysisRun::TAnalysisRun(QObject* parent) : QObject(parent) {}

TAnalysisRun::~TAnalysisRun() {
    CancelAndWait();
    if (Busy) {
        QApplication::restoreOverrideCursor();
    }
}

bool TAnalysisRun::Start(std::function<void(const TRunContext&)> work,
                         std::function<void(bool cancelled)> finished) {
    if (Busy) {
        return false;
    }
    Busy = true;
    OnFinished = std::move(finished);
    Shared = std::make_shared<TShared>();
    Clock.start();
    // The busy cursor: the arrow with a sign that work goes on, since the
    // window still answers.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Q_EMIT Started();

    const std::shared_ptr<TShared> shared = Shared;
    // Progress may come from several of the analysis's own threads at once:
    // the latest value is kept and one delivery is queued at a time.
    TRunContext::TProgress progress = [this, shared](double fraction, const std::string& phrase) {
        bool post = false;
        {
            const std::lock_guard<std::mutex> lock(shared->Lock);
            shared->Fraction = fraction;
            shared->Phrase = phrase;
            post = !shared->ProgressPending;
            shared->ProgressPending = true;
        }
        if (post) {
            QMetaObject::invokeMethod(this, &TAnalysisRun::DeliverProgress, Qt::QueuedConnection);
        }
    };
    TRunContext::TWarning warning = [this](const std::string& text) {
        const QString shown = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            this, [this, shown] { Q_EMIT Warned(shown); }, Qt::QueuedConnection);
    };
    const TRunContext context(progress, warning, &shared->Cancel);
    Work = QtConcurrent::run(&AnalysisThread(), [this, work = std::move(work), context] {
        try {
            work(context);
        } catch (...) {
            // The work reports its own failures; nothing may leave the worker.
        }
        QMetaObject::invokeMethod(this, &TAnalysisRun::Finish, Qt::QueuedConnection);
    });
    return true;
}

void TAnalysisRun::DeliverProgress() {
    if (!Shared) {
        return;
    }
    double fraction = 0;
    std::string phrase;
    {
        const std::lock_guard<std::mutex> lock(Shared->Lock);
        fraction = Shared->Fraction;
        phrase = Shared->Phrase;
        Shared->ProgressPending = false;
    }
    Q_EMIT Progressed(fraction, QString::fromStdString(phrase));
}

void TAnalysisRun::Finish() {
    if (!Busy) {
        return;
    }
    const bool cancelled = Shared && Shared->Cancel.load();
    // Progress queued before the end is dropped with the run.
    Shared.reset();
    Busy = false;
    QApplication::restoreOverrideCursor();
    std::function<void(bool)> finished = std::move(OnFinished);
    OnFinished = nullptr;
    if (finished) {
        finished(cancelled);
    }
    Q_EMIT Ended(cancelled);
}

void TAnalysisRun::Cancel() {
    if (Shared) {
        Shared->Cancel.store(true);
    }
}

void TAnalysisRun::CancelAndWait() {
    Cancel();
    Work.waitForFinished();
}

qint64 TAnalysisRun::Elapsed() const {
    return Busy ? Clock.elapsed() : 0;
}

TLeaveRun AskToLeaveRun(QWidget* parent, TAnalysisRun& run) {
    if (!run.Running()) {
        return TLeaveRun::NotRunning;
    }
    const int choice = Platform().Choose(
        parent, QStringLiteral("Analysis running"),
        QStringLiteral("The analysis is still running. Keep it running (its progress shows in "
                       "the worksheet and its report comes when it is done), or stop it?"),
        {QStringLiteral("&Keep running"), QStringLiteral("&Stop")});
    switch (choice) {
    case 0:
        return TLeaveRun::KeepRunning;
    case 1:
        run.CancelAndWait();
        return TLeaveRun::Stopped;
    default:
        return TLeaveRun::Stay;
    }
}
