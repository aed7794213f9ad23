#include "difflims_Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTimer>
#include <cmath>
#include <exception>
#include <optional>

#include "Metrics_Papers.h"
#include "TemplateResults.h"
#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "control_data_file.h"
#include "input_checks/field_checks.h"
#include "input_checks/input_checks.h"
#include "input_checks/worksheet_texts.h"
#include "platform_services.h"
#include "print_text.h"
#include "program_icon.h"

namespace {

constexpr int ClientWidth = 792;
constexpr int ClientHeight = 573;
constexpr int NotesMaxLength = 250;
constexpr int NotesShortHeight = 25;
constexpr int NotesTallHeight = 70;
constexpr int NotesWidth = 666;
// Above this many characters the description shows its vertical scroll bar.
constexpr int DescriptionScrollLength = 550;

QString Trimmed(const char* line) {
    return QString::fromLatin1(line).trimmed();
}

// What the worksheet tells its user about the method, in one paragraph.
QString Description() {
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

QPushButton* BoldButton(const QString& caption, QWidget* parent, const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(place);
    return button;
}

// The character that a key press types, as the keystroke filter judges it;
// none for keys that type nothing (arrows, Delete, Home, modifiers). Ctrl
// with a letter types its control code (Ctrl+V is 22), as on a terminal.
std::optional<char> TypedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<char>(key - Qt::Key_A + 1);
    }
    if (key == Qt::Key_Delete || event.text().isEmpty()) {
        return std::nullopt;
    }
    const char16_t code = event.text().at(0).unicode();
    return code < 128 ? static_cast<char>(code) : '?';
}

char DecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.';
}

// The busy cursor for the life of the object, restored on every way out.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TfrmTemplate::TfrmTemplate(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowIcon(ProgramIcon());
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);
    RunAnalysis = RunCaseAnalysis;
    CreateControls();
    SetTabOrder();
    FormCreate();
}

