/*
 * Builds and runs the worksheet window: eight numeric fields, a choice of criteria, notes, the
 * menus and the buttons. Compute checks the fields, makes sure the case still concerns one
 * patient, saves the data and only then starts the run; when the run ends well, ShowReport adds
 * the analysis to the case and hands it to the results window. One TCaseSession is shared by this
 * window, the results window and the forms of the other analyses, so they all work on the same
 * case. SetResultsForm has to be called before a run ends or such a form is opened, since both use
 * the results window.
 */
#include "difflims_Form.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDateEdit>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "Metrics_Papers.h"
#include "TemplateResults.h"
#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "analysis_warning_box.h"
#include "case_analysis_picture.h"
#include "case_bar.h"
#include "case_commands.h"
#include "case_session.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/dissociation_entry.h"
#include "control_data_file.h"
#include "decimal_separator.h"
#include "fitting_row.h"
#include "help_menu.h"
#include "input_checks/field_checks.h"
#include "input_checks/input_checks.h"
#include "input_checks/worksheet_texts.h"
#include "numeric_field.h"
#include "platform_services.h"
#include "print_text.h"
#include "program_icon.h"
#include "run_progress_panel.h"
#include "safe_file_write.h"
#include "status_line.h"
#include "wide_button.h"

namespace {

// The size of the window without its menu bar, for the first time it is shown; FormShow adds the
// menu bar's height.
constexpr int ClientWidth = 792;
constexpr int ClientHeight = 573;
constexpr int NotesMaxLength = 250;
// SaveWindow and RestoreWindow must be given the same key, or the window's saved place is not
// found again.
const QString SettingsKey = QStringLiteral("worksheet");
// Above this many characters the description shows its vertical scroll bar.
constexpr int DescriptionScrollLength = 550;

// Strips the white space at both ends, so that Description can join the two citation lines with a
// single space.
QString Trimmed(const char* line) {
    return QString::fromLatin1(line).trimmed();
}

// What the worksheet tells its user about the method, in one paragraph.
QString Description() {
    // The text is far longer than DescriptionScrollLength, so setting it in FormCreate turns the
    // description's scroll bar on through DescripFldChange.
    return QStringLiteral(
               "This program is one of a set of three programs written to accompany a paper that "
               "develops Bayesian methods for comparing a single case with a control or "
               "normative sample: ") +
           Trimmed(CitationLine1) + QLatin1Char(' ') + Trimmed(CitationLine2) +
           QStringLiteral(
               " Its purpose is to decide, by Bayesian criteria, whether a patient whose scores "
               "on two tasks are compared with those of a control sample shows a dissociation, "
               "and if so whether it is a strong dissociation or one that is putatively "
               "classical. In the first step a modified t test for a deficit is applied to the "
               "patient's score on Task X and, separately, to the score on Task Y, to decide "
               "whether each score counts as a deficit. For each task the output is given in "
               "full: the significance test, a point estimate of the percentage of the control "
               "population expected to score below the patient (that is, of how unusual the "
               "patient's score is) and 95% credible limits on that percentage. In the second "
               "step the Bayesian standardized difference test (BSDT) is applied to the "
               "difference between the patient's standardized scores on X and Y. The program "
               "reports the patient's scores on both tasks as z scores, a p value for the "
               "difference, and a point estimate, with its 95% credible interval, of the "
               "percentage of the control population who would show a more extreme difference "
               "in the same direction as the patient. In the third step the criteria for a "
               "dissociation are applied to the results of the first two steps; the report "
               "marks each result on which the criteria rest. A dissociation requires a p value "
               "below 0.05 on the BSDT together with a p value below 0.05 on at least one of "
               "the two tests for a deficit. When the patient has a deficit on both tasks the "
               "pattern is classed as a \"strong dissociation\"; when the patient has a deficit "
               "on one task only it is classed as a \"dissociation, putatively classical\". "
               "Researchers who prefer frequentist inference may instead apply combined "
               "Bayesian / frequentist criteria. These are the same as the Bayesian criteria "
               "except that the difference between the patient's standardized scores must also "
               "be significant on the frequentist revised standardized difference test (RSDT). "
               "Even so, the BSDT should be applied in any case: in most situations it keeps "
               "the rate of Type I errors under better control than the frequentist tests do. "
               "Choose between the two sets of criteria with the buttons below; the Bayesian "
               "criteria apply unless you select the combined ones. The data of the control "
               "sample are stored in a file when you press Compute and are loaded again the "
               "next time the program starts, so that further patients can be compared with the "
               "same controls, or the same patient examined again under the other criteria. To "
               "start on new control data, press \"Clear Data\". The computation takes a few "
               "seconds. The results then appear in a window of their own, where they can be "
               "read on screen, printed or saved to a text file.");
}

QPushButton* BoldButton(const QString& caption, QWidget* parent) {
    auto* button = new TWideButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // The accessible name is the caption without its mnemonic mark and outer spaces: "C&lear Data
    // " is read out as "Clear Data".
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')).trimmed());
    return button;
}

// The worksheet's analysis as the case keeps it: the catalogue's
// dissociation entry's request (the eight texts, the criteria, the notes) and
// its outcome (the report and the results, which a table of the case lists
// and its picture is drawn again from).
TCaseAnalysis WorksheetAnalysis(const TAnalysisRequest& request, const TAnalysisOutcome& outcome) {
    // An option that is absent counts as the Bayesian criteria; only the exact text "true", as
    // cmdComputeClick writes it, selects the combined ones.
    const auto criteria = request.OptionTexts.find("combined");
    const bool combined = criteria != request.OptionTexts.end() && criteria->second == "true";
    TCaseAnalysis analysis;
    // SameCaseOrAsked finds the worksheet's analyses in the case by the source "worksheet" and
    // reads their fields through the entry "dissociation". Changing either text here means
    // changing it there too.
    analysis.Entry = "dissociation";
    analysis.Source = "worksheet";
    analysis.Description = combined ? "Dissociation, combined Bayesian / frequentist criteria, "
                                      "BSDT with the standard prior and RSDT"
                                    : "Dissociation, Bayesian criteria, BSDT with the standard prior";
    analysis.Inputs = request;
    analysis.Notes = request.NotesLines;
    analysis.Results = outcome.Values;
    analysis.Report = outcome.ReportLines;
    return analysis;
}

} // namespace

