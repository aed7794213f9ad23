// Forms start from what the case knows: a form opened after an analysis of
// the case shows every value it shares with it (the control sample of a
// task, the patient's score, n, the correlation, a covariate or a predictor,
// a correlation matrix of the same variables),
// whatever each entry calls it, and nothing else. A power's population and
// expected patient are no observation: they go to another power only.
//
// The table below is written from what each entry's inputs mean, apart from
// the program's own table, and the test runs over every pair of entries.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include "analysis_form.h"
#include "case_session.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue_group_editor.h"
#include "catalogue_matrix_editor.h"
#include "form_prefill.h"
#include "ui_test_support.h"

namespace {

// An input of a form: a field, the option n, or field Key of instance
// Instance of group Group.
struct TSlot {
    std::string Entry;
    std::string Group; // empty for a field or an option
    int Instance = 0;
    std::string Key;
    bool Option = false;
    bool Matrix = false;
};

TSlot F(const char* entry, const char* key) {
    return {entry, "", 0, key, false};
}
TSlot N(const char* entry) {
    return {entry, "", 0, "n", true};
}
TSlot G(const char* entry, const char* group, int instance, const char* key) {
    return {entry, group, instance, key, false};
}
TSlot M(const char* entry) {
    return {entry, "", 0, "correlations", false, true};
}

bool IsPower(const std::string& entry) {
    return entry.rfind("power-", 0) == 0;
}

// The inputs that mean the same quantity, one list per quantity.
const std::vector<std::vector<TSlot>>& SameQuantity() {
    static const std::vector<std::vector<TSlot>> classes = [] {
        std::vector<std::vector<TSlot>> made;
        const char* twoTasks[] = {"dissociation", "difference", "difference-covariates"};
        const char* oneTask[] = {"deficit", "deficit-covariates"};
        // Task X's control mean, SD and the patient's score.
        for (const auto& [x, one, criterion, profile, power1, power2, expected] :
             {std::tuple{"ControlMeanX", "ControlMean", "CriterionMean", "Mean", "PopulationMean",
                         "PopulationMeanX", "Mean"},
              std::tuple{"ControlSdX", "ControlSd", "CriterionSd", "Sd", "PopulationSd",
                         "PopulationSdX", "Sd"},
              std::tuple{"PatientX", "PatientScore", "PatientScore", "Score", "ExpectedScore",
                         "ExpectedX", "Expected"}}) {
            std::vector<TSlot> slots;
            for (const char* entry : twoTasks) {
                slots.push_back(F(entry, x));
            }
            for (const char* entry : oneTask) {
                slots.push_back(F(entry, one));
            }
            slots.push_back(F("regression", criterion));
            if (std::string(one) == "PatientScore") {
                slots.push_back(F("regression-equation", "PatientScore"));
            }
            slots.push_back(G("profile", "task", 0, profile));
            slots.push_back(F("power-deficit", power1));
            slots.push_back(F("power-difference", power2));
            slots.push_back(G("power-profile", "task", 0, expected));
            made.push_back(slots);
        }
        // Task Y's.
        for (const auto& [y, profile, power, expected] :
             {std::tuple{"ControlMeanY", "Mean", "PopulationMeanY", "Mean"},
              std::tuple{"ControlSdY", "Sd", "PopulationSdY", "Sd"},
              std::tuple{"PatientY", "Score", "ExpectedY", "Expected"}}) {
            std::vector<TSlot> slots;
            for (const char* entry : twoTasks) {
                slots.push_back(F(entry, y));
            }
            slots.push_back(G("profile", "task", 1, profile));
            slots.push_back(F("power-difference", power));
            slots.push_back(G("power-profile", "task", 1, expected));
            made.push_back(slots);
        }
        // The tasks' correlation.
        std::vector<TSlot> r;
        for (const char* entry : twoTasks) {
            r.push_back(F(entry, "ControlCorrelation"));
        }
        r.push_back(F("power-difference", "PopulationR"));
        made.push_back(r);
        // The number of controls.
        std::vector<TSlot> n;
        for (const char* entry : {"dissociation", "difference", "difference-covariates", "deficit",
                                  "deficit-covariates", "regression", "regression-equation",
                                  "profile", "profile-distance"}) {
            n.push_back(F(entry, "ControlN"));
        }
        for (const char* entry : {"power-deficit", "power-difference", "power-regression",
                                  "power-profile", "power-profile-distance"}) {
            n.push_back(N(entry));
        }
        made.push_back(n);
        made.push_back({F("profile-distance", "Tasks"), F("power-profile-distance", "Tasks")});
        // The correlation matrices of the same variables in the same order.
        made.push_back({M("deficit-covariates"), M("power-deficit")});
        made.push_back({M("difference-covariates"), M("power-difference")});
        made.push_back({M("regression-equation"), M("power-regression")});
        made.push_back({M("profile"), M("power-profile")});
        // The first covariate and the first predictor.
        for (const char* key : {"Mean", "Sd", "Value"}) {
            std::vector<TSlot> covariate;
            for (const char* entry :
                 {"deficit-covariates", "difference-covariates", "power-deficit", "power-difference"}) {
                covariate.push_back(G(entry, "covariate", 0, key));
            }
            made.push_back(covariate);
            std::vector<TSlot> predictor;
            for (const char* entry : {"regression", "regression-equation", "power-regression"}) {
                predictor.push_back(G(entry, "predictor", 0, key));
            }
            made.push_back(predictor);
        }
        return made;
    }();
    return classes;
}

// The analysis of entry that was given a distinct whole number ("101",
// "102", ...) for each of its inputs in the table, by class; the texts by
// class index.
TCaseAnalysis GivenAnalysis(const std::string& entry, std::map<std::size_t, std::string>& given) {
    TCaseAnalysis analysis;
    analysis.Entry = entry;
    analysis.Source = "form";
    analysis.Description = entry;
    const auto& classes = SameQuantity();
    for (std::size_t c = 0; c < classes.size(); ++c) {
        for (const TSlot& slot : classes[c]) {
            if (slot.Entry != entry) {
                continue;
            }
            const std::string text = std::to_string(101 + c);
            given[c] = text;
            if (slot.Matrix) {
                analysis.Inputs.MatrixTexts[slot.Key] = "1,0." + text + "\n0." + text + ",1\n";
                given[c] = analysis.Inputs.MatrixTexts[slot.Key];
            } else if (slot.Option) {
                analysis.Inputs.OptionTexts[slot.Key] = text;
            } else if (slot.Group.empty()) {
                analysis.Inputs.FieldTexts[slot.Key] = text;
            } else {
                auto& instances = analysis.Inputs.GroupTexts[slot.Group];
                instances.resize(std::max<std::size_t>(instances.size(), slot.Instance + 1));
                instances[static_cast<std::size_t>(slot.Instance)][slot.Key] = text;
            }
        }
    }
    return analysis;
}

TAnalysisForm* OpenForm(TProgram& p, const std::string& name) {
    for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
        if (action->objectName() == QString::fromStdString(name)) {
            action->trigger();
        }
    }
    return p.worksheet.findChild<TAnalysisForm*>(QString::fromStdString(name));
}

