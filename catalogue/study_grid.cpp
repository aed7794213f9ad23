// Reading and checking a study's grid of conditions (see study_grid.h).
#include "catalogue/study_grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "analysis/power/power_problem.h"
#include "analysis/shared/csv_reader.h"
#include "analysis/study/study_run_streams.h"
#include "distrib/argument_checks.h"
#include "input_checks/number_text.h"

namespace {

// The refusal in Effect spells this limit out as "-10 to 10", so the two change together.
constexpr double MaxEffect = 10;

// Carries a finished message from a cell check inside ReadCondition out to ReadStudyGrid, which
// copies it into error. It does not derive from std::exception, so a handler for that type lets it
// pass.
class EGridRefusal {
public:
    explicit EGridRefusal(std::string message) : Message(std::move(message)) {}
    std::string Message;
};

// One line's cells by column, and where to say a refusal is.
class TGridRow {
public:
    TGridRow(std::string where, std::map<std::string, std::string> cells)
        : where_(std::move(where)), cells_(std::move(cells)) {}

    // A column absent from the header and an empty cell count as the same, which is how both come
    // to take the default.
    bool Has(const std::string& column) const {
        const auto found = cells_.find(column);
        return found != cells_.end() && !found->second.empty();
    }
    // The column must be in the header: at throws std::out_of_range otherwise, which ReadStudyGrid
    // does not catch. Callers ask Has first, or rely on a fallback that passes their own check.
    const std::string& Text(const std::string& column) const { return cells_.at(column); }

    [[noreturn]] void Refuse(const std::string& column, const std::string& message) const {
        throw EGridRefusal(where_ + ", column " + column + ": " + message);
    }

    double Number(const std::string& column, double fallback) const {
        if (!Has(column)) {
            return fallback;
        }
        const TNumberText read = ReadNumberText(Text(column), column);
        if (!read.Ok) {
            Refuse(column, "\"" + Text(column) + "\" is not a number.");
        }
        return read.Value;
    }

    // The fallback has to lie within the bounds unless the caller has made sure the cell is
    // filled, because the refusal quotes the cell's text. For n, ReadCondition passes 0, below the
    // smallest n, and so tests Has first.
    long long Whole(const std::string& column, long long fallback, long long lowest,
                    long long highest) const {
        const double value = Number(column, static_cast<double>(fallback));
        // Written as a negated whole so that a NaN, which fails each of these comparisons, is
        // refused. An infinity equals its own floor but fails a bound. What is left lies in the
        // range, so the cast below is defined.
        if (!(value == std::floor(value) && value >= static_cast<double>(lowest) &&
              value <= static_cast<double>(highest))) {
            Refuse(column, "\"" + Text(column) + "\" is not a whole number from " +
                               std::to_string(lowest) + " to " + std::to_string(highest) + ".");
        }
        return static_cast<long long>(value);
    }

    // Both ends are excluded: an alpha of 0 or 1 is refused, 0.999 passes. The range argument is
    // just the wording of the refusal and has to agree with the bounds.
    double Between(const std::string& column, double fallback, double lowest, double highest,
                   const std::string& range) const {
        const double value = Number(column, fallback);
        if (!(value > lowest && value < highest)) {
            Refuse(column, "\"" + Text(column) + "\" is not " + range + ".");
        }
        return value;
    }

    // An effect in SD units: a patient beyond 10 SDs is out of every
    // test's useful range, and the deficit test's interval search reaches
    // its limit not far beyond with many controls.
    double Effect(const std::string& column) const {
        const double value = Number(column, 0);
        if (!(value >= -MaxEffect && value <= MaxEffect)) {
            Refuse(column, "\"" + Text(column) + "\" is not an effect from -10 to 10 SDs.");
        }
        return value;
    }