// The order of the calls matters. The run and the session exist before CreateControls, which hands
// them to the progress panel and the case bar; CreateMenu needs the layout that CreateControls
// makes; NameControls needs the controls and the menus; FormCreate comes last because it fills the
// fields.
TfrmTemplate::TfrmTemplate(QWidget* parent) : QWidget(parent) {
    // With CustomizeWindowHint the window gets no title bar parts by default, so each one it
    // should have is listed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    // The default core of the analysis. cmdComputeClick reads this member at every Compute, so
    // another function put here takes effect from the next one.
    RunAnalysis = RunCaseAnalysis;
    AnalysisRun = new TAnalysisRun(this);
    Session = new TCaseSession(this);
    CreateControls();
    CreateMenu();
    SetTabOrder();
    NameControls();
    FormCreate();
    // A hidden window has already saved its place in hideEvent; this covers the one that is still
    // on screen when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) {
            SaveWindow(this, SettingsKey);
        }
    });
}

// Gives each control its member's name as object name, by which findChild and style sheets can
// reach it. Every pointer in the table must be set by now, since each is used without a test.
void TfrmTemplate::NameControls() {
    const std::pair<QObject*, const char*> named[] = {{menuBar, "menuBar"},
                                                      {mnuFile, "mnuFile"},
                                                      {mnuSaveOutput, "mnuSaveOutput"},
                                                      {mnuPrint, "mnuPrint"},
                                                      {mnuExportPdf, "mnuExportPdf"},
                                                      {mnuQuit, "mnuQuit"},
                                                      {mnuRecompute, "mnuRecompute"},
                                                      {mnuExport, "mnuExport"},
                                                      {StatusLine, "statusBar"},
                                                      {mnuAnalysis, "mnuAnalysis"},
                                                      {mnuDissociation, "mnuDissociation"},
                                                      {DescripFld, "DescripFld"},
                                                      {Panel1, "Panel1"},
                                                      {lblComments, "lblComments"},
                                                      {memoComments, "memoComments"},
                                                      {Panel2, "Panel2"},
                                                      {GroupBox1, "GroupBox1"},
                                                      {RadioButton1, "RadioButton1"},
                                                      {RadioButton2, "RadioButton2"},
                                                      {Label1, "Label1"},
                                                      {Label2, "Label2"},
                                                      {Label3, "Label3"},
                                                      {Label4, "Label4"},
                                                      {Label5, "Label5"},
                                                      {Label6, "Label6"},
                                                      {Label7, "Label7"},
                                                      {Label8, "Label8"},
                                                      {txtInput1, "txtInput1"},
                                                      {txtInput2, "txtInput2"},
                                                      {txtInput3, "txtInput3"},
                                                      {txtInput4, "txtInput4"},
                                                      {txtInput5, "txtInput5"},
                                                      {txtInput6, "txtInput6"},
                                                      {txtInput7, "txtInput7"},
                                                      {txtinput8, "txtinput8"},
                                                      {Panel3, "Panel3"},
                                                      {cmdCompute, "cmdCompute"},
                                                      {btnclearData, "btnclearData"},
                                                      {ExitBtn, "ExitBtn"}};
    for (const auto& [control, name] : named) {
        control->setObjectName(QString::fromLatin1(name));
    }
}

