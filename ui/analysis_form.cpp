#include "analysis_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>

#include "TemplateResults.h"
#include "analysis/report.h"
#include "analysis_run.h"
#include "decimal_separator.h"
#include "form_prefill.h"
#include "analysis_warning_box.h"
#include "case_bar.h"
#include "case_commands.h"
#include "case_session.h"
#include "catalogue/group_checks.h"
#include "catalogue_group_editor.h"
#include "catalogue_matrix_editor.h"
#include "input_checks/input_checks.h"
#include "numeric_field.h"
#include "picture/analysis_picture.h"
#include "platform_services.h"
#include "refused_input_message.h"
#include "program_icon.h"
#include "run_progress_panel.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// What an integer option left empty means, shown in its empty field: as the
// option says ("default 100000", "none: the fixed start"), otherwise "none".
QString EmptyOptionText(const TCatalogueOption& option) {
    return option.Unset.empty() ? QStringLiteral("none") : Text(option.Unset);
}

// The value of an option's default as the catalogue writes it ("0.95",
// "1000"), read with std::from_chars, which follows no locale; 0 for none.
double DefaultNumber(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Qt::Window makes the form a window of its own even when it has a parent.
TAnalysisForm::TAnalysisForm(const TAnalysisEntry& entry, TfrmTemplateResults* results,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), entry(entry), results(results) {
    // The desktop adds the program's name to every title in its own way.
    setWindowTitle(Text(entry.Title));
    setWindowIcon(ProgramIcon());
    setObjectName(Text(entry.Name));
    // The run must exist before CreateControls, which connects to its signals and gives it to the
    // progress panel.
    AnalysisRun = new TAnalysisRun(this);
    CreateControls();
    // The first greying waits until every control exists, because judging one option reads the
    // values of others and OptionText throws for a key that has no control yet.
    UpdateOptions();
}

void TAnalysisForm::CreateControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    // The description, values, options, groups and matrices scroll, so that
    // a form with covariates and a matrix still fits a small or scaled
    // screen; the progress and the buttons stay in view below them.
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("inputs"));
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setWidgetResizable(true);
    Content = new QWidget(Scroll);
    auto* layout = new QVBoxLayout(Content);
    layout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Scroll, 1);
    auto* heading = new QLabel(Text(entry.Description), this);
    heading->setWordWrap(true);
    heading->setAccessibleName(QStringLiteral("About this analysis"));
    layout->addWidget(heading);

    // The values and the options side by side, so that the form fits a
    // small or scaled screen.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    layout->addLayout(columns);
    Columns = columns;
    CreateValueBox(columns);
    if (!entry.Options.empty()) {
        CreateOptionBox(columns);
    }

    CreateEditors(layout);
    layout->addStretch(1);
    Scroll->setWidget(Content);
    // A field that takes the focus (typed into, or refused by a check) is
    // scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && Content->isAncestorOf(now)) {
            Scroll->ensureWidgetVisible(now);
        }
    });
    ProgressPanel = new TRunProgressPanel(AnalysisRun, this);
    outer->addWidget(ProgressPanel);

    CreateButtons(outer);
}

// The box of the values typed, beside the options.
void TAnalysisForm::CreateValueBox(QHBoxLayout* columns) {
    auto* inputs = new QGroupBox(QStringLiteral("Values"), this);
    auto* form = new QFormLayout(inputs);
    form->setContentsMargins(6, 6, 6, 6);
    guard = new TNumericFieldGuard(this, TNumericFieldGuard::TControlKeys::Passed);
    QFont bold = font();
    bold.setBold(true);
    const int fieldWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000000")) + 16;
    for (const TCatalogueField& described : entry.Fields) {
        auto* label = new QLabel(Text(described.Caption), inputs);
        auto* field = new QLineEdit(inputs);
        field->setFont(bold);
        field->setFixedWidth(fieldWidth);
        field->setObjectName(Text(described.Key));
        field->setAccessibleName(Text(described.Caption).remove(QLatin1Char(':')));
        field->setToolTip(Text(described.Accepts));
        label->setBuddy(field);
        guard->Attach(field);
        connect(field, &QLineEdit::returnPressed, this, &TAnalysisForm::cmdComputeClick);
        form->addRow(label, field);
        Fields.push_back(field);
        Labels.push_back(label);
    }
    columns->addWidget(inputs, 0, Qt::AlignTop);
    // An analysis whose inputs are all a group's or a table's (power-profile,
    // the study) shows no empty box of values.
    inputs->setVisible(!entry.Fields.empty());
}