    // A column the row's test does not use must be empty.
    void Unused(const std::string& column, const std::string& why) const {
        if (Has(column)) {
            Refuse(column, why);
        }
    }

private:
    std::string where_;
    std::map<std::string, std::string> cells_;
};

// Builds one condition, or leaves by EGridRefusal at the first bad cell. The test is settled first
// because it decides which columns apply, the defaults and the smallest n; n comes late because
// its lower bound is worked out from the condition read so far.
TStudyCondition ReadCondition(const TGridRow& row) {
    TStudyCondition c;
    if (!row.Has("test")) {
        row.Refuse("test", "give the test: deficit, bayesian-deficit, udt, rsdt or bsdt.");
    }
    const std::string& test = row.Text("test");
    // PowerTestFromName fills c.Test, and the short circuit keeps the second call from reading it
    // when the name is unknown. A test that takes covariates is a known name but gets the same
    // refusal.
    if (!PowerTestFromName(test, c.Test) || PowerTestTakesCovariates(c.Test)) {
        row.Refuse("test", "\"" + test +
                               "\" is not one of deficit, bayesian-deficit, udt, "
                               "rsdt and bsdt.");
    }
    const bool one_task = PowerTestTasks(c.Test) == 1;
    const bool bayesian = c.Test == TPowerTest::BayesianDeficit || c.Test == TPowerTest::Bsdt;
    const std::string name = "the " + test + " test";
    if (one_task) {
        row.Unused("r", name + " has one task, so no correlation of tasks; leave it empty.");
        row.Unused("effect_x", name + " has one task; give its effect in column effect.");
        row.Unused("effect_y", name + " has one task; give its effect in column effect.");
        // A one-task effect is kept in EffectX, and the report and table read it back from there
        // under the name effect.
        c.EffectX = row.Effect("effect");
    } else {
        row.Unused("effect", name + " has two tasks; give their effects in columns effect_x "
                                    "and effect_y.");
        if (!row.Has("r")) {
            row.Refuse("r", name + " needs the correlation of the two tasks.");
        }
        c.Correlation = row.Between("r", 0, -1, 1, "a correlation between -1 and 1");
        c.EffectX = row.Effect("effect_x");
        c.EffectY = row.Effect("effect_y");
    }
    if (!bayesian) {
        row.Unused("iterations", name + " has no Monte Carlo iterations; leave it empty.");
    }
    if (c.Test != TPowerTest::Bsdt) {
        row.Unused("prior", "only the bsdt test takes a prior; leave it empty.");
    } else if (row.Has("prior")) {
        // "calibrated" and an empty cell both leave c.Prior at the value TStudyCondition starts
        // with; "standard" is the one word that sets it.
        const std::string& prior = row.Text("prior");
        if (prior == "standard") {
            c.Prior = TDifferencePrior::Standard;
        } else if (prior != "calibrated") {
            row.Refuse("prior", "\"" + prior + "\" is not calibrated or standard.");
        }
    }
    if (!(c.Test == TPowerTest::Deficit || c.Test == TPowerTest::BayesianDeficit)) {
        row.Unused("confidence", name + " has no interval on the percentage below the patient; "
                                        "leave it empty.");
    }
    c.Alternative = one_task ? TAlternative::Less : TAlternative::TwoSided;
    if (row.Has("alternative")) {
        const std::string& alternative = row.Text("alternative");
        if (alternative == "less") {
            c.Alternative = TAlternative::Less;
        } else if (alternative == "greater") {
            c.Alternative = TAlternative::Greater;
        } else if (alternative == "two-sided") {
            c.Alternative = TAlternative::TwoSided;
        } else {
            row.Refuse("alternative", "\"" + alternative + "\" is not less, greater or two-sided.");
        }
    }
    c.Alpha = row.Between("alpha", 0.05, 0, 1, "a significance level between 0 and 1");
    // Also run for tests without an interval: Unused has already made sure their cell is empty, so
    // they carry 0.95. Iterations get 10000 the same way for the non-Bayesian tests.
    c.Confidence = row.Between("confidence", 0.95, 0.5, 1, "a level between 0.5 and 1");
    const long long default_runs =
        c.Test == TPowerTest::Rsdt ? DefaultRsdtPowerRuns : DefaultPowerRuns;
    c.Runs = row.Whole("runs", default_runs, 1, MaxPowerRuns);
    c.Iterations = static_cast<std::int32_t>(row.Whole("iterations", 10000, 1, MaxStudyIterations));
    if (!row.Has("n")) {
        row.Refuse("n", "give the number of controls.");
    }
    // c.N is not yet read here; the problem serves just to find the smallest n for this condition.
    // Where that is 5, a cell holding 4 is refused with the bounds in the message.
    TPowerProblem problem = StudyPowerProblem(c);
    const std::int32_t smallest = SmallestPowerN(problem);
    c.N = static_cast<std::int32_t>(row.Whole("n", 0, smallest, MaxStudyN));
    // Turning EArgumentError into a grid refusal adds the line and condition to its message and
    // keeps it within what ReadStudyGrid catches. It is put under column test, whichever field it
    // concerns.
    try {
        CheckStudyCondition(c);
    } catch (const EArgumentError& e) {
        row.Refuse("test", e.what());
    }
    return c;
}

} // namespace

