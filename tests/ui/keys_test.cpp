// The keys typed in a numeric field: a command's shortcut reaches its command
// before the keystroke filter, on the worksheet and on the analysis forms;
// the worksheet still refuses every other control character, and an
// analysis form's fields pass Escape and the Ctrl keys to the form.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QTest>

#include "analysis_form.h"
#include "ui_test_support.h"

namespace {

// The field's own editing commands, which stay the field's.
bool IsEditingKey(const QKeySequence& key) {
    for (const auto command : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                               QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (QKeySequence::keyBindings(command).contains(key)) {
            return true;
        }
    }
    return false;
}

void Press(QWidget* widget, const QKeySequence& key) {
    const QKeyCombination combination = key[0];
    QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
}

TAnalysisForm* OpenForm(TProgram& p, const char* name) {
    for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
        if (action->objectName() == QLatin1String(name)) {
            action->trigger();
        }
    }
    return p.worksheet.findChild<TAnalysisForm*>(QLatin1String(name));
}

} // namespace

class TestKeys : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { BeginDesktopTest(); }
    void cleanup() { EndDesktopTest(); }

    // Every command of the worksheet's menus that has a key (Save, Export
    // PDF, Print, Quit, Help, the case's commands) runs when its key is
    // pressed in any of the eight fields, without the field's refusal; the
    // key of a disabled command does nothing. Each command's own work is
    // replaced by a count, so that no dialog opens.
    void menuShortcutsWorkFromTheWorksheetsFields() {
        TProgram p;
        p.worksheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.worksheet));
        std::vector<std::pair<QAction*, QKeySequence>> commands;
        std::map<QAction*, int> runs;
        for (QAction* action : p.worksheet.findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts()) {
                if (!key.isEmpty() && !IsEditingKey(key)) {
                    commands.emplace_back(action, key);
                }
            }
        }
        QVERIFY(!commands.empty());
        for (auto& [action, key] : commands) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, [&runs, a = action] { ++runs[a]; });
        }
        const std::array<QLineEdit*, 8>& fields = p.worksheet.InputFields();
        int field = 0;
        for (const auto& [action, key] : commands) {
            const bool enabled = action->isEnabled();
            // Enabled, the command runs; disabled (Export PDF before any
            // report), its key does nothing, as in its menu.
            for (const bool on : {true, false}) {
                action->setEnabled(on);
                QLineEdit* typed = fields[static_cast<std::size_t>(field++ % 8)];
                typed->setFocus();
                typed->setText(QStringLiteral("12"));
                const int before = runs[action];
                Press(typed, key);
                const QString name = action->text().remove('&') + " " + key.toString() +
                                     (on ? " enabled" : " disabled");
                QVERIFY2(recorder.Warnings.isEmpty(),
                         qPrintable(name + ": " + recorder.Warnings.join('|')));
                QVERIFY2(runs[action] == before + (on ? 1 : 0), qPrintable(name));
                QCOMPARE(typed->text(), QStringLiteral("12"));
            }
            action->setEnabled(enabled);
        }
    }

    // A command of another open window whose key works in every window: its
    // key in a worksheet field runs it, or does nothing while it is disabled.
    void applicationWideCommandsWorkFromTheFields() {
        TProgram p;
        p.results.show();
        p.worksheet.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &p.worksheet);
        auto* command = new QAction(QStringLiteral("Everywhere"), &p.results);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
        command->setShortcutContext(Qt::ApplicationShortcut);
        p.results.addAction(command);
        int runs = 0;
        QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
        QLineEdit* field = p.worksheet.InputFields()[3];
        field->setFocus();
        for (const bool on : {true, false}) {
            command->setEnabled(on);
            QTest::keyClick(field, Qt::Key_J, Qt::ControlModifier);
        }
        QCOMPARE(runs, 1);
        QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(recorder.Warnings.join('|')));
    }

    // The worksheet's fields still refuse a control character that is no
    // command's key and no editing command, as they refuse a letter.
    void worksheetRefusesOtherControlCharacters_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(Qt::ControlModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }

    void worksheetRefusesOtherControlCharacters() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TProgram p;
        QLineEdit* field = p.worksheet.InputFields()[0];
        field->setFocus();
        QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder.Warnings,
                 QStringList{QStringLiteral("INPUT ERROR\n\nEnter numeric data only.")});
        QCOMPARE(recorder.Beeps, 1);
    }

    // In an analysis form's numeric field, Escape and Ctrl+W return to the
    // worksheet, and a Ctrl key the form does not use does nothing: none of
    // them is refused as a typed character.
    void formFieldsPassNavigationKeys_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("returns");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << true;
        QTest::newRow("Ctrl+K") << QKeySequence(Qt::CTRL | Qt::Key_K) << false;
        QTest::newRow("Ctrl+B") << QKeySequence(Qt::CTRL | Qt::Key_B) << false;
    }

    void formFieldsPassNavigationKeys() {
        QFETCH(QKeySequence, key);
        QFETCH(bool, returns);
        TProgram p;
        TAnalysisForm* form = OpenForm(p, "deficit");
        QVERIFY(form != nullptr && form->isVisible());
        form->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == form);
        QLineEdit* field = form->InputFields()[1];
        field->setFocus();
        Press(field, key);
        QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(recorder.Warnings.join('|')));
        QCOMPARE(recorder.Beeps, 0);
        QCOMPARE(form->isVisible(), !returns);
        QCOMPARE(p.worksheet.isVisible(), returns);
        // Digits are still typed, and a letter still refused.
        if (!returns) {
            QTest::keyClicks(field, QStringLiteral("7a"));
            QVERIFY(field->text().endsWith(QLatin1Char('7')));
            QCOMPARE(recorder.Warnings.size(), 1);
        }
    }

    // Alt with a letter that is the mnemonic of nothing in the window is no
    // typed letter: in the worksheet's fields it is not refused, in a form's
    // it is not typed past the check; the field keeps its text.
    void altLettersOfNothingDoNothing_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::newRow("worksheet Alt+Q") << QStringLiteral("worksheet") << int(Qt::Key_Q);
        QTest::newRow("worksheet Alt+G") << QStringLiteral("worksheet") << int(Qt::Key_G);
        QTest::newRow("deficit form Alt+Q") << QStringLiteral("deficit") << int(Qt::Key_Q);
        QTest::newRow("deficit form Alt+F") << QStringLiteral("deficit") << int(Qt::Key_F);
    }

    void altLettersOfNothingDoNothing() {
        QFETCH(QString, window);
        QFETCH(int, key);
        TProgram p;
        QWidget* shown = &p.worksheet;
        QLineEdit* field = p.worksheet.InputFields()[1];
        if (window != QLatin1String("worksheet")) {
            TAnalysisForm* form = OpenForm(p, window.toLatin1().constData());
            QVERIFY(form != nullptr && form->isVisible());
            shown = form;
            field = form->InputFields()[1];
        }
        shown->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == shown);
        field->setFocus();
        field->setText(QStringLiteral("12"));
        QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::AltModifier);
        QVERIFY2(recorder.Warnings.isEmpty(), qPrintable(recorder.Warnings.join('|')));
        QCOMPARE(recorder.Beeps, 0);
        QCOMPARE(field->text(), QStringLiteral("12"));
        QVERIFY(shown->isVisible());
    }
};

QObject* NewKeysTest() {
    return new TestKeys;
}

#include "keys_test.moc"