void TfrmTemplate::CreateMenu() {
    menuBar = new QMenuBar(this);
    // Set through the layout, the menu bar takes its height from the top of the window and the
    // other rows start below it.
    layout()->setMenuBar(menuBar);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    AddCaseCommands(mnuFile, Session, this);
    mnuFile->addSeparator();
    mnuRecompute = mnuFile->addAction(QStringLiteral("&Recompute Case"));
    mnuFile->addSeparator();
    mnuExport = mnuFile->addMenu(QStringLiteral("&Export"));
    mnuSaveOutput = mnuExport->addAction(QStringLiteral("&Text Output..."));
    mnuExportPdf = mnuExport->addAction(QStringLiteral("&PDF..."));
    mnuExportPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuPrint = mnuFile->addAction(QStringLiteral("&Print..."));
    mnuPrint->setShortcut(QKeySequence::Print);
    mnuFile->addSeparator();
    mnuQuit = mnuFile->addAction(QStringLiteral("&Quit"));
    mnuQuit->setShortcut(QKeySequence::Quit);
    // The results window holds the reports that these commands recompute,
    // save and print.
    connect(mnuRecompute, &QAction::triggered, this, [this] {
        // The pointer is null until SetResultsForm is called; until then this command and the
        // three after it do nothing.
        if (frmTemplateResults != nullptr) {
            frmTemplateResults->RecomputeCase();
        }
    });
    connect(mnuSaveOutput, &QAction::triggered, this, [this] {
        if (frmTemplateResults != nullptr) {
            frmTemplateResults->cmdSaveOutputClick();
        }
    });
    connect(mnuPrint, &QAction::triggered, this, [this] {
        if (frmTemplateResults != nullptr) {
            frmTemplateResults->PrintWithDialog();
        }
    });
    connect(mnuExportPdf, &QAction::triggered, this, [this] {
        if (frmTemplateResults != nullptr) {
            frmTemplateResults->ExportPdf();
        }
    });
    connect(mnuQuit, &QAction::triggered, this, &TfrmTemplate::ExitBtnClick);

    // One entry per analysis of the catalogue, the worksheet's first; each
    // with a mnemonic of its own.
    mnuAnalysis = menuBar->addMenu(QStringLiteral("&Analysis"));
    // The letters already taken as mnemonics, in lower case. Each title takes its first letter not
    // yet used: were the titles "Dissociation" and "Deficit", they would become "&Dissociation"
    // and "D&eficit". A title with no free letter gets no mnemonic.
    QString used;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        QString caption = QString::fromStdString(entry.Title);
        for (qsizetype k = 0; k < caption.size(); ++k) {
            const QChar c = caption.at(k).toLower();
            if (c.isLetter() && !used.contains(c)) {
                used += c;
                caption.insert(k, QLatin1Char('&'));
                // Leaves the loop at once: the inserted mark has shifted the letters, and a
                // further turn would mark a second one.
                break;
            }
        }
        QAction* action = mnuAnalysis->addAction(caption);
        action->setObjectName(QString::fromStdString(entry.Name));
        // A copy for the handler below, which runs long after this loop and so does not lean on
        // its reference.
        const std::string name = entry.Name;
        // Compares addresses, not names: this holds as long as AnalysisCatalogue returns the same
        // list at every call. The first entry is the worksheet itself, so its command brings this
        // window back instead of opening a form.
        if (&entry == &AnalysisCatalogue().front()) {
            mnuDissociation = action;
            connect(action, &QAction::triggered, this, [this] {
                show();
                raise();
                activateWindow();
            });
        } else {
            connect(action, &QAction::triggered, this, [this, name] {
                TAnalysisForm* form = AnalysisForm(name);
                // Filled before it is shown, and on every visit: a field left empty last time can
                // still receive a value typed in the worksheet since.
                FillFromWorksheet(*form);
                hide();
                form->show();
                form->raise();
                form->activateWindow();
            });
        }
    }
    AddHelpMenu(menuBar, this);
}

// Copies the worksheet's values into the form's fields that stand for the same quantity. Fields
// are matched by their catalogue key, not by their place, and only an empty one is filled, so what
// the user typed in the form is kept.
void TfrmTemplate::FillFromWorksheet(TAnalysisForm& form) const {
    const TAnalysisEntry* worksheet = FindAnalysis("dissociation");
    if (worksheet == nullptr) {
        return;
    }
    for (std::size_t k = 0; k < form.InputFields().size(); ++k) {
        QLineEdit* field = form.InputFields()[k];
        // The form's input fields and its entry's fields run in the same order, so k serves for
        // both lists.
        const std::string& key = form.Entry().Fields[k].Key;
        // Stops at the shorter of the two lists, so an entry with more fields than the worksheet
        // has is never read past the end of Fields.
        for (std::size_t w = 0; w < worksheet->Fields.size() && w < Fields.size(); ++w) {
            if (worksheet->Fields[w].Key == key && field->text().isEmpty()) {
                field->setText(Fields[w]->text());
            }
        }
    }
}

// Makes a form when it is first asked for and returns the same one afterwards, so its typed values
// last while the program runs. The name must be one of the catalogue's, because FindAnalysis's
// result is used without a test.
TAnalysisForm* TfrmTemplate::AnalysisForm(const std::string& name) {
    // A reference to the map's own slot: a new name gets a null pointer there, and the assignment
    // below stores the form in the map itself.
    TAnalysisForm*& form = Forms[name];
    if (form == nullptr) {
        form = new TAnalysisForm(*FindAnalysis(name), frmTemplateResults, this);
        form->SetCaseSession(Session);
    }
    return form;
}

