// The desktop program's door of the door cases (tests/catalogue/door_cases.json,
// the table that the catalogue's, the command line's, batch's and the web
// page's doors read too): each case typed into its entry's form as a user
// types it (the dissociation's into the worksheet), its options set on their
// controls, its group instances added and filled, its correlations loaded
// from the file r.csv with "Load file...", then Compute. What the program
// shows must be the catalogue's own outcome for the same request: the same
// report lines in the results viewer with the same warnings of the run, or
// the catalogue's message in the warning (a refused value) or error box (an
// analysis that cannot be done).
//
// A few cases ask for what the form's own controls do not let a user give;
// the door checks that the form indeed holds it back, where it does, and
// that the catalogue refuses the same value:
//   - an option that does not apply under the others' values is greyed
//     (the catalogue: "applies only when"), and a choice that the option
//     does not have has no radio button;
//   - a group keeps its minimum number of instances (Remove is off);
//   - a character that no number has is refused as it is typed, with the
//     keystroke filter's message (the reason without the field's caption);
//   - a field takes at most six characters: a longer text is cut as it is
//     typed, with the length limit's message, whatever the catalogue makes
//     of the whole text.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Metrics_Papers.h"
#include "analysis_form.h"
#include "analysis_run.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue_group_editor.h"
#include "catalogue_matrix_editor.h"
#include "input_checks/input_checks.h"
#include "ui_test_support.h"

namespace {

// The file name that every door gives the case's correlations: the reports
// name it.
const QString MatrixFileName = QStringLiteral("r.csv");

struct TFormCase {
    QString Name; // for the test's row
    std::string Entry;
    std::vector<std::pair<std::string, std::string>> Fields;  // key, text
    std::vector<std::pair<std::string, std::string>> Options; // key, text
    std::map<std::string, std::vector<std::map<std::string, std::string>>> Groups;
    std::string Matrix;
    TOutcomeStatus Status = TOutcomeStatus::Done;
    std::string Refusal;
};

std::vector<std::pair<std::string, std::string>> Texts(const QJsonObject& object) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        texts.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    }
    return texts;
}

// The cases as door_cases.json holds them (see entry_doors_test.cpp for its
// format); an unreadable file gives no case, which the test reports.
std::vector<TFormCase> FormCases() {
    QFile file(QStringLiteral(TARVELIN_DOOR_CASES_PATH));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const std::map<QString, TOutcomeStatus> statuses = {
        {QStringLiteral("done"), TOutcomeStatus::Done},
        {QStringLiteral("bad-input"), TOutcomeStatus::BadInput},
        {QStringLiteral("analysis-error"), TOutcomeStatus::AnalysisError}};
    std::vector<TFormCase> cases;
    const QJsonArray table = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : table) {
        const QJsonObject row = value.toObject();
        TFormCase c;
        c.Entry = row.value("entry").toString().toStdString();
        c.Fields = Texts(row.value("fields").toObject());
        c.Options = Texts(row.value("options").toObject());
        const QJsonObject groups = row.value("groups").toObject();
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            for (const QJsonValue& instance : group.value().toArray()) {
                std::map<std::string, std::string> texts;
                for (const auto& [key, text] : Texts(instance.toObject())) {
                    texts[key] = text;
                }
                c.Groups[group.key().toStdString()].push_back(texts);
            }
        }
        c.Matrix = row.value("matrix").toString().toStdString();
        const QString status = row.value("status").toString();
        c.Status = statuses.count(status) != 0 ? statuses.at(status) : TOutcomeStatus::Cancelled;
        c.Refusal = row.value("refusal").toString().toStdString();
        c.Name = QStringLiteral("%1 %2 %3")
                     .arg(cases.size() + 1, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromStdString(c.Entry), status);
        cases.push_back(std::move(c));
    }
    return cases;
}