// The text the form shows for slot; for a spin box its value, and empty when
// it shows the option's default.
QString Shown(const TAnalysisForm& form, const TSlot& slot) {
    if (slot.Matrix) {
        const TCatalogueMatrixEditor* editor = form.MatrixEditor(slot.Key);
        return editor == nullptr ? QStringLiteral("<no matrix>")
                                 : QString::fromStdString(editor->Text());
    }
    if (slot.Option) {
        QWidget* control = form.OptionControl(slot.Key);
        if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
            return field->text();
        }
        const auto* spin = qobject_cast<const QSpinBox*>(control);
        for (const TCatalogueOption& option : form.Entry().Options) {
            if (option.Key == slot.Key && spin != nullptr &&
                QString::number(spin->value()) != QString::fromStdString(option.Default)) {
                return QString::number(spin->value());
            }
        }
        return {};
    }
    if (slot.Group.empty()) {
        for (std::size_t k = 0; k < form.Entry().Fields.size(); ++k) {
            if (form.Entry().Fields[k].Key == slot.Key) {
                return form.InputFields()[k]->text();
            }
        }
        return QStringLiteral("<no field>");
    }
    const TCatalogueGroupEditor* editor = form.GroupEditor(slot.Group);
    if (editor == nullptr) {
        return QStringLiteral("<no group>");
    }
    if (slot.Instance >= editor->Count()) {
        return {};
    }
    for (std::size_t k = 0; k < editor->Group().Fields.size(); ++k) {
        if (editor->Group().Fields[k].Key == slot.Key) {
            return editor->Field(slot.Instance, k)->text();
        }
    }
    return QStringLiteral("<no group field>");
}