// Builds the rows from top to bottom: case bar, description, notes panel, inputs, progress,
// buttons, status line. The notes field alone stays outside the layout and is positioned by
// PlaceNotes.
void TfrmTemplate::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 12);
    layout->setSpacing(5);

    CaseBar = new TCaseBar(Session, this);
    layout->addWidget(CaseBar);

    DescripFld = new QPlainTextEdit(this);
    DescripFld->setReadOnly(true);
    // Takes the focus by a click, for selecting and copying text, but not by Tab.
    DescripFld->setFocusPolicy(Qt::ClickFocus);
    DescripFld->setAccessibleName(QStringLiteral("About this program"));
    // One line at least, so that the worksheet fits a small or scaled screen.
    DescripFld->setMinimumHeight(fontMetrics().lineSpacing() + 12);
    // Paints the description in the window's own colour, so that it does not look like a field to
    // type in.
    QPalette palette = DescripFld->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    DescripFld->setPalette(palette);
    // Connected before FormCreate sets the text, so that the first text already decides about the
    // scroll bar.
    connect(DescripFld, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);
    // The one row given a stretch factor: extra height goes to the description, and it is the
    // first to give way in a low window.
    layout->addWidget(DescripFld, 1);

    QFont bold = font();
    bold.setBold(true);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The 8 pixels are 4 above and 4 below the notes field, which PlaceNotes sets 4 pixels under
    // the panel's top.
    Panel1->setFixedHeight(NotesShortHeight() + 8);
    auto* notesRow = new QHBoxLayout(Panel1);
    notesRow->setContentsMargins(6, 0, 6, 0);
    lblComments = new QLabel(Panel1);
    lblComments->setFont(bold);
    notesRow->addWidget(lblComments);
    notesRow->addStretch(1);
    layout->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* inputs = new QVBoxLayout(Panel2);
    inputs->setContentsMargins(8, 8, 14, 8);
    // Both radio buttons have this box as parent, which makes them exclude each other; no button
    // group is needed.
    GroupBox1 = new QGroupBox(QStringLiteral("Apply..."), Panel2);
    auto* criteria = new QHBoxLayout(GroupBox1);
    RadioButton1 =
        new QRadioButton(QStringLiteral("&Bayesian criteria for dissociations"), GroupBox1);
    RadioButton2 = new QRadioButton(
        QStringLiteral("Co&mbined Bayesian / frequentist criteria for dissociations"), GroupBox1);
    RadioButton1->setAccessibleName(QStringLiteral("Bayesian criteria for dissociations"));
    RadioButton2->setAccessibleName(
        QStringLiteral("Combined Bayesian / frequentist criteria for dissociations"));
    RadioButton1->setChecked(true);
    // Return on a criterion runs Compute, as it does in a field.
    RadioButton1->installEventFilter(this);
    RadioButton2->installEventFilter(this);
    criteria->addWidget(RadioButton1);
    criteria->addWidget(RadioButton2);
    criteria->addStretch(1);
    // One above the other where the window is too narrow for both.
    new TFittingRow(criteria, GroupBox1);
    inputs->addWidget(GroupBox1);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    // Columns 0 and 3 are empty and share the spare width 3 to 1, which sets the labels and fields
    // right of the middle.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(3, 1);
    FieldGuard = new TNumericFieldGuard(this);
    // Wide enough for seven digits in the bold font that the fields use, plus room for the frame
    // and margins. It is measured, so it follows the user's font size.
    const int fieldWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000000")) + 16;
    for (int k = 0; k < InputsShown; ++k) {
        Labels[k] = new QLabel(Panel2);
        Fields[k] = new QLineEdit(Panel2);
        Fields[k]->setFont(bold);
        Fields[k]->setFixedWidth(fieldWidth);
        // The guard watches what is typed into the field; the full check of the value comes at
        // Compute, in CheckCatalogueField.
        FieldGuard->Attach(Fields[k]);
        // Return in a field runs Compute.
        connect(Fields[k], &QLineEdit::returnPressed, this, &TfrmTemplate::cmdComputeClick);
        Labels[k]->setBuddy(Fields[k]);
        grid->addWidget(Labels[k], k, 1);
        grid->addWidget(Fields[k], k, 2);
    }
    inputs->addLayout(grid);
    inputs->addStretch(1);
    layout->addWidget(Panel2);
    // Second names for the widgets in the arrays, not further widgets. The index must go up to 7,
    // so InputsShown cannot be less than 8 without changing these lines, the table in NameControls
    // and the captions.
    Label1 = Labels[0], Label2 = Labels[1], Label3 = Labels[2], Label4 = Labels[3];
    Label5 = Labels[4], Label6 = Labels[5], Label7 = Labels[6], Label8 = Labels[7];
    txtInput1 = Fields[0], txtInput2 = Fields[1], txtInput3 = Fields[2], txtInput4 = Fields[3];
    txtInput5 = Fields[4], txtInput6 = Fields[5], txtInput7 = Fields[6], txtinput8 = Fields[7];

    // The notes field lies over the notes panel and, when it grows, over the
    // input panel below it; PlaceNotes keeps it there as the window resizes.
    memoComments = new QPlainTextEdit(this);
    memoComments->setFont(FixedPitchFont());
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character; without this the tab
    // chain would end in the notes.
    memoComments->setTabChangesFocus(true);
    // eventFilter grows the field on entry and on typing, and shrinks it again when the focus
    // leaves.
    memoComments->installEventFilter(this);
    memoComments->setAccessibleName(QString::fromLatin1(NotesCaption));
    lblComments->setBuddy(memoComments);
    connect(memoComments, &QPlainTextEdit::textChanged, this, &TfrmTemplate::memoCommentsChange);

    Panel3 = new QFrame(this);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(14, 5, 14, 5);
    cmdCompute = BoldButton(QStringLiteral("&Compute"), Panel3);
    btnclearData = BoldButton(QStringLiteral("C&lear Data "), Panel3);
    ExitBtn = BoldButton(QStringLiteral("E&xit"), Panel3);
    buttons->addWidget(cmdCompute);
    buttons->addSpacing(24);
    buttons->addWidget(btnclearData);
    buttons->addStretch(1);
    buttons->addWidget(ExitBtn);
    // While Compute's analysis runs: its progress and Cancel above the buttons.
    ProgressPanel = new TRunProgressPanel(AnalysisRun, this);
    layout->addWidget(ProgressPanel);
    layout->addWidget(Panel3);
    // Where Save Case says what it did, at the foot of the window.
    StatusLine = new TStatusLine(this);
    layout->addWidget(StatusLine);
    // The notes field follows its panel when the progress panel comes and goes.
    Panel1->installEventFilter(this);
    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    // One run at a time: Compute, and the other analyses' forms, wait for the
    // one under way.
    connect(AnalysisRun, &TAnalysisRun::Started, this, [this] {
        // Disabling the button does not stop Return in a field from calling cmdComputeClick, which
        // therefore tests for a run itself.
        cmdCompute->setEnabled(false);
        mnuAnalysis->setEnabled(false);
    });
    connect(AnalysisRun, &TAnalysisRun::Ended, this, [this] {
        cmdCompute->setEnabled(true);
        mnuAnalysis->setEnabled(true);
    });
    connect(AnalysisRun, &TAnalysisRun::Warned, this,
            [this](const QString& text) { ShowAnalysisWarning(this, text); });
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
}