// Built on the first call and shared from then on, so the reference stays valid. A new column also
// needs a place in ReadCondition and in the list spelled out in ReadStudyGrid's refusal of unknown
// names.
const std::vector<std::string>& StudyGridColumns() {
    static const std::vector<std::string> columns = {
        "test",        "n",     "r",    "effect",     "effect_x", "effect_y",
        "alternative", "alpha", "runs", "iterations", "prior",    "confidence"};
    return columns;
}

// Stops at the first refusal. conditions is emptied at the start but may hold the rows read before
// a bad one, so it is a whole grid just when the result is true; error is left untouched on
// success.
bool ReadStudyGrid(const std::string& text, const std::string& source,
                   std::vector<TStudyCondition>& conditions, std::string& error,
                   const TCsvFormat& format) {
    conditions.clear();
    std::istringstream in(text);
    TCsvReader reader(in, format);
    TCsvRecord record;
    try {
        if (!reader.Next(record)) {
            error = source + ": the grid is empty; its first line names the columns (test, n, "
                             "...), each further line is a condition.";
            return false;
        }
        std::vector<std::string> header;
        for (const std::string& field : record.Fields) {
            // "level", as the option of every interval is spelled, is the
            // column "confidence" (its name in the study's table).
            const std::string typed = TrimmedField(field);
            // Renaming before the checks below makes a header with both level and confidence count
            // as naming one column twice.
            const std::string name = typed == "level" ? "confidence" : typed;
            bool known = false;
            for (const std::string& column : StudyGridColumns()) {
                known = known || column == name;
            }
            if (!known) {
                error = source + " line " + std::to_string(record.Line) + ": \"" + name +
                        "\" is not a column of a study's grid (test, n, r, effect, effect_x, "
                        "effect_y, alternative, alpha, runs, iterations, prior, confidence).";
                return false;
            }
            for (const std::string& seen : header) {
                if (seen == name) {
                    error = source + " line " + std::to_string(record.Line) + ": the column " +
                            name + " is named twice.";
                    return false;
                }
            }
            header.push_back(name);
        }
        // This asks for the columns alone; an empty test or n cell is refused row by row in
        // ReadCondition.
        for (const char* required : {"test", "n"}) {
            bool found = false;
            for (const std::string& name : header) {
                found = found || name == required;
            }
            if (!found) {
                error = source + " line " + std::to_string(record.Line) + ": the grid needs a " +
                        "column " + required + ".";
                return false;
            }
        }
        while (reader.Next(record)) {
            // The number is the count of conditions accepted so far plus one, so the first row
            // after the header is condition 1 whatever its line in the file.
            const std::string where = source + " line " + std::to_string(record.Line) +
                                      " (condition " + std::to_string(conditions.size() + 1) + ")";
            // Has to precede the loop over header, which indexes record.Fields by the header's
            // positions.
            if (record.Fields.size() != header.size()) {
                error = where + ": it has " + std::to_string(record.Fields.size()) +
                        " fields where the header names " + std::to_string(header.size()) +
                        " columns.";
                return false;
            }
            if (conditions.size() == static_cast<std::size_t>(MaxStudyConditions)) {
                error = where + ": a study has at most " + std::to_string(MaxStudyConditions) +
                        " conditions.";
                return false;
            }
            std::map<std::string, std::string> cells;
            for (std::size_t i = 0; i < header.size(); ++i) {
                std::string cell = TrimmedField(record.Fields[i]);
                // A decimal comma becomes the point every field reads.
                if (reader.Decimal() == ',')
                    std::replace(cell.begin(), cell.end(), ',', '.');
                // Refusals quote the cell as stored here: with a decimal comma, "0,5x" is quoted
                // as "0.5x".
                cells[header[i]] = std::move(cell);
            }
            conditions.push_back(ReadCondition(TGridRow(where, std::move(cells))));
        }
    } catch (const ECsvFileError& e) {
        error = source + ": " + e.what();
        return false;
    } catch (const EGridRefusal& e) {
        error = e.Message;
        return false;
    }
    if (conditions.empty()) {
        error = source + ": the grid names its columns but holds no condition.";
        return false;
    }
    return true;
}
