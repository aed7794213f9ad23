/*
 * Shows the progress of a TAnalysisRun by following its signals: RunStarted resets the panel and
 * shows it, ShowProgress moves the bar, and RunEnded hides it and gives the window its height
 * back. Meanwhile a timer refreshes the time four times a second, so that the clock moves on even
 * while no progress comes in. ShowProgress leaves the latest value in Fraction, from which
 * ShowElapsed gets the time left. ShowKeptRun puts such a panel into another window for a run
 * already under way.
 */
#include "run_progress_panel.h"

#include <QBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "analysis_run.h"

namespace {

// The bar's steps: a tenth of a percent.
constexpr int BarSteps = 1000;

} // namespace

TRunProgressPanel::TRunProgressPanel(TAnalysisRun* run, QWidget* parent)
    : QFrame(parent), Run(run) {
    setObjectName(QStringLiteral("runProgressPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* top = new QHBoxLayout;
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("runProgressBar"));
    Bar->setAccessibleName(QStringLiteral("Progress of the analysis"));
    Bar->setRange(0, BarSteps);
    CancelButton = new QPushButton(QStringLiteral("Ca&ncel"), this);
    CancelButton->setObjectName(QStringLiteral("cmdCancelRun"));
    CancelButton->setAccessibleName(QStringLiteral("Cancel the analysis"));
    top->addWidget(Bar, 1);
    top->addWidget(CancelButton);
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("runCaption"));
    Caption->hide();
    bottom->addWidget(Caption);
    Phrase = new QLabel(this);
    Phrase->setObjectName(QStringLiteral("runPhrase"));
    ElapsedLabel = new QLabel(this);
    ElapsedLabel->setObjectName(QStringLiteral("runElapsed"));
    bottom->addWidget(Phrase, 1);
    bottom->addWidget(ElapsedLabel);
    layout->addLayout(bottom);
    Ticker = new QTimer(this);
    Ticker->setInterval(250);
    connect(Ticker, &QTimer::timeout, this, &TRunProgressPanel::ShowElapsed);
    connect(CancelButton, &QPushButton::clicked, Run, &TAnalysisRun::Cancel);
    connect(Run, &TAnalysisRun::Started, this, &TRunProgressPanel::RunStarted);
    connect(Run, &TAnalysisRun::Progressed, this, &TRunProgressPanel::ShowProgress);
    connect(Run, &TAnalysisRun::Ended, this, &TRunProgressPanel::RunEnded);
    hide();
    // A run under way sent Started before the connection above existed, so its handler is called
    // by hand.
    if (Run->Running()) {
        RunStarted();
    }
}

void TRunProgressPanel::SetCaption(const QString& caption) {
    Caption->setText(caption + QLatin1Char(':'));
    Caption->setVisible(!caption.isEmpty());
}

TRunProgressPanel* ShowKeptRun(QWidget* window, TAnalysisRun* run, const QString& caption) {
    if (window == nullptr || !run->Running()) {
        return nullptr;
    }
    // The constructor already calls RunStarted here, as the run is under way, so the window's
    // height is noted before the panel joins the status bar or the layout.
    auto* panel = new TRunProgressPanel(run, window);
    panel->setObjectName(QStringLiteral("keptRunPanel"));
    panel->SetCaption(caption);
    if (auto* bar = window->findChild<QStatusBar*>()) {
        bar->addPermanentWidget(panel, 1);
    } else if (auto* layout = qobject_cast<QBoxLayout*>(window->layout())) {
        layout->addWidget(panel);
    }
    panel->show();
    // Connected after the constructor's own connection to Ended, so RunEnded comes first and can
    // still use the panel.
    QObject::connect(run, &TAnalysisRun::Ended, panel, &QObject::deleteLater);
    return panel;
}

QString TRunProgressPanel::ElapsedText(qint64 milliseconds, std::optional<double> secondsLeft) {
    // Part seconds are dropped and minutes are not turned into hours: 65400 ms gives "1:05" and
    // 3600000 ms gives "60:00".
    const qint64 seconds = milliseconds / 1000;
    QString text = QStringLiteral("Elapsed: %1:%2")
                       .arg(seconds / 60)
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (secondsLeft) {
        text += QStringLiteral(", %1 left").arg(QString::fromStdString(DurationText(*secondsLeft)));
    }
    return text;
}

void TRunProgressPanel::RunStarted() {
    // The window's height before the panel takes its room, to give it back
    // when the run ends (the window grows for the panel, and a screen that
    // it only just fits would otherwise lose its foot).
    HeightBefore = isVisible() ? 0 : window()->height();
    // No fraction yet: the bar shows that something is going on.
    Bar->setRange(0, 0);
    Phrase->setText(QStringLiteral("Computing..."));
    Estimate = TTimeEstimate();
    Fraction = 0;
    CancelButton->setEnabled(true);
    ShowElapsed();
    show();
    Ticker->start();
}

void TRunProgressPanel::ShowProgress(double fraction, const QString& phrase) {
    // A maximum of 0 is the busy state set by RunStarted; the first progress ends it, as a value
    // needs a real range to show.
    if (Bar->maximum() == 0) {
        Bar->setRange(0, BarSteps);
    }
    // NaN would pass through the clamp and has no meaningful rounding, so a fraction that is not
    // finite counts as 0. Otherwise 0.4567 becomes step 457 of 1000.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    Bar->setValue(static_cast<int>(std::lround(clamped * BarSteps)));
    Fraction = clamped;
    // An empty phrase keeps the previous one on show.
    if (!phrase.isEmpty()) {
        Phrase->setText(phrase);
    }
}

void TRunProgressPanel::ShowElapsed() {
    ElapsedLabel->setText(ElapsedText(Run->Elapsed(), Estimate.SecondsLeft(Fraction)));
}

void TRunProgressPanel::RunEnded() {
    Ticker->stop();
    hide();
    QWidget* shown = window();
    const int before = HeightBefore;
    // The timer is tied to the window and the height is copied, because the panel itself may be
    // deleted before the call runs. A panel that is its own window has no other window to shrink.
    if (before > 0 && shown != this) {
        // Once the layout has let go of the panel's room.
        QTimer::singleShot(0, shown, [shown, before] {
            if (shown->layout() != nullptr) {
                shown->layout()->activate();
            }
            // Only ever shrinks the window, and not below what its contents need: from 700 with
            // 600 before and a least height of 640, it goes to 640.
            if (shown->height() > before) {
                shown->resize(shown->width(),
                              std::max(before, shown->minimumSizeHint().height()));
            }
        });
    }
    Bar->setRange(0, BarSteps);
    Bar->setValue(0);
    Phrase->clear();
}