int TfrmTemplate::NotesShortHeight() const {
    // One line of the notes' font, with the field's frame and margins.
    return QFontMetrics(FixedPitchFont()).lineSpacing() + 11;
}

// Four lines in all. With a line spacing of 15 pixels the short field is 15 + 11 = 26 high and the
// tall one 26 + 45 = 71.
int TfrmTemplate::NotesTallHeight() const {
    return NotesShortHeight() + 3 * QFontMetrics(FixedPitchFont()).lineSpacing();
}

// Places the notes field to the right of its label. The label's position counts from the panel and
// the field's from the window, so the panel's left edge is added: with the panel from 12 to 779
// and the label ending at 106, the field starts at 12 + 106 + 12 = 130 and is 779 - 2 - 130 = 647
// wide.
void TfrmTemplate::PlaceNotes() {
    const QRect panel = Panel1->geometry();
    const int left = panel.left() + lblComments->geometry().right() + 12;
    memoComments->setGeometry(left, panel.top() + 4, panel.right() - 2 - left,
                              NotesTall ? NotesTallHeight() : NotesShortHeight());
    if (NotesTall) {
        // Puts the tall field above its sibling widgets, which would otherwise be able to cover
        // its lower lines.
        memoComments->raise();
    }
}

void TfrmTemplate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Brings the layout up to date first: PlaceNotes reads the panel's geometry, and a stale one
    // would leave the notes field at its old place.
    layout()->activate();
    PlaceNotes();
}

// Tab goes through the eight fields, the criteria, the notes, the three
// buttons and the case's identifier, date and notes, and from there back to
// field 1.
void TfrmTemplate::SetTabOrder() {
    QList<QWidget*> chain(Fields.begin(), Fields.end());
    chain << RadioButton1 << RadioButton2 << memoComments << cmdCompute << btnclearData << ExitBtn
          << CaseBar->IdentifierField() << CaseBar->DateField() << CaseBar->NotesField()
          << Fields[0];
    // The links are made from front to back, because setTabOrder puts its second widget directly
    // after the first. The chain has 18 entries, the last being field 1 again, which gives 17
    // links.
    for (qsizetype k = 1; k < chain.size(); ++k) {
        setTabOrder(chain[k - 1], chain[k]);
    }
}

// Puts the window in its starting state. The fields are emptied first and LoadPreviousData comes
// last, so the control data read from the file are not wiped again.
void TfrmTemplate::FormCreate() {
    memoComments->clear();
    for (QLineEdit* field : Fields) {
        field->clear();
    }
    // Called directly once, since the signal connected below reports later changes only.
    ShowTitle();
    connect(Session, &TCaseSession::TitleChanged, this, &TfrmTemplate::ShowTitle);
    // A case opened from a file shows its reports in the viewer at once.
    connect(Session, &TCaseSession::Opened, this, &TfrmTemplate::ShowOpenedCase);
    DescripFld->setPlainText(Description());
    lblComments->setText(QString::fromLatin1(NotesCaption));
    lblComments->adjustSize();
    for (int k = 0; k < InputsShown; ++k) {
        Labels[k]->setText(QString::fromLatin1(FieldCaptions[k]));
        // The accessible name is the caption without its last character.
        Fields[k]->setAccessibleName(QString::fromLatin1(FieldCaptions[k]).chopped(1));
    }
    LoadPreviousData();
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Only a show by the program runs FormShow; otherwise the focus would jump away from
    // the field in use.
    if (!event->spontaneous()) {
        FormShow();
    }
}

