// The two windows driven as a user drives them: typing, Compute, the saved
// control data file, Return to Worksheet, Save Output, printing and Exit.
#include "case_picture_view.h"
#include "help_menu.h"
#include "picture/display_list.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <stdexcept>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "Metrics_Papers.h"
#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "analysis_run.h"
#include "analysis_warning_box.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "input_checks/worksheet_texts.h"
#include "tarvelin_version.h"
#include "ui_test_support.h"

namespace {

// Eight texts in the order of the worksheet's fields: index 4 is the correlation, 5 the sample
// size, 6 and 7 the patient's two scores. Tests that need a bad or unusual case copy the list and
// change one or two entries, so the list itself must stay a case that Compute accepts. Saved, it
// is the line "100 15 100 15 0.6 20 70 95 ", which several tests compare byte for byte.
const QStringList ValidCase = {"100", "15", "100", "15", "0.6", "20", "70", "95"};

// Supplies only the opening and the field's caption; the caller's text must carry the quoted
// value, the closing parenthesis and the reason, as in "0.000  )\nStandard deviations must ...".
// Both texts go into one arg call, which fills the two places in a single pass, so a percent sign
// in a caption is never taken for a place marker.
QString FieldMessage(int field, const QString& rest) {
    return QStringLiteral("INPUT ERROR\n(  %1  %2")
        .arg(QString::fromLatin1(FieldCaptions[field]), rest);
}

// A fixed stand-in for the analysis, so that the tests of the windows need not
// wait for the Monte Carlo draws; it records what it was given.
struct TAnalysisStub {
    // A count of 0 is how the tests prove that Compute stopped before the analysis, and a count
    // that stays at 1 that no second run was started.
    int Calls = 0;
    // The inputs of the latest run, meaningful only once Calls is above 0. It shows which numbers
    // and which criterion the worksheet made of its texts.
    TCaseInputs Last;
    // Returns the same results whatever the inputs, so two Computes of one case give two identical
    // reports; secondComputeFollowsARule builds its expected text on that. The worksheet calls it
    // on the run's own thread, so tests look at Calls and Last after the run is over.
    TCaseResults operator()(const TCaseInputs& inputs) {
        ++Calls;
        Last = inputs;
        TCaseResults results;
        results.ZX = -2;
        results.DeficitX.T = -1.9;
        results.DeficitX.POneTailed = 0.04;
        results.DeficitX.MeetsDeficit = true;
        results.Bsdt.PValue = 0.01;
        results.Classification = dcClassical;
        return results;
    }
};

// The final "-" sends the text to standard output instead of a file, and -layout keeps words at
// their printed places. Without the tool the result is an empty text, not an error, which is why
// menuCommands and printing look for pdftotext first and skip themselves if it is absent.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Picks the count out of the line that begins with "Pages:". When the tool gives no such line the
// result is -1, which satisfies neither the "at least 2" nor the "exactly 1" that the printing
// test asks for, so a failed call cannot pass as a page count.
int PdfPages(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished();
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            // Six characters are the length of "Pages:"; the blanks that pad the number are
            // trimmed before it is read. "Pages:          3" gives 3.
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// The boxes (xMin, yMin, xMax, yMax, in points) of the printed words on the
// first page.
QList<QRectF> WordBoxes(const QString& pdf) {
    // With -bbox the tool writes one word element with four coordinates for each printed word, and
    // "-l 1" ends the output after the first page. The coordinates start at the page's top left
    // corner with y growing downwards, so a box's top is its distance from the upper edge of the
    // paper.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                QStringLiteral("1"), pdf, QStringLiteral("-")});
    process.waitForFinished();
    // Static, so that the pattern is compiled on the first call only. The four groups are the
    // left, top, right and bottom edges, in the order in which the two corner points below take
    // them.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\""));
    QList<QRectF> boxes;
    auto matches = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto m = matches.next();
        boxes << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return boxes;
}

// The non-empty lines of a pdftotext output, without the trailing blanks.
QStringList PrintedLines(const QString& text) {
    // pdftotext ends each page with a form feed, so the text is split there as well as at line
    // ends; otherwise the first line of a later page would begin with that character and match no
    // expected line. Leading blanks are kept, and blank lines are dropped, so only texts without
    // blank lines can be compared one to one.
    QStringList lines;
    for (QString line : text.split(QRegularExpression(QStringLiteral("[\n\f]")))) {
        while (line.endsWith(' ')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

} // namespace

// Each test starts its program with Restart() and then works through the public windows and their
// named controls. The base class supplies the folder that holds the test's files and the recorder,
// which takes the place of message boxes, dialogs, printing and quitting: it notes what was asked
// and answers with what the test has set. Test functions run in the order of their declaration,
// with init() and cleanup() round each one and round each data row.
class TestDesktop : public TDesktopTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> userData;
    // Belongs to the test, not to the program, so its count goes on over a Restart():
    // savedValuesComeBackAsTyped expects 2 calls, one from each program. Only init() sets it back.
    TAnalysisStub stub;
    // Null until the first Restart() of a test. The reference that Restart() returns, and any
    // control found through it, is dead after the next Restart(); tests that restart in the middle
    // go on through this pointer or through Field().
    std::unique_ptr<TProgram> program;

    // Where the control data are saved while the program folder is the test's own folder. Tests
    // that move the program folder elsewhere have to work out the place themselves, as
    // readOnlyProgramFolder does.
    QString DataFile() const { return folder->filePath(QString::fromLatin1(DataFileName)); }

    // Starts the program anew, as after a restart.
    TProgram& Restart(bool realAnalysis = false) {
        // The old program must be gone before the new one is built. A plain assignment from
        // make_unique would build the second program first, and it would load the saved data and
        // window places while the first one still existed, which no real restart does.
        program.reset();
        program = std::make_unique<TProgram>();
        if (!realAnalysis) {
            // The run context is dropped, so the stub cannot notice a cancelled run and goes
            // through to its end. With realAnalysis the program's own function stays in place, at
            // the price of waiting for the real computation.
            program->worksheet.RunAnalysis = [this](const TCaseInputs& inputs, const TRunContext&) {
                return stub(inputs);
            };
        }
        return *program;
    }

    // Looks the field up anew on each call, so it is right after a Restart() too. The index runs
    // from 0 to 7 and is not checked, while the messages and row names of the tests count fields
    // from 1.
    QLineEdit* Field(int k) const { return program->worksheet.InputFields()[k]; }
    // Asks the window, not the application, which has no focus widget while none of its windows is
    // active. So a test can check where the focus would be without first waiting for the window to
    // be activated.
    QWidget* Focused() const { return program->worksheet.focusWidget(); }

private Q_SLOTS:
    // Runs once, before the first test. The per-user data folder is found through XDG_DATA_HOME,
    // so from here on the program reads and writes below a temporary folder and not in the real
    // data of whoever runs the tests. One folder serves the whole run, so a file left there by one
    // test is visible to the next.
    void initTestCase() {
        userData = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", userData->path().toLocal8Bit());
    }

    // Called before each test function and again before each data row, so counts from the previous
    // row do not leak into the next.
    void init() {
        BeginDesktopTest();
        stub = TAnalysisStub();
    }

    // The windows go first, while what BeginDesktopTest() set up for them is still in place. The
    // cursor is checked last: a test, or a run inside it, that sets an override cursor without
    // restoring it fails here, even if its own checks passed.
    void cleanup() {
        program.reset();
        EndDesktopTest();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The start without a saved file: the focus is on the first field. With six saved values it
    // would be on index 6 instead, as restartReloadsTheControlData shows.
    void firstStartShowsAnEmptyWorksheet() {
        TfrmTemplate& w = Restart().worksheet;
        QCOMPARE(w.windowTitle(), QStringLiteral("T-1[*]"));
        QVERIFY(!w.isWindowModified());
        QVERIFY(w.isVisible());
        QVERIFY(!program->results.isVisible());
        // The worksheet's original size below the menu bar, where the screen has room;
        // the window can be resized.
        const QRect screen = w.screen()->availableGeometry();
        // The width is exact: on a screen 800 pixels wide the smaller of 792 and 800 - 16 = 784 is
        // expected. The second bound contains the window's own height, so the height is checked as
        // an upper limit only: a window made shorter passes, one taller than 573 plus the menu bar
        // fails.
        QCOMPARE(w.size(), QSize(792, 573 + NamedChild<QMenuBar>(w, "menuBar")->sizeHint().height())
                               .boundedTo(screen.size() - QSize(16, 0))
                               .boundedTo(QSize(screen.width(), w.height())));
        // Equal minimum and maximum sizes would make a window of fixed size.
        QVERIFY(w.minimumSize() != w.maximumSize());
        QVERIFY(screen.contains(w.geometry()));
        for (int k = 0; k < 8; ++k) {
            QVERIFY(Field(k)->text().isEmpty());
            QCOMPARE(w.InputLabels()[k]->text(), QString::fromLatin1(FieldCaptions[k]));
        }
        QVERIFY(NamedChild<QPlainTextEdit>(w, "memoComments")->toPlainText().isEmpty());
        QVERIFY(NamedChild<QRadioButton>(w, "RadioButton1")->isChecked());
        QCOMPARE(Focused(), Field(0));
        QVERIFY(NamedChild<QPlainTextEdit>(w, "DescripFld")->toPlainText().size() > 550);
        QVERIFY(NamedChild<QPlainTextEdit>(w, "DescripFld")
                    ->toPlainText()
                    .contains(QString::fromLatin1(CitationLine1).trimmed()));
        QCOMPARE(NamedChild<QPlainTextEdit>(w, "DescripFld")->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOn);
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
    }

    // QApplication::focusWidget() is null as long as no window is active, hence the wait before
    // the first key. The key is sent to whatever has the focus at that moment, so one wrong stop
    // shows up at once and not only at the end of the round.
    void tabGoesRoundTheWorksheet() {
        TfrmTemplate& w = Restart().worksheet;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Begins with the second field, because the first has the focus at the start, and ends
        // with the first, which proves that the ring closes. RadioButton1 stands alone for the
        // pair: Tab stops only at the checked button of an exclusive group.
        QList<QWidget*> expected(w.InputFields().begin() + 1, w.InputFields().end());
        expected << NamedChild<QRadioButton>(w, "RadioButton1")
                 << NamedChild<QPlainTextEdit>(w, "memoComments")
                 << NamedChild<QPushButton>(w, "cmdCompute")
                 << NamedChild<QPushButton>(w, "btnclearData")
                 << NamedChild<QPushButton>(w, "ExitBtn")
                 << NamedChild<QLineEdit>(w, "caseIdentifier") << NamedChild<QDateEdit>(w, "caseDate")
                 << NamedChild<QLineEdit>(w, "caseNotes") << Field(0);
        QWidget* date = NamedChild<QDateEdit>(w, "caseDate");
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Within the session date, Tab steps through year, month and day.
            for (int section = 0; section < 2 && QApplication::focusWidget() == date && next != date;
                 ++section) {
                // Leaving the date takes three Tabs: the key before this loop goes from year to
                // month, the first pass from month to day, and the second out to the next control.
                // The test on next keeps the loop from running when the date has only just been
                // reached.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(recorder.Warnings.isEmpty());
    }

    // Return on either criterion runs Compute, as Return in a field does.
    void returnOnACriterionComputes() {
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        int runs = 0;
        for (const char* name : {"RadioButton1", "RadioButton2"}) {
            // On the second pass the results window is on screen from the run before, and the
            // worksheet has to be back before the key can go to its button.
            NamedChild<QPushButton>(p.results, "cmdReturn")->click();
            QRadioButton* radio = NamedChild<QRadioButton>(p.worksheet, name);
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Return);
            // The key only starts the run; the count and the visible window are right only once it
            // has ended.
            QVERIFY(WaitForRun(p.worksheet.Run()));
            QCOMPARE(stub.Calls, ++runs);
            QVERIFY(p.results.isVisible());
        }
        QVERIFY(recorder.Warnings.isEmpty());
    }

    // Follows the height of the notes through focus and text: one line at first, four once a
    // second line is typed, one again when the focus leaves, and four when it returns with the
    // text unchanged.
    void notesFieldGrowsAndShrinks() {
        TfrmTemplate& w = Restart().worksheet;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        NamedChild<QPlainTextEdit>(w, "memoComments")->setFocus();
        QTest::keyClicks(NamedChild<QPlainTextEdit>(w, "memoComments"), "first");
        // One line high, within the notes panel; then three lines more, over
        // the input panel.
        const int shortHeight = NamedChild<QPlainTextEdit>(w, "memoComments")->height();
        QVERIFY(NamedChild<QFrame>(w, "Panel1")
                    ->geometry()
                    .contains(NamedChild<QPlainTextEdit>(w, "memoComments")->geometry()));
        QTest::keyClick(NamedChild<QPlainTextEdit>(w, "memoComments"), Qt::Key_Return);
        QTest::keyClicks(NamedChild<QPlainTextEdit>(w, "memoComments"), "second");
        const int lineHeight =
            QFontMetrics(NamedChild<QPlainTextEdit>(w, "memoComments")->font()).lineSpacing();
        QCOMPARE(NamedChild<QPlainTextEdit>(w, "memoComments")->height(),
                 shortHeight + 3 * lineHeight);
        // The bottom edge lies below the top of Panel2, so the grown field covers part of the
        // input panel instead of pushing it down.
        QVERIFY(NamedChild<QPlainTextEdit>(w, "memoComments")->geometry().bottom() >
                NamedChild<QFrame>(w, "Panel2")->geometry().top());
        Field(0)->setFocus();
        QCOMPARE(NamedChild<QPlainTextEdit>(w, "memoComments")->height(), shortHeight);
        NamedChild<QPlainTextEdit>(w, "memoComments")->setFocus();
        QCOMPARE(NamedChild<QPlainTextEdit>(w, "memoComments")->height(),
                 shortHeight + 3 * lineHeight);
        // At most 250 characters.
        QTest::keyClicks(NamedChild<QPlainTextEdit>(w, "memoComments"), QString(300, 'x'));
        // The field already holds 12 characters, "first", the line break and "second", so 238 of
        // the 300 typed ones fit. The line break counts towards the limit like any other
        // character.
        QCOMPARE(NamedChild<QPlainTextEdit>(w, "memoComments")->toPlainText().size(), 250);
    }

    // The last column is the number of refused keystrokes, not of refused texts: in "+1e5" the
    // plus and the e are refused one by one, and "15" is left with a count of 2.
    void keystrokesAreFiltered_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refused");
        QTest::newRow("number") << "-12.5"
                                << "-12.5" << 0;
        QTest::newRow("letter") << "1a2"
                                << "12" << 1;
        QTest::newRow("space and comma") << "1 ,2"
                                         << "12" << 2;
        QTest::newRow("plus and exponent") << "+1e5"
                                           << "15" << 2;
    }

    void keystrokesAreFiltered() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refused);
        Restart();
        Field(2)->setFocus();
        QTest::keyClicks(Field(2), typed);
        QCOMPARE(Field(2)->text(), text);
        // A list of so many copies of one message checks the number and the wording together. With
        // 0 refused the list is empty, so the row with a plain number also proves that no message
        // came.
        QCOMPARE(recorder.Warnings,
                 QStringList(refused, QStringLiteral("INPUT ERROR\n\nEnter numeric data only.")));
        QCOMPARE(recorder.Beeps, refused);
    }

    // Traced: "123" loses its last character to Backspace and becomes "12"; Home puts the caret in
    // front, and Delete takes the 1, leaving "2". No warning may come, because these keys carry no
    // character for the filter to judge.
    void editingKeysAndShortcuts() {
        Restart();
        QLineEdit* field = Field(0);
        field->setFocus();
        QTest::keyClicks(field, "123");
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QStringLiteral("2"));
        QVERIFY(recorder.Warnings.isEmpty());
    }

