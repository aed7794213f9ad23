// The worksheet: the program's main window, with the description, the notes,
// the choice of criteria, the eight input fields and the Compute command.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "analysis/case_types.h"
#include "analysis/shared/run_context.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TfrmTemplateResults;
class TNumericFieldGuard;
class TAnalysisForm;
class TAnalysisRun;
class TCaseBar;
class TCaseSession;
struct TAnalysisOutcome;
struct TAnalysisRequest;
class TRunProgressPanel;

class TfrmTemplate : public QWidget {
    Q_OBJECT

public:
    explicit TfrmTemplate(QWidget* parent = nullptr);

    // The window that Compute fills and shows.
    // The viewer shows the reports of the worksheet's case.
    void SetResultsForm(TfrmTemplateResults* results);

    // The case the worksheet, its analysis forms and the viewer share.
    TCaseSession& CaseSession() const { return *Session; }

    // The worksheet's status bar, where Save Case says what it did.
    QStatusBar* StatusBar() const { return StatusLine; }

    // The eight input fields and their labels, in field order.
    const std::array<QLineEdit*, 8>& InputFields() const { return Fields; }
    const std::array<QLabel*, 8>& InputLabels() const { return Labels; }

    // What computes the results of the catalogue's dissociation entry that
    // Compute runs, off the GUI thread; RunCaseAnalysis unless a test
    // replaces it.
    std::function<TCaseResults(const TCaseInputs&, const TRunContext&)> RunAnalysis;
    // The run of Compute: running from Compute until its report is shown.
    TAnalysisRun& Run() const { return *AnalysisRun; }

    // Pastes text into field as if typed: refused whole, with the message,
    // when a character is not allowed; cut to six characters, with the
    // length message, when longer. The clipboard's text for Paste.
    void PasteIntoField(QLineEdit* field, const QString& text);

    // The form of the catalogue's analysis named name, created on first use.
    TAnalysisForm* AnalysisForm(const std::string& name);
    // The form's empty fields that the worksheet also has (the control
    // sample of tasks X and Y, the patient's two scores) take the
    // worksheet's texts, so that the case's numbers are not typed twice; a
    // field with text keeps it. The Analysis menu does this as it opens a form.
    void FillFromWorksheet(TAnalysisForm& form) const;

public Q_SLOTS:
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();
    void LoadPreviousData();
    // Writes the eight field texts to the saved control data file; on failure
    // shows the error and returns false.
    bool SaveCurrentData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's controls; each one's objectName is its member's name, by
    // which tests find it.
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuSaveOutput = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExportPdf = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnuRecompute = nullptr;
    QMenu* mnuExport = nullptr;
    QStatusBar* StatusLine = nullptr;
    QMenu* mnuAnalysis = nullptr;
    QAction* mnuDissociation = nullptr;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* lblComments = nullptr;
    QPlainTextEdit* memoComments = nullptr;
    QFrame* Panel2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtInput1 = nullptr;
    QLineEdit* txtInput2 = nullptr;
    QLineEdit* txtInput3 = nullptr;
    QLineEdit* txtInput4 = nullptr;
    QLineEdit* txtInput5 = nullptr;
    QLineEdit* txtInput6 = nullptr;
    QLineEdit* txtInput7 = nullptr;
    QLineEdit* txtinput8 = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* btnclearData = nullptr;
    QPushButton* ExitBtn = nullptr;

    void CreateMenu();
    // Gives every control its member's name as objectName.
    void NameControls();
    void CreateControls();
    void PlaceNotes();
    int NotesShortHeight() const;
    int NotesTallHeight() const;

    void SetTabOrder();
    void FormCreate();
    void FormShow();
    void DescripFldChange();
    void memoCommentsEnter();
    void memoCommentsKeyUp(int key);
    void memoCommentsExit();
    void memoCommentsChange();
    TNumericFieldGuard* FieldGuard = nullptr;
    void FocusField(QLineEdit* field);
    // The report of a finished run appended to the results viewer, with its
    // picture; the viewer shown in the worksheet's place.
    void ShowReport(const TAnalysisRequest& request, const TAnalysisOutcome& outcome);
    int NotesLineCount() const;
    // The case's name and file in the title, with the modified marker.
    void ShowTitle();
    // The viewer, with the reports of a case just opened, in place of the
    // window shown.
    void ShowOpenedCase();
    // Before Compute files a report: KeepOnePatientPerCase, told whether the
    // patient's scores differ from those of the case's last worksheet
    // analysis. False when the user cancelled.
    bool SameCaseOrAsked();

    std::array<QLineEdit*, 8> Fields{};
    std::array<QLabel*, 8> Labels{};
    TfrmTemplateResults* frmTemplateResults = nullptr;
    bool ShownBefore = false;
    bool NotesTall = false;
    std::map<std::string, TAnalysisForm*> Forms;
    TAnalysisRun* AnalysisRun = nullptr;
    TRunProgressPanel* ProgressPanel = nullptr;
    TCaseSession* Session = nullptr;
    TCaseBar* CaseBar = nullptr;
};
