#include "TemplateResults.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>
#include <utility>

#include "analysis/report.h"
#include "analysis_run.h"
#include "case/case_header.h"
#include "run_progress_panel.h"
#include "case_analysis_picture.h"
#include "case_commands.h"
#include "case_picture_view.h"
#include "case_recompute.h"
#include "case_session.h"
#include "decimal_separator.h"
#include "help_menu.h"
#include "platform_services.h"
#include "print_text.h"
#include "program_icon.h"
#include "safe_file_write.h"
#include "status_line.h"
#include "wide_button.h"

namespace {

// The least default size of the area below the menu bar; DefaultSize widens it when the report and
// picture need more.
constexpr int ClientWidth = 792;
constexpr int ClientHeight = 554;
constexpr int PrintPointSize = 8;
// The report's widest lines in characters (the rule between reports has 96;
// a few result lines with their numbers reach 106).
constexpr int ReportColumns = 108;
const QString SettingsKey = QStringLiteral("results");

QPushButton* BoldButton(const QString& caption, QWidget* parent) {
    auto* button = new TWideButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return button;
}

} // namespace

TfrmTemplateResults::TfrmTemplateResults(QWidget* parent) : QMainWindow(parent) {
    // A title bar without system menu, close, minimize or maximize button:
    // the window is left through Return to Worksheet or Exit.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Output"));
    setWindowIcon(ProgramIcon());
    CreateMenu();
    CreateControls();
    // Must follow CreateMenu and CreateControls: it dereferences every pointer in its table. The
    // Recompute Case action does not exist yet and gets its name in SetCaseSession.
    NameControls();
    FormCreate();
    Recompute = new TAnalysisRun(this);
    // Hiding the window already saves its placement, so quitting has to save it only while the
    // window is still shown.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) {
            SaveWindow(this, SettingsKey);
        }
    });
}

void TfrmTemplateResults::NameControls() {
    const std::pair<QObject*, const char*> named[] = {{mnuFile, "mnuFile"},
                                                      {mnuSaveOutput, "mnuSaveOutput"},
                                                      {mnuPrintDialog, "mnuPrintDialog"},
                                                      {mnuExportPdf, "mnuExportPdf"},
                                                      {mnuSavePicture, "mnuSavePicture"},
                                                      {mnuQuit, "mnuQuit"},
                                                      {mnuRecompute, "mnuRecompute"},
                                                      {mnuExport, "mnuExport"},
                                                      {mnuEdit, "mnuEdit"},
                                                      {mnuUndo, "mnuUndo"},
                                                      {File1, "File1"},
                                                      {mnuPrint, "mnuPrint"},
                                                      {mnuPrintSelection, "mnuPrintSelection"},
                                                      {Panel1, "Panel1"},
                                                      {splitter, "splitter"},
                                                      {pictureScroll, "pictureScroll"},
                                                      {memoResults, "memoResults"},
                                                      {Panel2, "Panel2"},
                                                      {cmdSaveOutput, "cmdSaveOutput"},
                                                      {cmdClearResults, "cmdClearResults"},
                                                      {cmdReturn, "cmdReturn"},
                                                      {cmdExit, "cmdExit"},
                                                      {pictureView, "pictureView"}};
    for (const auto& [control, name] : named) {
        control->setObjectName(QString::fromLatin1(name));
    }
}