// Chooses where typing starts. An empty first field means no control data, so work begins there;
// otherwise the controls are in place and the focus goes to the first of the patient's scores,
// which follow the InputsSaved control values.
void TfrmTemplate::FormShow() {
    // The saved size and place are applied once; later shows keep the window where the user left
    // it.
    if (!ShownBefore) {
        ShownBefore = true;
        RestoreWindow(this, SettingsKey,
                      QSize(ClientWidth, ClientHeight + menuBar->sizeHint().height()));
        PlaceNotes();
    }
    if (txtInput1->text().isEmpty()) {
        FocusField(txtInput1);
        return;
    }
    raise();
    activateWindow();
    FocusField(Fields[InputsSaved]);
}

void TfrmTemplate::hideEvent(QHideEvent* event) {
    // Runs when the program hides the window, as ShowReport does, and not when the window system
    // reports it minimized.
    if (!event->spontaneous()) {
        SaveWindow(this, SettingsKey);
    }
    QWidget::hideEvent(event);
}

// The close box ends the program without the question of Exit, unless the
// case holds unsaved work: then Save, Discard or Cancel. A run under way is
// abandoned.
void TfrmTemplate::closeEvent(QCloseEvent* event) {
    // The second question is asked only if the first lets the window close. Either refusal ignores
    // the event, which keeps the window open and the run going.
    if (!ConfirmStopRunning(this) || !LeaveCase(this, *Session)) {
        event->ignore();
        return;
    }
    // The run's callbacks use this window, so the run is ended before the program is told to quit.
    AnalysisRun->CancelAndWait();
    SaveWindow(this, SettingsKey);
    event->accept();
    Platform().Quit();
}

void TfrmTemplate::FocusField(QLineEdit* field) {
    field->setFocus();
    // With the whole text selected, the next key typed replaces the old value.
    field->selectAll();
}

void TfrmTemplate::DescripFldChange() {
    // At 550 characters the bar is still off, at 551 it is on.
    DescripFld->setVerticalScrollBarPolicy(
        DescripFld->toPlainText().size() > DescriptionScrollLength ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
}

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == RadioButton1 || watched == RadioButton2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the number pad. Returning true keeps
        // the key from the button; for other keys the false below lets arrows and Space choose a
        // criterion as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdComputeClick();
            return true;
        }
        return false;
    }
    if (watched == Panel1 && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The panel can move without the window being resized, for instance when the progress
        // panel appears, and resizeEvent would not notice that.
        PlaceNotes();
        return false;
    }
    if (watched == memoComments) {
        switch (event->type()) {
        case QEvent::FocusIn:
            memoCommentsEnter();
            break;
        case QEvent::FocusOut:
            memoCommentsExit();
            break;
        // On release the key press has already changed the text, so the line count includes the
        // line just begun.
        case QEvent::KeyRelease:
            memoCommentsKeyUp(static_cast<QKeyEvent*>(event)->key());
            break;
        default:
            break;
        }
        // Returning false lets the editor handle the event as well; these calls only add the
        // change of height.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTemplate::PasteIntoField(QLineEdit* field, const QString& text) {
    PasteNumericText(field, text);
}

// Takes the larger of the number of paragraphs and the number of laid-out lines, so that one long
// paragraph wrapped over two lines also counts as more than one.
int TfrmTemplate::NotesLineCount() const {
    const QTextDocument* document = memoComments->document();
    return std::max(document->blockCount(), document->lineCount());
}

void TfrmTemplate::memoCommentsEnter() {
    if (NotesLineCount() > 1) {
        NotesTall = true;
        PlaceNotes();
    }
}

// Return makes the field tall even if the count has not risen. Nothing here makes it short again:
// after lines are deleted it stays tall until the focus leaves.
void TfrmTemplate::memoCommentsKeyUp(int key) {
    if (NotesLineCount() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        NotesTall = true;
        PlaceNotes();
    }
}

void TfrmTemplate::memoCommentsExit() {
    NotesTall = false;
    PlaceNotes();
}

