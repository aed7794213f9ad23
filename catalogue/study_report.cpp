// The text of a study's report and table. Rates and mean p values are
// printed to 4 decimals in the report (a standard error of a rate is at
// least 1e-4 for up to a million runs), to 15 significant digits in the
// table; the grid's own numbers as typed (10 significant digits).
#include "catalogue/study_report.h"

#include <cctype>

#include "catalogue_entries.h"
#include "plain_number.h"

namespace {

bool TwoTasks(const TStudyCondition& c) {
    return PowerTestTasks(c.Test) == 2;
}

// These are the tests for which ReadCondition accepts iterations; the two lists have to agree, or
// a number typed in the grid would go unreported.
bool Bayesian(const TStudyCondition& c) {
    return c.Test == TPowerTest::BayesianDeficit || c.Test == TPowerTest::Bsdt;
}

// Takes a proportion: 0.975 gives 97.5%. Six digits hide the binary rounding of the product.
std::string Percent(double level) {
    return SignificantNumber(100 * level, 6) + "%";
}

// index counts from 0 and is printed from 1, matching the numbers in the grid's refusals, the
// named results and the table.
std::string ConditionLine(std::size_t index, const TStudyCondition& c) {
    std::string line = "Condition " + std::to_string(index + 1) + ": " + PowerTestName(c.Test) +
                       ", n = " + std::to_string(c.N);
    if (TwoTasks(c)) {
        line += ", r = " + PlainNumber(c.Correlation) + ", effects " + PlainNumber(c.EffectX) + " (X) and " +
                PlainNumber(c.EffectY) + " (Y)";
    } else {
        // One-task conditions keep their effect in EffectX; ReadCondition does not fill EffectY
        // for them, so it is left out.
        line += ", effect " + PlainNumber(c.EffectX);
    }
    line += "; " + std::string(AlternativeName(c.Alternative)) + ", alpha " + PlainNumber(c.Alpha) +
            "; " + std::to_string(c.Runs) + " runs";
    if (Bayesian(c)) {
        line += ", " + std::to_string(c.Iterations) + " iterations";
    }
    if (c.Test == TPowerTest::Bsdt) {
        line += std::string(", ") + PriorName(c.Prior) + " prior";
    }
    return line;
}

} // namespace

// Both names are for the same quantity, the rejection rate: rejecting is an error when the null
// hypothesis holds and a success when it does not.
std::string StudyMeasureName(const TStudyConditionResult& result) {
    return result.NullHolds ? "Type I error" : "power";
}

// Both pointers in input must be set, and Results must hold an entry for each condition in the
// same order, since the two are paired by index. StudyConditionsValue and StudyTable rest on the
// same rule.
std::vector<std::string> StudyReportLines(const TStudyReportInput& input) {
    const std::vector<TStudyCondition>& conditions = *input.Conditions;
    const std::vector<TStudyConditionResult>& results = *input.Results;
    // Summed in 64 bits: a signed 32-bit total would overflow from 2148 conditions of a million
    // runs on.
    std::int64_t runs = 0;
    for (const TStudyCondition& c : conditions) {
        runs += c.Runs;
    }
    std::vector<std::string> lines;
    lines.push_back("Simulation study of single-case tests: " + std::to_string(conditions.size()) +
                    (conditions.size() == 1 ? " condition" : " conditions"));
    lines.push_back("");
    if (!input.GridName.empty()) {
        lines.push_back(" Grid: " + input.GridName);
    }
    lines.push_back(" Populations in the controls' SD units (mean 0, SD 1); an effect is the "
                    "patient's expected");
    lines.push_back(" deviation, so the expected score is mean + effect * SD");
    // Seed 0 stands for the generator's fixed start, so it is reported in words and not as a seed
    // number.
    lines.push_back(" Simulation: " + std::to_string(runs) + " runs in all, generator " +
                    (input.Seed == 0 ? std::string("from its fixed start")
                                     : "from the region of seed " + std::to_string(input.Seed)));
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const TStudyCondition& c = conditions[i];
        const TStudyConditionResult& r = results[i];
        lines.push_back("");
        lines.push_back(ConditionLine(i, c));
        std::string measure = StudyMeasureName(r);
        measure[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(measure[0])));
        lines.push_back(" " + measure + " " + FixedNumber(r.RejectionRate, 4) +
                        " (Monte Carlo standard error " + FixedNumber(r.RejectionSe, 4) + ")");
        if (r.HasInterval) {
            lines.push_back(
                " Coverage of the " + Percent(c.Confidence) +
                " interval on the percentage below the patient: " + FixedNumber(r.Coverage, 4) +
                " (standard error " + FixedNumber(r.CoverageSe, 4) + ")");
            // Shown just when it is not zero, as it changes what the coverage is a share of: with
            // 1000 runs and 20 without an interval, the coverage is over 980.
            if (r.RunsWithoutInterval > 0) {
                lines.push_back(" Runs without an interval: " +
                                std::to_string(r.RunsWithoutInterval) +
                                " (the simulated patient lay beyond the interval's reach; the "
                                "coverage is of the other runs)");
            }
        } else {
            lines.push_back(" Coverage: none (the test gives no interval on the percentage "
                            "below the patient)");
        }
        lines.push_back(" Mean p " + FixedNumber(r.MeanP, 4));
    }
    return lines;
}

