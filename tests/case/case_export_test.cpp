// What the command line prints from a case: the reports with their headers,
// one CSV row per analysis, and the header line itself.
#include <gtest/gtest.h>

#include "analysis/report.h"
#include "case/case_export.h"
#include "case/case_header.h"
#include "case_fixture.h"

namespace {

// Cases built in memory are turned into report lines, CSV text or a header line and compared with
// text written out here. The first two tests cover CaseReportLines: the order of headers, reports
// and rules, and the breaking of a long header. The others compare CaseCsv and CaseHeaderLine
// character by character, so a change to SmallCase or to the output format has to be made here as
// well.
TEST(CaseExport, ReportsFollowTheirHeadersWithTheRuleBetween) {
    const TPatientCase c = SmallCase();
    std::vector<std::string> expected = {c.Analyses[0].Header};
    expected.insert(expected.end(), c.Analyses[0].Report.begin(), c.Analyses[0].Report.end());
    expected.push_back(ReportRule);
    expected.push_back(c.Analyses[1].Header);
    expected.insert(expected.end(), c.Analyses[1].Report.begin(), c.Analyses[1].Report.end());
    EXPECT_EQ(CaseReportLines(c), expected);
    // With no analyses there is no header and no rule either.
    EXPECT_TRUE(CaseReportLines(TPatientCase{}).empty());
}

// A header longer than the report width (a long identifier, the combined
// criteria's description) is broken at a word as the report's own lines are,
// and nothing of it is lost.
TEST(CaseExport, ALongHeaderIsBrokenAtAWord) {
    TPatientCase c = SmallCase();
    // With one analysis left, every line before its report belongs to the header.
    c.Analyses.resize(1);
    c.Analyses[0].Header = CaseHeaderLine(
        "Memory clinic referral 2026/4471, second visit", "2026-12-16", "2026-12-16T09:05:41",
        "Dissociation, combined criteria: deficit tests, BSDT with the standard prior and RSDT",
        "1.2.3");
    // Makes sure the header is longer than the 100 columns checked below, so that it has to be
    // broken.
    ASSERT_GT(c.Analyses[0].Header.size(), 108u);
    const std::vector<std::string> lines = CaseReportLines(c);
    std::string joined;
    // Stops before the report's own lines. The report here has 4 lines, so a header broken in two
    // gives 6 lines and k takes 0 and 1. Adding on the left avoids a subtraction that would wrap
    // round if there were too few lines.
    for (std::size_t k = 0; k + c.Analyses[0].Report.size() < lines.size(); ++k) {
        EXPECT_LE(lines[k].size(), 100u) << lines[k];
        // Drops a continuation line's indent. The pieces are then joined by one space, so a break
        // inside a word would leave an extra space and fail the comparison with the header.
        const std::size_t text = lines[k].find_first_not_of(' ');
        joined += (joined.empty() ? "" : " ") + lines[k].substr(text);
    }
    EXPECT_EQ(joined, c.Analyses[0].Header);
}

TEST(CaseExport, CsvHasOneRowPerAnalysisWithItsKeyResults) {
    // Quotes inside a field are doubled, and a field with a comma is quoted: the second row's
    // results are, because of the interval, while the first row's are not. A group's members are
    // written with the group's key in front, as in Bsdt.PValue, and the NaN leaves nothing after
    // its equals sign.
    const std::string csv = CaseCsv(SmallCase());
    const std::string expected =
        "identifier,session_date,time,analysis,description,results\n"
        "\"P-017 \"\"Anna\"\", ward 3\",2026-12-16,2026-12-16T09:05:41,dissociation,"
        "\"Dissociation, Bayesian criteria, BSDT with the standard prior\","
        "ZX=-2.2; PValue=0.30000000000000004; Classification=classical\n"
        "\"P-017 \"\"Anna\"\", ward 3\",2026-12-16,2026-12-16T09:20:00,difference-covariates,"
        "Difference between two tasks with covariates,"
        "\"Df=24; Significant=true; PercentInterval=[0.0123456789012345, 12.5]; "
        "Tiny=5e-324; Undefined=; Bsdt.PValue=0.035390001; "
        "Bsdt.Iterations=100000\"\n";
    EXPECT_EQ(csv, expected);
}

TEST(CaseHeader, NamesWhoWhenWhatAndTheVersionOnOneLine) {
    const struct {
        std::string Identifier, Time, Expected;
    } cases[] = {
        {"P-017", "2026-12-16T09:05:41",
         "Case P-017 | session 2026-12-16 | analysed 2026-12-16 09:05 | Deficit, Bayesian | "
         "Tarvelin 1.2.3"},
        // An analysis of a later session of the case carries its own date.
        {"P-017", "2027-01-05T14:30:00",
         "Case P-017 | session 2026-12-16 | analysed 2027-01-05 14:30 | Deficit, Bayesian | "
         "Tarvelin 1.2.3"},
        {"", "2026-12-16T23:59:59",
         "Unnamed case | session 2026-12-16 | analysed 2026-12-16 23:59 | Deficit, "
         "Bayesian | "
         "Tarvelin 1.2.3"},
        {"two\nlines\t", "later",
         "Case two lines  | session 2026-12-16 | analysed later | Deficit, Bayesian | "
         "Tarvelin 1.2.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaseHeaderLine(c.Identifier, "2026-12-16", c.Time, "Deficit, Bayesian", "1.2.3"),
                  c.Expected);
    }
}

} // namespace