void TfrmTemplateResults::CreateMenu() {
    // The case's commands go before Recompute Case once the viewer has its
    // case (SetCaseSession).
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuRecompute = mnuFile->addAction(QStringLiteral("&Recompute Case"));
    mnuFile->addSeparator();
    mnuExport = mnuFile->addMenu(QStringLiteral("&Export"));
    mnuSaveOutput = mnuExport->addAction(QStringLiteral("&Text Output..."));
    mnuExportPdf = mnuExport->addAction(QStringLiteral("&PDF..."));
    mnuExportPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuPrintDialog = mnuFile->addAction(QStringLiteral("&Print..."));
    mnuPrintDialog->setShortcut(QKeySequence::Print);
    mnuSavePicture = mnuFile->addAction(QStringLiteral("Save P&icture..."));
    mnuFile->addSeparator();
    mnuQuit = mnuFile->addAction(QStringLiteral("&Quit"));
    mnuQuit->setShortcut(QKeySequence::Quit);
    connect(mnuRecompute, &QAction::triggered, this, &TfrmTemplateResults::RecomputeCase);
    connect(mnuSaveOutput, &QAction::triggered, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(mnuPrintDialog, &QAction::triggered, this, &TfrmTemplateResults::PrintWithDialog);
    connect(mnuExportPdf, &QAction::triggered, this, &TfrmTemplateResults::ExportPdf);
    connect(mnuSavePicture, &QAction::triggered, this, &TfrmTemplateResults::SavePicture);
    connect(mnuQuit, &QAction::triggered, this, &TfrmTemplateResults::cmdExitClick);

    // Undo brings back the reports that Clear Results took out of the case.
    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuUndo = mnuEdit->addAction(QStringLiteral("&Undo Clear Results"));
    mnuUndo->setShortcut(QKeySequence::Undo);
    mnuUndo->setEnabled(false);
    connect(mnuUndo, &QAction::triggered, this, [this] {
        if (Session != nullptr && Session->CanUndoClear()) {
            Session->UndoClear();
            // In place of the clear's message, which would still offer Undo.
            statusBar()->showMessage(QStringLiteral("Cleared results brought back into the case."),
                                     5000);
        }
    });

    // Alt+R is Return to Worksheet's; the printer options take Alt+O.
    File1 = menuBar()->addMenu(QStringLiteral("Printer &options..."));
    mnuPrint = File1->addAction(QStringLiteral("Print &All"));
    mnuPrintSelection = File1->addAction(QStringLiteral("Print Se&lection"));
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this,
            &TfrmTemplateResults::mnuPrintSelectionClick);
    AddHelpMenu(menuBar(), this);
}

void TfrmTemplateResults::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 2, 12, 12);

    Panel1 = new QFrame(client);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    splitter = new QSplitter(Qt::Horizontal, Panel1);
    panelLayout->addWidget(splitter);
    memoResults = new QPlainTextEdit(splitter);
    memoResults->setFont(FixedPitchFont());
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The report is laid out in fixed columns, and every line fits at the
    // window's default size; a line wider than the field still wraps.
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memoResults->setAccessibleName(QStringLiteral("Report"));
    // The text has no undo of its own: Undo (Ctrl+Z) is the Edit menu's,
    // which brings back cleared reports with their case's analyses.
    memoResults->setUndoRedoEnabled(false);
    memoResults->installEventFilter(this);
    // The view may scroll until the last line is at its top, so that a
    // short newest report can be shown from its first line.
    memoResults->setCenterOnScroll(true);
    // Black text, and the selection stays visible when the focus leaves, so
    // that the user sees what Print Selection will print.
    QPalette palette = memoResults->palette();
    palette.setColor(QPalette::Text, Qt::black);
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    memoResults->setPalette(palette);
    // The picture scrolls when the view is lower than the picture drawn
    // across its width, or narrower than its texts need.
    pictureScroll = new QScrollArea(splitter);
    pictureScroll->setWidgetResizable(true);
    pictureScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pictureView = new TCasePictureView(pictureScroll);
    pictureScroll->setWidget(pictureView);
    pictureScroll->setBackgroundRole(QPalette::Base);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    // The report keeps its width when the window narrows; the picture gives way.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(Panel1, 1);

    Panel2 = new QFrame(client);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(14, 5, 12, 5);
    cmdSaveOutput = BoldButton(QStringLiteral("&Save Output"), Panel2);
    cmdClearResults = BoldButton(QStringLiteral("&Clear Results"), Panel2);
    cmdReturn = BoldButton(QStringLiteral("&Return to Worksheet"), Panel2);
    cmdExit = BoldButton(QStringLiteral("E&xit"), Panel2);
    for (QPushButton* button : {cmdSaveOutput, cmdClearResults, cmdReturn, cmdExit}) {
        buttons->addWidget(button);
        if (button != cmdExit) {
            buttons->addStretch(1);
        }
    }
    layout->addWidget(Panel2);
    // Where Save Case and Clear Results say what they did.
    setStatusBar(new TStatusLine(this));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this,
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    // Escape returns to the worksheet, as Return to Worksheet does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmTemplateResults::cmdReturnClick);

    setTabOrder(memoResults, cmdSaveOutput);
    setTabOrder(cmdSaveOutput, cmdClearResults);
    setTabOrder(cmdClearResults, cmdReturn);
    setTabOrder(cmdReturn, cmdExit);
}