// Members that do not apply are left out, not written empty: StudyPictureData tells a one-task
// condition by the presence of Effect, and sets HasPrior by that of Prior. A filler value here
// would change what it reads.
TResultValue StudyConditionsValue(const TStudyReportInput& input) {
    const std::vector<TStudyCondition>& conditions = *input.Conditions;
    const std::vector<TStudyConditionResult>& results = *input.Results;
    std::vector<TResultValue> members;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const TStudyCondition& c = conditions[i];
        const TStudyConditionResult& r = results[i];
        std::vector<TResultValue> v;
        v.push_back(TextValue("Test", PowerTestName(c.Test)));
        v.push_back(IntegerValue("N", c.N));
        if (TwoTasks(c)) {
            v.push_back(NumberValue("Correlation", c.Correlation));
            v.push_back(NumberValue("EffectX", c.EffectX));
            v.push_back(NumberValue("EffectY", c.EffectY));
        } else {
            v.push_back(NumberValue("Effect", c.EffectX));
        }
        v.push_back(TextValue("Alternative", AlternativeName(c.Alternative)));
        v.push_back(NumberValue("Alpha", c.Alpha));
        v.push_back(IntegerValue("Runs", c.Runs));
        if (Bayesian(c)) {
            v.push_back(IntegerValue("Iterations", c.Iterations));
        }
        if (c.Test == TPowerTest::Bsdt) {
            v.push_back(TextValue("Prior", PriorName(c.Prior)));
        }
        v.push_back(TextValue("Measure", StudyMeasureName(r)));
        v.push_back(NumberValue("RejectionRate", r.RejectionRate));
        v.push_back(NumberValue("RejectionSe", r.RejectionSe));
        v.push_back(FlagValue("HasInterval", r.HasInterval));
        // c.Confidence holds a default even for tests without an interval, so HasInterval and not
        // the level decides whether it is written.
        if (r.HasInterval) {
            v.push_back(NumberValue("Confidence", c.Confidence));
            v.push_back(NumberValue("Coverage", r.Coverage));
            v.push_back(NumberValue("CoverageSe", r.CoverageSe));
            if (r.RunsWithoutInterval > 0) {
                v.push_back(IntegerValue("RunsWithoutInterval", r.RunsWithoutInterval));
            }
        }
        v.push_back(NumberValue("MeanP", r.MeanP));
        members.push_back(GroupValue(std::to_string(i + 1), std::move(v)));
    }
    return GroupValue("Conditions", std::move(members));
}

// Each row has the same 19 cells in the header's order. A cell that does not apply is an empty
// string and not dropped, which keeps later cells under their names; a new column needs its place
// in both lists.
std::vector<std::vector<std::string>> StudyTable(const TStudyReportInput& input) {
    const std::vector<TStudyCondition>& conditions = *input.Conditions;
    const std::vector<TStudyConditionResult>& results = *input.Results;
    std::vector<std::vector<std::string>> table;
    table.push_back({"condition", "test", "n", "r", "effect", "effect_x", "effect_y", "alternative",
                     "alpha", "runs", "iterations", "prior", "measure", "rejection_rate",
                     "rejection_se", "confidence", "coverage", "coverage_se", "mean_p"});
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const TStudyCondition& c = conditions[i];
        const TStudyConditionResult& r = results[i];
        const bool two = TwoTasks(c);
        // Coverage says "none" where there is no interval, while the level and the standard error
        // are empty. The one-task effect goes to column effect, the two-task ones to effect_x and
        // effect_y, and the columns of the other kind stay empty.
        table.push_back({std::to_string(i + 1), PowerTestName(c.Test), std::to_string(c.N),
                         two ? PlainNumber(c.Correlation) : "", two ? "" : PlainNumber(c.EffectX),
                         two ? PlainNumber(c.EffectX) : "", two ? PlainNumber(c.EffectY) : "",
                         AlternativeName(c.Alternative), PlainNumber(c.Alpha), std::to_string(c.Runs),
                         Bayesian(c) ? std::to_string(c.Iterations) : "",
                         c.Test == TPowerTest::Bsdt ? PriorName(c.Prior) : "", StudyMeasureName(r),
                         SignificantNumber(r.RejectionRate, 15), SignificantNumber(r.RejectionSe, 15),
                         r.HasInterval ? PlainNumber(c.Confidence) : "",
                         r.HasInterval ? SignificantNumber(r.Coverage, 15) : "none",
                         r.HasInterval ? SignificantNumber(r.CoverageSe, 15) : "", SignificantNumber(r.MeanP, 15)});
    }
    return table;
}
