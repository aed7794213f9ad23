/*
 * Stands in for the user and the dialogs in the desktop tests, and holds the helpers the test
 * classes share. BeginDesktopTest installs a recorder's services, so that a command under test
 * gets scripted answers instead of a dialog and leaves a record of what it asked. A TProgram built
 * after that joins the two windows, Fill and Compute drive the worksheet, and the remaining
 * helpers check files, report text and the drawn picture. EndDesktopTest puts the earlier services
 * back.
 */
#include "ui_test_support.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "case_picture_view.h"
#include "case_session.h"

const char* const TestCaseIdentifier = "T-1";

// The lambdas keep the recorder's address and read its answers at the time of the call. A test may
// therefore change an answer between two commands, but the recorder must stay in place as long as
// its services are installed.
TPlatformServices TRecorder::Services() {
    TPlatformServices services;
    services.Warning = [this](QWidget*, const QString& text) {
        Warnings << text;
        // Runs after the text is recorded, so the hook already finds its warning in the list.
        if (OnWarning) {
            OnWarning();
        }
    };
    services.Error = [this](QWidget*, const QString& text) { Errors << text; };
    services.Confirm = [this](QWidget*, const QString& text) {
        Questions << text;
        return Answer;
    };
    services.AskUnsaved = [this](QWidget*, const QString& text) {
        UnsavedQuestions << text;
        return UnsavedAnswer;
    };
    services.Choose = [this](QWidget*, const QString& caption, const QString&, const QStringList&) {
        ChoiceCaptions << caption;
        return ChoiceAnswer;
    };
    services.AskLine = [this](QWidget*, const QString& caption, const QString&, QString& text) {
        LineQuestions << caption;
        // On a refusal the caller's text stays as it was.
        if (TextAccepted) {
            text = TextAnswer;
        }
        return TextAccepted;
    };
    services.SaveFileName = [this](QWidget*, const QString& proposed) {
        ProposedNames << proposed;
        return ChosenName;
    };
    services.ChooseSaveFile = [this](QWidget*, const QString& caption, const QString& proposed,
                                     const QString&) {
        SaveCaptions << caption;
        ProposedNames << proposed;
        return ChosenName;
    };
    services.OpenFileName = [this](QWidget*, const QString& caption, const QString&) {
        OpenCaptions << caption;
        return OpenName;
    };
    services.PrintDialog = [this](QWidget*, QPrinter& printer) {
        ++PrintDialogs;
        // Sent to a PDF file even when the dialog is then refused.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintToFile);
        return PrintAccepted;
    };
    services.Information = [this](QWidget*, const QString& caption, const QString&) {
        Informations << caption;
    };
    services.Beep = [this] { ++Beeps; };
    services.DefaultPrinter = [this]() -> std::unique_ptr<QPrinter> {
        // An empty path plays a machine without a default printer.
        if (PdfPath.isEmpty()) {
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfPath);
        return printer;
    };
    services.Quit = [this] { ++Quits; };
    return services;
}

TProgram::TProgram() {
    worksheet.SetResultsForm(&results);
    results.SetWorksheet(&worksheet);
    worksheet.CaseSession().SetIdentifier(QString::fromLatin1(TestCaseIdentifier));
    worksheet.show();
    if (!QTest::qWaitForWindowExposed(&worksheet)) {
        qWarning("the worksheet was not exposed");
    }
}