    // Copy, cut, paste, select all and undo are commands, not typed
    // characters; pasted text is checked as typed text is.
    void editingCommands() {
        Restart();
        QLineEdit* field = Field(0);
        field->setFocus();
        QTest::keyClicks(field, "12");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(field->text().isEmpty());
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("12"));
        // Puts the caret at the end with nothing selected. Were the text still selected after the
        // undo, the paste would replace it and give "3.5" instead of "123.5".
        field->end(false);
        QApplication::clipboard()->setText(QStringLiteral("3.5"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("123.5"));
        QVERIFY(recorder.Warnings.isEmpty());
        QCOMPARE(recorder.Beeps, 0);

        // A character that is not allowed: the whole paste is refused.
        QApplication::clipboard()->setText(QStringLiteral("1,5"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // Typed key by key, the same text would lose only its comma. A paste is taken or refused
        // as one piece, so the 1 and the 5 do not get in either.
        QCOMPARE(field->text(), QStringLiteral("123.5"));
        QCOMPARE(recorder.Warnings,
                 QStringList{QStringLiteral("INPUT ERROR\n\nEnter numeric data only.")});

        // Too long: cut to six characters with the length message.
        recorder.Warnings.clear();
        QApplication::clipboard()->setText(QStringLiteral("98765"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // "123.5" has five characters and the clipboard five more. The first six of the joined
        // text stay, so just the 9 is added.
        QCOMPARE(field->text(), QStringLiteral("123.59"));
        QCOMPARE(recorder.Warnings,
                 QStringList{QStringLiteral("Maximum length of input is 6 characters.")});
        // One beep for the refused paste and one for the paste that was too long. Clearing the
        // warnings leaves this counter alone, so it runs on through the test.
        QCOMPARE(recorder.Beeps, 2);

        // The context menu's Paste goes through the same checks.
        recorder.Warnings.clear();
        field->clear();
        QApplication::clipboard()->setText(QStringLiteral("7a"));
        bool pasteFound = false;
        // The context menu keeps control in an event loop of its own until it closes, so the
        // request further down does not return before that. The work on the menu is therefore
        // queued first and runs inside that loop, and the locals it captures by reference are
        // still alive then.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                // Only the beginning is compared, because the action's text can go on with its
                // shortcut.
                if (action->text().startsWith(QLatin1String("&Paste"))) {
                    pasteFound = true;
                    action->trigger();
                }
            }
            // Without this the menu's loop would go on and the test would hang at the request that
            // opened it.
            menu->close();
        });
        Q_EMIT field->customContextMenuRequested(QPoint(2, 2));
        // A failed check inside the queued function leaves only that function. This flag, checked
        // out here, shows that the Paste entry was really found and triggered.
        QVERIFY(pasteFound);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(recorder.Warnings,
                 QStringList{QStringLiteral("INPUT ERROR\n\nEnter numeric data only.")});
    }

    // A message box takes the focus and gives it back when closed: the
    // field then gets the focus again from the window's activation. A
    // refused keystroke or a seventh character leaves the field's text and
    // caret as they were: typing 100,5 gives 1005, not 5.
    void refusedKeystrokeKeepsTheText() {
        TfrmTemplate& w = Restart().worksheet;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int boxes = 0;
        // The recorder opens no real window, so the focus changes that a message box causes are
        // played by hand: out and in again, both for the reason that the active window changed.
        // Pending events are then run, so that anything the field puts off until after its focus
        // event happens while the box would still be open.
        recorder.OnWarning = [&] {
            ++boxes;
            QWidget* field = QApplication::focusWidget();
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(field, &out);
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(field, &in);
            QCoreApplication::processEvents();
        };
        QLineEdit* field = Field(2);
        QTest::mouseClick(field, Qt::LeftButton);
        QCoreApplication::processEvents(); // the click selects the text
        QTest::keyClicks(field, "100,5");
        QCOMPARE(boxes, 1);
        QCOMPARE(field->text(), QStringLiteral("1005"));
        // A selection left here would make the next key replace the text, and the digits typed
        // after the message would wipe out those before it.
        QVERIFY(!field->hasSelectedText());

        // Four characters are there already, so 1 and 2 fit and the 3 is one too many: one message
        // for three keys.
        QTest::keyClicks(field, "123"); // the seventh character is refused
        QCOMPARE(boxes, 2);
        QCOMPARE(field->text(), QStringLiteral("100512"));
        QCOMPARE(field->cursorPosition(), 6);
        QVERIFY(!field->hasSelectedText());
        // In the middle: the text and the caret before the keystroke come back.
        field->setCursorPosition(2);
        QTest::keyClick(field, Qt::Key_9);
        QCOMPARE(boxes, 3);
        QCOMPARE(field->text(), QStringLiteral("100512"));
        QCOMPARE(field->cursorPosition(), 2);
        QTest::keyClick(field, Qt::Key_Backspace);
        // With the caret at 2, Backspace takes the second character, the first 0 of "100512". Had
        // the refused 9 moved the caret, another character would go.
        QCOMPARE(field->text(), QStringLiteral("10512"));
        // Tab into a field still selects its whole text.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_COMPARE(Field(3)->selectedText(), Field(3)->text());
    }

    // Does the same in each of the eight fields, with the field as it looks while the message is
    // open captured as well as the text left afterwards.
    void seventhCharacterIsCut() {
        Restart();
        QString shownWhileOpen;
        recorder.OnWarning = [&] {
            // The cast is unchecked and relies on the focus being in one of the input fields,
            // which the loop below sees to before it types.
            shownWhileOpen = static_cast<QLineEdit*>(program->worksheet.focusWidget())->text();
        };
        for (QLineEdit* field : program->worksheet.InputFields()) {
            recorder.Warnings.clear();
            field->setFocus();
            QTest::keyClicks(field, "1234567");
            // The message comes while the field still holds all seven; then
            // the text is cut, the caret at its end and nothing selected.
            QCOMPARE(shownWhileOpen, QStringLiteral("1234567"));
            QCOMPARE(field->text(), QStringLiteral("123456"));
            QCOMPARE(field->cursorPosition(), 6);
            QVERIFY(!field->hasSelectedText());
            QCOMPARE(recorder.Warnings,
                     QStringList{QStringLiteral("Maximum length of input is 6 characters.")});
        }
        // One beep for each field. The warnings are cleared on each pass, but the beeps add up
        // over the eight.
        QCOMPARE(recorder.Beeps, 8);
    }

    // The column "field" is an index from 0, so the row called "fields 2 and 7" expects 1. Each
    // row names the one message that must come and the field it must point to.
    void firstBadFieldStopsCompute_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QStringList texts = ValidCase;
        // Two fields are wrong at once, and only the message for the earlier one is expected. The
        // number is quoted with three decimals, "0.000", not as it was typed.
        texts[1] = "0";
        texts[6] = "1.2.3";
        QTest::newRow("fields 2 and 7") << texts << 1
                                        << FieldMessage(1, "0.000  )\nStandard deviations must "
                                                           "have a positive value.");
        // Starts from the valid case again, or the mistakes of the previous row would be found
        // first.
        texts = ValidCase;
        texts[0] = "";
        texts[4] = "1";
        // Built by hand, since the message for an empty field has another layout than
        // FieldMessage() gives: it has no value to quote and sets the caption in parentheses on a
        // line of its own. The correlation of 1 in the same row must go unmentioned, because the
        // empty field comes before it.
        QTest::newRow("empty field 1")
            << texts << 0
            << QStringLiteral(
                   "INPUT ERROR\n\n(  %1  )\n\nData have not been entered in this field.")
                   .arg(QString::fromLatin1(FieldCaptions[0]));
        texts = ValidCase;
        // The limits themselves are refused: a correlation has to lie strictly between -1 and 1.
        texts[4] = "-1";
        QTest::newRow("correlation -1")
            << texts << 4
            << FieldMessage(4, "-1.000  )\nThe correlation must lie between  -1.0 and 1.0. ");
        texts = ValidCase;
        texts[5] = "3.5";
        QTest::newRow("sample size 3.5")
            << texts << 5
            << FieldMessage(5, "3.500  )\nThe value for sample size must be an integer greater "
                               "than 2.");
        texts = ValidCase;
        texts[7] = "+3"; // pasted: the keystroke filter never saw it
        // This text is quoted as it stands, "+3", and not with decimals: it is refused as a text,
        // before any number is made of it.
        QTest::newRow("pasted +3 in field 8")
            << texts << 7 << FieldMessage(7, "+3  )\n\nEnter numeric data only.");
    }