// The box of the options, each its control under its caption's label.
void TAnalysisForm::CreateOptionBox(QHBoxLayout* columns) {
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionForm = new QFormLayout(options);
    optionForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // A row too wide for the form (a scaled screen) puts its control
    // under its caption, so that the form does not scroll sideways.
    optionForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    optionForm->setContentsMargins(6, 6, 6, 6);
    for (const TCatalogueOption& option : entry.Options) {
        QWidget* const control = CreateOptionControl(option, options);
        control->setObjectName(Text(option.Key));
        control->setToolTip(Text(option.Help));
        control->setAccessibleName(Text(option.Caption));
        auto* label = new QLabel(Text(option.Caption) + QLatin1Char(':'), options);
        label->setBuddy(control);
        optionForm->addRow(label, control);
        Controls[option.Key] = control;
    }
    columns->addWidget(options, 1, Qt::AlignTop);
}

// The control of option in the options' box: radio buttons for a choice, a
// check box for a flag, a spin box for a number, and a spin box or a field
// (no default, or beyond a spin box) for a whole number.
QWidget* TAnalysisForm::CreateOptionControl(const TCatalogueOption& option, QWidget* options) {
    QWidget* control = nullptr;
    switch (option.Kind) {
    case TOptionKind::Choice: {
        auto* box = new QWidget(options);
        auto* row = new QVBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(box);
        for (const TOptionChoice& choice : option.Choices) {
            auto* radio = new QRadioButton(Text(choice.Caption), box);
            radio->setObjectName(Text(option.Key + "=" + choice.Value));
            radio->setAccessibleName(Text(option.Caption + ": " + choice.Caption));
            radio->setChecked(choice.Value == option.Default);
            group->addButton(radio);
            row->addWidget(radio);
            connect(radio, &QRadioButton::toggled, this, &TAnalysisForm::UpdateOptions);
        }
        Groups[option.Key] = group;
        control = box;
        break;
    }
    case TOptionKind::Flag: {
        auto* check = new QCheckBox(options);
        check->setChecked(option.Default == "true");
        connect(check, &QCheckBox::toggled, this, &TAnalysisForm::UpdateOptions);
        control = check;
        break;
    }
    case TOptionKind::Number: {
        auto* spin = new QDoubleSpinBox(options);
        // The point, as every numeric field reads it, under every
        // regional setting.
        spin->setLocale(QLocale::c());
        spin->setDecimals(3);
        spin->setSingleStep(0.01);
        // The ends are excluded: the nearest values the box shows.
        spin->setRange(option.Minimum + 0.001, option.Maximum - 0.001);
        spin->setValue(DefaultNumber(option.Default));
        SayWhenInputRefused(spin, "INPUT ERROR\r\rEnter a number from " +
                                      spin->textFromValue(spin->minimum()).toStdString() +
                                      " to " +
                                      spin->textFromValue(spin->maximum()).toStdString() +
                                      ".");
        control = spin;
        break;
    }
    case TOptionKind::Integer:
        if (!option.Default.empty() && option.Maximum <= std::numeric_limits<int>::max()) {
            auto* spin = new QSpinBox(options);
            spin->setLocale(QLocale::c());
            spin->setRange(static_cast<int>(option.Minimum),
                           static_cast<int>(option.Maximum));
            spin->setValue(static_cast<int>(DefaultNumber(option.Default)));
            spin->setGroupSeparatorShown(false);
            SayWhenInputRefused(spin, "INPUT ERROR\r\rEnter a whole number from " +
                                          std::to_string(spin->minimum()) + " to " +
                                          std::to_string(spin->maximum()) +
                                          " (digits only).");
            control = spin;
        } else {
            // No default (a seed left unset) or beyond a spin box:
            // a field, empty for the default.
            auto* field = new QLineEdit(Text(option.Default), options);
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,10}")), field));
            field->setPlaceholderText(EmptyOptionText(option));
            // A refused key says why, as the numeric fields do.
            const std::string empty =
                EmptyOptionText(option).startsWith(QStringLiteral("default"))
                    ? "the default"
                    : "none";
            SayWhenInputRefused(field, "INPUT ERROR\r\rEnter a whole number "
                                       "(digits only), or nothing for " +
                                           empty + ".");
            control = field;
        }
        break;
    }
    return control;
}

