// The case in the desktop program: the identifier asked for before Compute,
// the header line over every report, Save Case / New Case / Open Case giving
// back the same reports byte for byte, a damaged case file refused without a
// change, and the smaller points of the viewer's menus and titles.
#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cmath>
#include <functional>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "case_picture_view.h"
#include "case_recompute.h"
#include "analysis/run_case_analysis.h"
#include "analysis/shared/run_context.h"
#include "analysis_run.h"
#include "case/case_export.h"
#include "case/case_file.h"
#include "case_session.h"
#include "dialog_folder.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/example_request.h"
#include "catalogue/report_line_wrap.h"
#include "input_checks/worksheet_texts.h"
#include "picture/svg_writer.h"
#include "tarvelin_version.h"
#include "ui_test_support.h"

namespace {

const QStringList WorksheetCase = {"50", "10", "60", "12", "0.6", "25", "28", "58"};
const QStringList DifferenceCase = {"0", "1", "0", "1", "0.68", "20", "-3.857", "-1.875"};

QString Today() {
    return QDate::currentDate().toString(Qt::ISODate);
}

// The text of one page of a PDF file (counted from 1), as pdftotext lays it
// out; empty past the last page.
QString PdfPageText(const QString& pdf, int page) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    process.waitForFinished();
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput())
                                   : QString();
}

// The texts of every page of a PDF file.
QStringList PdfPages(const QString& pdf) {
    QStringList pages;
    for (int page = 1;; ++page) {
        const QString text = PdfPageText(pdf, page);
        if (text.trimmed().isEmpty()) {
            return pages;
        }
        pages << text;
    }
}

// The report as a version that did not break long lines would have kept it:
// each run of lines that WrapReportLine makes of one line, joined back.
std::vector<std::string> Unbroken(const std::vector<std::string>& lines) {
    std::vector<std::string> joined;
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string line = lines[i];
        std::size_t end = i + 1;
        std::string merged = lines[i];
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const std::size_t text = lines[j].find_first_not_of(' ');
            if (text == std::string::npos) {
                break;
            }
            merged += " " + lines[j].substr(text);
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(i);
            const auto last = lines.begin() + static_cast<std::ptrdiff_t>(j + 1);
            if (WrapReportLine(merged) == std::vector<std::string>(first, last)) {
                line = merged;
                end = j + 1;
            }
        }
        joined.push_back(line);
        i = end;
    }
    return joined;
}

QString ViewerText(TProgram& p) {
    return NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
}

} // namespace

class TestCase : public TDesktopTest {
    Q_OBJECT

    std::unique_ptr<TProgram> program;

    // The program anew, its worksheet's analysis a quick stand-in (the
    // report is the worksheet's own writer's on made-up results).
    TProgram& Start() {
        program.reset();
        program = std::make_unique<TProgram>();
        program->worksheet.RunAnalysis = [](const TCaseInputs&, const TRunContext&) {
            TCaseResults results;
            results.ZX = -2.2;
            results.ZY = -0.1666;
            results.Bsdt.PValue = 0.03539;
            return results;
        };
        return *program;
    }

    TAnalysisForm* DifferenceForm(TProgram& p) {
        TAnalysisForm* form = p.worksheet.AnalysisForm("difference");
        for (std::size_t k = 0; k < form->InputFields().size(); ++k) {
            form->InputFields()[k]->setText(DifferenceCase.value(static_cast<qsizetype>(k)));
        }
        form->show();
        return form;
    }

