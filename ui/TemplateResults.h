// The results viewer: the second window, which holds the reports of the
// analysis runs and saves, prints or clears them.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmTemplateResults(QWidget* parent = nullptr);

    // The window that Return to Worksheet shows again.
    void SetWorksheet(QWidget* worksheet) { Worksheet = worksheet; }

    // The lines of memoResults; none when it is empty.
    std::vector<std::string> Lines() const;
    // Appends lines below the text of memoResults.
    void AppendLines(const std::vector<std::string>& lines);

    // The name that Save Output proposes next: "results.txt", then the last
    // name chosen.
    QString ProposedFileName() const { return SaveFileName; }

    QMenu* File1 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;

public Q_SLOTS:
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void CreateMenu();
    void CreateControls();
    void PrintText(const QString& text);

    QWidget* Worksheet = nullptr;
    QString SaveFileName = QStringLiteral("results.txt");
    bool ShownBefore = false;
};