// Holds the notes to 250 characters: what goes beyond is cut from what was
// just typed or pasted, before the cursor.
void TfrmTemplate::memoCommentsChange() {
    const qsizetype excess = memoComments->toPlainText().size() - NotesMaxLength;
    // Also ends the recursion: removing text below emits textChanged, which calls this method
    // again with no excess left.
    if (excess <= 0) {
        return;
    }
    QTextCursor cursor = memoComments->textCursor();
    const int end = cursor.position();
    // Too little text stands before the cursor to take the excess from, so the end of the notes is
    // cut instead: with 300 characters and the cursor at 20, the last 50 go.
    if (end < excess) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(excess));
    } else {
        // With 250 characters and 5 more pasted at position 100, the excess is 5 and the cursor
        // stands at 105, so characters 100 to 105 are removed and the older text stays whole.
        cursor.setPosition(end - static_cast<int>(excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

// Reads the control values of the last Compute back into the first fields. Two kinds of trouble
// are reported: an error from reading the file, and a text in it that is not a number. In both
// cases the texts that were returned are still filled in.
void TfrmTemplate::LoadPreviousData() {
    const QString path = ControlDataPath();
    const TControlDataFileRead saved = ReadControlDataFile(path, InputsSaved);
    if (!saved.Error.isEmpty()) {
        Platform().Error(this, saved.Error);
    }
    const TControlDataRead& read = saved.Read;
    // Runs over the texts returned, which may be fewer than asked for; the remaining fields stay
    // empty.
    for (qsizetype k = 0; k < read.Texts.size(); ++k) {
        Fields[k]->setText(read.Texts[k]);
    }
    if (read.Invalid) {
        Platform().Error(this, QStringLiteral("Invalid numeric input \"%1\" in file %2")
                                   .arg(read.BadText, QDir::toNativeSeparators(path)));
    }
    for (int k = 0; k < InputsShown; ++k) {
        Fields[k]->setVisible(true);
        Labels[k]->setVisible(true);
    }
}

// Writes the texts of all the fields, though LoadPreviousData asks for the first InputsSaved only.
// On failure it shows the error and returns false, which makes cmdComputeClick stop before the
// run.
bool TfrmTemplate::SaveCurrentData() {
    const QString path = ControlDataPath();
    QStringList texts;
    for (const QLineEdit* field : Fields) {
        texts << field->text();
    }
    // The file holds the patient's scores: written whole, and a new file
    // readable by its owner only.
    const QString error = WriteControlDataFile(path, texts);
    if (!error.isEmpty()) {
        Platform().Error(this, error);
        return false;
    }
    return true;
}

// Ties the results window to the worksheet's case. The pointer is used at once, so it must not be
// null.
void TfrmTemplate::SetResultsForm(TfrmTemplateResults* results) {
    frmTemplateResults = results;
    results->SetCaseSession(Session);
}

// Turns the fields into a request and starts the run. Everything that can refuse, from the field
// checks to the question about the patient and the saving of the data, comes before the start, so
// a refusal leaves no run behind.
void TfrmTemplate::cmdComputeClick() {
    if (AnalysisRun->Running()) {
        return;
    }
    // The catalogue's dissociation entry, its results computed by the
    // worksheet's core; its fields' captions are the labels' own.
    auto entry = std::make_shared<const TAnalysisEntry>(DissociationEntry(RunAnalysis));
    // Each field checked in order as the entry checks it, the first refusal
    // shown and its field given the focus before anything else happens.
    TAnalysisRequest request;
    for (int k = 0; k < InputsShown; ++k) {
        const TCatalogueField& field = entry->Fields[static_cast<std::size_t>(k)];
        const std::string text = Fields[k]->text().toStdString();
        double value = 0;
        const TRefusal refusal = CheckCatalogueField(field, text, value);
        if (refusal.Refused()) {
            Platform().Warning(this, MessageText(refusal.Message));
            FocusField(Fields[k]);
            return;
        }
        // The request keeps the text as typed; the number in value serves the check alone.
        request.FieldTexts[field.Key] = text;
    }
    request.OptionTexts["combined"] = RadioButton2->isChecked() ? "true" : "false";
    // Kept in the request so that ShowReport gives the picture the same separator as the report,
    // even if the locale changes in between.
    request.DecimalSeparator = RegionalDecimalSeparator();
    // The report shows the notes as they were at Compute.
    const QString notes = memoComments->toPlainText();
    // Splitting an empty text would give one empty line, so without this test a report without
    // notes would carry a blank one.
    if (!notes.isEmpty()) {
        for (const QString& line : notes.split(QLatin1Char('\n'))) {
            request.NotesLines.push_back(line.toStdString());
        }
    }
    // One patient per case.
    if (!SameCaseOrAsked()) {
        return;
    }

    if (!SaveCurrentData()) {
        return;
    }

    // Shared by the two functions below: the first fills it, the second reads it. Both hold it,
    // the entry and a copy of the request, so they outlive this call and do not see later changes
    // to the fields.
    auto outcome = std::make_shared<TAnalysisOutcome>();
    AnalysisRun->Start(
        [entry, request, outcome](const TRunContext& context) {
            // The leading :: calls the free function; without it the name would mean this class's
            // member, which is already inside the entry.
            try {
                *outcome = ::RunAnalysis(*entry, request, context);
            } catch (const std::exception& error) {
                // An error no check foresaw (memory ran out): shown as the
                // analysis's error, the worksheet kept as it is.
                outcome->Status = TOutcomeStatus::AnalysisError;
                outcome->RaisedMessage = error.what();
            }
        },
        [this, entry, request, outcome](bool cancelled) {
            // A cancelled run shows nothing and adds nothing to the case; the worksheet stays
            // ready for another Compute.
            if (cancelled || outcome->Status == TOutcomeStatus::Cancelled) {
                return;
            }
            // There is no default, so a compiler that warns about unhandled enumerators will point
            // here when a status is added.
            switch (outcome->Status) {
            case TOutcomeStatus::Done:
                ShowReport(request, *outcome);
                return;
            case TOutcomeStatus::AnalysisError:
                Platform().Error(this, QString::fromStdString(outcome->RaisedMessage));
                return;
            case TOutcomeStatus::BadInput:
                // The analysis itself refused a value (as opposed to a
                // field's check): its message in the error box.
                if (!outcome->RaisedMessage.empty()) {
                    Platform().Error(this, QString::fromStdString(outcome->RaisedMessage));
                    return;
                }
                Platform().Warning(this, MessageText(outcome->Message));
                // BadKey names the field at fault by its catalogue key. If it matches no field,
                // the focus stays where it is.
                for (std::size_t k = 0; k < entry->Fields.size() && k < Fields.size(); ++k) {
                    if (entry->Fields[k].Key == outcome->BadKey) {
                        FocusField(Fields[k]);
                    }
                }
                return;
            case TOutcomeStatus::Cancelled:
                return;
            }
        });
}

// Moves from the worksheet to the results window and adds the report there. It runs only for a
// finished analysis, with the request as it was at Compute.
void TfrmTemplate::ShowReport(const TAnalysisRequest& request, const TAnalysisOutcome& outcome) {
    frmTemplateResults->SetWorksheet(this);
    // Shown before the worksheet is hidden, so that one of the two is on screen throughout. Hiding
    // the worksheet also saves its place, through hideEvent.
    frmTemplateResults->show();
    hide();

    const TCaseAnalysis analysis = WorksheetAnalysis(request, outcome);
    // The case is extended first, because the header that AddAnalysis returns goes above the
    // report in the viewer.
    const std::string header = Session->AddAnalysis(analysis);
    frmTemplateResults->AppendReport(header, analysis.Report);
    // Not every analysis need give a picture; without one the viewer gets the report alone.
    if (const std::optional<TDisplayList> picture = CaseAnalysisPicture(analysis)) {
        frmTemplateResults->SetPicture(*picture, request.DecimalSeparator);
    }
}

void TfrmTemplate::ShowTitle() {
    // Qt shows "[*]" as an asterisk while the window is marked as modified and hides it otherwise.
    // The mark needs this placeholder in the title.
    setWindowTitle(Session->Title() + QStringLiteral("[*]"));
    setWindowModified(Session->Unsaved());
}

// Goes to the viewer after a case is opened, unless there is no viewer, the case has no analyses
// or the viewer is already on screen.
void TfrmTemplate::ShowOpenedCase() {
    if (frmTemplateResults == nullptr || Session->Case().Analyses.empty() ||
        frmTemplateResults->isVisible()) {
        return;
    }
    // From whichever window is shown (the worksheet or a form), as Compute
    // goes to the viewer.
    QWidget* from = this;
    // The worksheet is the default; a visible form takes its place, so that the window hidden
    // below is the one the user was looking at. Each form in the map is non-null, since
    // AnalysisForm fills the slot as soon as it makes it.
    for (const auto& [name, form] : Forms) {
        if (form->isVisible()) {
            from = form;
        }
    }
    frmTemplateResults->SetWorksheet(from);
    frmTemplateResults->show();
    from->hide();
}

// Compares the patient's scores only, not the control data, which may change within one case.
// Returns false when Compute should not go on.
bool TfrmTemplate::SameCaseOrAsked() {
    // The patient's scores of the case's last worksheet analysis, against
    // those typed now.
    bool scoresChanged = false;
    const TPatientCase& shown = Session->Case();
    const TAnalysisEntry* worksheet = FindAnalysis("dissociation");
    // Goes backwards from the newest analysis, passes over those made by other forms and stops at
    // the first of the worksheet's own. If there is none, scoresChanged stays false.
    for (auto analysis = shown.Analyses.rbegin();
         worksheet != nullptr && analysis != shown.Analyses.rend(); ++analysis) {
        if (analysis->Source != "worksheet") {
            continue;
        }
        for (int k = InputsSaved; k < InputsShown; ++k) {
            const auto typed = analysis->Inputs.FieldTexts.find(
                worksheet->Fields[static_cast<std::size_t>(k)].Key);
            // Compares texts, not numbers: "50" and "50.0" count as different scores. A score
            // missing from the stored analysis is not counted as a change.
            if (typed != analysis->Inputs.FieldTexts.end() &&
                QString::fromStdString(typed->second) != Fields[k]->text()) {
                scoresChanged = true;
            }
        }
        break;
    }
    return KeepOnePatientPerCase(this, *Session, scoresChanged);
}

// Clears the fields and the notes and removes the data file, so that the old controls do not come
// back at the next start. The chosen criteria and the analyses already in the case stay.
void TfrmTemplate::btnclearDataClick() {
    for (QLineEdit* field : Fields) {
        field->clear();
    }
    memoComments->clear();
    const QString path = ControlDataPath();
    if (QFile::exists(path)) {
        QFile::remove(path);
    }
    FocusField(txtInput1);
}

// Serves both the Exit button and the Quit command. The window's place is not saved here, as
// closeEvent does; the aboutToQuit handler in the constructor does it for a visible window.
void TfrmTemplate::ExitBtnClick() {
    if (ConfirmExit(this, Session)) {
        Platform().Quit();
    }
}