void TfrmTemplate::CreateControls() {
    DescripFld = new QPlainTextEdit(this);
    DescripFld->setGeometry(12, 7, 768, 94);
    DescripFld->setReadOnly(true);
    DescripFld->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = DescripFld->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    DescripFld->setPalette(palette);
    connect(DescripFld, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(12, 106, 768, 33);
    lblComments = new QLabel(Panel1);
    lblComments->move(6, 8);
    QFont bold = font();
    bold.setBold(true);
    lblComments->setFont(bold);

    Panel2 = new QFrame(this);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(12, 143, 768, 346);
    GroupBox1 = new QGroupBox(QStringLiteral("Apply..."), Panel2);
    GroupBox1->setGeometry(8, 16, 745, 57);
    RadioButton1 =
        new QRadioButton(QStringLiteral("Bayesian criteria for dissociations"), GroupBox1);
    RadioButton1->setGeometry(24, 16, 289, 33);
    RadioButton2 = new QRadioButton(
        QStringLiteral("Combined Bayesian / frequentist criteria for dissociations"), GroupBox1);
    RadioButton2->setGeometry(344, 16, 393, 33);
    RadioButton1->setChecked(true);

    for (int k = 0; k < InputsShown; ++k) {
        Labels[k] = new QLabel(Panel2);
        Labels[k]->setGeometry(192, 92 + 32 * k, 441, 16);
        Fields[k] = new QLineEdit(Panel2);
        Fields[k]->setGeometry(640, 88 + 32 * k, 56, 24);
        Fields[k]->setFont(bold);
        Fields[k]->installEventFilter(this);
    }
    Label1 = Labels[0], Label2 = Labels[1], Label3 = Labels[2], Label4 = Labels[3];
    Label5 = Labels[4], Label6 = Labels[5], Label7 = Labels[6], Label8 = Labels[7];
    txtInput1 = Fields[0], txtInput2 = Fields[1], txtInput3 = Fields[2], txtInput4 = Fields[3];
    txtInput5 = Fields[4], txtInput6 = Fields[5], txtInput7 = Fields[6], txtinput8 = Fields[7];

    // The notes field lies over the notes panel and, when it grows, over the
    // input panel below it.
    memoComments = new QPlainTextEdit(this);
    memoComments->setGeometry(112, 110, NotesWidth, NotesShortHeight);
    QFont fixed = FixedPitchFont();
    fixed.setPixelSize(12);
    memoComments->setFont(fixed);
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->setTabChangesFocus(true);
    memoComments->installEventFilter(this);
    connect(memoComments, &QPlainTextEdit::textChanged, this, &TfrmTemplate::memoCommentsChange);

    Panel3 = new QFrame(this);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setGeometry(12, 500, 768, 49);
    cmdCompute = BoldButton(QStringLiteral("Compute"), this, QRect(28, 506, 165, 37));
    btnclearData = BoldButton(QStringLiteral("Clear Data "), this, QRect(220, 506, 161, 37));
    ExitBtn = BoldButton(QStringLiteral("Exit"), this, QRect(603, 506, 161, 37));
    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
}

// Tab goes through the eight fields, the criteria, the notes and the three
// buttons, and from Exit back to field 1.
void TfrmTemplate::SetTabOrder() {
    QList<QWidget*> chain(Fields.begin(), Fields.end());
    chain << RadioButton1 << RadioButton2 << memoComments << cmdCompute << btnclearData << ExitBtn;
    for (qsizetype k = 1; k < chain.size(); ++k) {
        setTabOrder(chain[k - 1], chain[k]);
    }
}

void TfrmTemplate::FormCreate() {
    memoComments->clear();
    for (QLineEdit* field : Fields) {
        field->clear();
    }
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    DescripFld->setPlainText(Description());
    lblComments->setText(QString::fromLatin1(NotesCaption));
    lblComments->adjustSize();
    for (int k = 0; k < InputsShown; ++k) {
        Labels[k]->setText(QString::fromLatin1(FieldCaptions[k]));
    }
    LoadPreviousData();
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmTemplate::FormShow() {
    if (!ShownBefore) {
        ShownBefore = true;
        CentreOnScreen(this);
    }
    if (txtInput1->text().isEmpty()) {
        FocusField(txtInput1);
        return;
    }
    raise();
    activateWindow();
    FocusField(Fields[InputsSaved]);
}

// The close box ends the program at once, without a question.
void TfrmTemplate::closeEvent(QCloseEvent* event) {
    event->accept();
    Platform().Quit();
}

void TfrmTemplate::FocusField(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

void TfrmTemplate::DescripFldChange() {
    DescripFld->setVerticalScrollBarPolicy(
        DescripFld->toPlainText().size() > DescriptionScrollLength ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
}

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memoComments) {
        switch (event->type()) {
        case QEvent::FocusIn:
            memoCommentsEnter();
            break;
        case QEvent::FocusOut:
            memoCommentsExit();
            break;
        case QEvent::KeyRelease:
            memoCommentsKeyUp(static_cast<QKeyEvent*>(event)->key());
            break;
        default:
            break;
        }
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr || std::find(Fields.begin(), Fields.end(), field) == Fields.end()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return !InputKeyPress(field, *static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        InputKeyUp(field);
        return false;
    case QEvent::FocusIn:
        // After a mouse click has placed the cursor, so that the click too
        // selects the whole text.
        QTimer::singleShot(0, field, &QLineEdit::selectAll);
        return false;
    default:
        return false;
    }
}

// True when the key may reach the field.
bool TfrmTemplate::InputKeyPress(QLineEdit* /*field*/, const QKeyEvent& event) {
    const std::optional<char> typed = TypedCharacter(event);
    return !typed || FilterNumericKey(*typed) != '\0';
}

void TfrmTemplate::InputKeyUp(QLineEdit* field) {
    const QString text = field->text();
    if (text.size() > MaxInputLength) {
        field->setText(QString::fromStdString(LimitInputLength(text.toStdString())));
        field->selectAll();
    }
}

int TfrmTemplate::NotesLineCount() const {
    const QTextDocument* document = memoComments->document();
    return std::max(document->blockCount(), document->lineCount());
}

void TfrmTemplate::memoCommentsEnter() {
    if (NotesLineCount() > 1) {
        memoComments->resize(NotesWidth, NotesTallHeight);
        memoComments->raise();
    }
}

void TfrmTemplate::memoCommentsKeyUp(int key) {
    if (NotesLineCount() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        memoComments->resize(NotesWidth, NotesTallHeight);
        memoComments->raise();
    }
}

void TfrmTemplate::memoCommentsExit() {
    memoComments->resize(NotesWidth, NotesShortHeight);
}

// Holds the notes to 250 characters: what goes beyond is cut from what was
// just typed or pasted, before the cursor.
void TfrmTemplate::memoCommentsChange() {
    const qsizetype excess = memoComments->toPlainText().size() - NotesMaxLength;
    if (excess <= 0) {
        return;
    }
    QTextCursor cursor = memoComments->textCursor();
    const int end = cursor.position();
    if (end < excess) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(excess));
    } else {
        cursor.setPosition(end - static_cast<int>(excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TfrmTemplate::LoadPreviousData() {
    const QString path = ControlDataPath();
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Platform().Error(this, QStringLiteral("Cannot read file %1:\n%2")
                                       .arg(QDir::toNativeSeparators(path), file.errorString()));
        } else {
            const TControlDataRead read = ReadControlData(file.readAll(), InputsSaved);
            file.close();
            for (qsizetype k = 0; k < read.Texts.size(); ++k) {
                Fields[k]->setText(read.Texts[k]);
            }
            if (read.Invalid) {
                Platform().Error(this, QStringLiteral("Invalid numeric input \"%1\" in file %2")
                                           .arg(read.BadText, QDir::toNativeSeparators(path)));
            }
        }
    }
    for (int k = 0; k < InputsShown; ++k) {
        Fields[k]->setVisible(true);
        Labels[k]->setVisible(true);
    }
}

bool TfrmTemplate::SaveCurrentData() {
    const QString folder = ControlDataFolder();
    const QString path = ControlDataPath();
    QStringList texts;
    for (const QLineEdit* field : Fields) {
        texts << field->text();
    }
    QSaveFile file(path);
    const bool saved = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
                       file.write(FormatControlData(texts)) >= 0 && file.commit();
    if (!saved) {
        const QString reason = file.errorString().isEmpty()
                                   ? QStringLiteral("Cannot create the folder.")
                                   : file.errorString();
        Platform().Error(this, QStringLiteral("Cannot write file %1:\n%2")
                                   .arg(QDir::toNativeSeparators(path), reason));
    }
    return saved;
}

void TfrmTemplate::cmdComputeClick() {
    // The captions passed to the checks are the labels' own (FieldCaptions).
    double values[InputsShown] = {};
    for (int k = 0; k < InputsShown; ++k) {
        if (!CheckFieldText(k + 1, Fields[k]->text().toStdString(), values[k])) {
            FocusField(Fields[k]);
            return;
        }
    }
    TCaseInputs inputs =
        CaseInputsFromFields(values, RadioButton2->isChecked() ? coCombined : coBayesian);

    if (!SaveCurrentData()) {
        return;
    }

    TCaseResults results;
    {
        TBusyCursor busy;
        try {
            results = RunAnalysis(inputs);
        } catch (const std::exception& error) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            Platform().Error(this, QString::fromStdString(error.what()));
            QApplication::restoreOverrideCursor();
            return;
        }
    }

    frmTemplateResults->show();
    hide();
    frmTemplateResults->setWindowTitle(QStringLiteral("Results viewer: ") +
                                       QString::fromLatin1(ProgramTitle));

    TReportTexts texts;
    texts.ProgramTitle = ProgramTitle;
    texts.NotesCaption = lblComments->text().toStdString();
    const QString notes = memoComments->toPlainText();
    if (!notes.isEmpty()) {
        for (const QString& line : notes.split(QLatin1Char('\n'))) {
            texts.NotesLines.push_back(line.toStdString());
        }
    }
    for (int k = 0; k < InputsShown; ++k) {
        texts.FieldCaptions[k] = Labels[k]->text().toStdString();
        texts.FieldTexts[k] = Fields[k]->text().toStdString();
    }
    std::vector<std::string> lines = frmTemplateResults->Lines();
    const std::size_t before = lines.size();
    WriteReport(inputs, results, texts, lines, DecimalSeparator());
    frmTemplateResults->AppendLines(
        std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()));
}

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

void TfrmTemplate::ExitBtnClick() {
    if (Platform().Confirm(this, QStringLiteral("Exit from program?"))) {
        Platform().Quit();
    }
}