void TfrmTemplateResults::FormCreate() {
    memoResults->clear();
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // Only a show by the program sets up the window and brings it to the front.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmTemplateResults::hideEvent(QHideEvent* event) {
    // Hiding by the program saves the placement; a spontaneous hide, such as minimizing, does not.
    if (!event->spontaneous()) {
        SaveWindow(this, SettingsKey);
    }
    QMainWindow::hideEvent(event);
}

// Relies on the viewer's fixed-pitch font: the width of 108 zeros is then the width of any 108
// plain characters. At 7 pixels a character the text alone takes 756 pixels, before margins, frame
// and scroll bar are added.
int TfrmTemplateResults::ReportWidth() const {
    // The report's widest line, the frame, the margins and the scroll bar.
    const QFontMetrics metrics(memoResults->font());
    return metrics.horizontalAdvance(QString(ReportColumns, QLatin1Char('0'))) +
           2 * qRound(memoResults->document()->documentMargin()) + 2 * memoResults->frameWidth() +
           memoResults->verticalScrollBar()->sizeHint().width() + 4;
}

QSize TfrmTemplateResults::DefaultSize() const {
    // Repeats the margins set in CreateControls, 12 on each side of the layout and 8 on each side
    // of the panel: 40 pixels plus the splitter handle. A change there has to be made here as
    // well.
    const int chrome = 2 * 12 + 2 * 8 + splitter->handleWidth();
    const int picture = pictureView->sizeHint().width() + 2 * pictureScroll->frameWidth() +
                        pictureScroll->verticalScrollBar()->sizeHint().width();
    return QSize(std::max(ClientWidth, ReportWidth() + picture + chrome),
                 ClientHeight + menuBar()->sizeHint().height());
}

// Puts the picture beside the report when enough width is left over, and under it otherwise. With
// a window 1200 wide, 1150 across the splitter and a report of 800, 350 pixels remain; the picture
// needs at least a third of the window, 400, so the two are stacked.
void TfrmTemplateResults::ShareWidth() {
    // Applies any pending layout first; otherwise the splitter could still report its size from
    // before the resize.
    centralWidget()->layout()->activate();
    // The picture's least width in the scroll area: its readable width or a
    // third of the window, whichever is more, with the area's frame and
    // vertical scroll bar.
    const int pictureChrome =
        2 * pictureScroll->frameWidth() + pictureScroll->verticalScrollBar()->sizeHint().width();
    const int pictureLeast = std::max(width() / 3, pictureView->LeastWidth() + pictureChrome);
    const int across = splitter->contentsRect().width() - splitter->handleWidth();
    const bool beside = across - ReportWidth() >= pictureLeast;
    splitter->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    if (beside) {
        // The report keeps the width its lines need; the picture takes the rest.
        splitter->setSizes({ReportWidth(), across - ReportWidth()});
    } else {
        // The report above, at least half the height; the picture under it.
        const int down = splitter->contentsRect().height() - splitter->handleWidth();
        // The picture's share is rounded down and the report gets the rest: 500 pixels split into
        // 275 and 225, and 501 into 276 and 225.
        splitter->setSizes({down - down * 9 / 20, down * 9 / 20});
    }
}

bool TfrmTemplateResults::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z in the report reaches the Edit menu's Undo.
    if (watched == memoResults && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTemplateResults::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The sizes are worked out again at each resize, so a divider the user has dragged returns to
    // the computed place.
    ShareWidth();
}

void TfrmTemplateResults::FormShow() {
    // Placement, division and focus are set at the first show only. Later shows keep what the user
    // has arranged and merely bring the window forward.
    if (!ShownBefore) {
        ShownBefore = true;
        RestoreWindow(this, SettingsKey, DefaultSize());
        ShareWidth();
        cmdReturn->setFocus();
    }
    raise();
    activateWindow();
}

// A close request of the window manager (the window shows no close button,
// but a keyboard shortcut can still ask) returns to the worksheet, so that the
// program is never left running with no window shown.
void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    // A close called by the program itself takes the normal course; a request from outside is
    // refused and turned into a return to the worksheet.
    if (!event->spontaneous()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    cmdReturnClick();
}

