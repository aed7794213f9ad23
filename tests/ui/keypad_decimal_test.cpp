// The keypad's decimal key types a point in every numeric field, whether the
// layout gives it a point or a comma (a German one: KP_Separator); a comma
// typed from the main keyboard is still refused with its message.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "ui_test_support.h"

class TestKeypadDecimal : public TDesktopTest {
    Q_OBJECT


    // Sends the key press and release that the keyboard would.
    static void Press(QLineEdit* field, int key, Qt::KeyboardModifiers modifiers,
                      const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(field, &release);
    }

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
    }

    void cleanup() {
        EndDesktopTest();
    }

    void keypadDecimalKeyTypesAPoint() {
        TProgram p;
        QLineEdit* worksheetField = p.worksheet.InputFields()[4];
        QLineEdit* formField = p.worksheet.AnalysisForm("deficit")->InputFields()[0];
        const struct {
            int Key;
            Qt::KeyboardModifiers Modifiers;
            QString Text;
            QString Expected;
            int Warnings;
        } cases[] = {
            {Qt::Key_Comma, Qt::KeypadModifier, QStringLiteral(","), QStringLiteral("0.6"), 0},
            {Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."), QStringLiteral("0.6"), 0},
            {Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","), QStringLiteral("06"), 1},
        };
        for (QLineEdit* field : {worksheetField, formField}) {
            for (const auto& c : cases) {
                recorder.Warnings.clear();
                field->clear();
                QTest::keyClicks(field, QStringLiteral("0"));
                Press(field, c.Key, c.Modifiers, c.Text);
                QTest::keyClicks(field, QStringLiteral("6"));
                QCOMPARE(field->text(), c.Expected);
                QCOMPARE(recorder.Warnings.size(), c.Warnings);
            }
        }
    }
};

QObject* NewKeypadDecimalTest() {
    return new TestKeypadDecimal;
}

#include "keypad_decimal_test.moc"