    void firstBadFieldStopsCompute() {
        QFETCH(QStringList, texts);
        QFETCH(int, field);
        QFETCH(QString, message);
        Restart();
        // The numbers differ from those typed afterwards, so if Compute saved anything before it
        // had checked the fields, the comparison below would show it. Written after the start, the
        // file does not fill the fields either.
        WriteFile(DataFile(), "1 2 3 4 0.5 9 7 8 ");
        Fill(program->worksheet, texts);
        // The helper gives true here although no analysis runs, so its result does not tell
        // whether one did. The count of calls below does.
        QVERIFY(Compute(program->worksheet));
        QCOMPARE(recorder.Warnings, QStringList{message});
        QCOMPARE(Focused(), Field(field));
        // The whole text of the bad field is selected, so the next key typed replaces it. For the
        // empty field both sides are empty.
        QCOMPARE(Field(field)->selectedText(), texts[field]);
        QCOMPARE(ReadFile(DataFile()), QByteArray("1 2 3 4 0.5 9 7 8 "));
        QCOMPARE(stub.Calls, 0);
        QVERIFY(program->worksheet.isVisible());
        QVERIFY(!program->results.isVisible());
    }

    // Compares the viewer with a report made here from the same inputs, line by line. The real
    // analysis runs twice, once in the program and once in the test, so the test also requires
    // that equal inputs give equal results, simulated draws included.
    void computeShowsTheReport() {
        TProgram& p = Restart(/*realAnalysis=*/true);
        QStringList texts = ValidCase;
        // As a number this is 20, as a text it is not: the data file and the report must show
        // "20.0" as typed, while the analysis counts with 20.
        texts[5] = "20.0";
        Fill(p.worksheet, texts);
        NamedChild<QPlainTextEdit>(p.worksheet, "memoComments")
            ->setPlainText(QStringLiteral("case A\nsecond visit"));
        NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->setChecked(true);
        QVERIFY(Compute(p.worksheet));

        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
        QVERIFY(!p.worksheet.isVisible());
        QVERIFY(p.results.isVisible());
        QCOMPARE(p.results.windowTitle(), QStringLiteral("T-1[*] \u2014 Results viewer"));
        QVERIFY(p.results.isWindowModified() && p.worksheet.isWindowModified());
        QCOMPARE(ReadFile(DataFile()), QByteArray("100 15 100 15 0.6 20.0 70 95 "));

        // The same run, written by the report writer with the worksheet's texts.
        TCaseInputs inputs{100, 15, 100, 15, 0.6, 20, 70, 95, coCombined};
        TReportTexts reportTexts;
        reportTexts.ProgramTitle = ProgramTitle;
        reportTexts.NotesCaption = NotesCaption;
        reportTexts.NotesLines = {"case A", "second visit"};
        for (int k = 0; k < 8; ++k) {
            reportTexts.FieldCaptions[k] = FieldCaptions[k];
            reportTexts.FieldTexts[k] = texts[k].toStdString();
        }
        std::vector<std::string> lines;
        // The report uses the system's decimal separator, so the expected text is written with the
        // same one; a fixed point would fail on a desktop set to a comma.
        WriteReport(inputs, RunCaseAnalysis(inputs, TRunContext{}), reportTexts, lines,
                    QLocale::system().decimalPoint().at(0).toLatin1());
        QStringList expected;
        for (const std::string& line : lines) {
            expected << QString::fromStdString(line);
        }
        const QString shown =
            WithoutCaseHeaders(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText());
        QCOMPARE(shown, expected.join('\n'));
        QVERIFY(shown.contains(" Sample size of the normative sample= 20.0\n"));
        QVERIFY(shown.contains(" User's Notes: case A\n               second visit\n \n"));
        // The degrees of freedom are one less than the sample size: 20 - 1 = 19.
        QVERIFY(shown.contains("df = 19"));
    }

    void secondComputeFollowsARule() {
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        const QString headed = NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
        QVERIFY(headed.startsWith(QStringLiteral("Case T-1 | session ")));
        const QString first = WithoutCaseHeaders(headed);
        QVERIFY(first.startsWith(QStringLiteral("\n") + QString::fromLatin1(ProgramTitle)));
        QCOMPARE(p.results.focusWidget(), NamedChild<QPushButton>(p.results, "cmdReturn"));

        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        QVERIFY(p.worksheet.isVisible() && !p.results.isVisible());
        // Return to Worksheet puts the focus on index 6, the patient's first score, with its text
        // selected. The texts stay as they were, so a second patient with the same controls needs
        // only the last two fields.
        QCOMPARE(Focused(), Field(6));
        QCOMPARE(Field(6)->selectedText(), QStringLiteral("70"));
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(Field(k)->text(), ValidCase[k]);
        }

        QVERIFY(Compute(p.worksheet));
        // The second text is exactly the first one again, which holds because the stub's results
        // do not depend on the run. Between the two stands one line with the rule, and nothing
        // else.
        QCOMPARE(WithoutCaseHeaders(
                     NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText()),
                 first + '\n' + QString::fromLatin1(ReportRule) + '\n' + first);
        QCOMPARE(stub.Calls, 2);
        QCOMPARE(stub.Last.ControlN, 20);
        // Nothing was chosen in this test, so the criterion is that of RadioButton1, which is
        // checked from the start.
        QCOMPARE(stub.Last.Option, coBayesian);
        QCOMPARE(stub.Last.PatientY, 95.0);

