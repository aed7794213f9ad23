// The forms of the catalogue's analyses: one per analysis besides the
// worksheet's, opened from the Analysis menu, with a checked field per input
// and a control per option, and Compute appending the analysis's own report.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "case_picture_view.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/example_request.h"
#include "catalogue_group_editor.h"
#include "catalogue_matrix_editor.h"
#include "picture/analysis_picture.h"
#include "ui_test_support.h"

namespace {

// A test entry with a field, a group of one to two covariates and a matrix:
// its run reports what it received.
const TAnalysisEntry& CovariateShapedEntry() {
    static const TAnalysisEntry entry = [] {
        TAnalysisEntry made;
        made.Name = "covariate-shaped";
        made.Title = "A form with a group and a matrix";
        made.Description = "Fields, covariates and their correlations.";
        TCatalogueField score;
        score.Key = "PatientScore";
        score.Caption = "Patient's score:";
        made.Fields = {score};
        TCatalogueGroup covariate;
        covariate.Key = "covariate";
        covariate.Caption = "Covariate";
        covariate.MinimumCount = 1;
        covariate.MaximumCount = 2;
        for (const char* key : {"Mean", "Sd", "Patient"}) {
            TCatalogueField field;
            field.Key = key;
            field.Caption = std::string(key) + ":";
            covariate.Fields.push_back(field);
        }
        made.Groups = {covariate};
        TCatalogueMatrix correlations;
        correlations.Key = "correlations";
        correlations.Caption = "Correlation matrix";
        made.Matrices = {correlations};
        made.Run = [](const TAnalysisEntry&, const TCheckedRequest& request, const TRunContext&) {
            TAnalysisOutcome outcome;
            outcome.ReportLines = {"score " + request.Texts.at("PatientScore")};
            return outcome;
        };
        return made;
    }();
    return entry;
}

QPushButton* Button(const QWidget& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class TestAnalysisForms : public TDesktopTest {
    Q_OBJECT


    TAnalysisForm* Open(TProgram& p, const TAnalysisEntry& entry) {
        for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
            if (action->objectName() == QString::fromStdString(entry.Name)) {
                action->trigger();
            }
        }
        return p.worksheet.findChild<TAnalysisForm*>(QString::fromStdString(entry.Name));
    }

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
    }

    void cleanup() {
        EndDesktopTest();
    }

    // The menu has every analysis, the worksheet's first, each with its own
    // mnemonic.
    void menuListsEveryAnalysis() {
        TProgram p;
        const QList<QAction*> actions = NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions();
        QCOMPARE(actions.size(), static_cast<qsizetype>(AnalysisCatalogue().size()));
        QCOMPARE(actions.first(), NamedChild<QAction>(p.worksheet, "mnuDissociation"));
        QString mnemonics;
        for (QAction* action : actions) {
            const qsizetype amp = action->text().indexOf('&');
            QVERIFY2(amp >= 0, qPrintable(action->text()));
            const QChar key = action->text().at(amp + 1).toLower();
            QVERIFY(!mnemonics.contains(key));
            mnemonics += key;
        }
    }

    void eachAnalysisHasItsForm_data() {
        QTest::addColumn<QString>("name");
        for (std::size_t k = 1; k < AnalysisCatalogue().size(); ++k) {
            const std::string& name = AnalysisCatalogue()[k].Name;
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
        }
    }