// Handles events while it waits, up to 60 seconds, and gives false if the run is still going then.
// With no run going it gives true at once, so true from Compute does not prove that a run took
// place.
bool WaitForRun(const TAnalysisRun& run) {
    return QTest::qWaitFor([&run] { return !run.Running(); }, 60'000);
}

bool Compute(TfrmTemplate& worksheet) {
    worksheet.findChild<QPushButton*>(QStringLiteral("cmdCompute"))->click();
    return WaitForRun(worksheet.Run());
}

bool Compute(TAnalysisForm& form) {
    form.findChild<QPushButton*>(QStringLiteral("cmdCompute"))->click();
    return WaitForRun(form.Run());
}

// Indented lines are dropped only directly after a header or its continuation; the first other
// line ends that state, and indented report lines after it are kept.
QString WithoutCaseHeaders(const QString& text) {
    QStringList kept;
    bool in_header = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A header line, and the continuations (indented 4) that a header
        // longer than the report width is broken into.
        if ((line.startsWith(QStringLiteral("Case ")) ||
             line.startsWith(QStringLiteral("Unnamed case"))) &&
            line.contains(QStringLiteral(" | session "))) {
            in_header = true;
        } else if (!(in_header && line.startsWith(QStringLiteral("    ")))) {
            in_header = false;
            kept << line;
        }
    }
    return kept.join(QLatin1Char('\n'));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        // Ends the whole test program, since a test without its prepared file would prove nothing.
        qFatal("cannot write %s", qPrintable(path));
    }
}

void Fill(TfrmTemplate& worksheet, const QStringList& texts) {
    for (int k = 0; k < 8; ++k) {
        // value() gives an empty text past the end of the list, so a short list clears the
        // remaining fields.
        worksheet.InputFields()[k]->setText(texts.value(k));
    }
}

void TDesktopTest::BeginDesktopTest() {
    recorder = TRecorder();
    previous = SetPlatformServices(recorder.Services());
    folder = std::make_unique<QTemporaryDir>();
    SetProgramFolderForTesting(folder->path());
}

// The temporary folder outlives this call, until the next BeginDesktopTest replaces it or the test
// object goes.
void TDesktopTest::EndDesktopTest() {
    SetProgramFolderForTesting(QString());
    SetPlatformServices(previous);
}

// Gives an empty string when the mark is drawn at its score, otherwise the reason. The expected
// place comes from the axis ticks, the actual one from the pixels of the rendered image.
QString PatientMarkMisplaced(const TCasePictureView& view, double score) {
    const TDisplayList& list = view.DisplayList();
    const TPictureItem* mark = list.Find("patient-mark");
    if (mark == nullptr) {
        return QStringLiteral("no patient mark");
    }
    const double base = mark->Points[1].Y;
    QList<const TPictureItem*> ticks;
    for (const TPictureItem& item : list.Items) {
        // Y grows downwards: this takes the ticks starting less than 20 units below the mark's
        // base.
        if (item.Role == "tick" && item.Points[0].Y > base && item.Points[0].Y < base + 20) {
            ticks << &item;
        }
    }
    if (ticks.size() < 2) {
        return QStringLiteral("fewer than two ticks under the mark");
    }
    const double s0 = std::stod(ticks.first()->Text), s1 = std::stod(ticks.last()->Text);
    const double x0 = ticks.first()->Points[0].X, x1 = ticks.last()->Points[0].X;
    // Linear between two ticks: with -3 at x 100 and 3 at x 400, a score of -1 belongs at 100 + 2
    // / 6 * 300 = 200. The two ticks must differ in value.
    const double expectedUnits = x0 + (score - s0) / (s1 - s0) * (x1 - x0);
    const int width = 720;
    const QImage image = view.Image(width);
    const double scale = width / list.Width;
    // A row 20 units above the base crosses the mark clear of the axis ticks below it.
    const int row = qRound((base - 20) * scale);
    double sum = 0;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, row);
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
            // Pixel centres are averaged: red pixels 399 and 400 give 400.0, the middle of the
            // line.
            sum += x + 0.5;
            ++count;
        }
    }
    if (count == 0) {
        return QStringLiteral("no red pixel on the mark's row");
    }
    if (std::abs(sum / count - expectedUnits * scale) >= 1.5) {
        return QStringLiteral("drawn at %1, expected at %2")
            .arg(sum / count)
            .arg(expectedUnits * scale);
    }
    return {};
}