    // The worksheet's Compute, then the difference form's: two reports.
    void ComputeTwo(TProgram& p) {
        Fill(p.worksheet, WorksheetCase);
        QVERIFY(Compute(p.worksheet));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        TAnalysisForm* form = DifferenceForm(p);
        // The form's patient's scores are not the worksheet's: asked first,
        // the report is added to the case.
        recorder.ChoiceAnswer = 1;
        QVERIFY(Compute(*form));
        QCOMPARE(recorder.ChoiceCaptions, QStringList{"New patient?"});
        recorder.ChoiceCaptions.clear();
        QVERIFY(recorder.Warnings.isEmpty());
        QVERIFY(recorder.Errors.isEmpty());
    }

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
    }

    void cleanup() {
        program.reset();
        EndDesktopTest();
    }

    // An unnamed case computes at once, on the worksheet and on a form, each
    // report headed "Unnamed case"; the identifier is asked for (in one
    // line) when the case is first saved, and then heads every report of the
    // case, in the viewer and the file. Cancelling the question saves
    // nothing. Typed on one window, the identifier shows on every other.
    void unnamedCaseComputesAndIsNamedWhenSaved() {
        TProgram& p = Start();
        p.worksheet.CaseSession().NewCase();
        QCOMPARE(p.worksheet.windowTitle(), QStringLiteral("Unnamed case[*]"));
        Fill(p.worksheet, WorksheetCase);
        QVERIFY(Compute(p.worksheet));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        TAnalysisForm* form = DifferenceForm(p);
        QVERIFY(Compute(*form));
        QVERIFY(recorder.Warnings.isEmpty());
        QVERIFY(p.results.isVisible());
        const QStringList headers = ViewerText(p).split('\n').filter(" | session ");
        QCOMPARE(headers.size(), 2);
        for (const QString& header : headers) {
            QVERIFY2(header.startsWith(QStringLiteral("Unnamed case | session ") + Today()),
                     qPrintable(header));
        }
        QVERIFY(p.results.isWindowModified());

        const QString path = folder->filePath("named.tarvelin");
        recorder.ChosenName = path;
        recorder.TextAccepted = false;
        NamedChild<QAction>(p.results, "mnuSaveCase")->trigger();
        QCOMPARE(recorder.LineQuestions, QStringList{"Name the case"});
        QVERIFY(recorder.SaveCaptions.isEmpty());
        QVERIFY(!QFile::exists(path));

        recorder.TextAccepted = true;
        recorder.TextAnswer = QStringLiteral("  P-17 ");
        NamedChild<QAction>(p.results, "mnuSaveCase")->trigger();
        QCOMPARE(recorder.LineQuestions.size(), 2);
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(NamedChild<QLineEdit>(*form, "caseIdentifier")->text(), QStringLiteral("P-17"));
        QCOMPARE(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier")->text(), QStringLiteral("P-17"));
        for (const TCaseAnalysis& analysis : p.worksheet.CaseSession().Case().Analyses) {
            QVERIFY2(analysis.Header.rfind("Case P-17 | session ", 0) == 0,
                     analysis.Header.c_str());
        }
        QCOMPARE(ViewerText(p).split('\n').filter(QStringLiteral("Case P-17 | session ")).size(),
                 2);
        QVERIFY(!ViewerText(p).contains(QStringLiteral("Unnamed case")));
        QVERIFY(ReadFile(path).contains("\"header\": \"Case P-17 | session "));
        QCOMPARE(p.results.windowTitle(),
                 QStringLiteral("P-17 \u2014 named.tarvelin[*] \u2014 Results viewer"));
        QVERIFY(!p.results.isWindowModified());
        // Named, the case is not asked again.
        NamedChild<QAction>(p.results, "mnuSaveCase")->trigger();
        QCOMPARE(recorder.LineQuestions.size(), 2);
    }

    // Each report's first line: the case, the session, the time, the
    // analysis with its choices (the prior of the Bayesian difference test
    // named) and the version; the report's own lines follow unchanged.
    void everyReportStartsWithItsHeader() {
        TProgram& p = Start();
        NamedChild<QDateEdit>(p.worksheet, "caseDate")->setDate(QDate(2026, 3, 4));
        NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->setChecked(true);
        ComputeTwo(p);
        const TPatientCase& c = p.worksheet.CaseSession().Case();
        QCOMPARE(c.Analyses.size(), std::size_t(2));
        const QString version = QStringLiteral(" | Tarvelin ") + QStringLiteral(TARVELIN_VERSION);
        const struct {
            std::size_t Analysis;
            QString Description;
        } cases[] = {
            {0, "Dissociation, combined Bayesian / frequentist criteria, BSDT with the standard "
                "prior and RSDT"},
            {1, "Difference between two tasks: bsdt, with the calibrated prior, two-sided"},
        };
        for (const auto& expected : cases) {
            const TCaseAnalysis& analysis = c.Analyses[expected.Analysis];
            const QString header = QString::fromStdString(analysis.Header);
            QCOMPARE(header, QStringLiteral("Case T-1 | session 2026-03-04 | analysed ") +
                                 QString::fromStdString(analysis.Time).left(10) + " " +
                                 QString::fromStdString(analysis.Time).mid(11, 5) + " | " +
                                 expected.Description + version);
            QCOMPARE(QDateTime::fromString(QString::fromStdString(analysis.Time), Qt::ISODate)
                         .date(),
                     QDate::currentDate());
        }
        // In the viewer: header, report, rule, header, report.
        QCOMPARE(p.results.Lines(), CaseReportLines(c));
        // The form's report is the catalogue's, line for line.
        const TAnalysisOutcome outcome =
            RunAnalysis(*FindAnalysis("difference"), c.Analyses[1].Inputs, TRunContext{});
        QCOMPARE(c.Analyses[1].Report, outcome.ReportLines);
    }

    // Compute, Save Case, New Case, Open Case: the viewer shows the same
    // reports byte for byte, without recomputing; the file is its owner's
    // alone and is listed among the recent cases.
    void saveAndOpenGiveTheSameReports() {
        TProgram& p = Start();
        ComputeTwo(p);
        QTest::keyClicks(NamedChild<QLineEdit>(p.worksheet, "caseNotes"),
                         QStringLiteral("retest in May"));
        const QString shown = ViewerText(p);
        const QString path = folder->filePath("case.json");
        recorder.ChosenName = path;
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QCOMPARE(recorder.SaveCaptions, QStringList{"Save Case"});
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(QFile::permissions(path) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        QVERIFY(!p.worksheet.CaseSession().Unsaved());
        QCOMPARE(p.worksheet.CaseSession().RecentFiles().value(0), path);

        // New Case: nothing unsaved, so no question; everything empty.
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        QVERIFY(recorder.UnsavedQuestions.isEmpty());
        QVERIFY(ViewerText(p).isEmpty());
        QVERIFY(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier")->text().isEmpty());
        QVERIFY(NamedChild<QLineEdit>(p.worksheet, "caseNotes")->text().isEmpty());

        // Open Case: the same text, no analysis run (the worksheet's
        // stand-in would count), the notes back.
        int runs = 0;
        p.worksheet.RunAnalysis = [&runs](const TCaseInputs&, const TRunContext&) {
            ++runs;
            return TCaseResults();
        };
        recorder.OpenName = path;
        NamedChild<QAction>(p.results, "mnuOpenCase")->trigger();
        QCOMPARE(recorder.OpenCaptions, QStringList{"Open Case"});
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(ViewerText(p), shown);
        QCOMPARE(runs, 0);
        QCOMPARE(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier")->text(), QStringLiteral("T-1"));
        QCOMPARE(NamedChild<QLineEdit>(p.worksheet, "caseNotes")->text(),
                 QStringLiteral("retest in May"));
        QVERIFY(!p.worksheet.CaseSession().Unsaved());
        // The newest analysis that draws a picture shows it again.
        QVERIFY(p.results.PictureView()->HasPicture());

        // Saved again unchanged: the same file.
        const QByteArray first = ReadFile(path);
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QCOMPARE(ReadFile(path), first);
        QCOMPARE(recorder.SaveCaptions.size(), 1); // its own file: no dialog
    }

    // Compute on the worksheet keeps exactly what the catalogue's
    // dissociation entry gives for the same request (its fields, criteria,
    // notes and the regional decimal separator): every named result and
    // every report line, shown as kept.
    void worksheetKeepsTheEntrysOutcome_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("german");
        QTest::newRow("bayesian") << QStringList{"100", "15", "50", "10", "0.6", "20", "70", "48"}
                                  << false << QString() << false;
        QTest::newRow("combined, notes")
            << QStringList{"100", "15", "50", "10", "0.6", "20", "70", "48"} << true
            << QStringLiteral("first visit\nretest in May") << false;
        QTest::newRow("combined, decimal comma")
            << QStringList{"50", "10", "60", "12", "0.6", "25", "28", "58"} << true << QString()
            << true;
        QTest::newRow("bayesian, decimal comma, negative r")
            << QStringList{"-3.5", "1.2", "10", "2", "-0.3", "5", "-6", "12"} << false
            << QStringLiteral("one line") << true;
        QTest::newRow("no difference") << QStringList{"20", "4", "30", "6", "0.5", "12", "20", "30"}
                                       << false << QString() << false;
    }

    void worksheetKeepsTheEntrysOutcome() {
        QFETCH(QStringList, texts);
        QFETCH(bool, combined);
        QFETCH(QString, notes);
        QFETCH(bool, german);
        const QLocale before;
        // Each row's own locale, whatever the one the tests run under.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany)
                                   : QLocale(QLocale::English, QLocale::UnitedStates));
        TProgram& p = Start();
        p.worksheet.RunAnalysis = RunCaseAnalysis;
        Fill(p.worksheet, texts);
        NamedChild<QRadioButton>(p.worksheet, combined ? "RadioButton2" : "RadioButton1")
            ->setChecked(true);
        NamedChild<QPlainTextEdit>(p.worksheet, "memoComments")->setPlainText(notes);
        const bool computed = Compute(p.worksheet);
        QLocale::setDefault(before);
        QVERIFY(computed);
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t{1});
        const TCaseAnalysis& kept = p.worksheet.CaseSession().Case().Analyses.back();

        const TAnalysisEntry& entry = *FindAnalysis("dissociation");
        TAnalysisRequest request;
        for (qsizetype k = 0; k < texts.size(); ++k) {
            request.FieldTexts[entry.Fields[static_cast<std::size_t>(k)].Key] =
                texts[k].toStdString();
        }
        request.OptionTexts["combined"] = combined ? "true" : "false";
        request.DecimalSeparator = german ? ',' : '.';
        if (!notes.isEmpty()) {
            for (const QString& line : notes.split(QLatin1Char('\n'))) {
                request.NotesLines.push_back(line.toStdString());
            }
        }
        const TAnalysisOutcome expected = RunAnalysis(entry, request);
        QCOMPARE(expected.Status, TOutcomeStatus::Done);
        QVERIFY(SameResults(kept.Results, expected.Values));
        QVERIFY(SameResults(expected.Values, kept.Results));
        QCOMPARE(kept.Results.size(), expected.Values.size());
        QCOMPARE(kept.Report, expected.ReportLines);
        QCOMPARE(kept.Notes, request.NotesLines);
        const QString shown =
            NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
        for (const std::string& line : expected.ReportLines) {
            QVERIFY2(shown.contains(QString::fromStdString(line)), line.c_str());
        }
    }

    // An opened case's worksheet analysis shows the picture it showed when
    // it was computed, drawn again from the case file without a run, and
    // prints it under its report; its percentages and intervals come back.
    void openedWorksheetAnalysisShowsItsPicture() {
        TProgram& p = Start();
        p.worksheet.RunAnalysis = [](const TCaseInputs&, const TRunContext&) {
            TCaseResults results;
            results.ZX = -2.2;
            results.ZY = -0.1666;
            results.DeficitX = {-2.156L, 0.0206L, 2.06L, 0.27L, 7.93L, true};
            results.DeficitY = {-0.163L, 0.436L, 43.6L, 28.2L, 59.8L, false};
            results.Bsdt.PValue = 0.03539;
            return results;
        };
        Fill(p.worksheet, WorksheetCase);
        QVERIFY(Compute(p.worksheet));
        QVERIFY(p.results.PictureView()->HasPicture());
        const std::string computed = PictureSvg(p.results.PictureView()->DisplayList());
        QVERIFY(computed.find("7.9") != std::string::npos); // the kept interval is drawn

        const QString path = folder->filePath("worksheet.json");
        recorder.ChosenName = path;
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        QVERIFY(!p.results.PictureView()->HasPicture());
        int runs = 0;
        p.worksheet.RunAnalysis = [&runs](const TCaseInputs&, const TRunContext&) {
            ++runs;
            return TCaseResults();
        };
        recorder.OpenName = path;
        NamedChild<QAction>(p.results, "mnuOpenCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(runs, 0);
        QVERIFY(p.results.PictureView()->HasPicture());
        QCOMPARE(PictureSvg(p.results.PictureView()->DisplayList()), computed);
        const std::vector<TPrintedReport> reports = p.results.PrintedReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QVERIFY(reports[0].Picture);
        QCOMPARE(PictureSvg(*reports[0].Picture), computed);
    }

    // Export PDF of a case with two analyses: asked "this report" or "the
    // whole case"; each report on pages of its own, every page headed by the
    // case, the session and "page n of m" counted across the document, and
    // each report followed by its
    // own analysis's picture, not the newest one's.
    void exportedPagesPerReport() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QSKIP("pdftotext is not installed");
        }
        TProgram& p = Start();
        ComputeTwo(p);
        const std::vector<TPrintedReport> reports = p.results.PrintedReports();
        QCOMPARE(reports.size(), std::size_t{2});
        QVERIFY(reports[0].Lines.front().startsWith(QStringLiteral("Case T-1 | session ")));
        QVERIFY(reports[0].Lines.contains(QString::fromLatin1(ProgramTitle)));
        QVERIFY(reports[1].Lines.front().contains(QStringLiteral("Difference")));
        // Each report's own picture: the worksheet's and the difference form's
        // differ, and neither report ends with the rule between them.
        QVERIFY(reports[0].Picture && reports[1].Picture);
        QVERIFY(reports[0].Picture->Items.size() != reports[1].Picture->Items.size() ||
                reports[0].Picture->Width != reports[1].Picture->Width);
        QCOMPARE(reports[1].Picture->Items.size(),
                 p.results.PictureView()->DisplayList().Items.size());
        QVERIFY(!reports[0].Lines.last().startsWith(QStringLiteral("____")));

        // The whole case.
        recorder.ChoiceAnswer = 1;
        recorder.ChosenName = folder->filePath("case.pdf");
        NamedChild<QAction>(p.results, "mnuExportPdf")->trigger();
        QCOMPARE(recorder.ChoiceCaptions, QStringList{"Export PDF"});
        const QStringList pages = PdfPages(recorder.ChosenName);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        // Each page's first line is its running header, which counts the
        // pages across the whole document; a report starts on the page whose
        // text begins with its case header line.
        const QRegularExpression header(QStringLiteral(
            "^\\s*Case T-1 \\| session %1 \\| page (\\d+) of (\\d+)\\s*$").arg(Today()));
        QList<int> starts;
        for (int k = 0; k < pages.size(); ++k) {
            const QString top = pages[k].section('\n', 0, 0);
            const QRegularExpressionMatch m = header.match(top);
            QVERIFY2(m.hasMatch(), qPrintable(top));
            QCOMPARE(m.captured(1).toInt(), k + 1);
            QCOMPARE(m.captured(2).toInt(), static_cast<int>(pages.size()));
            const QString body = pages[k].section('\n', 1).trimmed();
            if (body.startsWith(QStringLiteral("Case T-1 | session ")) &&
                body.section('\n', 0, 0).contains(QStringLiteral(" | analysed "))) {
                starts << k;
            }
        }
        QCOMPARE(starts.size(), 2);
        const QString first = pages.mid(0, starts[1]).join('\n');
        const QString second = pages.mid(starts[1]).join('\n');
        QVERIFY(first.contains(QString::fromLatin1(ProgramTitle)));
        QVERIFY(!second.contains(QString::fromLatin1(ProgramTitle)));
        QVERIFY(second.contains(QString::fromStdString(
            p.worksheet.CaseSession().Case().Analyses[1].Header).section(" | ", 3, 3).left(20)));
        // The picture's own words follow each report's text on its pages.
        for (std::size_t r = 0; r < reports.size(); ++r) {
            const QString& text = r == 0 ? first : second;
            for (const TPictureItem& item : reports[r].Picture->Items) {
                if (item.Kind == pkText && item.Text.size() > 12 &&
                    item.Text.find_first_of("0123456789") == std::string::npos) {
                    QVERIFY2(text.simplified().contains(QString::fromStdString(item.Text)),
                             item.Text.c_str());
                }
            }
        }
        // This report: the one at the cursor, alone.
        recorder.ChoiceAnswer = 0;
        recorder.ChosenName = folder->filePath("one.pdf");
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->moveCursor(QTextCursor::Start);
        QCOMPARE(p.results.CurrentReport(), 0);
        NamedChild<QAction>(p.results, "mnuExportPdf")->trigger();
        const QStringList one = PdfPages(recorder.ChosenName);
        QCOMPARE(one.size(), starts[1]);
        QVERIFY(one.join('\n').contains(QString::fromLatin1(ProgramTitle)));

        // Cancelled at the question: no file, no save dialog.
        recorder.ChoiceAnswer = -1;
        recorder.ChosenName = folder->filePath("none.pdf");
        const int dialogs = static_cast<int>(recorder.SaveCaptions.size());
        NamedChild<QAction>(p.results, "mnuExportPdf")->trigger();
        QVERIFY(!QFile::exists(recorder.ChosenName));
        QCOMPARE(recorder.SaveCaptions.size(), dialogs);
    }

    // A case kept by a version that did not break long report lines: run
    // again, its report differs only in where long lines break, and no number
    // is said to have changed; a changed report line still counts.
    void recomputeIgnoresOnlyLineBreaks() {
        const TAnalysisEntry& entry = *FindAnalysis("difference");
        TCaseAnalysis analysis;
        analysis.Entry = entry.Name;
        analysis.Source = "form";
        analysis.Inputs = ExampleRequest(entry);
        analysis.Inputs.OptionTexts["iterations"] = "1000";
        const TAnalysisOutcome outcome = RunAnalysis(entry, analysis.Inputs, TRunContext{});
        QVERIFY(outcome.Status == TOutcomeStatus::Done);
        analysis.Results = outcome.Values;
        analysis.Report = Unbroken(outcome.ReportLines);
        QVERIFY(analysis.Report.size() < outcome.ReportLines.size()); // a long line was broken
        TPatientCase kept;
        kept.Analyses = {analysis};
        QVERIFY(!RecomputeCase(kept, TRunContext{}).at(0).Changed);
        kept.Analyses[0].Report.back() += " (edited)";
        QVERIFY(RecomputeCase(kept, TRunContext{}).at(0).Changed);
    }

    // Recompute Case runs every analysis again and says whether any number
    // changed, naming the ones that did: the worksheet's report came from a
    // stand-in with made-up numbers, so the catalogue's own dissociation
    // gives others; the difference form's analysis gives its numbers and
    // report again to the bit. A number altered in the case, or an analysis
    // this program does not have, is named too.
    void recomputeSaysWhatChanged() {
        TProgram& p = Start();
        NamedChild<QAction>(p.results, "mnuRecompute")->trigger();
        QCOMPARE(recorder.Warnings.size(), 1);
        QVERIFY(recorder.Warnings[0].startsWith(QStringLiteral("The case has no analysis")));
        recorder.Warnings.clear();

        ComputeTwo(p);
        const TPatientCase computed = p.worksheet.CaseSession().Case();
        const QString shown = ViewerText(p);
        const auto recompute = [&p, this] {
            recorder.Informations.clear();
            NamedChild<QAction>(p.results, "mnuRecompute")->trigger();
            QVERIFY(WaitForRun(p.results.RecomputeRun()));
            QCOMPARE(recorder.Informations, QStringList{"Recompute"});
        };
        recompute();
        const std::vector<TRecomputed> found = RecomputeCase(computed, TRunContext{});
        QCOMPARE(found.size(), std::size_t{2});
        QVERIFY(found[0].Changed && found[0].Problem.empty());
        QVERIFY(!found[1].Changed && found[1].Problem.empty());
        const QString summary = RecomputeSummary(found);
        QVERIFY2(summary.contains(QStringLiteral("Numbers changed in:\n- Dissociation")),
                 qPrintable(summary));
        QVERIFY(!summary.contains(QStringLiteral("Difference between")));
        // Nothing in the case or the viewer changes.
        QCOMPARE(ViewerText(p), shown);
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t{2});

        // Saved and opened again, the numbers read back are the same to the
        // bit: the form's analysis still shows no change.
        recorder.ChosenName = folder->filePath("recompute.json");
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        recorder.OpenName = recorder.ChosenName;
        NamedChild<QAction>(p.results, "mnuOpenCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        const std::vector<TRecomputed> opened =
            RecomputeCase(p.worksheet.CaseSession().Case(), TRunContext{});
        QVERIFY(opened.size() == 2 && opened[0].Changed && !opened[1].Changed);
        recompute();

        // The form's analysis alone: no number changed.
        TPatientCase same = computed;
        same.Analyses.erase(same.Analyses.begin());
        QCOMPARE(RecomputeSummary(RecomputeCase(same, TRunContext{})),
                 QStringLiteral("1 analysis run again with Tarvelin %1: no number changed.")
                     .arg(QStringLiteral(TARVELIN_VERSION)));

        // Its p value one bit off in the case, or an unknown analysis.
        struct TAltered {
            const char* name;
            std::function<void(TCaseAnalysis&)> alter;
            bool changed;
            const char* problem;
        };
        const TAltered altered[] = {
            {"a number one bit off",
             [](TCaseAnalysis& a) {
                 for (TResultValue& v : a.Results) {
                     if (v.Kind == TResultKind::Number) {
                         v.Number = std::nextafter(v.Number, 1e9);
                         return;
                     }
                 }
                 QFAIL("no number");
             },
             true, ""},
            {"a report line", [](TCaseAnalysis& a) { a.Report.back() += " "; }, true, ""},
            {"a result the rerun lacks",
             [](TCaseAnalysis& a) { a.Results.push_back(NumberValue("Gone", 1)); }, true, ""},
            {"only the version differs",
             [](TCaseAnalysis& a) {
                 for (TResultValue& v : a.Results) {
                     if (v.Key == "Version") {
                         v.Text = "0.9.0";
                     }
                 }
             },
             false, ""},
            {"no such analysis", [](TCaseAnalysis& a) { a.Entry = "telepathy"; }, false,
             "no analysis \"telepathy\""},
        };
        for (const TAltered& row : altered) {
            TPatientCase one = same;
            row.alter(one.Analyses[0]);
            const std::vector<TRecomputed> again = RecomputeCase(one, TRunContext{});
            QVERIFY2(again[0].Changed == row.changed, row.name);
            QVERIFY2(QString::fromStdString(again[0].Problem).contains(row.problem), row.name);
            if (*row.problem != 0) {
                QVERIFY2(RecomputeSummary(again).contains(QStringLiteral("Not run again:\n- ")),
                         row.name);
            }
        }
    }

    // File dialogs start in the user's Documents folder (never the
    // program's), then in the folder of the case file opened or saved, or of
    // the last file chosen; a path with its own folder is kept.
    void dialogsStartWhereTheCaseIs() {
        QSettings().remove(QStringLiteral("dialogFolder"));
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(documents).isDir()) {
            documents = QDir::homePath();
        }
        QCOMPARE(DialogStartPath(QStringLiteral("results.pdf")),
                 QDir(documents).filePath(QStringLiteral("results.pdf")));
        QVERIFY(!DialogStartPath(QStringLiteral("results.pdf")).startsWith(folder->path()));

        TProgram& p = Start();
        ComputeTwo(p);
        QDir(folder->path()).mkdir(QStringLiteral("patients"));
        const QString path = folder->filePath(QStringLiteral("patients/case.json"));
        recorder.ChosenName = path;
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(DialogStartPath(QStringLiteral("results.pdf")),
                 folder->filePath(QStringLiteral("patients/results.pdf")));
        // A file chosen elsewhere moves the start there; opening the case
        // brings it back to the case's folder.
        RememberDialogFolder(folder->filePath(QStringLiteral("out.txt")));
        QCOMPARE(DialogStartPath(QString()), QFileInfo(folder->path()).absoluteFilePath());
        recorder.OpenName = path;
        NamedChild<QAction>(p.results, "mnuOpenCase")->trigger();
        QCOMPARE(DialogStartPath(QStringLiteral("case.png")),
                 folder->filePath(QStringLiteral("patients/case.png")));
        QCOMPARE(DialogStartPath(QStringLiteral("/elsewhere/x.pdf")), QStringLiteral("/elsewhere/x.pdf"));
        // A remembered folder since removed: Documents again.
        RememberDialogFolder(folder->filePath(QStringLiteral("gone/x.txt")));
        QCOMPARE(DialogStartPath(QStringLiteral("x.txt")),
                 QDir(documents).filePath(QStringLiteral("x.txt")));
        QSettings().remove(QStringLiteral("dialogFolder"));
    }

    // A damaged case file: its message, and the case and the viewer as they
    // were. A case with unsaved analyses is asked about first.
    void damagedCaseFileChangesNothing() {
        TProgram& p = Start();
        ComputeTwo(p);
        const QString shown = ViewerText(p);
        const QString path = folder->filePath("damaged.json");
        QByteArray text = QByteArray::fromStdString(CaseFileText(p.worksheet.CaseSession().Case()));
        WriteFile(path, text.left(text.size() / 2));
        recorder.OpenName = path;
        recorder.UnsavedAnswer = TUnsavedChoice::Discard;
        NamedChild<QAction>(p.worksheet, "mnuOpenCase")->trigger();
        QCOMPARE(recorder.UnsavedQuestions.size(), 1);
        QVERIFY(recorder.UnsavedQuestions[0].startsWith(QStringLiteral("The case \"T-1\"")));
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].contains(QStringLiteral("damaged or cut short")));
        QVERIFY(recorder.Errors[0].contains(QDir::toNativeSeparators(path)));
        QCOMPARE(ViewerText(p), shown);
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(2));
        QCOMPARE(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier")->text(), QStringLiteral("T-1"));

        // Cancel at the question: the file is not even read.
        recorder.UnsavedAnswer = TUnsavedChoice::Cancel;
        NamedChild<QAction>(p.worksheet, "mnuOpenCase")->trigger();
        QCOMPARE(recorder.Errors.size(), 1);
        // New Case, cancelled, keeps everything too.
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        QCOMPARE(recorder.UnsavedQuestions.size(), 3);
        QCOMPARE(ViewerText(p), shown);
    }

    // A form opened from the Analysis menu starts from the worksheet's
    // numbers where it has the same fields; what was typed on the form stays.
    void formsStartFromTheWorksheetsNumbers() {
        TProgram& p = Start();
        Fill(p.worksheet, WorksheetCase);
        const auto open = [&p](const char* name) {
            for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
                if (action->objectName() == QLatin1String(name)) {
                    action->trigger();
                }
            }
            return p.worksheet.AnalysisForm(name);
        };
        TAnalysisForm* difference = open("difference");
        QStringList texts;
        for (QLineEdit* field : difference->InputFields()) {
            texts << field->text();
        }
        QCOMPARE(texts, WorksheetCase);
        // The deficit's one task: only the sample size is the worksheet's.
        TAnalysisForm* deficit = open("deficit");
        for (std::size_t k = 0; k < deficit->InputFields().size(); ++k) {
            const bool shared = deficit->Entry().Fields[k].Key == "ControlN";
            QCOMPARE(deficit->InputFields()[k]->text(), shared ? QStringLiteral("25") : QString());
        }
        // Typed on the form: kept when the form is opened again.
        difference->InputFields()[7]->setText(QStringLiteral("61"));
        p.worksheet.InputFields()[7]->setText(QStringLiteral("99"));
        open("difference");
        QCOMPARE(difference->InputFields()[7]->text(), QStringLiteral("61"));
    }

    // A case file that cannot be written: the message, and the case still
    // counts as unsaved.
    void unwritableCaseFileSaysSo() {
        TProgram& p = Start();
        ComputeTwo(p);
        recorder.ChosenName = folder->filePath("no-such-folder/case.json");
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].contains(QStringLiteral("case.json was not written.")));
        QVERIFY(p.worksheet.CaseSession().Unsaved());
    }

    // Save Output with nothing in the viewer: a message, no dialog, no file.
    void saveOutputWithoutAReport() {
        TProgram& p = Start();
        recorder.ChosenName = folder->filePath("empty.txt");
        NamedChild<QAction>(p.results, "mnuSaveOutput")->trigger();
        QCOMPARE(recorder.Warnings,
                 QStringList{"There is no report yet: press Compute first."});
        QVERIFY(recorder.ProposedNames.isEmpty());
        QVERIFY(!QFile::exists(recorder.ChosenName));
    }

    // In the viewer each Alt letter reaches one command; an analysis form's
    // title leaves the program's name to the desktop.
    void mnemonicsAndTitles() {
        TProgram& p = Start();
        QString letters;
        QStringList captions;
        for (QAction* menu : p.results.menuBar()->actions()) {
            captions << menu->text();
        }
        for (QPushButton* button : p.results.findChildren<QPushButton*>()) {
            captions << button->text();
        }
        for (const QString& caption : captions) {
            const qsizetype amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < caption.size()) {
                const QChar letter = caption.at(amp + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(caption));
                letters += letter;
            }
        }
        QVERIFY(letters.contains(QLatin1Char('r')));
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            const QString title = p.worksheet.AnalysisForm(entry.Name)->windowTitle();
            QVERIFY2(!title.contains(QStringLiteral("Tarvelin")), qPrintable(title));
        }
    }
};

QObject* NewCaseTest() {
    return new TestCase;
}

#include "case_test.moc"
