// The decimal separator, one rule per output: under a German locale the
// desktop's reports and their pictures use the comma, while the case file
// keeps the point.
#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "case_picture_view.h"
#include "case_session.h"
#include "decimal_separator.h"
#include "ui_test_support.h"

namespace {

// Every text of a picture, one per line.
QString PictureTexts(const TDisplayList& picture) {
    QStringList texts;
    for (const TPictureItem& item : picture.Items) {
        if (item.Kind == pkText) {
            texts << QString::fromStdString(item.Text);
        }
    }
    return texts.join('\n');
}

const QRegularExpression DecimalPoint(QStringLiteral("\\d\\.\\d"));
const QRegularExpression DecimalComma(QStringLiteral("\\d,\\d"));

} // namespace

class TestDecimalSeparator : public TDesktopTest {
    Q_OBJECT

    QLocale before;

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
        before = QLocale();
    }

    void cleanup() {
        QLocale::setDefault(before);
        EndDesktopTest();
    }

    // The picture's decimal points become the report's separator; a pair of
    // numbers keeps reading as two; words and whole numbers stay.
    void pictureTexts() {
        const struct {
            const char* text;
            char separator;
            const char* expected;
        } cases[] = {
            {"2.1% of controls below", ',', "2,1% of controls below"},
            {"Patient (-2.20, -0.17)", ',', "Patient (-2,20; -0,17)"},
            {"Patient (2.20, 0.17)", ',', "Patient (2,20; 0,17)"},
            {"95% interval 0.00% to 12.5%", ',', "95% interval 0,00% to 12,5%"},
            {"Task X, controls. 28", ',', "Task X, controls. 28"},
            {"1, 2 and 3.", ',', "1, 2 and 3."},
            {"tasks 1.5, 2, 3", ',', "tasks 1,5; 2, 3"},
            {"Patient (-2.20, -0.17)", '.', "Patient (-2.20, -0.17)"},
            {".5 and 5.", ',', ".5 and 5."},
        };
        for (const auto& c : cases) {
            TDisplayList picture;
            TPictureItem text;
            text.Kind = pkText;
            text.Text = c.text;
            TPictureItem line;
            line.Kind = pkPolyline;
            line.Text = "0.5";
            picture.Items = {text, line};
            const TDisplayList shown = WithDecimalSeparator(picture, c.separator);
            QCOMPARE(QString::fromStdString(shown.Items[0].Text), QString::fromLatin1(c.expected));
            QCOMPARE(shown.Items[1].Text, std::string("0.5")); // only texts are drawn
        }
    }

    // Under a German locale: the worksheet's report and its picture use the
    // comma, and so does a form's; the case file keeps the point in its
    // numbers and records the separator the reports used.
    void germanLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(RegionalDecimalSeparator(), ',');
        TProgram p;
        p.worksheet.RunAnalysis = [](const TCaseInputs&, const TRunContext&) {
            TCaseResults results;
            results.ZX = -2.2;
            results.ZY = -0.1666;
            results.Bsdt.PValue = 0.03539;
            return results;
        };
        Fill(p.worksheet, {"50", "10", "60", "12", "0.6", "25", "28", "58"});
        QVERIFY(Compute(p.worksheet));
        const QString report = NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
        QVERIFY2(report.contains(QStringLiteral("z score = -2,200")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("p = 0,03539")));
        const QString worksheetPicture = PictureTexts(p.results.PictureView()->DisplayList());
        QVERIFY2(worksheetPicture.contains(DecimalComma), qPrintable(worksheetPicture));
        QVERIFY2(!worksheetPicture.contains(DecimalPoint), qPrintable(worksheetPicture));

        TAnalysisForm* form = p.worksheet.AnalysisForm("deficit");
        const QStringList deficit = {"100", "15", "28", "70.5"};
        for (std::size_t k = 0; k < form->InputFields().size(); ++k) {
            form->InputFields()[k]->setText(deficit.value(static_cast<qsizetype>(k)));
        }
        form->show();
        QVERIFY(Compute(*form));
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
        const QString formPicture = PictureTexts(p.results.PictureView()->DisplayList());
        QVERIFY2(formPicture.contains(DecimalComma), qPrintable(formPicture));
        QVERIFY2(!formPicture.contains(DecimalPoint), qPrintable(formPicture));
        // The printed report carries the same picture.
        const std::vector<TPrintedReport> printed = p.results.PrintedReports();
        QCOMPARE(PictureTexts(*printed.back().Picture), formPicture);

        recorder.ChosenName = folder->filePath("case.json");
        NamedChild<QAction>(p.worksheet, "mnuSaveCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        const QString file = QString::fromUtf8(ReadFile(recorder.ChosenName));
        QVERIFY(file.contains(QRegularExpression(QStringLiteral("\"value\": ?-2\\.2\\b"))));
        QVERIFY(!file.contains(QRegularExpression(QStringLiteral("\"value\": ?-?\\d+,\\d"))));
        QVERIFY(file.contains(QRegularExpression(QStringLiteral("\"decimal_separator\": ?\",\""))));

        // Opened again, the pictures follow the separator the case records.
        NamedChild<QAction>(p.worksheet, "mnuNewCase")->trigger();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        recorder.OpenName = recorder.ChosenName;
        NamedChild<QAction>(p.results, "mnuOpenCase")->trigger();
        QVERIFY(recorder.Errors.isEmpty());
        QCOMPARE(PictureTexts(p.results.PictureView()->DisplayList()), formPicture);
    }
};

QObject* NewDecimalSeparatorTest() {
    return new TestDecimalSeparator;
}

#include "decimal_separator_test.moc"
