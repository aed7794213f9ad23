// One form for any analysis of the catalogue: its description, one checked
// numeric field per input and one control per option (radio buttons for a
// choice, a check box for a flag, a spin box or a field for a number), and
// Compute, which appends the report to the results viewer. A new analysis in
// the catalogue is a new form without code of its own.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class TNumericFieldGuard;
class TfrmTemplateResults;

class TAnalysisForm : public QWidget {
    Q_OBJECT

public:
    TAnalysisForm(const TAnalysisEntry& entry, TfrmTemplateResults* results,
                  QWidget* parent = nullptr);

    const TAnalysisEntry& Entry() const { return entry; }
    const std::vector<QLineEdit*>& InputFields() const { return Fields; }
    const std::vector<QLabel*>& InputLabels() const { return Labels; }
    // The control of an option by its key (a QButtonGroup's first button, a
    // QCheckBox, a QSpinBox, a QDoubleSpinBox or a QLineEdit).
    QWidget* OptionControl(const std::string& key) const;
    // The option values that Compute passes, as text by key; options that do
    // not apply under the others' values are left out.
    std::map<std::string, std::string> OptionTexts() const;

    QPushButton* cmdCompute = nullptr;
    QPushButton* cmdReturn = nullptr;

public Q_SLOTS:
    void cmdComputeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void UpdateOptions();
    bool OptionApplies(const TCatalogueOption& option) const;
    QString OptionText(const TCatalogueOption& option) const;

    const TAnalysisEntry& entry;
    TfrmTemplateResults* results;
    TNumericFieldGuard* guard = nullptr;
    std::vector<QLineEdit*> Fields;
    std::vector<QLabel*> Labels;
    std::map<std::string, QWidget*> Controls;
    std::map<std::string, QButtonGroup*> Groups;
    bool ShownBefore = false;
};