    void eachAnalysisHasItsForm() {
        QFETCH(QString, name);
        const TAnalysisEntry& entry = *FindAnalysis(name.toStdString());
        TProgram p;
        TAnalysisForm* form = Open(p, entry);
        QVERIFY(form != nullptr);
        QVERIFY(form->isVisible());
        QVERIFY(!p.worksheet.isVisible());
        // It fits a 1920 x 1080 screen at a scale factor of 2 with its title bar.
        QVERIFY(form->minimumSizeHint().width() <= 960 && form->minimumSizeHint().height() <= 480);

        // A field per input, its label the caption and its buddy; a control
        // per option.
        QCOMPARE(form->InputFields().size(), entry.Fields.size());
        for (std::size_t k = 0; k < entry.Fields.size(); ++k) {
            QCOMPARE(form->InputLabels()[k]->text(),
                     QString::fromStdString(entry.Fields[k].Caption));
            QCOMPARE(form->InputLabels()[k]->buddy(), form->InputFields()[k]);
            QVERIFY(!form->InputFields()[k]->accessibleName().isEmpty());
        }
        for (const TCatalogueOption& option : entry.Options) {
            QWidget* control = form->OptionControl(option.Key);
            QVERIFY2(control != nullptr, option.Key.c_str());
            QVERIFY(!control->accessibleName().isEmpty());
        }
        // Every box's title reads as a title: it starts with a capital.
        for (const QGroupBox* box : form->findChildren<QGroupBox*>()) {
            QVERIFY2(box->title().isEmpty() || box->title().front().isUpper(),
                     qPrintable(box->title()));
        }

        if (entry.Fields.empty() && entry.Groups.empty()) {
            // An entry whose one input is a table (a study's grid): its box
            // left empty stops Compute with the table's message.
            recorder.Warnings.clear();
            QVERIFY(Compute(*form));
            QCOMPARE(recorder.Warnings.size(), 1);
            QVERIFY(recorder.Warnings[0].contains(
                QString::fromStdString(entry.Matrices.front().Caption)));
            QVERIFY(!p.results.isVisible());
        } else {
            // The fields are checked as the worksheet's: a letter is refused. An
            // entry whose inputs are all a group's (an expected profile's tasks)
            // is checked on its first instance's first field.
            QLineEdit* first = entry.Fields.empty()
                                   ? form->GroupEditor(entry.Groups.front().Key)->Field(0, 0)
                                   : form->InputFields().front();
            QVERIFY(first != nullptr);
            first->setFocus();
            QTest::keyClicks(first, "1a");
            QCOMPARE(first->text(), QStringLiteral("1"));
            QCOMPARE(recorder.Warnings.size(), 1);

            // An empty field stops Compute with its message and the focus.
            first->clear();
            recorder.Warnings.clear();
            QVERIFY(Compute(*form));
            QCOMPARE(recorder.Warnings.size(), 1);
            QVERIFY(recorder.Warnings[0].contains("Data have not been entered"));
            QCOMPARE(form->focusWidget(), first);
            QVERIFY(!p.results.isVisible());
        }

        // The example case: the report is the analysis's own, appended to the
        // results viewer.
        TAnalysisRequest request = ExampleRequest(entry);
        for (std::size_t k = 0; k < entry.Fields.size(); ++k) {
            form->InputFields()[k]->setText(
                QString::fromStdString(request.FieldTexts.at(entry.Fields[k].Key)));
        }
        // The example's covariates and correlations, typed (not loaded).
        for (const TCatalogueGroup& described : entry.Groups) {
            TCatalogueGroupEditor* group = form->GroupEditor(described.Key);
            const auto& instances = request.GroupTexts[described.Key];
            while (group->Count() < static_cast<int>(instances.size())) {
                group->AddInstance();
            }
            for (std::size_t i = 0; i < instances.size(); ++i) {
                for (std::size_t k = 0; k < described.Fields.size(); ++k) {
                    group->Field(static_cast<int>(i), k)
                        ->setText(QString::fromStdString(instances[i].at(described.Fields[k].Key)));
                }
            }
        }
        for (const TCatalogueMatrix& described : entry.Matrices) {
            form->MatrixEditor(described.Key)
                ->TextBox()
                ->setPlainText(QString::fromStdString(request.MatrixTexts[described.Key]));
        }
        request.MatrixNames.clear();
        if (auto* iterations = qobject_cast<QSpinBox*>(form->OptionControl("iterations"))) {
            iterations->setValue(iterations->minimum()); // a quick run
        }
        request.OptionTexts = form->OptionTexts();
        request.DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
        recorder.Warnings.clear();
        QVERIFY(Compute(*form));
        QVERIFY2(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty(),
                 qPrintable((recorder.Warnings + recorder.Errors).join('\n')));
        QVERIFY(p.results.isVisible());
        QVERIFY(!form->isVisible());
        const TAnalysisOutcome outcome = RunAnalysis(entry, request);
        QCOMPARE(outcome.Status, TOutcomeStatus::Done);
        QStringList expected;
        for (const std::string& line : outcome.ReportLines) {
            expected << QString::fromStdString(line);
        }
        QCOMPARE(WithoutCaseHeaders(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText()),
                 expected.join('\n'));
        // Its picture, or where it draws none (power) the pane says so
        // rather than promising one after Compute.
        const TCasePictureView* view = p.results.PictureView();
        if (DrawPicture(EntryPicture(entry, request, outcome.Values))) {
            QVERIFY(view->HasPicture());
        } else {
            QVERIFY(!view->HasPicture());
            QCOMPARE(view->PlaceholderText(), QStringLiteral("This analysis draws no picture."));
        }

        // Return to Worksheet goes back to the form that computed.
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        QVERIFY(form->isVisible());
        Button(*form, "cmdReturn")->click();
        QVERIFY(p.worksheet.isVisible() && !form->isVisible());
    }

