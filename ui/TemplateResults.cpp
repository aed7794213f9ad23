#include "TemplateResults.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>

#include "platform_services.h"
#include "print_text.h"
#include "program_icon.h"

namespace {

constexpr int ClientWidth = 792;
constexpr int ClientHeight = 554;
constexpr int PrintPointSize = 8;

QPushButton* BoldButton(const QString& caption, QWidget* parent, const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(place);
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
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    FormCreate();
}

void TfrmTemplateResults::CreateMenu() {
    File1 = menuBar()->addMenu(QStringLiteral("Printer options..."));
    mnuPrint = File1->addAction(QStringLiteral("Print All"));
    mnuPrintSelection = File1->addAction(QStringLiteral("Print Selection"));
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this,
            &TfrmTemplateResults::mnuPrintSelectionClick);
}

void TfrmTemplateResults::CreateControls() {
    auto* client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Panel1 = new QFrame(client);
    Panel1->setGeometry(12, 2, 765, 468);
    memoResults = new QPlainTextEdit(Panel1);
    memoResults->setGeometry(8, 8, 749, 452);
    QFont fixed = FixedPitchFont();
    fixed.setPixelSize(12);
    memoResults->setFont(fixed);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The report is laid out in fixed columns: its lines are not wrapped.
    memoResults->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Black text, and the selection stays visible when the focus leaves, so
    // that the user sees what Print Selection will print.
    QPalette palette = memoResults->palette();
    palette.setColor(QPalette::Text, Qt::black);
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    memoResults->setPalette(palette);

    Panel2 = new QFrame(client);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(12, 482, 765, 49);
    cmdSaveOutput = BoldButton(QStringLiteral("Save Output"), client, QRect(28, 488, 161, 37));
    cmdClearResults = BoldButton(QStringLiteral("Clear Results"), client, QRect(220, 488, 161, 37));
    cmdReturn = BoldButton(QStringLiteral("Return to Worksheet"), client, QRect(411, 488, 161, 37));
    cmdExit = BoldButton(QStringLiteral("Exit"), client, QRect(603, 488, 161, 37));
    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this,
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
}

void TfrmTemplateResults::FormCreate() {
    memoResults->clear();
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmTemplateResults::FormShow() {
    if (!ShownBefore) {
        ShownBefore = true;
        CentreOnScreen(this);
        cmdReturn->setFocus();
    }
    raise();
    activateWindow();
}

// A close request of the window manager (the window shows no close button,
// but a keyboard shortcut can still ask) returns to the worksheet, so that the
// program is never left running with no window shown.
void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    cmdReturnClick();
}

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

void TfrmTemplateResults::AppendLines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    QStringList texts;
    for (const std::string& line : lines) {
        texts << QString::fromStdString(line);
    }
    memoResults->appendPlainText(texts.join(QLatin1Char('\n')));
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    const QString name = Platform().SaveFileName(this, SaveFileName);
    if (name.isEmpty()) {
        return;
    }
    SaveFileName = name;
    // Lines separated by carriage return and line feed, no break at the end.
    QString text = memoResults->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSaveFile file(name);
    file.setDirectWriteFallback(true);
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(text.toLocal8Bit()) >= 0 && file.commit();
    if (!saved) {
        Platform().Error(this, QStringLiteral("Cannot write file %1:\n%2")
                                   .arg(QDir::toNativeSeparators(name), file.errorString()));
    }
}

void TfrmTemplateResults::cmdClearResultsClick() {
    memoResults->clear();
}

void TfrmTemplateResults::cmdReturnClick() {
    hide();
    if (Worksheet != nullptr) {
        Worksheet->show();
    }
}

void TfrmTemplateResults::cmdExitClick() {
    if (Platform().Confirm(this, QStringLiteral("Exit from program?"))) {
        Platform().Quit();
    }
}

void TfrmTemplateResults::mnuPrintClick() {
    PrintText(memoResults->toPlainText());
}

void TfrmTemplateResults::mnuPrintSelectionClick() {
    QString selected = memoResults->textCursor().selectedText();
    if (selected.isEmpty()) {
        Platform().Warning(this, QStringLiteral("You have not selected any text."));
        return;
    }
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    PrintText(selected);
}

void TfrmTemplateResults::PrintText(const QString& text) {
    const std::unique_ptr<QPrinter> printer = Platform().DefaultPrinter();
    if (!printer) {
        Platform().Warning(this, QStringLiteral("No printer is installed."));
        return;
    }
    QFont font = memoResults->font();
    font.setPointSize(PrintPointSize);
    if (!PrintTextLines(*printer, text + QLatin1Char('\n'), font)) {
        Platform().Error(this, QStringLiteral("The printer could not start the print job."));
    }
}
