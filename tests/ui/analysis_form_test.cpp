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
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "case_picture_view.h"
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
        form->cmdCompute->click();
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

        const double base = mark->Points[1].Y;
        QList<const TPictureItem*> ticks;
        for (const TPictureItem& item : list.Items) {
            if (item.Role == "tick" && item.Points[0].Y > base && item.Points[0].Y < base + 20) {
                ticks << &item;
            }
        }
        QVERIFY(ticks.size() >= 2);
        const double s0 = std::stod(ticks.first()->Text), s1 = std::stod(ticks.last()->Text);
        const double x0 = ticks.first()->Points[0].X, x1 = ticks.last()->Points[0].X;
        const double expectedUnits = x0 + (124 - s0) / (s1 - s0) * (x1 - x0);
        const int width = 720;
        const QImage image = view->Image(width);
        const double scale = width / list.Width;
        const int row = qRound((base - 20) * scale);
        double sum = 0;
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, row);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                sum += x + 0.5;
                ++count;
            }
        }
        QVERIFY(count > 0);
        QVERIFY2(std::abs(sum / count - expectedUnits * scale) < 1.5,
                 qPrintable(QStringLiteral("%1 %2").arg(sum / count).arg(expectedUnits * scale)));

        // The difference form's Compute replaces it with both tasks and the pair.
        p.results.cmdReturn->click();
        form->cmdReturn->click();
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
        difference->cmdCompute->click();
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
};

QObject* NewAnalysisFormTest() {
    return new TestAnalysisForms;
}

#include "analysis_form_test.moc"