// The groups (covariates) and the matrices (correlations) below.
void TAnalysisForm::CreateEditors(QVBoxLayout* layout) {
    for (const TCatalogueGroup& group : entry.Groups) {
        auto* editor = new TCatalogueGroupEditor(group, guard, this);
        connect(editor, &TCatalogueGroupEditor::ComputeRequested, this,
                &TAnalysisForm::cmdComputeClick);
        layout->addWidget(editor);
        GroupEditors.push_back(editor);
    }
    for (const TCatalogueMatrix& matrix : entry.Matrices) {
        auto* editor = new TCatalogueMatrixEditor(matrix, this);
        layout->addWidget(editor);
        MatrixEditors.push_back(editor);
    }
}

// Compute and Return to Worksheet below the progress, and the keys that
// return.
void TAnalysisForm::CreateButtons(QVBoxLayout* outer) {
    auto* buttons = new QHBoxLayout;
    cmdCompute = new QPushButton(QStringLiteral("&Compute"), this);
    cmdReturn = new QPushButton(QStringLiteral("&Return to Worksheet"), this);
    for (QPushButton* button : {cmdCompute, cmdReturn}) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        button->setMinimumWidth(button->fontMetrics().averageCharWidth() * 22);
    }
    cmdCompute->setObjectName(QStringLiteral("cmdCompute"));
    cmdReturn->setObjectName(QStringLiteral("cmdReturn"));
    buttons->addWidget(cmdCompute);
    buttons->addStretch(1);
    buttons->addWidget(cmdReturn);
    outer->addLayout(buttons);
    connect(cmdCompute, &QPushButton::clicked, this, &TAnalysisForm::cmdComputeClick);
    // One run at a time: Compute waits for the one under way.
    connect(AnalysisRun, &TAnalysisRun::Started, this, [this] { cmdCompute->setEnabled(false); });
    connect(AnalysisRun, &TAnalysisRun::Ended, this, [this] { cmdCompute->setEnabled(true); });
    // A warning of the analysis shows as the worksheet's do, on this thread.
    connect(AnalysisRun, &TAnalysisRun::Warned, this,
            [this](const QString& text) { ShowAnalysisWarning(this, text); });
    connect(cmdReturn, &QPushButton::clicked, this, &TAnalysisForm::ReturnToWorksheet);
    // Escape and the platform's Close key (Ctrl+W) return too, from any
    // control of the form.
    // Each key once: a key registered twice would be ambiguous and do nothing.
    QList<QKeySequence> backKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!backKeys.contains(key)) {
            backKeys << key;
        }
    }
    auto* back = new QShortcut(this);
    back->setKeys(backKeys);
    connect(back, &QShortcut::activated, this, &TAnalysisForm::ReturnToWorksheet);
}

void TAnalysisForm::ReturnToWorksheet() {
    // A run under way is stopped or kept only as the user says; a kept one
    // shows its progress in the worksheet and its report when done.
    const TLeaveRun leave = AskToLeaveRun(this, *AnalysisRun);
    if (leave == TLeaveRun::Stay) {
        return;
    }
    if (leave == TLeaveRun::KeepRunning) {
        ShowKeptRun(parentWidget(), AnalysisRun, Text(entry.Title));
    }
    hide();
    if (parentWidget() != nullptr) {
        parentWidget()->show();
    }
}

