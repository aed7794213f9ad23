// The C library's locale set to German (as the desktop program sets it from
// the user's): every number printed or read in the core and the doors beside
// the desktop is the same as in the C locale. Each test skips where the
// machine has no de_DE.UTF-8 locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "analysis/report_number.h"
#include "case/case_export.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/correlation_matrix_text.h"
#include "catalogue/example_request.h"
#include "distrib/locale_free_number.h"
#include "distrib/number_format.h"
#include "input_checks/number_text.h"
#include "input_checks/option_checks.h"
#include "tests/case/case_fixture.h"

namespace {

// The German locale for the life of the object, the C locale after.
class TGermanLocale {
public:
    // setlocale returns null and changes nothing when the locale is missing, so the result is kept
    // for the test to ask. The setting belongs to the whole process, not to this object or thread.
    TGermanLocale() : set_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
    // This also runs when a skip or a failed ASSERT returns early from the test, so the next test
    // starts in the C locale.
    ~TGermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool Set() const { return set_; }

private:
    bool set_;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would go on.
#define REQUIRE_GERMAN(locale)                                                                     \
    if (!(locale).Set())                                                                           \
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine"

TEST(RegionalLocale, NumbersPrintWithThePoint) {
    const TGermanLocale german;
    REQUIRE_GERMAN(german);
    // The texts are made while the table is initialised, so the locale object must be declared
    // before it. The "12,5000" row gets its comma from the separator argument, not from the
    // locale.
    const struct {
        std::string Got;
        std::string Expected;
    } cases[] = {
        {FormatCNumber("%1.3Lf", 0.95L), "0.950"},
        {FormatCNumber("%.*g", 4, 2.5), "2.5"},
        {ShortestCNumber(0.95), "0.95"},
        {Number_text(0.5L), "0.5"},
        {FormatFixed("%1.4Lf", 12.5L, '.'), "12.5000"},
        {FormatFixed("%1.4Lf", 12.5L, ','), "12,5000"},
        {FormatLevelPercent(0.95, '.'), "95"},
        {FormatLevelPercent(0.975, '.'), "97.5"},
        {FormatLimit(0.95), "0.95"},
        {FormatLimit(1e-300), "1e-300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Got, c.Expected);
    }
}

// In this locale strtod stops at a point and would read "0.95" as 0. In the matrix text the comma
// separates cells, so "1,0.5" must stay two values, 1 and 0.5.
TEST(RegionalLocale, NumbersReadWithThePoint) {
    const TGermanLocale german;
    REQUIRE_GERMAN(german);
    const TNumberText read = ReadNumberText("2.5e-1", "Level");
    ASSERT_TRUE(read.Ok) << read.Message;
    EXPECT_EQ(read.Value, 0.25);
    double value = 0;
    ASSERT_TRUE(ReadCNumber("0.95", value));
    EXPECT_EQ(value, 0.95);

    TCorrelationMatrixText matrix;
    std::string error;
    ASSERT_TRUE(ReadCorrelationMatrix("x,y\n1,0.5\n0.5,1\n", 2, matrix, error)) << error;
    EXPECT_EQ(matrix.Values[1], 0.5);
}

TEST(RegionalLocale, CaseExportWritesThePoint) {
    const TGermanLocale german;
    REQUIRE_GERMAN(german);
    const std::string csv = CaseCsv(SmallCase());
    EXPECT_EQ(csv.find("=-2,2"), std::string::npos) << csv;
    EXPECT_NE(csv.find("=-2.2"), std::string::npos) << csv;
}

// Every entry's example (its simulations kept short) gives the same report
// and the same results under both locales.
TEST(RegionalLocale, EveryEntrysExampleIsTheSameUnderBothLocales) {
    // The outcomes and requests are stored in catalogue order, so index k below pairs each German
    // run with the C run of the same entry and the same request.
    std::vector<TAnalysisOutcome> in_c;
    std::vector<TAnalysisRequest> requests;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        TAnalysisRequest request = ExampleRequest(entry);
        for (const TCatalogueOption& option : entry.Options) {
            // An option the example already sets keeps its text; otherwise the count is put at the
            // lowest value the option allows. The cast to long makes to_string write plain digits
            // with no decimal part.
            if ((option.Key == "runs" || option.Key == "iterations" || option.Key == "draws") &&
                option.Kind == TOptionKind::Integer && request.OptionTexts.count(option.Key) == 0) {
                request.OptionTexts[option.Key] = std::to_string(static_cast<long>(option.Minimum));
            }
        }
        requests.push_back(request);
        in_c.push_back(RunAnalysis(entry, request));
    }
    // The locale may change only after the loop above has finished. Set any earlier, it would
    // cover both sets of runs, and they could agree even with a comma in every number.
    const TGermanLocale german;
    REQUIRE_GERMAN(german);
    const std::vector<TAnalysisEntry>& entries = AnalysisCatalogue();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(entries[k].Name);
        const TAnalysisOutcome in_german = RunAnalysis(entries[k], requests[k]);
        EXPECT_EQ(in_german.Status, in_c[k].Status);
        EXPECT_EQ(in_german.Message, in_c[k].Message);
        EXPECT_EQ(in_german.ReportLines, in_c[k].ReportLines);
        EXPECT_EQ(in_german.Table, in_c[k].Table);
        // This stops the test on a mismatch because the loop below indexes both lists by the same
        // v and would run past the end of a shorter one.
        ASSERT_EQ(in_german.Values.size(), in_c[k].Values.size());
        for (std::size_t v = 0; v < in_c[k].Values.size(); ++v) {
            const TResultValue& a = in_german.Values[v];
            const TResultValue& b = in_c[k].Values[v];
            EXPECT_EQ(a.Key, b.Key);
            if (a.Kind == TResultKind::Number || a.Kind == TResultKind::Interval) {
                // NaN is unequal to itself, so the second half accepts a result that is NaN in
                // both runs. The equality is exact, so a simulated result must also repeat its
                // draws from one run to the next.
                EXPECT_TRUE(a.Number == b.Number || (a.Number != a.Number && b.Number != b.Number))
                    << a.Key;
            }
        }
    }
}

} // namespace
