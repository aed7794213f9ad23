// Numbers under every regional setting: the forms open at the catalogue's
// defaults and compute the same results whether the C library's numeric
// locale is "C" or German, and whatever LANG the program starts under (this
// binary also runs with LANG=de_DE.UTF-8). Only the reports' decimal
// separator follows the region.
#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <charconv>
#include <clocale>
#include <string>

#include "analysis_form.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue_group_editor.h"
#include "catalogue_matrix_editor.h"
#include "decimal_separator.h"
#include "ui_test_support.h"

namespace {

double Number(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The C library's numeric locale set to German for the scope; false when the
// system has no German locale.
class TGermanNumbers {
public:
    TGermanNumbers() : Set(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {}
    ~TGermanNumbers() { std::setlocale(LC_NUMERIC, "C"); }
    TGermanNumbers(const TGermanNumbers&) = delete;
    TGermanNumbers& operator=(const TGermanNumbers&) = delete;
    const bool Set;
};

// text with each '.' as the regional decimal separator, as the forms'
// reports print numbers.
QString Regional(QString text) {
    return text.replace(QLatin1Char('.'), QLatin1Char(RegionalDecimalSeparator()));
}

TAnalysisForm* Open(TProgram& p, const std::string& name) {
    for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
        if (action->objectName() == QString::fromStdString(name)) {
            action->trigger();
        }
    }
    return p.worksheet.findChild<TAnalysisForm*>(QString::fromStdString(name));
}

QString ReportText(const TfrmTemplateResults& results) {
    QStringList lines;
    for (const std::string& line : results.Lines()) {
        lines << QString::fromStdString(line);
    }
    return WithoutCaseHeaders(lines.join(QLatin1Char('\n')));
}

} // namespace

class TestLocale : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { BeginDesktopTest(); }
    void cleanup() { EndDesktopTest(); }

    // Every form's number options open at the catalogue's defaults with a
    // German numeric locale in force (which reads "0.95" as 0 and opened the
    // level of the intervals at its least value), and the spin boxes show and
    // take the point, as every numeric field does.
    void formsOpenAtTheDefaultsUnderAGermanNumericLocale() {
        const TGermanNumbers german;
        if (!german.Set) {
            QSKIP("no de_DE.UTF-8 locale on this system");
        }
        TProgram p;
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            TAnalysisForm* form = Open(p, entry.Name);
            if (form == nullptr) {
                continue; // the worksheet's own analyses have no form
            }
            const std::map<std::string, std::string> texts = form->OptionTexts();
            for (const TCatalogueOption& option : entry.Options) {
                if ((option.Kind != TOptionKind::Number && option.Kind != TOptionKind::Integer) ||
                    option.Default.empty() || texts.count(option.Key) == 0) {
                    continue;
                }
                QVERIFY2(Number(texts.at(option.Key)) == Number(option.Default),
                         qPrintable(QString::fromStdString(entry.Name + " " + option.Key + " " +
                                                           texts.at(option.Key))));
                if (const auto* spin = qobject_cast<QDoubleSpinBox*>(form->OptionControl(option.Key))) {
                    QVERIFY2(!spin->text().contains(QLatin1Char(',')), qPrintable(spin->text()));
                }
            }
        }
    }

    // A deficit, a power and a battery computed in their forms give the same
    // numbers under every locale: the deficit's percentage interval and the
    // closed-form power as an independent computation gives them (the
    // non-central t of scipy: 0.2895% to 11.0675%; 0.5935830), and the
    // battery's report as the catalogue writes it for the same request.
    void formsComputeTheSameNumbersUnderEveryLocale_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("optionText");
        QTest::addColumn<QStringList>("expected");
        // Whether the report writes its numbers with the regional separator
        // (the power's report keeps the point).
        QTest::addColumn<bool>("regional");
        QTest::newRow("deficit") << "deficit" << QStringList{"100", "15", "20", "70"} << ""
                                 << "" << QStringList{"3.2930%", "0.2895% to 11.0675%"} << true;
        QTest::newRow("power-deficit")
            << "power-deficit" << QStringList{"100", "15", "70"} << "n" << "20"
            << QStringList{"power 0.5935830"} << false;
        QTest::newRow("battery") << "battery" << QStringList{"5"} << "draws" << "20000"
                                 << QStringList{} << true;
    }

    void formsComputeTheSameNumbersUnderEveryLocale() {
        QFETCH(QString, entry);
        QFETCH(QStringList, fields);
        QFETCH(QString, option);
        QFETCH(QString, optionText);
        QFETCH(QStringList, expected);
        QFETCH(bool, regional);
        TProgram p;
        TAnalysisForm* form = Open(p, entry.toStdString());
        QVERIFY(form != nullptr);
        for (qsizetype k = 0; k < fields.size(); ++k) {
            form->InputFields()[static_cast<std::size_t>(k)]->setText(fields[k]);
        }
        if (!option.isEmpty()) {
            QWidget* control = form->OptionControl(option.toStdString());
            if (auto* spin = qobject_cast<QSpinBox*>(control)) {
                spin->setValue(optionText.toInt());
            } else {
                qobject_cast<QLineEdit*>(control)->setText(optionText);
            }
        }
        if (entry == QLatin1String("battery")) {
            TCatalogueGroupEditor* scores = form->GroupEditor("score");
            const QStringList values{"-2", "-1.8", "0", "1"};
            while (scores->Count() < values.size()) {
                scores->AddInstance();
            }
            for (int i = 0; i < values.size(); ++i) {
                scores->Field(i, 0)->setText(values[i]);
            }
            form->MatrixEditor("correlations")->TextBox()->setPlainText(QStringLiteral(
                "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n"));
        }
        QVERIFY(Compute(*form));
        QVERIFY2(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty(),
                 qPrintable((recorder.Warnings + recorder.Errors).join('\n')));
        const QString report = ReportText(p.results);
        for (const QString& number : expected) {
            QVERIFY2(report.contains(regional ? Regional(number) : number), qPrintable(report));
        }
        if (expected.isEmpty()) {
            // The catalogue's own report of the same values with every
            // option left out but the draws, as the command line passes
            // them: the catalogue takes its defaults itself.
            TAnalysisRequest request;
            request.FieldTexts = form->Request().FieldTexts;
            request.GroupTexts = form->Request().GroupTexts;
            request.MatrixTexts = form->Request().MatrixTexts;
            request.OptionTexts[option.toStdString()] = optionText.toStdString();
            request.DecimalSeparator = RegionalDecimalSeparator();
            const TAnalysisOutcome outcome =
                RunAnalysis(*FindAnalysis(entry.toStdString()), request, TRunContext{});
            QCOMPARE(outcome.Status, TOutcomeStatus::Done);
            QStringList lines;
            for (const std::string& line : outcome.ReportLines) {
                lines << QString::fromStdString(line);
            }
            QCOMPARE(report, lines.join(QLatin1Char('\n')));
        }
    }
};

QObject* NewLocaleTest() {
    return new TestLocale;
}

#include "locale_test.moc"