// Finds the widget that can take the focus for an option. For a choice that is its first radio
// button, whichever one is checked, because the box around the buttons takes no focus itself. An
// unknown key gives null.
QWidget* TAnalysisForm::OptionControl(const std::string& key) const {
    const auto group = Groups.find(key);
    if (group != Groups.end()) {
        return group->second->buttons().value(0);
    }
    const auto control = Controls.find(key);
    return control == Controls.end() ? nullptr : control->second;
}

TCatalogueGroupEditor* TAnalysisForm::GroupEditor(const std::string& key) const {
    for (TCatalogueGroupEditor* editor : GroupEditors) {
        if (editor->Group().Key == key) {
            return editor;
        }
    }
    return nullptr;
}

TCatalogueMatrixEditor* TAnalysisForm::MatrixEditor(const std::string& key) const {
    for (TCatalogueMatrixEditor* editor : MatrixEditors) {
        if (editor->Matrix().Key == key) {
            return editor;
        }
    }
    return nullptr;
}

// Gives an option's present value as the text a request carries, whatever control shows it. It
// reads greyed controls as well; leaving those out is the work of OptionTexts.
QString TAnalysisForm::OptionText(const TCatalogueOption& option) const {
    const auto group = Groups.find(option.Key);
    if (group != Groups.end()) {
        const QAbstractButton* checked = group->second->checkedButton();
        // Section 1 runs to the end of the name, so "tails=two" gives "two" and a value with an
        // equals sign of its own stays whole. With no button checked the default stands in.
        return checked == nullptr ? Text(option.Default)
                                  : checked->objectName().section(QLatin1Char('='), 1);
    }
    const QWidget* control = Controls.at(option.Key);
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        return check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) {
        // QString::number writes a point whatever the region and drops trailing zeros, so a box
        // showing 0.950 gives "0.95". Description compares this text with the default.
        return QString::number(spin->value(), 'g', 10);
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
        return QString::number(spin->value());
    }
    // The field of an integer without a spin box is the one kind of control left, so the cast
    // cannot fail; a new kind of control needs its own branch above.
    return qobject_cast<const QLineEdit*>(control)->text();
}

// True when every condition of the option holds; an option without conditions always applies. A
// condition whose key names no option of this entry is passed over.
bool TAnalysisForm::OptionApplies(const TCatalogueOption& option) const {
    for (const TOptionCondition& condition : option.OnlyWhen) {
        for (const TCatalogueOption& other : entry.Options) {
            // The condition fails when the match equals Negate. For the value "two", a plain
            // condition fails if the other option is "one" (false == false), and a negated one
            // fails if it is "two" (true == true).
            if (other.Key == condition.Key &&
                (OptionText(other).toStdString() == condition.Value) == condition.Negate) {
                return false;
            }
        }
    }
    return true;
}

void TAnalysisForm::UpdateOptions() {
    // An option that does not apply under the others' values is greyed.
    for (const TCatalogueOption& option : entry.Options) {
        const auto control = Controls.find(option.Key);
        if (control != Controls.end()) {
            control->second->setEnabled(OptionApplies(option));
        }
    }
}

// Collects the options to send. One that is greyed or left empty gets no entry at all, rather than
// an empty text, and Description relies on that absence to skip it.
std::map<std::string, std::string> TAnalysisForm::OptionTexts() const {
    std::map<std::string, std::string> texts;
    for (const TCatalogueOption& option : entry.Options) {
        const QString text = OptionText(option);
        if (OptionApplies(option) && !text.isEmpty()) {
            texts[option.Key] = text.toStdString();
        }
    }
    return texts;
}

void TAnalysisForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        FillFromCase(!ShownBefore);
    }
    if (!event->spontaneous() && !ShownBefore) {
        ShownBefore = true;
        // At first the whole form without scrolling, where the screen has
        // room (the scroll area's own hint is bounded).
        const QSize whole = Content->sizeHint() + QSize(Scroll->verticalScrollBar()->sizeHint().width(), 0);
        const QSize size = sizeHint().expandedTo(QSize(640, 0)) - Scroll->sizeHint() +
                           whole.expandedTo(Scroll->sizeHint());
        RestoreWindow(this, QStringLiteral("analysis-") + Text(entry.Name), size);
        if (!Fields.empty()) {
            Fields.front()->setFocus();
        }
    }
}

