// One form for any analysis of the catalogue: its description, one checked
// numeric field per input, a box per instance of a repeatable group (a
// covariate) with Add and Remove, a text box with "Load file..." per matrix
// (correlations), one control per option (radio buttons for a choice, a check
// box for a flag, a spin box or a field for a number), and Compute, which runs
// the analysis off the GUI thread, with progress and Cancel, and appends the
// report to the results viewer. A new analysis in the catalogue is a new form
// without code of its own.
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
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QScrollArea;
class TAnalysisRun;
class TCaseBar;
class TCaseSession;
class TCatalogueGroupEditor;
class TCatalogueMatrixEditor;
class TNumericFieldGuard;
class TRunProgressPanel;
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
    // The editor of the group or the matrix with key; nullptr when none.
    TCatalogueGroupEditor* GroupEditor(const std::string& key) const;
    TCatalogueMatrixEditor* MatrixEditor(const std::string& key) const;
    // The request that Compute passes, from the texts as typed (unchecked).
    TAnalysisRequest Request() const;

    // The run of Compute: running from Compute until its report is shown.
    TAnalysisRun& Run() const { return *AnalysisRun; }

    // The case the form's analyses belong to: shown at the top of the form
    // and in its title, each report headed by it and kept in it. A form
    // without a case shows its reports without a header.
    void SetCaseSession(TCaseSession* session);
    // The analysis with the choices of request, as the header names it.
    std::string Description(const TAnalysisRequest& request) const;

public Q_SLOTS:
    void cmdComputeClick();
    // Return to Worksheet (its button, Escape, Ctrl+W): the form hides and
    // the worksheet shows.
    void ReturnToWorksheet();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Closing the window by its title bar asks as Return to Worksheet does;
    // closed by the program, it cancels a run under way and waits for it to
    // stop.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The values and the options side by side where the inputs' area is
    // wide enough for both, otherwise the options under the values, so that
    // the form never scrolls sideways for them (a scaled screen).
    void FitColumns();
    // The title: the case as the worksheet's title shows it, marked while it
    // holds unsaved work, then the analysis.
    void ShowTitle();
    // Fills what the form shares with the case's analyses (form_prefill.h):
    // each empty field, a group whose fields are all empty, an empty matrix,
    // and the number of controls of a power (a spin box only when first
    // shown).
    void FillFromCase(bool firstShown);
    void CreateControls();
    void CreateValueBox(QHBoxLayout* columns);
    void CreateOptionBox(QHBoxLayout* columns);
    QWidget* CreateOptionControl(const TCatalogueOption& option, QWidget* options);
    void CreateEditors(QVBoxLayout* layout);
    void CreateButtons(QVBoxLayout* outer);
    void UpdateOptions();
    bool OptionApplies(const TCatalogueOption& option) const;
    QString OptionText(const TCatalogueOption& option) const;
    // Checks the typed fields and the groups' fields in order on the GUI
    // thread; the first refused gets the message and the focus.
    bool FieldsAccepted();
    void ShowOutcome(const TAnalysisOutcome& outcome, const TAnalysisRequest& request);
    void FocusKey(const std::string& key);

    const TAnalysisEntry& entry;
    TfrmTemplateResults* results;
    TNumericFieldGuard* guard = nullptr;
    QScrollArea* Scroll = nullptr; // the inputs: description, values, options, groups, matrices
    QWidget* Content = nullptr;    // what Scroll shows
    QBoxLayout* Columns = nullptr; // the values and the options
    int SideBySideWidth = 0;       // Content's least width with them side by side
    std::vector<QLineEdit*> Fields;
    std::vector<QLabel*> Labels;
    std::map<std::string, QWidget*> Controls;
    std::map<std::string, QButtonGroup*> Groups;
    std::vector<TCatalogueGroupEditor*> GroupEditors;
    std::vector<TCatalogueMatrixEditor*> MatrixEditors;
    QPushButton* cmdCompute = nullptr;
    QPushButton* cmdReturn = nullptr;
    TAnalysisRun* AnalysisRun = nullptr;
    TRunProgressPanel* ProgressPanel = nullptr;
    bool ShownBefore = false;
    TCaseSession* Session = nullptr;
    TCaseBar* CaseBar = nullptr;
};