// The request that the catalogue's door builds from the case, with the
// form's decimal separator (the system's, as the form takes it).
TAnalysisRequest CatalogueRequest(const TFormCase& c) {
    TAnalysisRequest request;
    for (const auto& [key, text] : c.Fields) {
        request.FieldTexts[key] = text;
    }
    for (const auto& [key, text] : c.Options) {
        request.OptionTexts[key] = text;
    }
    request.GroupTexts = c.Groups;
    if (!c.Matrix.empty()) {
        request.MatrixTexts["correlations"] = c.Matrix;
        request.MatrixNames["correlations"] = MatrixFileName.toStdString();
    }
    const QString point = QLocale::system().decimalPoint();
    request.DecimalSeparator =
        point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.';
    return request;
}

// The case's text for the field key; empty when it has none.
std::string FieldText(const TFormCase& c, const std::string& key) {
    for (const auto& [field, text] : c.Fields) {
        if (field == key) {
            return text;
        }
    }
    return {};
}

// Line breaks as "\n", whichever the message used.
QString Lines(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

class TestAnalysisFormDoors : public TDesktopTest {
    Q_OBJECT


    // Types text into field key by key, as the user types it; false when the
    // form refused a keystroke or cut the text (its message is then in the
    // recorder's warnings).
    bool Type(QLineEdit* field, const std::string& text) {
        field->setFocus();
        field->selectAll();
        const qsizetype before = recorder.Warnings.size();
        if (text.empty()) {
            field->clear();
        }
        QTest::keyClicks(field, QString::fromStdString(text));
        return recorder.Warnings.size() == before && field->text().toStdString() == text;
    }

    // Sets option key to text on its control as a user does; false when the
    // control cannot show that value (no such choice, out of the range).
    static bool SetOption(TAnalysisForm& form, QWidget* control, const std::string& key,
                          const std::string& text) {
        const QString value = QString::fromStdString(text);
        if (qobject_cast<QRadioButton*>(control) != nullptr) {
            auto* radio =
                form.findChild<QAbstractButton*>(QString::fromStdString(key) + "=" + value);
            if (radio == nullptr) {
                return false;
            }
            radio->click();
            return radio->isChecked();
        }
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(text == "true");
            return true;
        }
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
            spin->setValue(value.toDouble());
            return QString::number(spin->value(), 'g', 10) == value;
        }
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(value.toInt());
            return QString::number(spin->value()) == value;
        }
        auto* field = qobject_cast<QLineEdit*>(control);
        if (field == nullptr) {
            return false;
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, value);
        return field->text() == value;
    }

    // The form refused text as it was typed into the field of key (a group's
    // fields answer to the group's key): either a character the keystroke
    // filter refuses, with its message, and then the catalogue too refuses
    // the value of key; or a text longer than the six characters a field
    // takes, cut with the length limit's message, whatever the catalogue
    // makes of it.
    void TypingRefused(const std::string& text, const std::string& key,
                       const TAnalysisOutcome& reference) {
        QCOMPARE(recorder.Warnings.size(), 1);
        for (const char typed : text) {
            const TFilteredKey filtered = FilterNumericKey(typed);
            if (filtered.Key == '\0') {
                QCOMPARE(recorder.Warnings[0], MessageText(filtered.Message));
                QCOMPARE(reference.Status, TOutcomeStatus::BadInput);
                QCOMPARE(reference.BadKey, key);
                // The same reason, whether or not the field is named.
                const QString reason = recorder.Warnings[0].section(QLatin1Char('\n'), -1);
                QVERIFY2(MessageText(reference.Message).endsWith(reason),
                         qPrintable(MessageText(reference.Message)));
                return;
            }
        }
        QVERIFY2(text.size() > MaxInputLength, text.c_str());
        QCOMPARE(recorder.Warnings[0], MessageText(LimitInputLength(text).Message));
    }

    // The matrix's text as the file r.csv, loaded with "Load file...".
    void LoadMatrix(QWidget& form, const std::string& text) {
        const QString path = QDir(folder->path()).filePath(MatrixFileName);
        WriteFile(path, QByteArray::fromStdString(text));
        recorder.OpenName = path;
        form.findChild<QPushButton*>(QStringLiteral("load-correlations"))->click();
    }

