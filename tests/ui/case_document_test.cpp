// The case as the desktop's document: the windows' titles name it and mark
// unsaved work, Save Case says in the status bar that it saved, every menu's
// mnemonics are its own, an opened case (from the menus or the command line)
// shows its reports at once, Recompute Case is in the worksheet's menu, the
// viewer, the case and its printout hold the same analyses through Clear
// Results and Undo, and a new patient is not filed silently in the previous
// patient's case.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <map>

#include "analysis_form.h"
#include "case/case_export.h"
#include "case/case_file.h"
#include "case_session.h"
#include "catalogue/analysis_catalogue.h"
#include "command_line_case.h"
#include "ui_test_support.h"

namespace {

const QStringList WorksheetCase = {"50", "10", "60", "12", "0.6", "25", "28", "58"};

QString ViewerText(TProgram& p) {
    return NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
}

// The letters after '&' in text ("&&" is a literal ampersand); empty when
// it has none.
QString Mnemonic(const QString& text) {
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == QLatin1Char('&')) {
            if (text[k + 1] == QLatin1Char('&')) {
                ++k;
                continue;
            }
            return text[k + 1].toLower();
        }
    }
    return {};
}

// Clashes of mnemonics among actions, as "menu: letter in A and B".
QStringList Clashes(const QString& where, const QList<QAction*>& actions) {
    QStringList found;
    std::map<QString, QString> used;
    for (const QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) {
            continue;
        }
        const QString letter = Mnemonic(action->text());
        if (letter.isEmpty()) {
            continue;
        }
        const auto [at, fresh] = used.emplace(letter, action->text());
        if (!fresh) {
            found << QStringLiteral("%1: %2 in \"%3\" and \"%4\"")
                         .arg(where, letter, at->second, action->text());
        }
    }
    return found;
}

} // namespace

class TestCaseDocument : public TDesktopTest {
    Q_OBJECT

    std::unique_ptr<TProgram> program;
    int Runs = 0;

    // The program anew, its worksheet's analysis a quick stand-in that
    // counts its runs.
    TProgram& Start() {
        program.reset();
        program = std::make_unique<TProgram>();
        Runs = 0;
        program->worksheet.RunAnalysis = [this](const TCaseInputs&, const TRunContext&) {
            ++Runs;
            TCaseResults results;
            results.ZX = -2.2;
            results.ZY = -0.1666;
            results.Bsdt.PValue = 0.03539;
            return results;
        };
        return *program;
    }

    // Compute on the worksheet with texts, then back to the worksheet.
    void ComputeOnWorksheet(TProgram& p, const QStringList& texts) {
        Fill(p.worksheet, texts);
        QVERIFY(Compute(p.worksheet));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
    }

    // A saved case of two worksheet analyses at path, the program then on a
    // new case.
    void SavedCase(TProgram& p, const QString& path) {
        ComputeOnWorksheet(p, WorksheetCase);
        ComputeOnWorksheet(p, WorksheetCase);
        recorder.ChosenName = path;
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        QVERIFY(ViewerText(p).isEmpty());
    }

private Q_SLOTS:
    void init() { BeginDesktopTest(); }

    void cleanup() {
        program.reset();
        EndDesktopTest();
    }

