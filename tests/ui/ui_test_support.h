// What the desktop tests share: a recorder in place of the desktop's
// services, a temporary program folder, and the two windows as the program
// creates them.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "TemplateResults.h"
#include "difflims_Form.h"
#include "named_child.h"
#include "platform_services.h"

// Records what the forms show and answers their questions.
struct TRecorder {
    QStringList Warnings;
    QStringList Errors;
    QStringList Questions;
    QStringList ProposedNames;
    QStringList SaveCaptions; // captions of the save dialogs with a filter
    QStringList Informations; // captions of the help boxes
    int PrintDialogs = 0;
    bool PrintAccepted = true; // answer of the print dialog
    QString PrintToFile;       // the print dialog's choice: a PDF file
    int Beeps = 0;
    int Quits = 0;
    bool Answer = false;                                    // answer to the confirmation box
    QStringList UnsavedQuestions;                           // the questions about unsaved work
    TUnsavedChoice UnsavedAnswer = TUnsavedChoice::Discard; // their answer
    QStringList LineQuestions;       // captions of the questions answered in a line
    QString TextAnswer;              // their answer
    bool TextAccepted = true;        // false: they are cancelled
    QString ChosenName;              // answer to the save dialog; empty = cancel
    QString OpenName;                // answer to the open dialog; empty = cancel
    QStringList OpenCaptions;        // captions of the open dialogs
    QStringList ChoiceCaptions;      // captions of the questions with choices
    int ChoiceAnswer = 1;            // their answer: the choice's index, -1 = cancel
    QString PdfPath;                 // the "default printer" writes here; empty = none
    std::function<void()> OnWarning; // runs while a warning box would be open
    TPlatformServices Services();
};

// The base of the desktop test classes: each test runs with a new recorder in
// place of the desktop's services and an empty temporary program folder,
// from BeginDesktopTest() (in the class's init) to EndDesktopTest() (in its
// cleanup).
class TDesktopTest : public QObject {
protected:
    void BeginDesktopTest();
    void EndDesktopTest();
    TRecorder recorder;
    TPlatformServices previous;
    std::unique_ptr<QTemporaryDir> folder;
};

// The worksheet and the results window, created in that order and linked as
// in the program; the worksheet is shown, its case named TestCaseIdentifier.
struct TProgram {
    TProgram();
    TfrmTemplate worksheet;
    TfrmTemplateResults results;
};

class TAnalysisForm;
class TAnalysisRun;
class TCasePictureView;

// Whether the picture view draws its patient's mark, in red pixels of its
// image 720 wide, within 1.5 pixels of where the scale's ticks put score;
// empty when it does, else what was found.
QString PatientMarkMisplaced(const TCasePictureView& view, double score);

// Waits (processing events) until run has ended and its report, if any, is
// shown; false when it has not ended within a minute.
bool WaitForRun(const TAnalysisRun& run);
// Compute as clicked, then the wait for its run: the state the user sees
// once the analysis has ended.
bool Compute(TfrmTemplate& worksheet);
bool Compute(TAnalysisForm& form);

extern const char* const TestCaseIdentifier;

// The viewer's text without the case's header lines, for comparing reports
// with what the analyses wrote.
QString WithoutCaseHeaders(const QString& text);

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& content);
void Fill(TfrmTemplate& worksheet, const QStringList& texts);