void TAnalysisForm::FillFromCase(bool firstShown) {
    if (Session == nullptr) {
        return;
    }
    const TFormPrefill prefill = PrefillFromCase(entry, Session->Case());
    // A field takes the case's text only while empty: what was typed stays.
    for (std::size_t k = 0; k < Fields.size(); ++k) {
        const auto text = prefill.Fields.find(entry.Fields[k].Key);
        if (text != prefill.Fields.end() && Fields[k]->text().isEmpty()) {
            Fields[k]->setText(Text(text->second));
        }
    }
    for (const auto& [key, text] : prefill.Options) {
        QWidget* control = OptionControl(key);
        if (auto* field = qobject_cast<QLineEdit*>(control)) {
            if (field->text().isEmpty()) {
                field->setText(Text(text));
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            // A spin box always shows a number: it takes the case's on the
            // form's first showing only, when it fits.
            bool whole = false;
            const int value = Text(text).toInt(&whole);
            if (firstShown && whole && value >= spin->minimum() && value <= spin->maximum()) {
                spin->setValue(value);
            }
        }
    }
    // A matrix takes the case's text while its box is empty.
    for (TCatalogueMatrixEditor* editor : MatrixEditors) {
        const auto text = prefill.Matrices.find(editor->Matrix().Key);
        if (text != prefill.Matrices.end() && editor->Text().empty()) {
            editor->SetText(text->second, prefill.MatrixNames.at(editor->Matrix().Key));
        }
    }
    // A group takes the case's instances while all its fields are empty.
    for (TCatalogueGroupEditor* editor : GroupEditors) {
        const auto instances = prefill.Groups.find(editor->Group().Key);
        if (instances == prefill.Groups.end()) {
            continue;
        }
        bool empty = true;
        for (const auto& texts : editor->Texts()) {
            for (const auto& [key, typed] : texts) {
                empty = empty && typed.empty();
            }
        }
        if (!empty) {
            continue;
        }
        while (editor->Count() < static_cast<int>(instances->second.size()) &&
               editor->Count() < editor->Group().MaximumCount) {
            editor->AddInstance();
        }
        for (int i = 0; i < editor->Count() && i < static_cast<int>(instances->second.size()); ++i) {
            const auto& texts = instances->second[static_cast<std::size_t>(i)];
            for (std::size_t k = 0; k < editor->Group().Fields.size(); ++k) {
                const auto text = texts.find(editor->Group().Fields[k].Key);
                if (text != texts.end()) {
                    editor->Field(i, k)->setText(Text(text->second));
                }
            }
        }
    }
}

void TAnalysisForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitColumns();
}

// Chooses between values beside options and values above options. The scroll bar's width is always
// set aside, so the choice does not depend on whether the bar shows; otherwise stacking could
// bring up the bar, change the room and turn the layout back again.
void TAnalysisForm::FitColumns() {
    if (Columns == nullptr) {
        return;
    }
    // Zero means not yet measured. The width is taken once, with the columns forced side by side
    // and the layout activated so that the hint is current; measured while stacked, it would be
    // too small.
    if (SideBySideWidth == 0) {
        Columns->setDirection(QBoxLayout::LeftToRight);
        Content->layout()->activate();
        SideBySideWidth = Content->minimumSizeHint().width();
    }
    // The room beside a vertical scroll bar, whether it shows or not.
    const int room = Scroll->width() - 2 * Scroll->frameWidth() -
                     Scroll->verticalScrollBar()->sizeHint().width();
    // With a needed width of 600, room of 600 keeps the columns side by side and 599 stacks them.
    const QBoxLayout::Direction direction =
        room >= SideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (Columns->direction() != direction) {
        Columns->setDirection(direction);
    }
}

void TAnalysisForm::hideEvent(QHideEvent* event) {
    // Minimizing also hides the window, but spontaneously, and is not a moment to save its place.
    if (!event->spontaneous()) {
        SaveWindow(this, QStringLiteral("analysis-") + Text(entry.Name));
    }
    QWidget::hideEvent(event);
}

