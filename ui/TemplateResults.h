// The results viewer: the second window, which holds the reports of the
// analysis runs and saves, prints or clears them.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "picture/display_list.h"
#include "report_pages.h"

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QPrinter;
class QSplitter;
class TCasePictureView;
class TAnalysisRun;
class TCaseSession;

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmTemplateResults(QWidget* parent = nullptr);

    // The case whose reports the viewer shows: a case opened or begun anew
    // replaces the reports shown by its own; Exit asks about its unsaved work.
    void SetCaseSession(TCaseSession* session);

    // The window that Return to Worksheet shows again.
    void SetWorksheet(QWidget* worksheet) { Worksheet = worksheet; }

    // The lines of memoResults; none when it is empty.
    std::vector<std::string> Lines() const;
    // Appends lines below the text of memoResults and scrolls so that the
    // first of them is the top line shown, with the cursor there, however
    // few lines follow it.
    void AppendLines(const std::vector<std::string>& lines);
    // A new report: the rule after the reports already shown, the case's
    // header line (none when empty), then the report's lines; shown from its
    // first line.
    void AppendReport(const std::string& header, const std::vector<std::string>& lines);

    // The window's size when first shown, before the screen bounds it: the
    // report's widest lines and the picture side by side, at the original
    // height.
    QSize DefaultSize() const;

    // The picture beside the report, and the newest report's own picture
    // when printed, its numbers with the report's decimal separator.
    void SetPicture(const TDisplayList& picture, char decimalSeparator);
    // No picture: the newest report is of an analysis that draws none, and
    // the picture's place says so.
    void ClearPicture();

    // The reports shown, as Print and Export PDF print them, each with its
    // case's identifier and session date and its own picture. Lines appended
    // otherwise than as a report count as one report without a case.
    std::vector<TPrintedReport> PrintedReports() const;
    // The index in PrintedReports() of the report that holds the cursor
    // ("this report" of Export PDF); -1 when none is shown.
    int CurrentReport() const;
    TCasePictureView* PictureView() const { return pictureView; }

    // The name that Save Output proposes next: "results.txt", then the last
    // name chosen.
    QString ProposedFileName() const { return SaveFileName; }

public Q_SLOTS:
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();
    // Print... : the platform's print dialog, then the report and the picture.
    void PrintWithDialog();
    // Export PDF... : the report and the picture to a PDF file named in the
    // save dialog.
    void ExportPdf();
    // Save Picture... : the picture as PNG or SVG.
    void SavePicture();
    // Recompute Case: every analysis of the case run again from its inputs,
    // off the GUI thread, then a message that says whether any number
    // changed and names the analyses that did.
    void RecomputeCase();

public:
    // The run of Recompute Case.
    const TAnalysisRun& RecomputeRun() const { return *Recompute; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's controls; each one's objectName is its member's name, by
    // which tests find it.
    QMenu* mnuFile = nullptr;
    QAction* mnuSaveOutput = nullptr;
    QAction* mnuPrintDialog = nullptr;
    QAction* mnuExportPdf = nullptr;
    QAction* mnuSavePicture = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnuRecompute = nullptr;
    QMenu* mnuExport = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuUndo = nullptr;
    QMenu* File1 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;
    QFrame* Panel1 = nullptr;
    QSplitter* splitter = nullptr;
    QScrollArea* pictureScroll = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;

    void FormCreate();
    void FormShow();
    void CreateMenu();
    // Gives every control its member's name as objectName.
    void NameControls();
    void CreateControls();
    void PrintText(const QString& text);
    int ReportWidth() const;
    // The report beside the picture when the window is wide enough for the
    // report's lines and a picture of at least a third of the window's width
    // (and the width its smallest text needs), otherwise the picture under
    // the report.
    void ShareWidth();
    // reports on printer, each on pages of its own.
    void PrintReports(QPrinter& printer, const std::vector<TPrintedReport>& reports);
    // True when there is a report to print or export; otherwise says so.
    bool HasReport();
    // The current case's reports in place of what is shown, with the picture
    // of its last analysis that draws one.
    void ShowCase();
    // The report's lines after the rule, without a look at the case.
    void AppendShownReport(const std::string& header, const std::vector<std::string>& lines);
    // Nothing shown, the case left as it is.
    void ClearView();
    // The case's name and file in the title, with the modified marker.
    void ShowTitle();

    // A report shown, from the block of memoResults that holds its first
    // line (the rule before it excluded).
    struct TShownReport {
        int FirstBlock = 0;
        std::string Header; // the case's header line of its analysis
        TPrintedReport Printed;
    };
    std::vector<TShownReport> Reports;

    QWidget* Worksheet = nullptr;
    TCaseSession* Session = nullptr;
    TAnalysisRun* Recompute = nullptr;
    TCasePictureView* pictureView = nullptr;
    QString PdfFileName = QStringLiteral("results.pdf");
    QString PictureFileName = QStringLiteral("case.png");
    QString SaveFileName = QStringLiteral("results.txt");
    bool ShownBefore = false;
};
