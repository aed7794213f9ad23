#include "analysis_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <limits>
#include <optional>

#include "TemplateResults.h"
#include "analysis/report.h"
#include "input_checks/input_checks.h"
#include "numeric_field.h"
#include "picture/analysis_picture.h"
#include "platform_services.h"
#include "program_icon.h"

namespace {

char DecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.';
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TAnalysisForm::TAnalysisForm(const TAnalysisEntry& entry, TfrmTemplateResults* results,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), entry(entry), results(results) {
    setWindowTitle(Text(entry.Title) + QStringLiteral(" - Tarvelin"));
    setWindowIcon(ProgramIcon());
    setObjectName(Text(entry.Name));
    CreateControls();
    UpdateOptions();
}

void TAnalysisForm::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    auto* heading = new QLabel(Text(entry.Description), this);
    heading->setWordWrap(true);
    heading->setAccessibleName(QStringLiteral("About this analysis"));
    layout->addWidget(heading);

    // The values and the options side by side, so that the form fits a
    // small or scaled screen.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    layout->addLayout(columns);
    auto* inputs = new QGroupBox(QStringLiteral("Values"), this);
    auto* form = new QFormLayout(inputs);
    form->setContentsMargins(6, 6, 6, 6);
    guard = new TNumericFieldGuard(this);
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

    if (!entry.Options.empty()) {
        auto* options = new QGroupBox(QStringLiteral("Options"), this);
        auto* optionForm = new QFormLayout(options);
        optionForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        optionForm->setContentsMargins(6, 6, 6, 6);
        for (const TCatalogueOption& option : entry.Options) {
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
                spin->setDecimals(3);
                spin->setSingleStep(0.01);
                // The ends are excluded: the nearest values the box shows.
                spin->setRange(option.Minimum + 0.001, option.Maximum - 0.001);
                spin->setValue(std::stod(option.Default.empty() ? "0" : option.Default));
                control = spin;
                break;
            }
            case TOptionKind::Integer:
                if (!option.Default.empty() && option.Maximum <= std::numeric_limits<int>::max()) {
                    auto* spin = new QSpinBox(options);
                    spin->setRange(static_cast<int>(option.Minimum),
                                   static_cast<int>(option.Maximum));
                    spin->setValue(std::stoi(option.Default));
                    spin->setGroupSeparatorShown(false);
                    control = spin;
                } else {
                    // No default (a seed left unset) or beyond a spin box:
                    // a field, empty for the default.
                    auto* field = new QLineEdit(Text(option.Default), options);
                    field->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]{0,10}")), field));
                    field->setPlaceholderText(QStringLiteral("none"));
                    control = field;
                }
                break;
            }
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
    layout->addStretch(1);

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
    buttons->addWidget(cmdCompute);
    buttons->addStretch(1);
    buttons->addWidget(cmdReturn);
    layout->addLayout(buttons);
    connect(cmdCompute, &QPushButton::clicked, this, &TAnalysisForm::cmdComputeClick);
    connect(cmdReturn, &QPushButton::clicked, this, [this] {
        hide();
        if (parentWidget() != nullptr) {
            parentWidget()->show();
        }
    });
}

QWidget* TAnalysisForm::OptionControl(const std::string& key) const {
    const auto group = Groups.find(key);
    if (group != Groups.end()) {
        return group->second->buttons().value(0);
    }
    const auto control = Controls.find(key);
    return control == Controls.end() ? nullptr : control->second;
}

QString TAnalysisForm::OptionText(const TCatalogueOption& option) const {
    const auto group = Groups.find(option.Key);
    if (group != Groups.end()) {
        const QAbstractButton* checked = group->second->checkedButton();
        return checked == nullptr ? Text(option.Default)
                                  : checked->objectName().section(QLatin1Char('='), 1);
    }
    const QWidget* control = Controls.at(option.Key);
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        return check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) {
        return QString::number(spin->value(), 'g', 10);
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
        return QString::number(spin->value());
    }
    return qobject_cast<const QLineEdit*>(control)->text();
}

bool TAnalysisForm::OptionApplies(const TCatalogueOption& option) const {
    for (const TOptionCondition& condition : option.OnlyWhen) {
        for (const TCatalogueOption& other : entry.Options) {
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
    if (!event->spontaneous() && !ShownBefore) {
        ShownBefore = true;
        RestoreWindow(this, QStringLiteral("analysis-") + Text(entry.Name),
                      sizeHint().expandedTo(QSize(640, 0)));
        if (!Fields.empty()) {
            Fields.front()->setFocus();
        }
    }
}

void TAnalysisForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        SaveWindow(this, QStringLiteral("analysis-") + Text(entry.Name));
    }
    QWidget::hideEvent(event);
}

void TAnalysisForm::cmdComputeClick() {
    // The fields are checked in order as on the worksheet; the first refused
    // gets the message and the focus with its text selected.
    TAnalysisRequest request;
    for (std::size_t k = 0; k < Fields.size(); ++k) {
        double value = 0;
        const std::string text = Fields[k]->text().toStdString();
        const TRefusal refusal = CheckCatalogueField(entry.Fields[k], text, value);
        if (refusal.Refused()) {
            Platform().Warning(this, MessageText(refusal.Message));
            Fields[k]->setFocus();
            Fields[k]->selectAll();
            return;
        }
        request.FieldTexts[entry.Fields[k].Key] = text;
    }
    request.OptionTexts = OptionTexts();
    request.DecimalSeparator = DecimalSeparator();

    TAnalysisOutcome outcome;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    outcome = RunAnalysis(entry, request, DesktopRunContext());
    QApplication::restoreOverrideCursor();
    if (outcome.Status == TOutcomeStatus::BadInput) {
        // The message in the warning box; the focus goes to the field
        // refused, when it is one.
        Platform().Warning(this, MessageText(outcome.Message));
        for (std::size_t k = 0; k < Fields.size(); ++k) {
            if (entry.Fields[k].Key == outcome.BadKey) {
                Fields[k]->setFocus();
                Fields[k]->selectAll();
            }
        }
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
    std::vector<std::string> lines = outcome.ReportLines;
    if (!results->Lines().empty()) {
        lines.insert(lines.begin(), ReportRule);
    }
    results->AppendLines(lines);
    // The picture of this case, built from the outcome's named results as
    // every front end builds it; an analysis that draws none clears it.
    if (const std::optional<TDisplayList> picture = AnalysisPicture(entry.Name, outcome.Values)) {
        results->SetPicture(*picture);
    } else {
        results->ClearPicture();
    }
}