    // Every window's title names the case and, once saved, its file (a
    // form's then its analysis); the marker shows unsaved analyses; Save
    // Case says so in the status bar.
    void titlesNameTheCaseAndMarkUnsavedWork() {
        TProgram& p = Start();
        TCaseSession& session = p.worksheet.CaseSession();
        session.NewCase();
        const TAnalysisForm* form = p.worksheet.AnalysisForm("deficit");
        const auto titles = [&p, form](const QString& expected, bool modified) {
            QCOMPARE(p.worksheet.windowTitle(), expected + QStringLiteral("[*]"));
            QCOMPARE(p.results.windowTitle(),
                     expected + QStringLiteral("[*] \u2014 Results viewer"));
            QCOMPARE(form->windowTitle(),
                     expected + QStringLiteral("[*] \u2014 Deficit on one task"));
            QCOMPARE(p.worksheet.isWindowModified(), modified);
            QCOMPARE(p.results.isWindowModified(), modified);
            QCOMPARE(form->isWindowModified(), modified);
        };
        titles(QStringLiteral("Unnamed case"), false);
        QTest::keyClicks(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier"),
                         QStringLiteral("P-017"));
        // Nothing worth saving yet.
        titles(QStringLiteral("P-017"), false);
        ComputeOnWorksheet(p, WorksheetCase);
        titles(QStringLiteral("P-017"), true);

        recorder.ChosenName = folder->filePath("case.tarvelin");
        // The keys from the case's notes (the worksheet's eight fields are
        // guarded by their own keystroke check).
        p.worksheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.worksheet));
        QLineEdit* notes = NamedChild<QLineEdit>(p.worksheet, "caseNotes");
        notes->setFocus();
        QTest::keySequence(notes, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(recorder.SaveCaptions, QStringList{"Save Case"});
        QVERIFY(recorder.Errors.isEmpty());
        titles(QStringLiteral("P-017 \u2014 case.tarvelin"), false);
        const QStatusBar* status = p.worksheet.StatusBar();
        QVERIFY(status->isVisible());
        QVERIFY2(status->currentMessage().startsWith(
                     QStringLiteral("Saved the case P-017 with 1 analysis in ") +
                     QDir::toNativeSeparators(folder->filePath("case.tarvelin"))),
                 qPrintable(status->currentMessage()));

        // Ctrl+S again saves in the same file without a dialog; Ctrl+Shift+S
        // asks for a new one.
        QTest::keyClicks(NamedChild<QLineEdit>(p.worksheet, "caseNotes"), QStringLiteral("x"));
        titles(QStringLiteral("P-017 \u2014 case.tarvelin"), true);
        QTest::keySequence(notes, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(recorder.SaveCaptions.size(), 1);
        titles(QStringLiteral("P-017 \u2014 case.tarvelin"), false);
        recorder.ChosenName = folder->filePath("copy.tarvelin");
        QTest::keySequence(notes, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(recorder.SaveCaptions.size(), 2);
        titles(QStringLiteral("P-017 \u2014 copy.tarvelin"), false);
    }

    // Every menu of every window (the menu bars, their menus and
    // submenus): no two entries share a mnemonic.
    void everyMnemonicIsUniqueInItsMenu() {
        TProgram& p = Start();
        QList<QWidget*> windows{&p.worksheet, &p.results};
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            if (entry.Name != "dissociation") {
                windows << p.worksheet.AnalysisForm(entry.Name);
            }
        }
        QStringList clashes;
        int menus = 0;
        for (QWidget* window : windows) {
            const QString name = window->windowTitle();
            for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
                clashes << Clashes(name + QStringLiteral(" menu bar"), bar->actions());
            }
            for (QMenu* menu : window->findChildren<QMenu*>()) {
                // The recent cases are file names, without mnemonics.
                Q_EMIT menu->aboutToShow();
                clashes << Clashes(name + QStringLiteral(" > ") + menu->title(), menu->actions());
                ++menus;
            }
        }
        QVERIFY(menus > 0);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
        // The text output is exported beside the PDF.
        const QMenu* exported = NamedChild<QMenu>(p.results, "mnuExport");
        QVERIFY(exported->actions().contains(NamedChild<QAction>(p.results, "mnuSaveOutput")));
        QVERIFY(exported->actions().contains(NamedChild<QAction>(p.results, "mnuExportPdf")));
    }

    // In each window, every Alt letter reaches one control: the menu bar's
    // menus, the buttons (a running analysis's Cancel too), the labels of
    // the case's identifier, session and notes, and the boxes' titles; the
    // case's fields each have a letter of their own.
    void everyAltLetterIsUniqueInItsWindow() {
        TProgram& p = Start();
        QList<QWidget*> windows{&p.worksheet, &p.results};
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            if (entry.Name != "dissociation") {
                windows << p.worksheet.AnalysisForm(entry.Name);
            }
        }
        QStringList clashes;
        for (QWidget* window : windows) {
            std::map<QString, QString> used;
            // The window's own controls, not those of the forms it owns.
            const auto take = [&](const QWidget* owner, const QString& text) {
                const QString letter = Mnemonic(text);
                if (owner->window() != window || letter.isEmpty()) {
                    return;
                }
                const auto [at, fresh] = used.emplace(letter, text);
                if (!fresh) {
                    clashes << QStringLiteral("%1: %2 in \"%3\" and \"%4\"")
                                   .arg(window->windowTitle(), letter, at->second, text);
                }
            };
            for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
                for (const QAction* action : bar->actions()) {
                    take(bar, action->text());
                }
            }
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                take(button, button->text());
            }
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (label->buddy() != nullptr) {
                    take(label, label->text());
                }
            }
            for (const QGroupBox* box : window->findChildren<QGroupBox*>()) {
                take(box, box->title());
            }
            if (window != &p.results) {
                for (const char* field : {"caseIdentifier", "caseDate", "caseNotes"}) {
                    bool labelled = false;
                    for (const QLabel* label : window->findChildren<QLabel*>()) {
                        labelled = labelled || (label->buddy() == NamedChild<QWidget>(*window, field) &&
                                                !Mnemonic(label->text()).isEmpty());
                    }
                    if (!labelled) {
                        clashes << window->windowTitle() + QStringLiteral(": no letter for ") +
                                       QString::fromLatin1(field);
                    }
                }
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
    }

    // A recent case's file name shows whole in Open Recent, an ampersand in it
    // too, which a menu would otherwise take for a mnemonic.
    void aRecentCaseShowsItsWholeName() {
        TProgram& p = Start();
        const QString path = folder->filePath("R&D follow-up.tarvelin");
        SavedCase(p, path);
        QMenu* recent = NamedChild<QMenu>(p.worksheet, "mnuRecentCases");
        Q_EMIT recent->aboutToShow();
        const QAction* first = recent->actions().value(0);
        QVERIFY(first != nullptr);
        QVERIFY2(Mnemonic(first->text()).isEmpty(), qPrintable(first->text()));
        QCOMPARE(QString(first->text()).replace(QStringLiteral("&&"), QStringLiteral("&")),
                 QDir::toNativeSeparators(path));
    }

    // Open Case, from the worksheet or the viewer, and Open Recent show the
    // case's reports in the viewer at once, without running anything.
    void anOpenedCaseShowsItsReports() {
        TProgram& p = Start();
        const QString path = folder->filePath("two.tarvelin");
        SavedCase(p, path);
        const int runs = Runs;
        const struct {
            const char* How;
            std::function<void()> Open;
        } ways[] = {
            {"Open Case on the worksheet",
             [&] {
                 recorder.OpenName = path;
                 NamedChild<QAction>(p.worksheet, "mnuOpenCase")->trigger();
             }},
            {"Open Recent on the worksheet",
             [&] {
                 QMenu* recent = NamedChild<QMenu>(p.worksheet, "mnuRecentCases");
                 Q_EMIT recent->aboutToShow();
                 recent->actions().value(0)->trigger();
             }},
            {"the command line", [&] { OpenCaseFromCommandLine(p.worksheet, {path}); }},
        };
        for (const auto& way : ways) {
            NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
            p.results.hide();
            p.worksheet.show();
            way.Open();
            QVERIFY2(recorder.Errors.isEmpty(), qPrintable(recorder.Errors.join('\n')));
            QVERIFY2(p.results.isVisible() && !p.worksheet.isVisible(), way.How);
            QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(2));
            QCOMPARE(p.results.Lines(), CaseReportLines(p.worksheet.CaseSession().Case()));
            QCOMPARE(p.worksheet.windowTitle(), QStringLiteral("T-1 \u2014 two.tarvelin[*]"));
        }
        QCOMPARE(Runs, runs);

        // A file that cannot be read: its message, the worksheet as it was.
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        p.results.hide();
        p.worksheet.show();
        QVERIFY(!OpenCaseFromCommandLine(p.worksheet, {folder->filePath("missing.tarvelin")}));
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].contains(QStringLiteral("missing.tarvelin")));
        QVERIFY(p.worksheet.isVisible() && !p.results.isVisible());
        QVERIFY(!OpenCaseFromCommandLine(p.worksheet, {path, path}));
        QCOMPARE(recorder.Errors.size(), 2);
        QVERIFY(p.worksheet.CaseSession().Case().Analyses.empty());
    }

    // Recompute Case from the worksheet's menu runs the case's analyses again.
    void recomputeFromTheWorksheet() {
        TProgram& p = Start();
        ComputeOnWorksheet(p, {"100", "15", "100", "15", "0.6", "20", "70", "95"});
        NamedChild<QAction>(p.worksheet, "mnuRecompute")->trigger();
        QVERIFY(WaitForRun(p.results.RecomputeRun()));
        QCOMPARE(recorder.Informations, QStringList{"Recompute"});
    }

    // Clear Results empties the viewer without asking and takes its reports
    // out of the case (which is then unsaved); Undo (Ctrl+Z, in the report
    // too) brings them back before any report computed since. The viewer,
    // the case and what Export PDF prints always hold the same analyses.
    void clearAndUndoKeepTheViewerAndTheCaseTogether() {
        TProgram& p = Start();
        const QString path = folder->filePath("case.tarvelin");
        ComputeOnWorksheet(p, WorksheetCase);
        ComputeOnWorksheet(p, WorksheetCase);
        recorder.ChosenName = path;
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        const TCaseSession& session = p.worksheet.CaseSession();
        const std::vector<std::string> before = p.results.Lines();
        const auto together = [&] {
            QCOMPARE(p.results.Lines(), CaseReportLines(session.Case()));
            QCOMPARE(p.results.PrintedReports().size(), session.Case().Analyses.size());
        };
        QVERIFY(!session.Unsaved());

        p.results.show();
        NamedChild<QPushButton>(p.results, "cmdClearResults")->click();
        QVERIFY(recorder.Questions.isEmpty() && recorder.UnsavedQuestions.isEmpty());
        QVERIFY(ViewerText(p).isEmpty());
        QVERIFY(session.Case().Analyses.empty());
        QVERIFY(session.Unsaved() && p.results.isWindowModified());
        QVERIFY(NamedChild<QAction>(p.results, "mnuUndo")->isEnabled());
        together();

        // A report computed after the clear, then Undo: the cleared ones
        // come back before it.
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        ComputeOnWorksheet(p, WorksheetCase);
        QCOMPARE(session.Case().Analyses.size(), std::size_t(1));
        const std::string newest = session.Case().Analyses.back().Header;
        together();
        p.results.show();
        QPlainTextEdit* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
        p.results.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.results));
        memo->setFocus();
        QVERIFY(p.results.statusBar()->currentMessage().contains(QStringLiteral("Undo")));
        QTest::keySequence(memo, QKeySequence::Undo);
        QCOMPARE(session.Case().Analyses.size(), std::size_t(3));
        // The status bar no longer offers the Undo just done.
        QCOMPARE(p.results.statusBar()->currentMessage(),
                 QStringLiteral("Cleared results brought back into the case."));
        QCOMPARE(session.Case().Analyses.back().Header, newest);
        together();
        QVERIFY(ViewerText(p).startsWith(QString::fromStdString(before.front())));
        QVERIFY(!NamedChild<QAction>(p.results, "mnuUndo")->isEnabled());

        // Saved, the file holds what the viewer shows.
        NamedChild<QAction>(p.results, "mnuSaveCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(ReadFile(path).count("\"analysis\": \"dissociation\""), 3);
    }

    // A named case with analyses: a new Compute with another patient's
    // scores or another identifier asks first. New Case leaves the old case
    // (asking to save it) and files the report in a new one, under the
    // identifier typed; Add files it in the old case under its own
    // identifier; Cancel runs nothing.
    void aNewPatientIsNotFiledSilently() {
        const QStringList otherScores = {"50", "10", "60", "12", "0.6", "25", "31", "40"};
        const struct {
            const char* Name;
            bool NewIdentifier; // else new scores
            int Choice;         // 0 New Case, 1 Add, -1 Cancel
            std::size_t Analyses;
            QString Identifier;
            int Runs;
        } cases[] = {
            {"new scores, new case", false, 0, 1, QString(), 2},
            {"new scores, added", false, 1, 2, "T-1", 2},
            {"new scores, cancelled", false, -1, 1, "T-1", 1},
            {"new identifier, new case", true, 0, 1, "P-2", 2},
            {"new identifier, added", true, 1, 2, "T-1", 2},
            {"new identifier, cancelled", true, -1, 1, "P-2", 1},
        };
        for (const auto& c : cases) {
            TProgram& p = Start();
            ComputeOnWorksheet(p, WorksheetCase);
            recorder.ChoiceCaptions.clear();
            recorder.UnsavedQuestions.clear();
            recorder.UnsavedAnswer = TUnsavedChoice::Discard;
            recorder.ChoiceAnswer = c.Choice;
            if (c.NewIdentifier) {
                QLineEdit* identifier = NamedChild<QLineEdit>(p.worksheet, "caseIdentifier");
                identifier->clear();
                QTest::keyClicks(identifier, QStringLiteral("P-2"));
            }
            Fill(p.worksheet, c.NewIdentifier ? WorksheetCase : otherScores);
            QVERIFY(Compute(p.worksheet));
            QVERIFY2(recorder.ChoiceCaptions == QStringList{"New patient?"}, c.Name);
            const TPatientCase& shown = p.worksheet.CaseSession().Case();
            QVERIFY2(shown.Analyses.size() == c.Analyses, c.Name);
            QVERIFY2(QString::fromStdString(shown.Identifier) == c.Identifier, c.Name);
            QVERIFY2(Runs == c.Runs, c.Name);
            QVERIFY2(recorder.UnsavedQuestions.size() == (c.Choice == 0 ? 1 : 0), c.Name);
            QCOMPARE(p.results.Lines(), CaseReportLines(shown));
        }
    }

    // On an analysis form too, another identifier for a named case with
    // analyses asks first; Add files the report under the case's own.
    void aFormAsksBeforeAnotherIdentifier() {
        TProgram& p = Start();
        ComputeOnWorksheet(p, WorksheetCase);
        TAnalysisForm* form = p.worksheet.AnalysisForm("difference");
        const QStringList values{"0", "1", "0", "1", "0.68", "20", "-3.857", "-1.875"};
        for (std::size_t k = 0; k < form->InputFields().size(); ++k) {
            form->InputFields()[k]->setText(values.value(static_cast<qsizetype>(k)));
        }
        form->show();
        QLineEdit* identifier = NamedChild<QLineEdit>(*form, "caseIdentifier");
        identifier->clear();
        QTest::keyClicks(identifier, QStringLiteral("P-2"));
        recorder.ChoiceAnswer = -1;
        QVERIFY(Compute(*form));
        QCOMPARE(recorder.ChoiceCaptions, QStringList{"New patient?"});
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(1));
        recorder.ChoiceAnswer = 1;
        QVERIFY(Compute(*form));
        const TPatientCase& shown = p.worksheet.CaseSession().Case();
        QCOMPARE(shown.Analyses.size(), std::size_t(2));
        QCOMPARE(shown.Identifier, std::string("T-1"));
        QVERIFY(shown.Analyses.back().Header.rfind("Case T-1 | ", 0) == 0);
        QCOMPARE(p.results.Lines(), CaseReportLines(shown));
    }

    // On a form, the patient's scores other than those it takes from the
    // case ask as well; the scores it took, retyped as the same number, or a
    // changed control sample ask nothing.
    void aFormAsksBeforeAnotherPatientsScores() {
        const struct {
            const char* Name;
            const char* Entry;
            const char* Key;
            const char* Text; // nullptr: as the form took it from the case
            bool Asks;
        } cases[] = {
            {"as taken", "deficit", "PatientScore", nullptr, false},
            {"the same number", "deficit", "PatientScore", "28.00", false},
            {"another score", "deficit", "PatientScore", "20", true},
            {"another control mean", "deficit", "ControlMean", "55", false},
            {"another task Y score", "difference", "PatientY", "40", true},
        };
        for (const auto& c : cases) {
            TProgram& p = Start();
            ComputeOnWorksheet(p, WorksheetCase);
            recorder.ChoiceCaptions.clear();
            recorder.ChoiceAnswer = -1;
            TAnalysisForm* form = p.worksheet.AnalysisForm(c.Entry);
            QVERIFY2(form != nullptr, c.Name);
            form->show();
            for (std::size_t k = 0; k < form->InputFields().size(); ++k) {
                if (c.Text != nullptr && form->Entry().Fields[k].Key == c.Key) {
                    form->InputFields()[k]->setText(QString::fromLatin1(c.Text));
                }
            }
            QVERIFY2(Compute(*form), c.Name);
            QVERIFY2(recorder.ChoiceCaptions.size() == (c.Asks ? 1 : 0), c.Name);
            // Cancelled, nothing is filed; else the report joins the case.
            const std::size_t analyses = p.worksheet.CaseSession().Case().Analyses.size();
            QVERIFY2(analyses == (c.Asks ? 1u : 2u), c.Name);
        }
    }

    // New Case after the question saves the old case, if asked to, under
    // its own identifier with its own analyses only.
    void theOldCaseIsSavedAsItWas() {
        TProgram& p = Start();
        ComputeOnWorksheet(p, WorksheetCase);
        const QString path = folder->filePath("old.tarvelin");
        recorder.ChoiceAnswer = 0;
        recorder.UnsavedAnswer = TUnsavedChoice::Save;
        recorder.ChosenName = path;
        QLineEdit* identifier = NamedChild<QLineEdit>(p.worksheet, "caseIdentifier");
        identifier->clear();
        QTest::keyClicks(identifier, QStringLiteral("P-2"));
        QVERIFY(Compute(p.worksheet));
        TPatientCase saved;
        std::string message;
        QVERIFY(ReadCaseFile(ReadFile(path).toStdString(), saved, message));
        QCOMPARE(saved.Identifier, std::string("T-1"));
        QCOMPARE(saved.Analyses.size(), std::size_t(1));
        QCOMPARE(p.worksheet.CaseSession().Case().Identifier, std::string("P-2"));
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(1));
    }

    // An unnamed case is asked for its identifier once: left unnamed, the
    // next export asks nothing. An identifier typed later heads the reports
    // computed before it, in the case and the viewer.
    void anUnnamedCaseIsAskedOnce() {
        TProgram& p = Start();
        p.worksheet.CaseSession().NewCase();
        ComputeOnWorksheet(p, WorksheetCase);
        recorder.TextAnswer.clear();
        recorder.ChosenName = folder->filePath("out.txt");
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        QCOMPARE(recorder.LineQuestions, QStringList{"Name the case"});
        QVERIFY(ReadFile(recorder.ChosenName).startsWith("Unnamed case | session "));
        QVERIFY(recorder.Errors.isEmpty());

        QTest::keyClicks(NamedChild<QLineEdit>(p.worksheet, "caseIdentifier"),
                         QStringLiteral("P-9"));
        ComputeOnWorksheet(p, WorksheetCase);
        QVERIFY(recorder.ChoiceCaptions.isEmpty());
        const TPatientCase& shown = p.worksheet.CaseSession().Case();
        QCOMPARE(shown.Analyses.size(), std::size_t(2));
        for (const TCaseAnalysis& analysis : shown.Analyses) {
            QVERIFY2(analysis.Header.rfind("Case P-9 | session ", 0) == 0, analysis.Header.c_str());
        }
        QCOMPARE(p.results.Lines(), CaseReportLines(shown));
    }

    // Cleared reports of a case without a file are still protected: leaving
    // the case asks first, so that Undo can bring them back.
    void clearedReportsAreProtectedOnLeaving() {
        TProgram& p = Start();
        ComputeOnWorksheet(p, WorksheetCase);
        p.results.show();
        NamedChild<QPushButton>(p.results, "cmdClearResults")->click();
        QVERIFY(p.worksheet.CaseSession().Unsaved());
        recorder.UnsavedAnswer = TUnsavedChoice::Cancel;
        NamedChild<QAction>(p.results, "mnuNewCase")->trigger();
        QCOMPARE(recorder.UnsavedQuestions.size(), 1);
        NamedChild<QAction>(p.results, "mnuUndo")->trigger();
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(1));
        QCOMPARE(p.results.Lines(), CaseReportLines(p.worksheet.CaseSession().Case()));
    }

    // The same patient again, or any patient in an unnamed case: no
    // question, each report after the rule.
    void theSamePatientOrAnUnnamedCaseAsksNothing() {
        TProgram& p = Start();
        ComputeOnWorksheet(p, WorksheetCase);
        ComputeOnWorksheet(p, WorksheetCase);
        QVERIFY(recorder.ChoiceCaptions.isEmpty());
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(2));

        p.worksheet.CaseSession().NewCase();
        ComputeOnWorksheet(p, WorksheetCase);
        ComputeOnWorksheet(p, {"50", "10", "60", "12", "0.6", "25", "31", "40"});
        QVERIFY(recorder.ChoiceCaptions.isEmpty());
        QCOMPARE(p.worksheet.CaseSession().Case().Analyses.size(), std::size_t(2));
        QCOMPARE(p.results.Lines(), CaseReportLines(p.worksheet.CaseSession().Case()));
        QCOMPARE(ViewerText(p).count(QStringLiteral("Unnamed case | session ")), 2);
    }
};

QObject* NewCaseDocumentTest() {
    return new TestCaseDocument;
}

#include "case_document_test.moc"
