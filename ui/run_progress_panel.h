// The panel a form shows while its analysis runs: a progress bar, the
// analysis's phrase for its stage, the time elapsed and Cancel. Hidden
// between runs.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TAnalysisRun;

class TRunProgressPanel : public QFrame {
    Q_OBJECT

public:
    // Follows run's progress; Cancel cancels it.
    TRunProgressPanel(TAnalysisRun* run, QWidget* parent);

    // The time elapsed as the panel shows it, e.g. "Elapsed: 1:05".
    static QString ElapsedText(qint64 milliseconds);

private:
    void RunStarted();
    void ShowProgress(double fraction, const QString& phrase);
    void ShowElapsed();
    void RunEnded();

    TAnalysisRun* Run;
    QProgressBar* Bar = nullptr;
    QLabel* Phrase = nullptr;
    QLabel* ElapsedLabel = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer* Ticker = nullptr;
};
