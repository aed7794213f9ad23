// The forms of the catalogue's analyses: one per analysis besides the
// worksheet's, opened from the Analysis menu, with a checked field per input
// and a control per option, and Compute appending the analysis's own report.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "catalogue/analysis_catalogue.h"
#include "ui_test_support.h"

namespace {

// The field values of an entry's example command line.
QStringList ExampleValues(const TAnalysisEntry& entry) {
    QStringList values = QString::fromStdString(entry.Example).split(' ', Qt::SkipEmptyParts);
    values.removeFirst(); // the subcommand
    while (!values.isEmpty() && values.last().startsWith(QLatin1String("--"))) {
        values.removeLast();
    }
    return values.mid(0, static_cast<qsizetype>(entry.Fields.size()));
}

} // namespace

class TestAnalysisForms : public QObject {
    Q_OBJECT

    TRecorder recorder;
    TPlatformServices previous;
    std::unique_ptr<QTemporaryDir> folder;

    TAnalysisForm* Open(TProgram& p, const TAnalysisEntry& entry) {
        for (QAction* action : p.worksheet.mnuAnalysis->actions()) {
            if (action->objectName() == QString::fromStdString(entry.Name)) {
                action->trigger();
            }
        }
        return p.worksheet.findChild<TAnalysisForm*>(QString::fromStdString(entry.Name));
    }

private Q_SLOTS:
    void init() {
        recorder = TRecorder();
        previous = SetPlatformServices(recorder.Services());
        folder = std::make_unique<QTemporaryDir>();
        SetProgramFolderForTesting(folder->path());
    }

    void cleanup() {
        SetProgramFolderForTesting(QString());
        SetPlatformServices(previous);
    }

    // The menu has every analysis, the worksheet's first, each with its own
    // mnemonic.
    void menuListsEveryAnalysis() {
        TProgram p;
        const QList<QAction*> actions = p.worksheet.mnuAnalysis->actions();
        QCOMPARE(actions.size(), static_cast<qsizetype>(AnalysisCatalogue().size()));
        QCOMPARE(actions.first(), p.worksheet.mnuDissociation);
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

        // The fields are checked as the worksheet's: a letter is refused.
        QLineEdit* first = form->InputFields().front();
        first->setFocus();
        QTest::keyClicks(first, "1a");
        QCOMPARE(first->text(), QStringLiteral("1"));
        QCOMPARE(recorder.Warnings.size(), 1);

        // An empty field stops Compute with its message and the focus.
        first->clear();
        recorder.Warnings.clear();
        form->cmdCompute->click();
        QCOMPARE(recorder.Warnings.size(), 1);
        QVERIFY(recorder.Warnings[0].contains("Data have not been entered"));
        QCOMPARE(form->focusWidget(), first);
        QVERIFY(!p.results.isVisible());

        // The example case: the report is the analysis's own, appended to the
        // results viewer.
        const QStringList values = ExampleValues(entry);
        TAnalysisRequest request;
        for (std::size_t k = 0; k < entry.Fields.size(); ++k) {
            form->InputFields()[k]->setText(values[static_cast<qsizetype>(k)]);
            request.FieldTexts[entry.Fields[k].Key] =
                values[static_cast<qsizetype>(k)].toStdString();
        }
        if (auto* iterations = qobject_cast<QSpinBox*>(form->OptionControl("iterations"))) {
            iterations->setValue(iterations->minimum()); // a quick run
        }
        request.OptionTexts = form->OptionTexts();
        request.DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
        recorder.Warnings.clear();
        form->cmdCompute->click();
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
        QCOMPARE(p.results.memoResults->toPlainText(), expected.join('\n'));

        // Return to Worksheet goes back to the form that computed.
        p.results.cmdReturn->click();
        QVERIFY(form->isVisible());
        form->cmdReturn->click();
        QVERIFY(p.worksheet.isVisible() && !form->isVisible());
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
};

QObject* NewAnalysisFormTest() {
    return new TestAnalysisForms;
}

#include "analysis_form_test.moc"