    // A window too narrow for the values and the options side by side (a
    // scaled screen) puts the options under the values: no form scrolls
    // sideways, and wide again, they return beside each other.
    void narrowFormDoesNotScrollSideways() {
        TProgram p;
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            if (entry.Name == "dissociation") {
                continue; // the worksheet
            }
            TAnalysisForm* form = Open(p, entry);
            auto* scroll = NamedChild<QScrollArea>(*form, "inputs");
            const QString name = QString::fromStdString(entry.Name);
            form->resize(1400, 700);
            QCoreApplication::processEvents();
            QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
            QGroupBox* values = form->findChild<QGroupBox*>();
            QVERIFY(values != nullptr);
            if (entry.Fields.empty()) {
                // No box of values beside the options: nothing to stack.
                QVERIFY(values->isHidden());
                form->hide();
                continue;
            }
            const int wideTop = values->y();
            // 20 pixels short of the two side by side (as at scale 2).
            const int sideBySide = scroll->widget()->minimumSizeHint().width();
            const int narrow = form->width() - (scroll->viewport()->width() - sideBySide) - 20;
            form->resize(narrow, 700);
            QCoreApplication::processEvents();
            QVERIFY2(scroll->horizontalScrollBar()->maximum() == 0,
                     qPrintable(name + QStringLiteral(": %1 at %2")
                                           .arg(scroll->horizontalScrollBar()->maximum())
                                           .arg(narrow)));
            form->resize(1400, 700);
            QCoreApplication::processEvents();
            QCOMPARE(values->y(), wideTop);
            QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
            form->hide();
        }
    }

    // A whole-number field without a fixed default (the seed, the power's
    // simulated runs) shows what empty means, and a letter typed in it is
    // refused with a message rather than dropped in silence; digits go in.
    void wholeNumberFieldSaysWhyItRefuses() {
        const struct {
            const char* entry;
            const char* key;
            const char* placeholder;
            const char* empty;
        } cases[] = {
            {"difference", "seed", "none: the fixed start", "none"},
            {"power-difference", "runs",
             "default 1000; 10000 for the revised standardized difference test", "the default"},
            {"power-deficit", "seed", "none: the fixed start", "none"},
        };
        for (const auto& c : cases) {
            recorder.Warnings.clear();
            TProgram p;
            TAnalysisForm* form = Open(p, *FindAnalysis(c.entry));
            auto* field = qobject_cast<QLineEdit*>(form->OptionControl(c.key));
            QVERIFY2(field != nullptr, c.key);
            QCOMPARE(field->placeholderText(), QString::fromLatin1(c.placeholder));
            field->setEnabled(true); // as when its condition holds
            QTest::keyClicks(field, QStringLiteral("4a2"));
            QCOMPARE(field->text(), QStringLiteral("42"));
            QCOMPARE(recorder.Warnings,
                     QStringList{QStringLiteral("INPUT ERROR\n\nEnter a whole number (digits "
                                                "only), or nothing for %1.")
                                     .arg(QString::fromLatin1(c.empty))});
        }
    }

    // Every spin box of every form (the iterations, the n, the level ...)
    // refuses a letter with a message in its own words, the range it takes,
    // instead of dropping it in silence, and keeps its value; digits go in.
    void spinBoxSaysWhyItRefuses() {
        int spins = 0;
        // Every entry but the first, the worksheet's, has a form.
        for (std::size_t k = 1; k < AnalysisCatalogue().size(); ++k) {
            const TAnalysisEntry& entry = AnalysisCatalogue()[k];
            TProgram p;
            TAnalysisForm* form = Open(p, entry);
            QVERIFY(form != nullptr);
            for (const TCatalogueOption& option : entry.Options) {
                auto* spin = qobject_cast<QAbstractSpinBox*>(form->OptionControl(option.Key));
                if (spin == nullptr) {
                    continue;
                }
                ++spins;
                const QString what = QString::fromStdString(entry.Name + " " + option.Key);
                spin->setEnabled(true); // as when its condition holds
                const QString before = spin->text();
                recorder.Warnings.clear();
                spin->selectAll();
                QTest::keyClicks(spin, QStringLiteral("x"));
                QCOMPARE(spin->text(), before);
                QVERIFY2(recorder.Warnings.size() == 1, qPrintable(what));
                const QString range =
                    option.Kind == TOptionKind::Integer
                        ? QStringLiteral("Enter a whole number from %1 to %2 (digits only).")
                              .arg(static_cast<qlonglong>(option.Minimum))
                              .arg(static_cast<qlonglong>(option.Maximum))
                        : QStringLiteral("Enter a number from ");
                QVERIFY2(recorder.Warnings[0].startsWith(QStringLiteral("INPUT ERROR\n\n") + range),
                         qPrintable(what + ": " + recorder.Warnings[0]));
                if (auto* whole = qobject_cast<QSpinBox*>(spin)) {
                    recorder.Warnings.clear();
                    spin->selectAll();
                    QTest::keyClicks(spin, QString::number(whole->minimum()));
                    QCOMPARE(whole->value(), whole->minimum());
                    QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(what));
                }
            }
        }
        QVERIFY(spins > 0);
    }

    // A form's Compute draws its case beside the report: rendered offscreen,
    // the deficit form's red patient mark stands where the scale's printed
    // ticks put the patient's score, and the greater-than alternative shades
    // the area above it. A difference form then redraws both tasks and the
    // ellipse.
    void formDrawsThePictureOfItsCase() {
        TProgram p;
        TAnalysisForm* form = Open(p, *FindAnalysis("deficit"));
        QVERIFY(form != nullptr);
        const QStringList values{"100", "15", "20", "124"};
        for (qsizetype k = 0; k < values.size(); ++k) {
            form->InputFields()[static_cast<std::size_t>(k)]->setText(values[k]);
        }
        for (QRadioButton* radio : form->findChildren<QRadioButton*>()) {
            if (radio->text().remove('&').contains("above")) {
                radio->setChecked(true);
            }
        }
        QCOMPARE(form->OptionTexts().at("alternative"), std::string("greater"));
        QVERIFY(Compute(*form));
        QVERIFY(p.results.isVisible());
        TCasePictureView* view = p.results.PictureView();
        QVERIFY(view->HasPicture() && view->isVisible());
        const TDisplayList& list = view->DisplayList();
        const TPictureItem* mark = list.Find("patient-mark");
        const TPictureItem* shade = list.Find("shaded-area");
        QVERIFY(mark != nullptr && shade != nullptr);
        QVERIFY(std::abs(shade->Points.front().X - mark->Points[0].X) < 1e-9);
        QVERIFY(list.Find("percent-label")->Text.find("of controls above the patient") !=
                std::string::npos);

        const QString misplaced = PatientMarkMisplaced(*view, 124);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        // The difference form's Compute replaces it with both tasks and the pair.
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        Button(*form, "cmdReturn")->click();
        TAnalysisForm* difference = Open(p, *FindAnalysis("difference"));
        QVERIFY(difference != nullptr);
        const QStringList pair{"100", "15", "50", "10", "0.6", "20", "70", "48"};
        for (qsizetype k = 0; k < pair.size(); ++k) {
            difference->InputFields()[static_cast<std::size_t>(k)]->setText(pair[k]);
        }
        for (QRadioButton* radio : difference->findChildren<QRadioButton*>()) {
            if (radio->text().contains("UDT")) {
                radio->setChecked(true);
            }
        }
        QVERIFY(Compute(*difference));
        QVERIFY(recorder.Errors.isEmpty() && recorder.Warnings.isEmpty());
        int marks = 0;
        for (const TPictureItem& item : view->DisplayList().Items) {
            marks += item.Role == "patient-mark" ? 1 : 0;
        }
        QCOMPARE(marks, 2);
        QVERIFY(view->DisplayList().Find("ellipse") != nullptr);
        QVERIFY(view->DisplayList().Find("patient-point") != nullptr);
    }

    // An option that applies only under another's value is greyed until then.
    void optionsFollowTheirConditions() {
        const TAnalysisEntry* entry = FindAnalysis("difference");
        if (entry == nullptr) {
            QSKIP("no difference analysis in the catalogue");
        }
        TProgram p;
        TAnalysisForm* form = Open(p, *entry);
        auto* bsdt = form->findChild<QAbstractButton*>("test=bsdt");
        auto* udt = form->findChild<QAbstractButton*>("test=udt");
        QVERIFY(bsdt && udt && bsdt->isChecked());
        QVERIFY(form->OptionControl("iterations")->isEnabled());
        QVERIFY(form->OptionTexts().count("iterations") == 1);
        udt->click();
        QVERIFY(!form->OptionControl("iterations")->isEnabled());
        QCOMPARE(form->OptionTexts().count("iterations"), std::size_t(0));
        QCOMPARE(form->OptionTexts().at("test"), std::string("udt"));
    }

    // A group's instances come and go within its counts, a matrix is typed or
    // loaded from a file, and the request holds exactly what was typed.
    void groupsAndMatrices() {
        TProgram p;
        TAnalysisForm form(CovariateShapedEntry(), &p.results, &p.worksheet);
        form.show();
        TCatalogueGroupEditor* group = form.GroupEditor("covariate");
        TCatalogueMatrixEditor* matrix = form.MatrixEditor("correlations");
        QVERIFY(group != nullptr && matrix != nullptr);
        QVERIFY(form.GroupEditor("none") == nullptr && form.MatrixEditor("none") == nullptr);

        // The minimum to start with: one covariate that cannot be removed.
        const auto removes = [&] { return group->findChildren<QPushButton*>("remove-covariate"); };
        QPushButton* add = Button(*group, "add-covariate");
        QCOMPARE(group->Count(), 1);
        QVERIFY(add->isEnabled());
        QCOMPARE(removes().size(), 1);
        QVERIFY(!removes()[0]->isEnabled());

        // Add up to the maximum; then Add is off and each Remove on.
        add->click();
        QCOMPARE(group->Count(), 2);
        QVERIFY(!add->isEnabled());
        group->AddInstance();
        QCOMPARE(group->Count(), 2);
        for (QPushButton* remove : removes()) {
            QVERIFY(remove->isEnabled());
        }

        // Typed as the user types: through the fields' own checks.
        const auto type = [](QLineEdit* field, const char* text) {
            field->setFocus();
            QTest::keyClicks(field, text);
        };
        type(form.InputFields()[0], "-12.5");
        const char* typed[2][3] = {{"10", "2", "9"}, {"50.5", ".5", "-3"}};
        for (int i = 0; i < 2; ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                type(group->Field(i, k), typed[i][k]);
            }
        }
        QTest::keyClicks(matrix->TextBox(), "1,0.5");
        QTest::keyClick(matrix->TextBox(), Qt::Key_Return);
        QTest::keyClicks(matrix->TextBox(), "0.5,1");
        TAnalysisRequest request = form.Request();
        QCOMPARE(request.FieldTexts,
                 (std::map<std::string, std::string>{{"PatientScore", "-12.5"}}));
        using TInstance = std::map<std::string, std::string>;
        QCOMPARE(request.GroupTexts.at("covariate"),
                 (std::vector<TInstance>{{{"Mean", "10"}, {"Sd", "2"}, {"Patient", "9"}},
                                         {{"Mean", "50.5"}, {"Sd", ".5"}, {"Patient", "-3"}}}));
        QCOMPARE(request.MatrixTexts.at("correlations"), std::string("1,0.5\n0.5,1"));
        QVERIFY(request.MatrixNames.empty());

        // Removing the first leaves the second, renumbered; Add is on again.
        removes()[0]->click();
        QCOMPARE(group->Count(), 1);
        QVERIFY(add->isEnabled());
        QVERIFY(group->findChild<QGroupBox*>("covariate-1") != nullptr);
        QCOMPARE(form.Request().GroupTexts.at("covariate"),
                 (std::vector<TInstance>{{{"Mean", "50.5"}, {"Sd", ".5"}, {"Patient", "-3"}}}));

        // Load file...: the file's text as it is, its name for the messages;
        // an edit afterwards makes it typed again.
        const QString path = QDir(QDir::tempPath()).filePath("tarvelin-ui-correlations.csv");
        WriteFile(path, "1, 0.3 ,0.2\r\n0.3,1,0.1\r\n0.2,0.1,1\r\n");
        recorder.OpenName = path;
        Button(*matrix, "load-correlations")->click();
        QCOMPARE(recorder.OpenCaptions.size(), 1);
        request = form.Request();
        QCOMPARE(request.MatrixTexts.at("correlations"),
                 std::string("1, 0.3 ,0.2\n0.3,1,0.1\n0.2,0.1,1\n"));
        QCOMPARE(request.MatrixNames.at("correlations"),
                 std::string("tarvelin-ui-correlations.csv"));
        QFile::remove(path);
        matrix->TextBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(matrix->TextBox(), " ");
        QVERIFY(form.Request().MatrixNames.empty());

        // A file that cannot be read: the error, the box as it was; the
        // dialog cancelled: nothing.
        const std::string before = matrix->Text();
        recorder.OpenName = QDir(QDir::tempPath()).filePath("tarvelin-ui-no-such-file.csv");
        Button(*matrix, "load-correlations")->click();
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].startsWith("Cannot read file"));
        recorder.OpenName.clear();
        Button(*matrix, "load-correlations")->click();
        QCOMPARE(recorder.Errors.size(), 1);
        QCOMPARE(matrix->Text(), before);

        // An empty covariate field stops Compute with its message and focus.
        group->Field(0, 1)->clear();
        recorder.Warnings.clear();
        QVERIFY(Compute(form));
        QCOMPARE(recorder.Warnings.size(), 1);
        QVERIFY(recorder.Warnings[0].contains("Data have not been entered"));
        QCOMPARE(form.focusWidget(), group->Field(0, 1));
        QVERIFY(!p.results.isVisible());

        // Filled again, with a matrix of the order of one covariate and no
        // task (the file's three variables are refused by the catalogue's
        // check), Compute runs the entry and shows its report.
        type(group->Field(0, 1), "1.5");
        matrix->TextBox()->setPlainText(QStringLiteral("1"));
        QVERIFY(Compute(form));
        QVERIFY2(recorder.Warnings.size() == 1 && recorder.Errors.size() == 1,
                 qPrintable((recorder.Warnings + recorder.Errors).join('\n')));
        QCOMPARE(WithoutCaseHeaders(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText()),
                 QStringLiteral("score -12.5"));
    }
};

QObject* NewAnalysisFormTest() {
    return new TestAnalysisForms;
}

#include "analysis_form_test.moc"
