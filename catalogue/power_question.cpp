// The power question's options and its answer's named results.
#include "power_question.h"

#include "catalogue_entries.h"
#include "entry_builders.h"

// Declares the options of a power question and turns its answer into named results, so that
// entries sharing them use the same keys and result names. The sample-size flag divides both
// halves: it decides whether n or the target power applies, and, through the report's AtN, which
// set of results is written.
void AddPowerQuestionOptions(TAnalysisEntry& entry, const std::string& n_help) {
    entry.Options.push_back(MakeNumeric("alpha", "Significance level (alpha)",
                                        "The significance level, between 0 and 1 (default 0.05)",
                                        TOptionKind::Number, "0.05", 0, 1, "A", {}));
    TCatalogueOption search;
    search.Key = "sample-size";
    search.Caption = "Find the smallest n for a power";
    search.Help = "Find the smallest number of controls that reaches the target power instead of "
                  "the power at n controls";
    search.Kind = TOptionKind::Flag;
    search.Default = "false";
    entry.Options.push_back(search);
    // The last argument ties n to the flag being off, and power below to its being on. The upper
    // bound fits a 32-bit integer, to which the entries cast n.
    entry.Options.push_back(MakeNumeric("n", "Number of controls", n_help.c_str(),
                                        TOptionKind::Integer, "20", 1, 100'000'000, "N",
                                        {{"sample-size", "false"}}));
    entry.Options.push_back(
        MakeNumeric("power", "Target power", "The power the smallest n must reach, between 0 and 1",
                    TOptionKind::Number, "0.8", 0, 1, "P", {{"sample-size", "true"}}));
}

void AddPowerAnswerValues(const TPowerReportInput& report, std::vector<TResultValue>& v) {
    const auto estimate = [](const std::string& key, const TPowerEstimate& e) {
        return GroupValue(key, {IntegerValue("N", e.N), NumberValue("Power", e.Power),
                                NumberValue("PowerSe", e.PowerSe)});
    };
    if (report.AtN) {
        v.push_back(IntegerValue("N", report.AtNResult.N));
        v.push_back(NumberValue("Power", report.AtNResult.Power));
        v.push_back(NumberValue("PowerSe", report.AtNResult.PowerSe));
        return;
    }
    const TSampleSizeResult& search = report.Search;
    v.push_back(NumberValue("TargetPower", report.Target));
    v.push_back(FlagValue("Reached", search.Reached));
    // N and its power appear only when the target was reached, so a reader of the results must
    // look at Reached first.
    if (search.Reached) {
        v.push_back(IntegerValue("N", search.N));
        for (const TPowerEstimate& e : search.Tried) {
            // The power at the chosen n is looked up among the numbers tried. A pair is added per
            // match, so this relies on that n standing there once.
            if (e.N == search.N) {
                v.push_back(NumberValue("Power", e.Power));
                v.push_back(NumberValue("PowerSe", e.PowerSe));
            }
        }
    }
    // The numbers tried in the order tried, each a group named by its place
    // ("1", "2" ...).
    std::vector<TResultValue> tried;
    for (std::size_t i = 0; i < search.Tried.size(); ++i) {
        tried.push_back(estimate(std::to_string(i + 1), search.Tried[i]));
    }
    v.push_back(GroupValue("NTried", std::move(tried)));
    // Given whether or not the target was reached.
    v.push_back(NumberValue("LimitingPower", static_cast<double>(search.LimitingPower)));
}