std::vector<std::string> TableEntries() {
    std::vector<std::string> entries;
    for (const auto& slots : SameQuantity()) {
        for (const TSlot& slot : slots) {
            if (std::find(entries.begin(), entries.end(), slot.Entry) == entries.end()) {
                entries.push_back(slot.Entry);
            }
        }
    }
    return entries;
}

} // namespace

class TestFormPrefill : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { BeginDesktopTest(); }
    void cleanup() { EndDesktopTest(); }

    // Every entry of the table exists with the inputs the table names, so
    // that the pairs below test what the forms show.
    void tableNamesTheCataloguesInputs() {
        TProgram p;
        for (const auto& slots : SameQuantity()) {
            for (const TSlot& slot : slots) {
                if (slot.Entry == "dissociation") {
                    continue; // the worksheet, whose form is its own
                }
                TAnalysisForm* form = OpenForm(p, slot.Entry);
                QVERIFY2(form != nullptr, slot.Entry.c_str());
                QVERIFY2(!Shown(*form, slot).startsWith('<'), (slot.Entry + " " + slot.Key).c_str());
                if (slot.Option) {
                    QVERIFY2(form->OptionControl(slot.Key) != nullptr, slot.Entry.c_str());
                }
            }
        }
    }

    // For each entry as the case's one analysis, every other form (and its
    // own again) shows each value the two share, and no other.
    void formsShowWhatTheCaseShares_data() {
        QTest::addColumn<QString>("source");
        for (const std::string& entry : TableEntries()) {
            QTest::newRow(entry.c_str()) << QString::fromStdString(entry);
        }
    }

    void formsShowWhatTheCaseShares() {
        QFETCH(QString, source);
        const std::string from = source.toStdString();
        TProgram p;
        std::map<std::size_t, std::string> given;
        p.worksheet.CaseSession().AddAnalysis(GivenAnalysis(from, given));
        const auto& classes = SameQuantity();
        for (const std::string& to : TableEntries()) {
            if (to == "dissociation") {
                continue;
            }
            TAnalysisForm* form = OpenForm(p, to);
            QVERIFY2(form != nullptr, to.c_str());
            for (std::size_t c = 0; c < classes.size(); ++c) {
                for (const TSlot& slot : classes[c]) {
                    if (slot.Entry != to) {
                        continue;
                    }
                    const bool shared = given.count(c) != 0 && (!IsPower(from) || IsPower(to));
                    const QString expected =
                        shared ? QString::fromStdString(given.at(c)) : QString();
                    QVERIFY2(Shown(*form, slot) == expected,
                             qPrintable(QString::fromStdString(from + " -> " + to + " " +
                                                               slot.Group + " " + slot.Key) +
                                        ": " + Shown(*form, slot) + " for " + expected));
                }
            }
            form->hide();
        }
    }

    // A matrix read from a file comes with the file's name, as loaded.
    void matrixComesWithItsFileName() {
        TProgram p;
        TCaseAnalysis covariates;
        covariates.Entry = "deficit-covariates";
        covariates.Inputs.MatrixTexts["correlations"] = "1,0.4\n0.4,1\n";
        covariates.Inputs.MatrixNames["correlations"] = "age.csv";
        p.worksheet.CaseSession().AddAnalysis(covariates);
        TAnalysisForm* form = OpenForm(p, "power-deficit");
        QVERIFY(form != nullptr);
        QCOMPARE(form->MatrixEditor("correlations")->Text(), std::string("1,0.4\n0.4,1\n"));
        QCOMPARE(form->MatrixEditor("correlations")->FileName(), std::string("age.csv"));
        QCOMPARE(form->Request().MatrixNames.at("correlations"), std::string("age.csv"));
    }

    // The newest analysis gives a value; a field typed into keeps its text.
    void newestGivesAndTypedStays() {
        TProgram p;
        std::map<std::size_t, std::string> given;
        TCaseAnalysis older = GivenAnalysis("deficit", given);
        older.Inputs.FieldTexts["ControlMean"] = "90";
        older.Inputs.FieldTexts["ControlSd"] = "12";
        TCaseAnalysis newer = GivenAnalysis("difference", given);
        newer.Inputs.FieldTexts["ControlMeanX"] = "100";
        newer.Inputs.FieldTexts["ControlSdX"] = "";
        p.worksheet.CaseSession().AddAnalysis(older);
        p.worksheet.CaseSession().AddAnalysis(newer);
        TAnalysisForm* form = OpenForm(p, "power-deficit");
        QVERIFY(form != nullptr);
        // The difference's mean; its SD left empty, so the deficit's.
        QCOMPARE(form->InputFields()[0]->text(), QStringLiteral("100"));
        QCOMPARE(form->InputFields()[1]->text(), QStringLiteral("12"));
        form->InputFields()[0]->setText(QStringLiteral("85"));
        form->hide();
        TCaseAnalysis third = newer;
        third.Inputs.FieldTexts["ControlMeanX"] = "110";
        p.worksheet.CaseSession().AddAnalysis(third);
        form = OpenForm(p, "power-deficit");
        QCOMPARE(form->InputFields()[0]->text(), QStringLiteral("85"));
    }

    // A form's patient's scores are another patient's when they differ from
    // those the form would take from the case: a task's score, a covariate's
    // or a predictor's value, as a number however written; what the case
    // does not know, a field left empty, the control sample and a power's
    // expected scores never are.
    void patientScoresAgainstTheCase() {
        TCaseAnalysis worksheet;
        worksheet.Entry = "dissociation";
        worksheet.Inputs.FieldTexts = {{"ControlMeanX", "50"}, {"ControlSdX", "10"},
                                       {"PatientX", "28"}, {"PatientY", "58"}};
        TCaseAnalysis covariates;
        covariates.Entry = "deficit-covariates";
        covariates.Inputs.FieldTexts = {{"PatientScore", "28"}};
        covariates.Inputs.GroupTexts["covariate"] = {{{"Mean", "40"}, {"Value", "35"}}};
        TPatientCase withCovariate;
        withCovariate.Analyses = {worksheet, covariates};
        TPatientCase worksheetOnly;
        worksheetOnly.Analyses = {worksheet};
        using TGroups = std::map<std::string, std::vector<std::map<std::string, std::string>>>;
        const struct {
            const char* Name;
            const char* Entry;
            const TPatientCase* Case;
            std::map<std::string, std::string> Fields;
            TGroups Groups;
            bool Differ;
        } cases[] = {
            {"the same score", "deficit", &worksheetOnly, {{"PatientScore", "28"}}, {}, false},
            {"the same number", "deficit", &worksheetOnly, {{"PatientScore", " 28.0"}}, {}, false},
            {"another score", "deficit", &worksheetOnly, {{"PatientScore", "20"}}, {}, true},
            {"not a number", "deficit", &worksheetOnly, {{"PatientScore", "28x"}}, {}, true},
            {"left empty", "deficit", &worksheetOnly, {{"PatientScore", ""}}, {}, false},
            {"another control mean", "deficit", &worksheetOnly, {{"ControlMean", "70"}}, {}, false},
            {"task Y's score", "difference", &worksheetOnly,
             {{"PatientX", "28"}, {"PatientY", "40"}}, {}, true},
            {"a regression's score", "regression", &worksheetOnly, {{"PatientScore", "30"}}, {},
             true},
            {"the profile's second task", "profile", &worksheetOnly, {},
             TGroups{{"task", {{{"Score", "28"}}, {{"Score", "57"}}}}}, true},
            {"the profile's same tasks", "profile", &worksheetOnly, {},
             TGroups{{"task", {{{"Score", "28"}}, {{"Score", "58"}}, {{"Score", "1"}}}}}, false},
            {"a covariate's value", "difference-covariates", &withCovariate, {},
             TGroups{{"covariate", {{{"Value", "36"}}}}}, true},
            {"a covariate's mean", "difference-covariates", &withCovariate, {},
             TGroups{{"covariate", {{{"Mean", "45"}, {"Value", "35"}}}}}, false},
            {"a covariate the case lacks", "difference-covariates", &worksheetOnly, {},
             TGroups{{"covariate", {{{"Value", "36"}}}}}, false},
            {"a power's expected score", "power-deficit", &worksheetOnly,
             {{"ExpectedScore", "20"}}, {}, false},
        };
        for (const auto& c : cases) {
            const TAnalysisEntry* entry = FindAnalysis(c.Entry);
            QVERIFY2(entry != nullptr, c.Name);
            TAnalysisRequest request;
            request.FieldTexts = c.Fields;
            request.GroupTexts = c.Groups;
            QVERIFY2(PatientScoresDiffer(*entry, request, *c.Case) == c.Differ, c.Name);
        }
    }
};

QObject* NewFormPrefillTest() {
    return new TestFormPrefill;
}

#include "form_prefill_test.moc"