private Q_SLOTS:
    void init() {
        BeginDesktopTest();
    }

    void cleanup() {
        EndDesktopTest();
    }

    void everyCaseAsTheCatalogueRunsIt_data() {
        QTest::addColumn<int>("index");
        const std::vector<TFormCase> cases = FormCases();
        QVERIFY2(!cases.empty(), TARVELIN_DOOR_CASES_PATH);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            QTest::newRow(qPrintable(cases[k].Name)) << static_cast<int>(k);
        }
    }

    void everyCaseAsTheCatalogueRunsIt() {
        QFETCH(int, index);
        const TFormCase c = FormCases().at(static_cast<std::size_t>(index));
        const TAnalysisEntry* entry = FindAnalysis(c.Entry);
        QVERIFY2(entry != nullptr, c.Entry.c_str());
        QStringList warned; // the catalogue run's warnings, which the form shows too
        const TRunContext context(
            nullptr, [&warned](const std::string& text) { warned << MessageText(text); }, nullptr);
        const TAnalysisOutcome reference = RunAnalysis(*entry, CatalogueRequest(c), context);
        QCOMPARE(reference.Status, c.Status);
        QVERIFY2(reference.Message.find(c.Refusal) != std::string::npos, reference.Message.c_str());

        TProgram p;
        const QString refused = Lines(QString::fromStdString(reference.Message));
        QWidget* window = nullptr;
        TAnalysisRun* run = nullptr;
        QPushButton* compute = nullptr;
        if (entry == &AnalysisCatalogue().front()) {
            // The dissociation: the worksheet, its eight fields and its two
            // criteria.
            window = &p.worksheet;
            run = &p.worksheet.Run();
            for (std::size_t k = 0; k < entry->Fields.size(); ++k) {
                const std::string text = FieldText(c, entry->Fields[k].Key);
                if (!Type(p.worksheet.InputFields()[k], text)) {
                    TypingRefused(text, entry->Fields[k].Key, reference);
                    return;
                }
            }
            for (const auto& [key, text] : c.Options) {
                QCOMPARE(key, std::string("combined"));
                NamedChild<QRadioButton>(p.worksheet,
                                         text == "true" ? "RadioButton2" : "RadioButton1")
                    ->click();
            }
        } else {
            for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
                if (action->objectName() == QString::fromStdString(entry->Name)) {
                    action->trigger();
                }
            }
            TAnalysisForm* form =
                p.worksheet.findChild<TAnalysisForm*>(QString::fromStdString(entry->Name));
            QVERIFY(form != nullptr && form->isVisible());
            window = form;
            run = &form->Run();

            // Options first: a field's or a group's message must not come
            // from a value still to be set. An option greyed under the
            // others' defaults may come on once they are set, so the options
            // are set in rounds until none is left that can be.
            std::vector<std::pair<std::string, std::string>> unset = c.Options;
            for (bool progress = true; progress && !unset.empty();) {
                progress = false;
                std::vector<std::pair<std::string, std::string>> greyed;
                for (const auto& [key, text] : unset) {
                    QWidget* control = form->OptionControl(key);
                    QVERIFY2(control != nullptr, key.c_str());
                    if (!control->isEnabled()) {
                        greyed.emplace_back(key, text);
                        continue;
                    }
                    if (!SetOption(*form, control, key, text)) {
                        // A value the control does not offer (no such
                        // choice, out of its range): the catalogue refuses it.
                        QCOMPARE(reference.Status, TOutcomeStatus::BadInput);
                        QCOMPARE(reference.BadKey, key);
                        return;
                    }
                    progress = true;
                }
                unset = greyed;
            }
            if (!unset.empty()) {
                // Greyed: the catalogue refuses it as not applying.
                QCOMPARE(reference.Status, TOutcomeStatus::BadInput);
                QCOMPARE(reference.BadKey, unset.front().first);
                QVERIFY2(reference.Message.find("applies only when") != std::string::npos,
                         reference.Message.c_str());
                return;
            }
            for (std::size_t k = 0; k < entry->Fields.size(); ++k) {
                const std::string text = FieldText(c, entry->Fields[k].Key);
                if (!Type(form->InputFields()[k], text)) {
                    TypingRefused(text, entry->Fields[k].Key, reference);
                    return;
                }
            }
            for (const TCatalogueGroup& described : entry->Groups) {
                TCatalogueGroupEditor* group = form->GroupEditor(described.Key);
                QVERIFY(group != nullptr);
                const auto found = c.Groups.find(described.Key);
                const int wanted =
                    found == c.Groups.end() ? 0 : static_cast<int>(found->second.size());
                while (group->Count() < wanted) {
                    group->AddInstance();
                }
                while (group->Count() > wanted && group->Count() > described.MinimumCount) {
                    group->RemoveInstance(group->Count() - 1);
                }
                if (group->Count() != wanted) {
                    // Fewer than the group's minimum: the form keeps the
                    // minimum, the catalogue refuses too few.
                    QCOMPARE(group->Count(), described.MinimumCount);
                    QVERIFY(wanted < described.MinimumCount);
                    QCOMPARE(reference.Status, TOutcomeStatus::BadInput);
                    QCOMPARE(reference.BadKey, described.Key);
                    return;
                }
                for (int i = 0; i < wanted; ++i) {
                    const auto& instance = found->second[static_cast<std::size_t>(i)];
                    for (std::size_t k = 0; k < described.Fields.size(); ++k) {
                        const auto found_text = instance.find(described.Fields[k].Key);
                        const std::string text =
                            found_text == instance.end() ? std::string() : found_text->second;
                        if (!Type(group->Field(i, k), text)) {
                            TypingRefused(text, described.Key, reference);
                            return;
                        }
                    }
                }
            }
            if (!c.Matrix.empty()) {
                QVERIFY(form->MatrixEditor("correlations") != nullptr);
                LoadMatrix(*form->MatrixEditor("correlations"), c.Matrix);
                QVERIFY(recorder.Errors.isEmpty());
                QCOMPARE(form->MatrixEditor("correlations")->FileName(),
                         MatrixFileName.toStdString());
            }
            compute = form->findChild<QPushButton*>(QStringLiteral("cmdCompute"));
        }
        if (compute == nullptr) {
            compute = window->findChild<QPushButton*>(QStringLiteral("cmdCompute"));
        }
        QVERIFY(compute != nullptr);

        compute->click();
        QVERIFY(WaitForRun(*run));
        switch (reference.Status) {
        case TOutcomeStatus::Done: {
            // The run's warnings, as the catalogue gave them.
            QCOMPARE(recorder.Warnings, warned);
            QVERIFY2(recorder.Errors.isEmpty(), qPrintable(recorder.Errors.join('\n')));
            QVERIFY(p.results.isVisible());
            QStringList expected;
            for (const std::string& line : reference.ReportLines) {
                expected << QString::fromStdString(line);
            }
            // The viewer heads the report with the case's line; the report's
            // own lines follow unchanged.
            const QString shown = NamedChild<QPlainTextEdit>(p.results, "memoResults")->toPlainText();
            QVERIFY(shown.startsWith(QStringLiteral("Case T-1 | session ")));
            QCOMPARE(WithoutCaseHeaders(shown), expected.join('\n'));
            break;
        }
        case TOutcomeStatus::BadInput:
            QVERIFY(recorder.Errors.isEmpty());
            QCOMPARE(recorder.Warnings.size(), 1);
            QVERIFY2(Lines(recorder.Warnings[0]).contains(refused),
                     qPrintable(recorder.Warnings[0] + "\nexpected\n" + refused));
            QVERIFY(!p.results.isVisible());
            break;
        default:
            QVERIFY(recorder.Warnings.isEmpty());
            QCOMPARE(recorder.Errors.size(), 1);
            QVERIFY2(Lines(recorder.Errors[0]).contains(refused),
                     qPrintable(recorder.Errors[0] + "\nexpected\n" + refused));
            QVERIFY(!p.results.isVisible());
            break;
        }
    }
};

QObject* NewAnalysisFormDoorsTest() {
    return new TestAnalysisFormDoors;
}

#include "analysis_form_doors_test.moc"