        // Clear Results: the next report starts without a rule.
        NamedChild<QPushButton>(p.results, "cmdClearResults")->click();
        // The rule depends on what the viewer holds and not on how many runs there have been:
        // after clearing, the third run gives the same text as the first.
        QVERIFY(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText().isEmpty());
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        QVERIFY(Compute(p.worksheet));
        QCOMPARE(WithoutCaseHeaders(
                     NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText()),
                 first);
    }

    // After every Compute the viewer shows the start of the newest report:
    // its first line (the case's header, or after the first report the rule
    // above it) is the top line shown.
    void newestReportShownFromItsStart() {
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        int start = 0;
        for (int run = 0; run < 3; ++run) {
            if (run > 0) {
                NamedChild<QPushButton>(p.results, "cmdReturn")->click();
                // Blocks are numbered from 0, so the count before a report is added is the number
                // of its first block: with 40 blocks, 0 to 39, the next report starts at 40. An
                // empty document also counts one block, which is why the first run keeps the start
                // at 0 instead of asking.
                start =
                    NamedChild<QPlainTextEdit>(p.results, "memoResults")->document()->blockCount();
            }
            QVERIFY(Compute(p.worksheet));
            QCoreApplication::processEvents();
            QPlainTextEdit* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
            // The point just inside the upper left corner of the view tells which line is shown at
            // the top. The caret is compared separately, since the view could scroll without it.
            QCOMPARE(memo->cursorForPosition(QPoint(2, 2)).blockNumber(), start);
            QCOMPARE(memo->textCursor().blockNumber(), start);
            const QString top = memo->document()->findBlockByNumber(start).text();
            if (run == 0) {
                QVERIFY2(top.startsWith(QStringLiteral("Case T-1 | session ")), qPrintable(top));
            } else {
                QCOMPARE(top, QString::fromLatin1(ReportRule));
            }
        }
        // Proof that the view really scrolled, and that the later reports were not simply visible
        // in a window large enough for the whole text.
        QVERIFY(NamedChild<QPlainTextEdit>(p.results, "memoResults")->verticalScrollBar()->value() >
                0);
    }

    // A report of two lines after a long one still opens at its first line:
    // the view scrolls past the end rather than showing the previous
    // report's conclusion above it.
    void shortReportOpensAtItsFirstLine() {
        TProgram& p = Restart();
        // The report is added directly and not through Compute, which would otherwise bring this
        // window up. It has to be on screen, because the top line depends on a view that has its
        // real size.
        p.results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.results));
        QPlainTextEdit* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
        std::vector<std::string> longReport;
        for (int k = 0; k < 200; ++k) {
            longReport.push_back("line " + std::to_string(k));
        }
        // Two hundred lines, far more than the window shows, so that a view which stops at the end
        // of the text could not put a short report's first line at the top.
        p.results.AppendReport("", longReport);
        QCoreApplication::processEvents();
        QCOMPARE(memo->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
        // The second pass adds an even shorter report after a short one, so the view has to scroll
        // past the end twice running.
        for (const int lines : {2, 1}) {
            const int start = memo->document()->blockCount();
            p.results.AppendReport("Case A | session 2026-12-16", std::vector<std::string>(
                                                                     lines, "short report"));
            QCoreApplication::processEvents();
            // The rule, then the header, then the report.
            QCOMPARE(memo->cursorForPosition(QPoint(2, 2)).blockNumber(), start);
            QCOMPARE(memo->document()->findBlockByNumber(start).text(),
                     QString::fromLatin1(ReportRule));
            QCOMPARE(memo->textCursor().blockNumber(), start);
        }
    }

    // At the window's default size every line of a report fits the viewer
    // in its fixed-pitch font; only a wider line wraps.
    void reportFitsWithoutScrollingSideways() {
        TProgram& p = Restart(/*realAnalysis=*/true);
        Fill(p.worksheet, ValidCase);
        NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->setChecked(true);
        QVERIFY(Compute(p.worksheet));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        // Both runs are needed: the rule between the reports is one of the lines whose width is
        // measured.
        QVERIFY(Compute(p.worksheet)); // a second report: the rule too
        // The default size, as on a screen wide enough for it (the offscreen
        // screen is 800 pixels wide and bounds the window).
        p.results.resize(p.results.DefaultSize());
        QCoreApplication::processEvents();
        // The report writer's lines; the case's header line above each report
        // grows with the identifier and wraps at a word when it must.
        std::vector<std::string> reportLines;
        for (const std::string& line : p.results.Lines()) {
            // A search that may match only at position 0, which makes it a test for the beginning
            // of the line.
            if (line.rfind("Case T-1 | session ", 0) != 0) {
                reportLines.push_back(line);
            }
        }
        int widest = 0;
        for (const std::string& line : reportLines) {
            widest = std::max(widest, static_cast<int>(line.size()));
        }
        // Guards the test itself. If the longest line came out short, the checks below would pass
        // without saying anything about a full-width report; if it went over 108, the default
        // width would need another look.
        QVERIFY2(widest > 96 && widest <= 108, qPrintable(QString::number(widest)));
        QPlainTextEdit* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
        // Either the font asked for is marked as fixed pitch or the one actually found for it is.
        // The desktop may put another font in its place, and then only the second answer counts.
        QVERIFY(memo->font().fixedPitch() || QFontInfo(memo->font()).fixedPitch());
        const QFontMetricsF metrics(memo->font());
        // The width left for text: the visible area without the document's margin, which is taken
        // off on both sides.
        const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
        for (const std::string& line : reportLines) {
            QVERIFY2(metrics.horizontalAdvance(QString::fromStdString(line)) <= room, line.c_str());
        }
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            if (!block.text().startsWith(QStringLiteral("Case T-1 | session "))) {
                // Counts the lines on screen that one paragraph takes up. One means that it was
                // not wrapped.
                QCOMPARE(block.lineCount(), 1);
            }
        }
        memo->appendPlainText(QString(300, 'x'));
        QCoreApplication::processEvents();
        QVERIFY(memo->document()->lastBlock().lineCount() > 1);
        // Even 300 characters without a blank are broken rather than scrolled to. A maximum of 0
        // means there is nothing to the side of the view.
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    }

    // The menus, their mnemonics and shortcuts, and the commands they run.
    void menuCommands() {
        // Looked for before anything is done, so the test is reported as skipped and does not fail
        // halfway through on an empty text.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QSKIP("pdftotext is not installed");
        }
        TProgram& p = Restart();
        QStringList titles;
        for (QAction* menu : NamedChild<QMenuBar>(p.worksheet, "menuBar")->actions()) {
            titles << menu->text();
        }
        QCOMPARE(titles, (QStringList{"&File", "&Analysis", "&Help"}));
        QCOMPARE(NamedChild<QAction>(p.worksheet, "mnuQuit")->shortcut(),
                 QKeySequence(QKeySequence::Quit));
        QCOMPARE(NamedChild<QAction>(p.worksheet, "mnuPrint")->shortcut(),
                 QKeySequence(QKeySequence::Print));
        QCOMPARE(NamedChild<QAction>(p.worksheet, "mnuSaveCase")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(NamedChild<QAction>(p.worksheet, "mnuSaveCaseAs")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(NamedChild<QAction>(p.worksheet, "mnuExportPdf")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_E));
        for (QPushButton* button : {NamedChild<QPushButton>(p.worksheet, "cmdCompute"),
                                    NamedChild<QPushButton>(p.worksheet, "btnclearData"),
                                    NamedChild<QPushButton>(p.worksheet, "ExitBtn"),
                                    NamedChild<QPushButton>(p.results, "cmdSaveOutput"),
                                    NamedChild<QPushButton>(p.results, "cmdClearResults"),
                                    NamedChild<QPushButton>(p.results, "cmdReturn"),
                                    NamedChild<QPushButton>(p.results, "cmdExit")}) {
            // The ampersand marks the letter that works with Alt.
            QVERIFY2(button->text().contains('&'), qPrintable(button->text()));
        }

        // Nothing computed yet: Print and Export PDF say so.
        NamedChild<QAction>(p.worksheet, "mnuPrint")->trigger();
        QCOMPARE(recorder.Warnings.size(), 1);
        // The refusal comes before the dialog: with nothing to print, the user is not asked for a
        // printer first.
        QCOMPARE(recorder.PrintDialogs, 0);
        recorder.Warnings.clear();

        // Return in a field runs Compute.
        Fill(p.worksheet, ValidCase);
        Field(7)->setFocus();
        QTest::keyClick(Field(7), Qt::Key_Return);
        QVERIFY(WaitForRun(p.worksheet.Run()));
        QCOMPARE(stub.Calls, 1);
        QVERIFY(p.results.isVisible());
        // Escape in the results window returns to the worksheet.
        p.results.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.results));
        QTest::keyClick(&p.results, Qt::Key_Escape);
        QVERIFY(!p.results.isVisible() && p.worksheet.isVisible());

        // Save Output from the worksheet's menu saves the viewer's text.
        recorder.ChosenName = folder->filePath("out.txt");
        NamedChild<QAction>(p.worksheet, "mnuSaveOutput")->trigger();
        QVERIFY(ReadFile(recorder.ChosenName).startsWith("Case T-1 | session "));
        // The saved file has the line ends CR LF. After the case's header line comes an empty line
        // and then the program's title.
        QVERIFY(ReadFile(recorder.ChosenName).contains("\r\n\r\nTARVELIN"));

        // Print... opens the print dialog; cancelled, nothing is printed;
        // accepted (print to a PDF file), the report and the picture under it.
        recorder.PrintToFile = folder->filePath("printed.pdf");
        // The rejected dialog is tried first, with the same file name. The other way round, the
        // file of the accepted print would already exist and the check after it could prove
        // nothing.
        recorder.PrintAccepted = false;
        NamedChild<QAction>(p.worksheet, "mnuPrint")->trigger();
        QCOMPARE(recorder.PrintDialogs, 1);
        QVERIFY(!QFile::exists(recorder.PrintToFile));
        recorder.PrintAccepted = true;
        NamedChild<QAction>(p.worksheet, "mnuPrint")->trigger();
        const QString printed = PdfText(recorder.PrintToFile);
        QVERIFY(printed.contains(QString::fromLatin1(ProgramTitle)));
        QVERIFY(printed.contains("controls' distribution"));
        // The order on paper is the order in the extracted text: the title of the report has to
        // come before the words of the picture.
        QVERIFY(printed.indexOf(QString::fromLatin1(ProgramTitle)) <
                printed.indexOf("controls' distribution"));

        // Export PDF writes the same without a print dialog.
        recorder.ChosenName = folder->filePath("exported.pdf");
        NamedChild<QAction>(p.worksheet, "mnuExportPdf")->trigger();
        // Still 2, one from the rejected and one from the accepted print, so Export PDF opened no
        // third dialog.
        QCOMPARE(recorder.PrintDialogs, 2);
        QCOMPARE(recorder.SaveCaptions, QStringList{"Export PDF"});
        const QString exported = PdfText(recorder.ChosenName);
        QVERIFY(exported.contains(QString::fromLatin1(ProgramTitle)));
        QVERIFY(exported.contains("of controls below the patient"));

        // Help: the report, the methods, the saved data and About.
        QMenu* help = NamedChild<QMenuBar>(p.worksheet, "menuBar")->actions().last()->menu();
        for (QAction* action : help->actions()) {
            action->trigger();
        }
        QCOMPARE(recorder.Informations,
                 (QStringList{"Reading the report", "Methods", "Saved data", "About Tarvelin"}));
        QVERIFY(SavedDataText().contains(QDir::toNativeSeparators(DataFile())));
        QVERIFY(SavedDataText().contains("patient's two scores"));
        QVERIFY(AboutText().contains(QStringLiteral(TARVELIN_VERSION)));
        QVERIFY(AboutText().contains("MIT"));

        // Quit asks as Exit does: the case's report is not saved, so Save,
        // Discard or Cancel (the recorder discards).
        recorder.Answer = true;
        NamedChild<QAction>(p.worksheet, "mnuQuit")->trigger();
        // The plain question of Exit must not come in addition to the one about unsaved work. The
        // quit itself is only counted, so the test can go on.
        QVERIFY(recorder.Questions.isEmpty());
        QCOMPARE(recorder.UnsavedQuestions.size(), 1);
        QCOMPARE(recorder.Quits, 1);
        QVERIFY(recorder.Errors.isEmpty());
    }

    // The picture beside the report, redrawn at each Compute: rendered
    // offscreen, the patient's red mark on task X stands where the scale's
    // printed ticks put the patient's score.
    void pictureOfTheCase() {
        TProgram& p = Restart();
        stub = TAnalysisStub();
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        TCasePictureView* view = p.results.PictureView();
        QVERIFY(view->HasPicture());
        const TDisplayList& list = view->DisplayList();
        QVERIFY(view->isVisible() && view->width() > 0);

        // The helper returns an empty text when the mark is in place and otherwise says what is
        // off, which then becomes the message of the failure. 70 is the patient's score on task X
        // in the valid case.
        const QString misplaced = PatientMarkMisplaced(*view, 70);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        // Save as PNG and as SVG.
        recorder.ChosenName = folder->filePath("case.png");
        NamedChild<QAction>(p.results, "mnuSavePicture")->trigger();
        // The bitmap has twice the width of the picture's own units: a picture 400 wide becomes
        // 800 pixels.
        QCOMPARE(QImage(recorder.ChosenName).width(), qRound(2 * list.Width));
        recorder.ChosenName = folder->filePath("case.svg");
        // The same action as for the bitmap; only the ending of the chosen name differs, and it
        // decides the format.
        NamedChild<QAction>(p.results, "mnuSavePicture")->trigger();
        const QByteArray svg = ReadFile(recorder.ChosenName);
        QVERIFY(svg.startsWith("<?xml") && svg.contains("class=\"patient-mark\""));

        // Clear Results clears the picture too.
        NamedChild<QPushButton>(p.results, "cmdClearResults")->click();
        QVERIFY(!view->HasPicture());
        QVERIFY(recorder.Errors.isEmpty());
    }

    // The picture stays readable: at a wide and at a narrow window its
    // smallest text is at least the desktop's small font size; wide, it sits
    // beside the report with at least a third of the window's width; narrow,
    // it moves under the report, across the window.
    void pictureReadableAtAnyWidth() {
        TProgram& p = Restart();
        stub = TAnalysisStub();
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        TCasePictureView* view = p.results.PictureView();
        auto* splitter = NamedChild<QSplitter>(p.results, "splitter");
        auto* scroll = NamedChild<QScrollArea>(p.results, "pictureScroll");
        auto* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
        // The limit comes from the desktop and not from the test. The check after it rules out a
        // size so small that the comparison below would be worthless.
        const qreal small = TCasePictureView::SmallTextPixels();
        QVERIFY(small >= 6);
        const int wide = p.results.DefaultSize().width() + 100;
        // Only the first width has room for both side by side; at the other two the picture has to
        // move below. The default width is computed, so the widths follow the font and are not
        // fixed numbers of pixels.
        for (const int width : {wide, wide * 2 / 3, 640}) {
            p.results.resize(width, 700);
            QCoreApplication::processEvents();
            const QString at = QStringLiteral("at %1 px").arg(width);
            // The small allowance is for rounding, since the text size is the result of scaling in
            // floating point.
            QVERIFY2(view->SmallestTextPixels() >= small - 1e-9,
                     qPrintable(at + QStringLiteral(": %1 < %2")
                                         .arg(view->SmallestTextPixels())
                                         .arg(small)));
            // The two widgets have different parents, so their own coordinates cannot be compared.
            // Both are brought into the coordinates of the window first.
            const QRect report(memo->mapTo(&p.results, QPoint(0, 0)), memo->size());
            const QRect picture(scroll->mapTo(&p.results, QPoint(0, 0)), scroll->size());
            QVERIFY2(!report.intersects(picture), qPrintable(at));
            if (splitter->orientation() == Qt::Horizontal) {
                QVERIFY2(picture.left() >= report.right(), qPrintable(at));
                QVERIFY2(picture.width() >= width / 3, qPrintable(at));
                // The report's widest lines fit beside it.
                QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
            } else {
                QVERIFY2(picture.top() >= report.bottom(), qPrintable(at));
                QVERIFY2(picture.width() >= report.width() - 1, qPrintable(at));
            }
            QCOMPARE(splitter->orientation(), width == wide ? Qt::Horizontal : Qt::Vertical);
        }
        QVERIFY(recorder.Errors.isEmpty());
    }

    // Sizes and places are remembered; the windows can shrink to fit a
    // 1920 x 1080 screen at a scale factor of 2 (960 x 540 with its title
    // bar and a panel).
    void windowsFitAndAreRemembered() {
        TProgram& p = Restart();
        for (QWidget* window :
             {static_cast<QWidget*>(&p.worksheet), static_cast<QWidget*>(&p.results)}) {
            const QSize least = window->minimumSizeHint();
            // 60 of the 540 pixels are set aside for the title bar and a panel, so the contents
            // may need at most 480.
            QVERIFY2(least.width() <= 960 && least.height() <= 540 - 60,
                     qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        }
        p.worksheet.resize(700, 520);
        p.worksheet.move(30, 40);
        QCoreApplication::processEvents();
        const QRect place = p.worksheet.geometry();
        p.worksheet.hide();
        Restart();
        QCOMPARE(program->worksheet.size(), place.size());
        // pos() includes the window's frame and geometry() does not, so a few pixels of difference
        // are allowed. The size above has to be exact.
        QVERIFY((program->worksheet.pos() - place.topLeft()).manhattanLength() < 8);
        // The notes field follows its panel.
        QVERIFY(
            NamedChild<QFrame>(program->worksheet, "Panel1")
                ->geometry()
                .contains(
                    NamedChild<QPlainTextEdit>(program->worksheet, "memoComments")->geometry()));
        // The place is kept in the settings and not in the test's folder. Left there, it would
        // give the windows of the tests that follow this size instead of their default one.
        QSettings().clear();
    }

    // Every label is its field's buddy; every control has an accessible name.
    void accessibleControls() {
        TProgram& p = Restart();
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(p.worksheet.InputLabels()[k]->buddy(), Field(k));
        }
        QCOMPARE(NamedChild<QLabel>(p.worksheet, "lblComments")->buddy(),
                 NamedChild<QPlainTextEdit>(p.worksheet, "memoComments"));
        QList<QWidget*> controls;
        for (QWidget* window :
             {static_cast<QWidget*>(&p.worksheet), static_cast<QWidget*>(&p.results)}) {
            for (QWidget* child : window->findChildren<QWidget*>()) {
                // Keeps only buttons, line edits and text fields that can take the focus. Helper
                // widgets inside the controls would otherwise be asked for names they need not
                // have.
                if (child->focusPolicy() != Qt::NoFocus &&
                    (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                     qobject_cast<QPlainTextEdit*>(child))) {
                    controls << child;
                }
            }
        }
        // Without a lower bound the loop below would also pass with an empty list, for instance if
        // the search found no controls at all.
        QVERIFY(controls.size() >= 19);
        for (QWidget* control : controls) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible != nullptr);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     control->metaObject()->className());
        }
        // One name is compared as a whole, so that a name which is merely not empty, such as that
        // of the widget's class, would not be enough.
        QCOMPARE(QAccessible::queryAccessibleInterface(Field(5))->text(QAccessible::Name),
                 QStringLiteral("Sample size of the normative sample"));
    }

    // Values the program saved come back as they were typed, and pass the
    // next Compute.
    void savedValuesComeBackAsTyped_data() {
        QTest::addColumn<QString>("typed");
        // Texts at the edge of what a field takes, six characters long or with an unusual form.
        // Turned into numbers and written out again, several would come back changed: "1." would
        // lose its point and "-0" perhaps its sign.
        for (const char* value : {".00001", "-.0001", "99999", "0", "-0", "1."}) {
            QTest::newRow(value) << value;
        }
    }

    void savedValuesComeBackAsTyped() {
        QFETCH(QString, typed);
        TProgram& p = Restart();
        QStringList texts = ValidCase;
        texts[2] = typed; // the control mean on Y takes any number
        Fill(p.worksheet, texts);
        QVERIFY(Compute(p.worksheet));
        QCOMPARE(stub.Calls, 1);

        Restart();
        QCOMPARE(Field(2)->text(), typed);
        // The patient's scores are in the file but are not loaded, so they have to be typed again
        // before Compute accepts the case.
        Field(6)->setText("70");
        Field(7)->setText("95");
        QVERIFY(Compute(program->worksheet));
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());
        QCOMPARE(stub.Calls, 2);
        QCOMPARE(stub.Last.ControlMeanY, typed.toDouble());
    }

    // A saved file with fewer than six values leaves the rest empty, not 0;
    // a huge bad token is quoted by its first 40 characters.
    void shortOrHugeSavedFile() {
        WriteFile(DataFile(), "100 15");
        Restart();
        QCOMPARE(Field(1)->text(), QStringLiteral("15"));
        // Indexes 2 to 5 are missing from the file; 6 and 7 would be empty in any case. A 0 put in
        // for a missing value would look like data the user had entered.
        for (int k = 2; k < 8; ++k) {
            QVERIFY(Field(k)->text().isEmpty());
        }
        QVERIFY(recorder.Errors.isEmpty());

        // A token of 1,048,576 characters after one good value.
        WriteFile(DataFile(), "1 " + QByteArray(1 << 20, 'x'));
        Restart();
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].startsWith(
            QStringLiteral("Invalid numeric input \"%1\u2026\"").arg(QString(40, 'x'))));
        // The message may contain the path, whose length differs from one machine to another, so
        // that length is added to the limit. The token itself would exceed it many times over.
        QVERIFY(recorder.Errors[0].size() < 100 + DataFile().size());
    }

    // Compute's analysis runs off the GUI thread: the data file is written
    // before it starts; meanwhile the window answers and shows the progress
    // panel, and Compute and the Analysis menu wait; Cancel drops the run's
    // result, leaving the viewer as it was and the worksheet shown.
    void computeRunsOffTheGuiThread() {
        TProgram& p = Restart();
        // These three are shared between the two threads without a lock, so they have to be
        // atomic. The test waits for started, and the analysis waits for release.
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<bool> onGuiThread{true};
        QByteArray savedAtStart;
        const QString dataFile = DataFile();
        // Captures the locals of the test by reference, so the run must have ended before the test
        // returns; the wait after the cancel sees to that. The plain savedAtStart is written
        // before started is set and read only after that is seen, which orders the two accesses.
        p.worksheet.RunAnalysis = [&](const TCaseInputs& inputs, const TRunContext&) {
            onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            savedAtStart = ReadFile(dataFile);
            started = true;
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return stub(inputs);
        };
        auto* compute = NamedChild<QPushButton>(p.worksheet, "cmdCompute");
        auto* panel = NamedChild<QWidget>(p.worksheet, "runProgressPanel");
        auto* analyses = NamedChild<QMenu>(p.worksheet, "mnuAnalysis");
        QVERIFY(!panel->isVisible());
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);

        Fill(p.worksheet, ValidCase);
        compute->click();
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 5000));
        QVERIFY(!onGuiThread);
        QCOMPARE(savedAtStart, QByteArray("100 15 100 15 0.6 20 70 95 "));
        const int ticksAtStart = ticks;
        // The ticks are counted by a timer of the GUI thread. Three more of them, while the
        // analysis is held fast, prove that the event loop goes on.
        QVERIFY(QTest::qWaitFor([&] { return ticks >= ticksAtStart + 3; }, 5000));
        QVERIFY(p.worksheet.Run().Running());
        QVERIFY(panel->isVisible() && !compute->isEnabled() && !analyses->isEnabled());
        // Called directly because the button is disabled, while Return in a field still gets here.
        // The count of 1 below proves that it was ignored.
        p.worksheet.cmdComputeClick(); // Return in a field: no second run
        QVERIFY(p.worksheet.isVisible() && !p.results.isVisible());

        // Cancelled while the analysis is still held, and only then released. So there is a
        // complete result that arrives after the cancel, and it has to be dropped.
        NamedChild<QPushButton>(p.worksheet, "cmdCancelRun")->click();
        release = true;
        QVERIFY(WaitForRun(p.worksheet.Run()));
        // The cancelled run did reach the stub, which returned its results; yet nothing of them
        // may appear in the viewer.
        QCOMPARE(stub.Calls, 1);
        QVERIFY(p.worksheet.isVisible() && !p.results.isVisible());
        QVERIFY(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText().isEmpty());
        QVERIFY(!p.results.PictureView()->HasPicture());
        QVERIFY(!panel->isVisible() && compute->isEnabled() && analyses->isEnabled());
        QVERIFY(recorder.Warnings.isEmpty() && recorder.Errors.isEmpty());

        // Not cancelled, the same run shows its report.
        QVERIFY(Compute(p.worksheet));
        QCOMPARE(stub.Calls, 2);
        QVERIFY(p.results.isVisible() && !p.worksheet.isVisible());
        QVERIFY(!NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText().isEmpty());
    }

    // The error's own message, whichever kind the analysis raised.
    void analysisErrorKeepsTheWorksheet_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("argument error") << 0 << "Argument must be greater than 0";
        QTest::newRow("floating-point fault") << 1 << "Floating point overflow";
        QTest::newRow("unforeseen error") << 2 << "out of memory";
    }

    void analysisErrorKeepsTheWorksheet() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TProgram& p = Restart();
        bool busy = false;
        const std::string text = message.toStdString();
        // The return type has to be written out: no path returns a value, and the lambda would
        // otherwise be taken as returning nothing.
        p.worksheet.RunAnalysis = [&](const TCaseInputs&, const TRunContext&) -> TCaseResults {
            // Noted during the run, because the wait cursor is gone again by the time the test can
            // look.
            busy = QApplication::overrideCursor() != nullptr;
            if (kind == 1) {
                throw EMathError(text);
            }
            if (kind == 2) {
                throw std::runtime_error(text);
            }
            throw EArgumentError(text);
        };
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        QCOMPARE(recorder.Errors, QStringList{message});
        QVERIFY(busy);
        QVERIFY(p.worksheet.isVisible());
        QVERIFY(!p.results.isVisible());
        QVERIFY(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The data file is written before the analysis starts, so the entries are kept although
        // the run failed.
        QCOMPARE(ReadFile(DataFile()), QByteArray("100 15 100 15 0.6 20 70 95 "));
    }

    void saveOutputWritesTheWholeText() {
        TProgram& p = Restart();
        const QString name = folder->filePath("report.txt");
        NamedChild<QPlainTextEdit>(p.results, "memoResults")
            ->setPlainText(QStringLiteral("first\n\n line 3  \nlast"));
        recorder.ChosenName = name;
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        // Each line end becomes CR LF and none is added after the last line. The blanks at the end
        // of the third line and the empty second line are kept, so the file is the text as shown.
        QCOMPARE(ReadFile(name), QByteArray("first\r\n\r\n line 3  \r\nlast"));

        // Saving again replaces the file and proposes the last name.
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setPlainText(QStringLiteral("short"));
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        // The second text is shorter on purpose: if the file were overwritten without being cut,
        // the rest of the first text would follow.
        QCOMPARE(ReadFile(name), QByteArray("short"));
        QCOMPARE(recorder.ProposedNames, (QStringList{"results.txt", name}));

        // Cancelled: nothing written.
        recorder.ChosenName.clear();
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setPlainText(QStringLiteral("other"));
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        QCOMPARE(ReadFile(name), QByteArray("short"));

        // A file that cannot be written: the error names it, the text stays.
        recorder.ChosenName = folder->filePath("no/such/folder/out.txt");
        NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click();
        QCOMPARE(recorder.Errors.size(), 1);
        // The name and its folder are on separate lines of the message, and the folder is written
        // with the separators of the platform.
        QVERIFY(recorder.Errors[0].contains(QStringLiteral("out.txt was not written.\nFolder: ") +
                                            QDir::toNativeSeparators(folder->filePath("no/such/folder"))));
        QCOMPARE(NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText(),
                 QStringLiteral("other"));
        QVERIFY(recorder.Warnings.isEmpty());
    }

    void clearDataDeletesTheFile() {
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        NamedChild<QPlainTextEdit>(p.worksheet, "memoComments")
            ->setPlainText(QStringLiteral("note"));
        QVERIFY(Compute(p.worksheet));
        QVERIFY(QFile::exists(DataFile()));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->setChecked(true);

        NamedChild<QPushButton>(p.worksheet, "btnclearData")->click();
        for (QLineEdit* field : p.worksheet.InputFields()) {
            QVERIFY(field->text().isEmpty());
        }
        QVERIFY(NamedChild<QPlainTextEdit>(p.worksheet, "memoComments")->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(DataFile()));
        QCOMPARE(Focused(), Field(0));
        // Clear Data empties the texts and deletes the file but leaves the criterion as it was
        // chosen.
        QVERIFY(NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->isChecked());
        NamedChild<QPushButton>(p.worksheet, "btnclearData")->click(); // no file: nothing to report
        QVERIFY(recorder.Errors.isEmpty());

        // After a restart the fields would be filled again if the file, or a copy in another
        // place, had survived.
        Restart();
        for (QLineEdit* field : program->worksheet.InputFields()) {
            QVERIFY(field->text().isEmpty());
        }
        QCOMPARE(Focused(), Field(0));
    }

    void restartReloadsTheControlData() {
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        NamedChild<QRadioButton>(p.worksheet, "RadioButton2")->setChecked(true);
        QVERIFY(Compute(p.worksheet));
        // Eight texts with one blank after each: 4 + 3 + 4 + 3 + 4 + 3 + 3 + 3 = 27 bytes. The
        // patient's two scores are in the file, although only the first six values are read back.
        QCOMPARE(ReadFile(DataFile()).size(), 27);

        Restart();
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(Field(k)->text(), ValidCase[k]);
        }
        QVERIFY(Field(6)->text().isEmpty() && Field(7)->text().isEmpty());
        QCOMPARE(Focused(), Field(6));
        // The criterion is not part of the saved data, so it returns to the first one.
        QVERIFY(NamedChild<QRadioButton>(program->worksheet, "RadioButton1")->isChecked());
    }

    void hostileSavedFile() {
        // A lone "-" is no number the fields would read: its field loads
        // empty and the values after it still load.
        WriteFile(DataFile(), "15.00\n0.60 - 15 0.6 20 ");
        Restart();
        QVERIFY(recorder.Errors.isEmpty());
        const QStringList expected{"15.00", "0.60", "", "15", "0.6", "20", "", ""};
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(Field(k)->text(), expected[k]);
        }
        // Loading does not rewrite the file: its line break, its lone sign and its missing values
        // are still there until the next Compute.
        QCOMPARE(ReadFile(DataFile()), QByteArray("15.00\n0.60 - 15 0.6 20 "));
        // The focus goes to the patient's first score even though one of the control fields was
        // left empty.
        QCOMPARE(Focused(), Field(6));
    }

    // A pasted text with a space inside is no number: Compute refuses it with
    // the field's message, and nothing is saved or computed.
    void pastedSpacesAreRefused() {
        TProgram& p = Restart();
        QStringList texts = ValidCase;
        texts[0] = "1 00";
        // Sets the texts directly, so the filter for typed characters does not see the blank. The
        // check has to be made by Compute itself.
        Fill(p.worksheet, texts);
        NamedChild<QPushButton>(p.worksheet, "cmdCompute")->click();
        QCOMPARE(recorder.Warnings,
                 QStringList{QStringLiteral("INPUT ERROR\n(  ") + FieldCaptions[0] +
                             QStringLiteral("  1 00  )\n\nEnter numeric data only.")});
        // ReadFile() returns this text when there is no such file. Compute refused the case before
        // saving, so none was made.
        QCOMPARE(ReadFile(DataFile()), QByteArray("<missing>"));
        QCOMPARE(Focused(), Field(0));
    }

    // A program folder that cannot be written: the control data go to the
    // per-user data folder, and come back from there.
    void readOnlyProgramFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("under a plain file") << "file";
        // Counted by the owner's write bit, for the superuser too.
        QTest::newRow("folder without write permission") << "mode";
        QTest::newRow("install prefix's program folder") << "installed";
    }

    void readOnlyProgramFolder() {
        QFETCH(QString, kind);
        QString programFolder = folder->filePath("bin");
        // A path that goes on below a regular file cannot be created by anyone, whatever the
        // permissions.
        if (kind == "file") {
            WriteFile(folder->filePath("plain"), "x");
            programFolder = folder->filePath("plain/bin");
        } else {
            QVERIFY(QDir().mkpath(programFolder));
            if (kind == "mode") {
                QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));
            } else {
                // Here the folder can be written to, unlike in the other two rows. It is passed
                // over because it is the one registered as the program folder of an installation.
                SetInstallBinFolderForTesting(programFolder);
            }
        }
        // Has to be set before Restart(), since the program looks for its saved data while it
        // starts.
        SetProgramFolderForTesting(programFolder);
        const QString userFile =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QString::fromLatin1(DataFileName));
        // The per-user folder is shared by the whole run, so a file from the row before would be
        // loaded here and would hide a failure to write.
        QFile::remove(userFile);

        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        QVERIFY(recorder.Errors.isEmpty());
        QVERIFY(p.results.isVisible());
        QCOMPARE(ReadFile(userFile), QByteArray("100 15 100 15 0.6 20 70 95 "));
        // The file must be in one place only. A second copy in the program folder would be one
        // more place from which old scores could come back.
        QVERIFY(!QFile::exists(QDir(programFolder).filePath(QString::fromLatin1(DataFileName))));

        Restart();
        // The restarted program finds the file in the per-user folder by itself, and Clear Data
        // then deletes it there.
        QCOMPARE(Field(5)->text(), QStringLiteral("20"));
        NamedChild<QPushButton>(program->worksheet, "btnclearData")->click();
        QVERIFY(!QFile::exists(userFile));
        // Gives the write permission back, so that the temporary folder can be removed with what
        // it holds.
        QFile::setPermissions(programFolder,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This setting lies outside the program object and would outlast it, so the tests that
        // follow would still find an installation.
        SetInstallBinFolderForTesting(QString());
    }

    void unwritableDataFileStopsCompute() {
        WriteFile(folder->filePath("plain"), "x");
        SetProgramFolderForTesting(folder->filePath("plain/bin"));
        const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
        // Blocks the second place as well: both folders would lie below a regular file, so nothing
        // is left to write to.
        qputenv("XDG_DATA_HOME", folder->filePath("plain/data").toLocal8Bit());
        TProgram& p = Restart();
        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        // Put back before the checks, because a failed check leaves the function at once and the
        // tests after it would run with the blocked folder.
        qputenv("XDG_DATA_HOME", savedHome);
        QCOMPARE(recorder.Errors.size(), 1);
        QVERIFY(recorder.Errors[0].startsWith(QStringLiteral("Cannot write file ")));
        // Saving comes before the analysis and its failure ends Compute: no result is shown for
        // data that could not be stored.
        QCOMPARE(stub.Calls, 0);
        QVERIFY(p.worksheet.isVisible() && !p.results.isVisible());
    }

    void printing() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QSKIP("pdftotext is not installed");
        }
        TProgram& p = Restart();
        QStringList lines;
        for (int k = 1; k <= 150; ++k) {
            // Numbers padded to three digits, "001" to "150", so each line has the same length and
            // can be recognised in the printed text.
            lines << QStringLiteral("line %1 of the report").arg(k, 3, 10, QLatin1Char('0'));
        }
        const QString longLine = QString(120, 'a') + QString(120, 'b') + QString(120, 'c');
        // Put at index 10, so the list has 151 lines, with ten short ones before the long one and
        // 140 after it.
        lines.insert(10, longLine);
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setPlainText(lines.join('\n'));

        // Print All: every line, in order, on more than one page; the long
        // line goes on over several printed lines.
        recorder.PdfPath = folder->filePath("all.pdf");
        NamedChild<QAction>(p.results, "mnuPrint")->trigger();
        const QStringList all = PrintedLines(PdfText(recorder.PdfPath));
        QVERIFY(PdfPages(recorder.PdfPath) >= 2);
        QCOMPARE(all.first(), lines.first());
        QCOMPARE(all.last(), lines.last());
        QVERIFY(all.size() > lines.size());
        // The printed lines beyond the original 151 are the extra pieces of the long line. Broken
        // into 4 pieces it gives 154 printed lines, so 154 - 151 + 1 = 4 are taken from index 10
        // and joined again without a gap.
        QCOMPARE(QStringList(all.mid(10, all.size() - lines.size() + 1)).join(QString()), longLine);
        // The 140 lines after the long one, counted from the end because the number of its pieces
        // is not known beforehand. A line lost or printed twice at a page break would show here.
        QCOMPARE(all.mid(all.size() - 140), lines.mid(11));
        // Margins of 15 mm (42.5 points; the PDF printer's own are smaller):
        // the first word starts 15 mm from the left edge and a little more
        // than 15 mm from the top (its box starts at the tallest letter's
        // top). Fixed pitch at 8 points: each character about 0.6 of 8
        // points wide, and the lines a little more than 8 points apart.
        const QList<QRectF> boxes = WordBoxes(recorder.PdfPath);
        QVERIFY(boxes.size() > 10);
        // Millimetres to points: 15 / 25.4 inches times 72 is about 42.5.
        const qreal margin = 15 / 25.4 * 72;
        QVERIFY2(std::abs(boxes[0].left() - margin) < 1.0, qPrintable(QString::number(boxes[0].left())));
        QVERIFY2(boxes[0].top() >= margin - 0.5 && boxes[0].top() < margin + 4,
                 qPrintable(QString::number(boxes[0].top())));
        for (const QRectF& box : boxes) {
            // 595.3 points is the width of an A4 page, so a word may reach to about 552.8, with
            // half a point allowed for rounding.
            QVERIFY(box.right() <= 595.3 - margin + 0.5);
        }
        const qreal charWidth = boxes[0].width() / 4; // "line"
        QVERIFY2(charWidth > 4.0 && charWidth < 5.4, qPrintable(QString::number(charWidth)));
        // Each short line has five words, "line", the number, "of", "the" and "report", so box 5
        // is the first word of the second line and stands straight below box 0.
        const qreal pitch = boxes[5].top() - boxes[0].top(); // next line's "line"
        QVERIFY2(pitch > 8.0 && pitch < 11.0, qPrintable(QString::number(pitch)));

        // A long line of words breaks between words, never inside one.
        const QString words = QStringList(40, QStringLiteral("population")).join(' ');
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setPlainText(words);
        recorder.PdfPath = folder->filePath("words.pdf");
        NamedChild<QAction>(p.results, "mnuPrint")->trigger();
        const QStringList wrapped = PrintedLines(PdfText(recorder.PdfPath));
        QVERIFY(wrapped.size() > 1);
        // Joined with blanks, the printed lines give the text back, so nothing was lost or doubled
        // at the breaks.
        QCOMPARE(wrapped.join(' ').simplified(), words);
        for (const QString& line : wrapped) {
            for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) {
                QCOMPARE(word, QStringLiteral("population"));
            }
        }
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setPlainText(lines.join('\n'));

        // Print Selection: exactly the selected lines.
        QTextCursor cursor(
            NamedChild<QPlainTextEdit>(p.results, "memoResults")->document()->findBlockByNumber(2));
        // From the start of block 2 down two lines, to the start of block 4. That selects blocks 2
        // and 3 with their line ends, the same as two lines from index 2. It counts on lines short
        // enough not to be wrapped on screen, as Down moves by visible lines.
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
        NamedChild<QPlainTextEdit>(p.results, "memoResults")->setTextCursor(cursor);
        recorder.PdfPath = folder->filePath("selection.pdf");
        NamedChild<QAction>(p.results, "mnuPrintSelection")->trigger();
        QCOMPARE(PrintedLines(PdfText(recorder.PdfPath)), lines.mid(2, 2));
        QCOMPARE(PdfPages(recorder.PdfPath), 1);
        QVERIFY(recorder.Warnings.isEmpty());

        // Nothing selected; no printer installed.
        NamedChild<QPlainTextEdit>(p.results, "memoResults")
            ->setTextCursor(
                QTextCursor(NamedChild<QPlainTextEdit>(p.results, "memoResults")->document()));
        NamedChild<QAction>(p.results, "mnuPrintSelection")->trigger();
        // An empty path stands for a desktop without a printer, so the second action gives its own
        // message.
        recorder.PdfPath.clear();
        NamedChild<QAction>(p.results, "mnuPrint")->trigger();
        QCOMPARE(recorder.Warnings,
                 (QStringList{"You have not selected any text.", "No printer is installed."}));
        QVERIFY(recorder.Errors.isEmpty());
    }

    // Exit, Quit and the close box: with nothing unsaved, Exit asks "Exit
    // from program?" and the close box ends at once; once the case holds an
    // analysis not saved, each asks Save, Discard or Cancel, naming the case.
    void exitAsksFirst() {
        TProgram& p = Restart();
        QPlainTextEdit* memo = NamedChild<QPlainTextEdit>(p.results, "memoResults");
        // The answer No to the plain question. It stays so to the end of the test, so an exit that
        // asks this question never adds to the count of quits.
        recorder.Answer = false;
        NamedChild<QPushButton>(p.worksheet, "ExitBtn")->click();
        QVERIFY(p.worksheet.isVisible());
        QCOMPARE(recorder.Questions, QStringList{"Exit from program?"});
        QVERIFY(recorder.UnsavedQuestions.isEmpty());

        Fill(p.worksheet, ValidCase);
        QVERIFY(Compute(p.worksheet));
        const QString text = memo->toPlainText();
        const struct {
            const char* Control;
            bool Menu;
        } exits[] = {{"cmdExit", false}, {"mnuQuit", true}};
        for (const auto& exit : exits) {
            const auto trigger = [&] {
                if (exit.Menu) {
                    NamedChild<QAction>(p.results, exit.Control)->trigger();
                } else {
                    NamedChild<QPushButton>(p.results, exit.Control)->click();
                }
            };
            // Cancel: nothing happens.
            recorder.UnsavedQuestions.clear();
            recorder.UnsavedAnswer = TUnsavedChoice::Cancel;
            trigger();
            QCOMPARE(recorder.UnsavedQuestions.size(), 1);
            QVERIFY(recorder.UnsavedQuestions[0].contains(QStringLiteral("\"T-1\"")));
            QVERIFY(p.results.isVisible());
            QCOMPARE(memo->toPlainText(), text);
            QCOMPARE(recorder.Quits, 0);
            // Still only the question from the beginning: when there is unsaved work, its question
            // takes the place of the plain one.
            QCOMPARE(recorder.Questions.size(), 1);
        }
        // Discard: the program ends.
        recorder.UnsavedAnswer = TUnsavedChoice::Discard;
        NamedChild<QPushButton>(p.results, "cmdExit")->click();
        QCOMPARE(recorder.Quits, 1);

        // Save with the save dialog cancelled: the program stays.
        recorder.UnsavedAnswer = TUnsavedChoice::Save;
        recorder.ChosenName.clear();
        NamedChild<QPushButton>(p.results, "cmdExit")->click();
        // A cancelled save dialog counts as Cancel for the exit too. Otherwise the user would lose
        // the case after having asked to save it.
        QCOMPARE(recorder.Quits, 1);
        QCOMPARE(recorder.SaveCaptions, QStringList{"Save Case"});
        // The proposed name is made of the case's identifier and the day's date in ISO form, with
        // the program's own ending.
        QCOMPARE(recorder.ProposedNames.last(),
                 QStringLiteral("T-1-") + QDate::currentDate().toString(Qt::ISODate) +
                     ".tarvelin");
        // Save to a file: written, then the program ends.
        recorder.ChosenName = folder->filePath("exit-case.json");
        NamedChild<QPushButton>(p.results, "cmdExit")->click();
        QCOMPARE(recorder.Quits, 2);
        QVERIFY(ReadFile(recorder.ChosenName).contains("\"identifier\": \"T-1\""));

        // Saved: Exit asks its plain question again.
        recorder.UnsavedQuestions.clear();
        NamedChild<QPushButton>(p.results, "cmdExit")->click();
        QVERIFY(recorder.UnsavedQuestions.isEmpty());
        QCOMPARE(recorder.Questions.size(), 2);
        // The saved case brings back the plain question, which the recorder answers with No, so
        // the count of quits stays at 2.
        QCOMPARE(recorder.Quits, 2);

        // The worksheet's close box: Cancel keeps the window open; Discard
        // ends the program, without the question of Exit.
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        // Another analysis makes the saved case unsaved again; without it the close box would end
        // the program with no question to test.
        QVERIFY(Compute(p.worksheet));
        NamedChild<QPushButton>(p.results, "cmdReturn")->click();
        recorder.UnsavedAnswer = TUnsavedChoice::Cancel;
        QVERIFY(!p.worksheet.close());
        QVERIFY(p.worksheet.isVisible());
        QCOMPARE(recorder.Quits, 2);
        recorder.UnsavedAnswer = TUnsavedChoice::Discard;
        QVERIFY(p.worksheet.close());
        QCOMPARE(recorder.Quits, 3);
        // Counted since the list was cleared: one question for the cancelled close and one for the
        // discarded one. The plain questions stay at 2, since the close box does not ask them.
        QCOMPARE(recorder.UnsavedQuestions.size(), 2);
        QCOMPARE(recorder.Questions.size(), 2);
    }

    // A warning of the analysis ("Too many steps") reaches the warning box,
    // with the ordinary cursor while it is open.
    void analysisWarningsReachTheUser() {
        TProgram& p = Restart();
        QCursor* cursorWhileOpen = nullptr;
        recorder.OnWarning = [&] { cursorWhileOpen = QApplication::overrideCursor(); };
        // Puts up the wait cursor by hand, as it would be during a run, so that there is something
        // for the box to cover and bring back.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowAnalysisWarning(&p.worksheet, QStringLiteral("Too many steps"));
        QVERIFY(cursorWhileOpen != nullptr);
        QCOMPARE(cursorWhileOpen->shape(), Qt::ArrowCursor);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Takes away the cursor this test set itself; cleanup() fails the test if one is left
        // over.
        QApplication::restoreOverrideCursor();
        QCOMPARE(recorder.Warnings, QStringList{"Too many steps"});
    }

    // The desktop's own boxes: captions, buttons and line breaks.
    void realMessageBoxes() {
        // Replaces the recorder by the real services for this test, so the boxes below are true
        // windows and have to be closed by the test.
        SetPlatformServices(DefaultPlatformServices());
        QString caption, text;
        QList<QAbstractButton*> buttons;
        // A modal box keeps the caller waiting until it is closed, so the click is queued before
        // the call and runs in the box's own event loop. Caption and text are copied while the box
        // is open, and of the buttons only the number is used afterwards.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            text = box->text();
            buttons = box->buttons();
            box->button(QMessageBox::Ok)->click();
        });
        // Also checks that MessageText() turns each carriage return into a line feed, so the two
        // lines are separated in the box as they should be.
        Platform().Warning(nullptr, MessageText("INPUT ERROR\r\rEnter numeric data only."));
        QCOMPARE(caption, QStringLiteral("Warning"));
        QCOMPARE(text, QStringLiteral("INPUT ERROR\n\nEnter numeric data only."));
        QCOMPARE(buttons.size(), 1);

        bool escapeIsNo = false, yesIsDefault = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            // Return accepts and Escape declines. Both are read from the box while it is open, and
            // Escape is then pressed as well, so that Confirm really returns false by that way.
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            escapeIsNo = box->escapeButton() == box->button(QMessageBox::No);
            buttons = box->buttons();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!Platform().Confirm(nullptr, QStringLiteral("Exit from program?")));
        QCOMPARE(caption, QStringLiteral("Confirm"));
        QCOMPARE(buttons.size(), 2);
        QVERIFY(yesIsDefault);
        QVERIFY(escapeIsNo);
    }
};

// The class is known only in this source file, so others get it as a plain QObject through this
// function. The object is made with new and without a parent, so whoever calls it has to delete
// it.
QObject* NewDesktopTest() {
    return new TestDesktop;
}

#include "desktop_test.moc"
