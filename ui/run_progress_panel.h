// The panel a form shows while its analysis runs: a progress bar, the
// analysis's phrase for its stage, the time elapsed with the time left once
// it can be estimated, and Cancel. Hidden between runs.
#pragma once

#include <QFrame>
#include <optional>

#include "catalogue/time_estimate.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TAnalysisRun;

class TRunProgressPanel : public QFrame {
    Q_OBJECT

public:
    // Follows run's progress; Cancel cancels it. Shown at once when run is
    // already under way.
    TRunProgressPanel(TAnalysisRun* run, QWidget* parent);

    // What runs, shown before its phrase ("Power of the test of a
    // deficit"); none by default, where the panel is the window's own.
    void SetCaption(const QString& caption);

    // The time elapsed as the panel shows it, e.g. "Elapsed: 1:05", with the
    // estimated time left when there is one ("Elapsed: 1:05, about 3
    // minutes left").
    static QString ElapsedText(qint64 milliseconds, std::optional<double> secondsLeft = {});

private:
    void RunStarted();
    QLabel* Caption = nullptr;
    void ShowProgress(double fraction, const QString& phrase);
    void ShowElapsed();
    void RunEnded();

    TAnalysisRun* Run;
    QProgressBar* Bar = nullptr;
    QLabel* Phrase = nullptr;
    QLabel* ElapsedLabel = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer* Ticker = nullptr;
    TTimeEstimate Estimate;
    double Fraction = 0; // the run's latest fraction done
    int HeightBefore = 0; // the window's height before the panel showed
};

// The progress of a run that was kept going when its window was left, shown
// in window (the worksheet) until the run ends: in window's status bar when
// it has one, otherwise at the foot of its layout. Its Cancel stops the run.
// Returns the panel, which deletes itself when the run ends.
TRunProgressPanel* ShowKeptRun(QWidget* window, TAnalysisRun* run, const QString& caption);