void TAnalysisForm::closeEvent(QCloseEvent* event) {
    // Closed by the user (the title bar's button): asked as Return to
    // Worksheet asks. Closed by the program: a run under way is cancelled,
    // and the close waits for it to stop.
    if (event->spontaneous()) {
        event->ignore();
        ReturnToWorksheet();
        return;
    }
    AnalysisRun->CancelAndWait();
    QWidget::closeEvent(event);
}

// Copies everything the analysis needs out of the widgets, as the texts typed and not as numbers,
// so that the run itself never has to touch a control. The decimal separator travels along to tell
// how those texts are written.
TAnalysisRequest TAnalysisForm::Request() const {
    TAnalysisRequest request;
    for (std::size_t k = 0; k < Fields.size(); ++k) {
        request.FieldTexts[entry.Fields[k].Key] = Fields[k]->text().toStdString();
    }
    for (const TCatalogueGroupEditor* editor : GroupEditors) {
        request.GroupTexts[editor->Group().Key] = editor->Texts();
    }
    for (const TCatalogueMatrixEditor* editor : MatrixEditors) {
        request.MatrixTexts[editor->Matrix().Key] = editor->Text();
        const std::string name = editor->FileName();
        // A matrix without a file name gets no entry in MatrixNames, though its text is always
        // sent.
        if (!name.empty()) {
            request.MatrixNames[editor->Matrix().Key] = name;
        }
    }
    request.OptionTexts = OptionTexts();
    request.DecimalSeparator = RegionalDecimalSeparator();
    return request;
}