// Splitting an empty text would give one empty line, so an empty viewer is handled first and gives
// no lines at all.
std::vector<std::string> TfrmTemplateResults::Lines() const {
    std::vector<std::string> lines;
    const QString text = memoResults->toPlainText();
    if (text.isEmpty()) {
        return lines;
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// Adds text without making an entry in Reports; AppendReport does that before it calls here. An
// empty list leaves the text, cursor and scroll position alone.
void TfrmTemplateResults::AppendLines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    QStringList texts;
    for (const std::string& line : lines) {
        texts << QString::fromStdString(line);
    }
    // An empty document still counts one block, and the first appended line fills it, hence block
    // 0. Otherwise the new text starts at the old count: after 10 blocks, numbered 0 to 9, it
    // starts at block 10.
    const bool empty = memoResults->document()->isEmpty();
    const int first = empty ? 0 : memoResults->document()->blockCount();
    memoResults->appendPlainText(texts.join(QLatin1Char('\n')));
    // The new report's first line at the top of the view, however short the
    // report: the view scrolls on past the last line (centre on scroll lets
    // the last line reach the top), and the scroll bar counts laid-out lines.
    const QTextBlock block = memoResults->document()->findBlockByNumber(first);
    memoResults->setTextCursor(QTextCursor(block));
    memoResults->verticalScrollBar()->setValue(block.firstLineNumber());
}

void TfrmTemplateResults::AppendReport(const std::string& header,
                                       const std::vector<std::string>& lines) {
    // The viewer shows its case's analyses and nothing else: when the case
    // holds more than the new report beyond what is shown (or its earlier
    // headers were renamed), the whole case is shown again, from the new
    // report.
    // (A report without a case's header, as a form without a case shows
    // one, is appended as it comes.)
    const std::vector<TCaseAnalysis>* analyses =
        Session != nullptr ? &Session->Case().Analyses : nullptr;
    if (analyses != nullptr && !header.empty() && !analyses->empty() &&
        analyses->back().Header == header) {
        bool follows = analyses->size() == Reports.size() + 1 &&
                       (Reports.empty() || Reports.front().FirstBlock == 0);
        for (std::size_t k = 0; follows && k < Reports.size(); ++k) {
            follows = (*analyses)[k].Header == Reports[k].Header;
        }
        if (!follows) {
            ShowCase();
            if (!Reports.empty()) {
                const QTextBlock block =
                    memoResults->document()->findBlockByNumber(Reports.back().FirstBlock);
                memoResults->setTextCursor(QTextCursor(block));
                memoResults->verticalScrollBar()->setValue(block.firstLineNumber());
            }
            return;
        }
    }
    AppendShownReport(header, lines);
    ShowTitle();
}

void TfrmTemplateResults::AppendShownReport(const std::string& header,
                                            const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    const bool empty = memoResults->document()->isEmpty();
    if (!empty) {
        shown.push_back(ReportRule);
    }
    if (!header.empty()) {
        const std::vector<std::string> header_lines = CaseHeaderLines(header);
        shown.insert(shown.end(), header_lines.begin(), header_lines.end());
    }
    shown.insert(shown.end(), lines.begin(), lines.end());
    if (shown.empty()) {
        return;
    }
    TShownReport report;
    // The report's first line follows the viewer's last block (and the rule).
    report.FirstBlock = empty ? 0 : memoResults->document()->blockCount() + 1;
    report.Header = header;
    if (Session != nullptr) {
        report.Printed.Identifier = QString::fromStdString(Session->Case().Identifier);
        report.Printed.SessionDate = QString::fromStdString(Session->Case().SessionDate);
    }
    Reports.push_back(std::move(report));
    AppendLines(shown);
}

// Takes the lines from the viewer and the rest from Reports. With reports starting at blocks 0 and
// 11 in a text of 20 blocks, the first covers blocks 0 to 10 and loses the rule in block 10, and
// the second covers 11 to 19.
std::vector<TPrintedReport> TfrmTemplateResults::PrintedReports() const {
    std::vector<TPrintedReport> printed;
    const QTextDocument* document = memoResults->document();
    if (document->isEmpty()) {
        return printed;
    }
    const QString rule = QString::fromLatin1(ReportRule);
    // The lines of the blocks from first up to (not including) end, without
    // the rule that separates them from the next report.
    const auto linesOf = [document, &rule](int first, int end) {
        QStringList lines;
        for (int block = first; block < end; ++block) {
            lines << document->findBlockByNumber(block).text();
        }
        if (!lines.isEmpty() && lines.last() == rule) {
            lines.removeLast();
        }
        return lines;
    };
    const int blocks = document->blockCount();
    // Text ahead of the first recorded report, or the whole text when there are no records,
    // becomes an entry of its own without identifier, date or picture. CurrentReport has to count
    // this entry in the same way.
    const int firstReport = Reports.empty() ? blocks : Reports.front().FirstBlock;
    if (firstReport > 0) {
        TPrintedReport leading;
        leading.Lines = linesOf(0, firstReport);
        if (!leading.Lines.isEmpty()) {
            printed.push_back(leading);
        }
    }
    for (std::size_t k = 0; k < Reports.size(); ++k) {
        TPrintedReport report = Reports[k].Printed;
        const int end = k + 1 < Reports.size() ? Reports[k + 1].FirstBlock : blocks;
        report.Lines = linesOf(Reports[k].FirstBlock, end);
        printed.push_back(report);
    }
    return printed;
}

// Gives an index into the list from PrintedReports, or -1 for an empty viewer. The last report
// starting at or before the cursor wins; unrecorded text at the top shifts the index by one. With
// such text, reports at blocks 6 and 15 and the cursor in block 9, the result is 1.
int TfrmTemplateResults::CurrentReport() const {
    if (memoResults->document()->isEmpty()) {
        return -1;
    }
    const int block = memoResults->textCursor().blockNumber();
    const bool leading = Reports.empty() || Reports.front().FirstBlock > 0;
    int index = 0;
    for (std::size_t k = 0; k < Reports.size(); ++k) {
        if (Reports[k].FirstBlock <= block) {
            index = static_cast<int>(k) + (leading ? 1 : 0);
        }
    }
    return index;
}

void TfrmTemplateResults::SetCaseSession(TCaseSession* session) {
    Session = session;
    // The case's commands head the File menu, before Recompute Case.
    QMenu* commands = new QMenu(this);
    AddCaseCommands(commands, session, this);
    mnuFile->insertActions(mnuRecompute, commands->actions());
    mnuFile->insertSeparator(mnuRecompute);
    connect(session, &TCaseSession::Replaced, this, &TfrmTemplateResults::ShowCase);
    connect(session, &TCaseSession::AnalysesChanged, this, &TfrmTemplateResults::ShowCase);
    connect(session, &TCaseSession::TitleChanged, this, &TfrmTemplateResults::ShowTitle);
    ShowTitle();
}

void TfrmTemplateResults::ShowTitle() {
    if (Session == nullptr) {
        return;
    }
    setWindowTitle(Session->Title() + QStringLiteral("[*] \u2014 Results viewer"));
    setWindowModified(Session->Unsaved());
    mnuUndo->setEnabled(Session->CanUndoClear());
}

void TfrmTemplateResults::ClearView() {
    memoResults->clear();
    Reports.clear();
    pictureView->Clear();
}

void TfrmTemplateResults::ShowCase() {
    ClearView();
    ShowTitle();
    if (Session == nullptr) {
        return;
    }
    const TPatientCase& shown = Session->Case();
    // Each report as it was shown, with its own picture for printing; beside
    // the reports, the picture of the last analysis that draws one.
    for (const TCaseAnalysis& analysis : shown.Analyses) {
        AppendShownReport(analysis.Header, analysis.Report);
        if (const std::optional<TDisplayList> picture = CaseAnalysisPicture(analysis)) {
            const TDisplayList shown =
                WithDecimalSeparator(*picture, analysis.Inputs.DecimalSeparator);
            pictureView->SetPicture(shown);
            Reports.back().Printed.Picture = shown;
        }
    }
    if (!Reports.empty()) {
        // The whole case from its first line.
        memoResults->moveCursor(QTextCursor::Start);
        memoResults->verticalScrollBar()->setValue(0);
    }
}

// The picture is attached to the newest report, so it must be set after that report has been
// appended. The record keeps the same converted picture as the view, and print and screen
// therefore agree on the decimal separator.
void TfrmTemplateResults::SetPicture(const TDisplayList& picture, char decimalSeparator) {
    const TDisplayList shown = WithDecimalSeparator(picture, decimalSeparator);
    pictureView->SetPicture(shown);
    // The picture's least width can change with its content, which may turn the arrangement from
    // side by side to stacked or back.
    ShareWidth();
    if (!Reports.empty()) {
        Reports.back().Printed.Picture = shown;
    }
}

// For a newest report that has no picture: it empties the view and that report's record, while
// earlier reports keep their pictures for printing.
void TfrmTemplateResults::ClearPicture() {
    pictureView->ClearForAnalysisWithoutPicture();
    if (!Reports.empty()) {
        Reports.back().Printed.Picture.reset();
    }
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    if (!HasReport() || (Session != nullptr && !NameCase(this, *Session))) {
        return;
    }
    const QString name = Platform().SaveFileName(this, SaveFileName);
    if (name.isEmpty()) {
        return;
    }
    SaveFileName = name;
    // Lines separated by carriage return and line feed, no break at the end.
    QString text = memoResults->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString error;
    if (!WriteFileSafely(name, text.toLocal8Bit(), error)) {
        Platform().Error(this, error);
    }
}

// Empties the viewer without asking and takes its reports out of the case
// too, so that the case, its file once saved and its printout hold the same
// analyses; Edit > Undo brings them back.
void TfrmTemplateResults::cmdClearResultsClick() {
    if (Session != nullptr && !Session->Case().Analyses.empty()) {
        Session->ClearAnalyses();
        if (Session->CanUndoClear()) {
            statusBar()->showMessage(
                QStringLiteral("Results cleared from the case: Edit > Undo brings them back."),
                5000);
        }
    }
    ClearView();
    ShowTitle();
}

void TfrmTemplateResults::cmdReturnClick() {
    // A Recompute under way is stopped or kept only as the user says.
    const TLeaveRun leave = AskToLeaveRun(this, *Recompute);
    if (leave == TLeaveRun::Stay) {
        return;
    }
    if (leave == TLeaveRun::KeepRunning) {
        ShowKeptRun(Worksheet, Recompute, QStringLiteral("Recompute Case"));
    }
    hide();
    if (Worksheet != nullptr) {
        Worksheet->show();
    }
}

void TfrmTemplateResults::cmdExitClick() {
    if (ConfirmExit(this, Session)) {
        Platform().Quit();
    }
}

void TfrmTemplateResults::mnuPrintClick() {
    // Sends the viewer's text as plain lines to the default printer, without a dialog; pictures
    // and the records in Reports play no part, unlike in PrintWithDialog.
    PrintText(memoResults->toPlainText());
}

void TfrmTemplateResults::mnuPrintSelectionClick() {
    QString selected = memoResults->textCursor().selectedText();
    if (selected.isEmpty()) {
        Platform().Warning(this, QStringLiteral("You have not selected any text."));
        return;
    }
    // QTextCursor separates the blocks of a selection with U+2029 instead of a line feed, so the
    // separators are converted to match the text from toPlainText.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    PrintText(selected);
}

void TfrmTemplateResults::PrintText(const QString& text) {
    const std::unique_ptr<QPrinter> printer = Platform().DefaultPrinter();
    if (!printer) {
        Platform().Warning(this, QStringLiteral("No printer is installed."));
        return;
    }
    // A copy of the viewer's font, so the print size does not change the text on screen.
    QFont font = memoResults->font();
    font.setPointSize(PrintPointSize);
    if (!PrintTextLines(*printer, text + QLatin1Char('\n'), font)) {
        Platform().Error(this, QStringLiteral("The printer could not start the print job."));
    }
}

// Shows the warning itself when the viewer is empty, so callers simply return on false. They ask
// before opening a dialog, which spares the user choosing a file or printer for nothing.
bool TfrmTemplateResults::HasReport() {
    if (memoResults->document()->isEmpty()) {
        Platform().Warning(this, QStringLiteral("There is no report yet: press Compute first."));
        return false;
    }
    return true;
}

void TfrmTemplateResults::PrintReports(QPrinter& printer,
                                       const std::vector<TPrintedReport>& reports) {
    QFont font = memoResults->font();
    font.setPointSize(PrintPointSize);
    // The leading :: is needed because this method hides the free function of the same name.
    if (!::PrintReports(printer, reports, font)) {
        Platform().Error(this, QStringLiteral("The printer could not start the print job."));
    }
}

void TfrmTemplateResults::PrintWithDialog() {
    if (!HasReport()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (Platform().PrintDialog(this, printer)) {
        PrintReports(printer, PrintedReports());
    }
}

void TfrmTemplateResults::ExportPdf() {
    if (!HasReport() || (Session != nullptr && !NameCase(this, *Session))) {
        return;
    }
    std::vector<TPrintedReport> reports = PrintedReports();
    if (reports.size() > 1) {
        const int choice = Platform().Choose(
            this, QStringLiteral("Export PDF"),
            QStringLiteral("Export the report at the cursor, or every report of the case, each "
                           "on pages of its own?"),
            {QStringLiteral("&This report"), QStringLiteral("The &whole case")});
        if (choice < 0) {
            return;
        }
        if (choice == 0) {
            reports = {reports[static_cast<std::size_t>(std::max(0, CurrentReport()))]};
        }
    }
    const QString name = Platform().ChooseSaveFile(this, QStringLiteral("Export PDF"), PdfFileName,
                                                   QStringLiteral("PDF files (*.pdf)"));
    if (name.isEmpty()) {
        return;
    }
    PdfFileName = name;
    // The pages are drawn into a scratch file of the program's own (a
    // folder readable by its owner only), then the whole document goes to
    // the chosen file through the safe writer.
    const QTemporaryDir scratch;
    const QString drawn = scratch.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(drawn);
    QFont font = memoResults->font();
    font.setPointSize(PrintPointSize);
    if (!scratch.isValid() || !::PrintReports(printer, reports, font)) {
        Platform().Error(this, FileWriteFailure(name, 0, QFileInfo::exists(name),
                                                QStringLiteral("the pages could not be drawn")));
        return;
    }
    QFile pages(drawn);
    const QByteArray bytes = pages.open(QIODevice::ReadOnly) ? pages.readAll() : QByteArray();
    // A PDF drawn whole ends with its end-of-file marker.
    if (!bytes.trimmed().endsWith("%%EOF")) {
        Platform().Error(this, FileWriteFailure(name, 0, QFileInfo::exists(name),
                                                QStringLiteral("the pages could not be drawn")));
        return;
    }
    QString error;
    if (!WriteFileSafely(name, bytes, error)) {
        Platform().Error(this, error);
    }
}

void TfrmTemplateResults::RecomputeCase() {
    // A second request during a run is ignored, so the run in progress is not disturbed.
    if (Session == nullptr || Recompute->Running()) {
        return;
    }
    if (Session->Case().Analyses.empty()) {
        Platform().Warning(this, QStringLiteral("The case has no analysis to recompute: open a "
                                                "case file or press Compute first."));
        return;
    }
    // Holds the input and result of one run. Both callbacks share it through a shared_ptr, so it
    // lives on after this method has returned.
    struct TRecomputeRun {
        TPatientCase Case;
        std::vector<TRecomputed> Found;
        bool Done = false;
    };
    auto run = std::make_shared<TRecomputeRun>();
    // A copy, so changes to the session during the run do not reach the computation.
    run->Case = Session->Case();
    Recompute->Start(
        [run](const TRunContext& context) {
            run->Found = ::RecomputeCase(run->Case, context);
            // Set after the results are stored, so Done is true only if the recomputation ran to
            // its end.
            run->Done = true;
        },
        [this, run](bool cancelled) {
            // A cancelled or unfinished run shows no summary. The results go into the message
            // only; this method writes nothing back to the session's case.
            if (!cancelled && run->Done) {
                Platform().Information(this, QStringLiteral("Recompute"),
                                       RecomputeSummary(run->Found));
            }
        });
}

void TfrmTemplateResults::SavePicture() {
    if (!pictureView->HasPicture()) {
        Platform().Warning(this, QStringLiteral("There is no picture yet: press Compute first."));
        return;
    }
    const QString name =
        Platform().ChooseSaveFile(this, QStringLiteral("Save Picture"), PictureFileName,
                                  QStringLiteral("PNG images (*.png);;SVG drawings (*.svg)"));
    if (name.isEmpty()) {
        return;
    }
    PictureFileName = name;
    QString error;
    if (!pictureView->Save(name, error)) {
        Platform().Error(this, error);
    }
}
