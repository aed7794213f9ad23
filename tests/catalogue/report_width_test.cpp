// Every catalogue entry's report fits the desktop's report view at its
// default window size: no line longer than the view's columns, for the
// entry's Example, for each of its choices and flags in turn, and for inputs
// whose numbers print long.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "catalogue/example_request.h"

namespace {

// The columns of the desktop's report view at its default window size.
constexpr std::size_t DesktopReportColumns = 108;

std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

// Runs request and checks that it is done and that every line fits;
// what names the run in a failure's message.
void ExpectReportFits(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                      const std::string& what) {
    const TAnalysisOutcome outcome = RunAnalysis(entry, request);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status) << what << ": " << outcome.Message;
    ASSERT_FALSE(outcome.ReportLines.empty()) << what;
    for (const std::string& line : outcome.ReportLines) {
        EXPECT_LE(Characters(line), DesktopReportColumns)
            << what << ", a line of " << Characters(line) << " characters:\n"
            << line;
    }
}

// Whether option applies under the request's options (or their defaults).
bool Applies(const TAnalysisEntry& entry, const TCatalogueOption& option,
             const TAnalysisRequest& request) {
    for (const TOptionCondition& condition : option.OnlyWhen) {
        std::string value;
        for (const TCatalogueOption& other : entry.Options) {
            if (other.Key == condition.Key) {
                value = other.Default;
            }
        }
        const auto given = request.OptionTexts.find(condition.Key);
        if (given != request.OptionTexts.end()) {
            value = given->second;
        }
        if ((value == condition.Value) == condition.Negate) {
            return false;
        }
    }
    return true;
}

// Simulations kept short: the report's lines do not depend on the count.
void ShortenRuns(const TAnalysisEntry& entry, TAnalysisRequest& request) {
    for (const TCatalogueOption& option : entry.Options) {
        if ((option.Key == "runs" || option.Key == "iterations") &&
            option.Kind == TOptionKind::Integer && request.OptionTexts.count(option.Key) == 0 &&
            Applies(entry, option, request)) {
            request.OptionTexts[option.Key] = std::to_string(static_cast<long>(option.Minimum));
        }
    }
}

TEST(ReportWidth, EveryEntrysExampleFitsTheReportView) {
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        ExpectReportFits(entry, ExampleRequest(entry), entry.Example);
    }
}

// Each choice of each option, and each flag set, on the entry's Example:
// the reports' other forms (another test, another prior, one tail ...).
TEST(ReportWidth, EveryChoiceOfEveryEntryFitsTheReportView) {
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        for (const TCatalogueOption& option : entry.Options) {
            std::vector<std::string> values;
            if (option.Kind == TOptionKind::Choice) {
                for (const TOptionChoice& choice : option.Choices) {
                    values.push_back(choice.Value);
                }
            } else if (option.Kind == TOptionKind::Flag) {
                values.push_back("true");
            }
            for (const std::string& value : values) {
                TAnalysisRequest request = ExampleRequest(entry);
                request.OptionTexts[option.Key] = value;
                // An option that applies under another option's value gets it.
                for (const TOptionCondition& condition : option.OnlyWhen) {
                    if (!condition.Negate) {
                        request.OptionTexts[condition.Key] = condition.Value;
                    }
                }
                ShortenRuns(entry, request);
                const TAnalysisOutcome probe = RunAnalysis(entry, request);
                // A combination the entry refuses has no report to measure;
                // the tests with covariates take a group the Example lacks
                // (the table of other inputs below gives them one).
                if (probe.Status == TOutcomeStatus::BadInput &&
                    (probe.Message.find("applies only when") != std::string::npos ||
                     probe.BadKey == "covariate")) {
                    continue;
                }
                ExpectReportFits(entry, request, entry.Example + " --" + option.Key + " " + value);
            }
        }
    }
}

struct TOtherInputCase {
    const char* Entry;
    std::vector<std::pair<const char*, const char*>> Fields; // key, text over the Example's
    std::vector<std::pair<const char*, const char*>> Options;
    std::vector<std::map<std::string, std::string>> Covariates; // instances of "covariate"
    const char* Correlations; // the matrix's CSV text; nullptr: the Example's
};

// Inputs whose means, scores and intervals print with many digits, and the
// power of the tests with covariates, which the Example does not reach.
TEST(ReportWidth, ReportsOfOtherInputsFitTheReportView) {
    const std::map<std::string, std::string> covariate = {
        {"Mean", "123456.5"}, {"Sd", "1234.5"}, {"Value", "125000"}};
    const std::vector<TOtherInputCase> cases = {
        {"deficit",
         {{"ControlMean", "123456789.125"}, {"PatientScore", "123456700.5"}},
         {{"bayesian", "true"}},
         {},
         nullptr},
        {"deficit",
         {{"ControlMean", "123456789.125"}, {"PatientScore", "123456700.5"}},
         {},
         {},
         nullptr},
        {"difference",
         {{"ControlMeanX", "1000000000000"}, {"ControlMeanY", "-2000000000000"}},
         {{"test", "bsdt"}},
         {},
         nullptr},
        {"difference",
         {{"ControlMeanX", "1000000000000.5"},
          {"ControlSdX", "1234567.25"},
          {"ControlMeanY", "2000000000000.25"},
          {"ControlSdY", "1234567.75"},
          {"PatientX", "999996000000.5"},
          {"PatientY", "2000000000001"}},
         {{"test", "udt"}},
         {},
         nullptr},
        {"difference",
         {{"ControlMeanX", "1000000000000.5"},
          {"ControlSdX", "1234567.25"},
          {"PatientX", "999996000000.5"}},
         {{"test", "rsdt"}, {"alternative", "less"}},
         {},
         nullptr},
        {"power-deficit",
         {{"PopulationMean", "123456789.125"},
          {"PopulationSd", "99999.5"},
          {"ExpectedScore", "123256789.5"}},
         {},
         {},
         nullptr},
        {"power-deficit",
         {{"PopulationMean", "123456789.125"},
          {"PopulationSd", "99999.5"},
          {"ExpectedScore", "123256789.5"}},
         {{"test", "deficit-cov"}},
         {covariate},
         "1,.4\n.4,1\n"},
        {"power-difference",
         {},
         {{"test", "bsdt-cov"}},
         {covariate},
         "1,.6,.3\n.6,1,.2\n.3,.2,1\n"},
    };
    for (const TOtherInputCase& c : cases) {
        const TAnalysisEntry* entry = FindAnalysis(c.Entry);
        ASSERT_NE(nullptr, entry) << c.Entry;
        TAnalysisRequest request = ExampleRequest(*entry);
        std::string what = entry->Example;
        for (const auto& [key, text] : c.Fields) {
            ASSERT_EQ(1u, request.FieldTexts.count(key)) << c.Entry << " has no field " << key;
            request.FieldTexts[key] = text;
            what += std::string(" ") + key + "=" + text;
        }
        for (const auto& [key, text] : c.Options) {
            request.OptionTexts[key] = text;
            what += std::string(" --") + key + " " + text;
        }
        for (const std::map<std::string, std::string>& instance : c.Covariates) {
            request.GroupTexts["covariate"].push_back(instance);
            what += " --covariate";
        }
        if (c.Correlations != nullptr) {
            request.MatrixTexts["correlations"] = c.Correlations;
            what += " --correlations";
        }
        ShortenRuns(*entry, request);
        ExpectReportFits(*entry, request, what);
    }
}

} // namespace