bool TAnalysisForm::FieldsAccepted() {
    // The fields are checked in order as on the worksheet; the first refused
    // gets the message and the focus with its text selected.
    const auto refused = [](QLineEdit* field, const TCatalogueField& described) {
        double value = 0;
        // Only the refusal matters here; the parsed value is dropped, as the request carries the
        // text.
        const TRefusal refusal = CheckCatalogueField(described, field->text().toStdString(), value);
        if (refusal.Refused()) {
            Platform().Warning(field->window(), MessageText(refusal.Message));
            field->setFocus();
            field->selectAll();
            return true;
        }
        return false;
    };
    for (std::size_t k = 0; k < Fields.size(); ++k) {
        if (refused(Fields[k], entry.Fields[k])) {
            return false;
        }
    }
    // Instance by instance, and within each in the order of the group's fields, so that the first
    // refusal is the topmost one. A group with no instances passes.
    for (const TCatalogueGroupEditor* editor : GroupEditors) {
        for (int i = 0; i < editor->Count(); ++i) {
            for (std::size_t k = 0; k < editor->Group().Fields.size(); ++k) {
                if (refused(editor->Field(i, k),
                            InstanceField(editor->Group(), static_cast<std::size_t>(i),
                                          editor->Group().Fields[k]))) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Moves the focus to the input a refused outcome names, trying fields, then matrices, then
// options. A key found in none of them leaves the focus where it is.
void TAnalysisForm::FocusKey(const std::string& key) {
    for (std::size_t k = 0; k < Fields.size(); ++k) {
        if (entry.Fields[k].Key == key) {
            Fields[k]->setFocus();
            Fields[k]->selectAll();
            return;
        }
    }
    if (const TCatalogueMatrixEditor* editor = MatrixEditor(key)) {
        editor->TextBox()->setFocus();
        return;
    }
    if (QWidget* control = OptionControl(key)) {
        control->setFocus();
    }
}

void TAnalysisForm::cmdComputeClick() {
    if (AnalysisRun->Running() || !FieldsAccepted()) {
        return;
    }
    const TAnalysisRequest request = Request();
    // One patient per case: another identifier, or patient's scores other
    // than those the form takes from the case, ask first.
    if (Session != nullptr &&
        !KeepOnePatientPerCase(this, *Session,
                               PatientScoresDiffer(entry, request, Session->Case()))) {
        return;
    }
    auto outcome = std::make_shared<TAnalysisOutcome>();
    const TAnalysisEntry* analysis = &entry;
    AnalysisRun->Start(
        [analysis, request, outcome](const TRunContext& context) {
            *outcome = RunAnalysis(*analysis, request, context);
        },
        [this, outcome, request](bool cancelled) {
            // A cancelled run leaves the viewer as it was.
            if (!cancelled && outcome->Status != TOutcomeStatus::Cancelled) {
                ShowOutcome(*outcome, request);
            }
        });
}

void TAnalysisForm::SetCaseSession(TCaseSession* session) {
    Session = session;
    CaseBar = new TCaseBar(session, this);
    // At the top of the form, across its width; the form's width follows its
    // values and options alone.
    CaseBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, CaseBar);
    // The title names the case, as the worksheet's and the viewer's do.
    connect(session, &TCaseSession::TitleChanged, this, &TAnalysisForm::ShowTitle);
    ShowTitle();
}

void TAnalysisForm::ShowTitle() {
    setWindowTitle(Session->Title() + QStringLiteral("[*] \u2014 ") + Text(entry.Title));
    setWindowModified(Session->Unsaved());
}

std::string TAnalysisForm::Description(const TAnalysisRequest& request) const {
    // The title, then each choice that applies by its word on the command
    // line ("bsdt", "two-sided"), the prior named as the worksheet names its
    // own ("the calibrated prior"), a flag that is on by its key, and a
    // number only where it differs from its default; short enough that the
    // header stays one line at the viewer's width for a short identifier.
    std::vector<std::string> choices;
    for (const TCatalogueOption& option : entry.Options) {
        const auto value = request.OptionTexts.find(option.Key);
        if (value == request.OptionTexts.end()) {
            continue; // does not apply under the other options
        }
        switch (option.Kind) {
        case TOptionKind::Choice:
            choices.push_back(option.Role == TOptionRole::Prior ? "with the " + value->second + " prior"
                                                    : value->second);
            break;
        case TOptionKind::Flag:
            if (value->second == "true") {
                choices.push_back(option.Key);
            }
            break;
        case TOptionKind::Number:
            if (value->second != option.Default) {
                choices.push_back(option.Key + " " + value->second);
            }
            break;
        case TOptionKind::Integer:
            break; // the iterations and the seed: in the report itself
        }
    }
    std::string text = entry.Title;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        text += (k == 0 ? ": " : ", ") + choices[k];
    }
    return text;
}

void TAnalysisForm::ShowOutcome(const TAnalysisOutcome& outcome, const TAnalysisRequest& request) {
    if (outcome.Status != TOutcomeStatus::Done && !isVisible()) {
        // A run that was kept going after the form was left: its refusal or
        // failure is shown on the form, which comes back for it.
        if (parentWidget() != nullptr) {
            parentWidget()->hide();
        }
        show();
        raise();
        activateWindow();
    }
    if (outcome.Status == TOutcomeStatus::BadInput) {
        // A refusal found past the fields' own checks (an option, a group, a
        // matrix): its message, and the focus to what was refused.
        Platform().Warning(this, MessageText(outcome.Message));
        FocusKey(outcome.BadKey);
        return;
    }
    if (outcome.Status == TOutcomeStatus::AnalysisError) {
        Platform().Error(this, MessageText(outcome.Message));
        return;
    }
    results->SetWorksheet(this);
    results->show();
    hide();
    results->setWindowTitle(QStringLiteral("Results viewer: ") + Text(entry.Title));
    std::string header;
    if (Session != nullptr) {
        TCaseAnalysis analysis;
        analysis.Entry = entry.Name;
        analysis.Source = "form";
        analysis.Description = Description(request);
        analysis.Inputs = request;
        analysis.Results = outcome.Values;
        analysis.Report = outcome.ReportLines;
        header = Session->AddAnalysis(analysis);
    }
    results->AppendReport(header, outcome.ReportLines);
    // The entry's picture of this case, as every front end draws it; an
    // analysis that draws none clears it.
    if (const std::optional<TDisplayList> picture =
            DrawPicture(EntryPicture(entry, request, outcome.Values))) {
        results->SetPicture(*picture, request.DecimalSeparator);
    } else {
        results->ClearPicture();
    }
}
