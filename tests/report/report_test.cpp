// The report's lines for hand-made results: literals, conditions, number
// formats and the rule between runs.
#include "analysis/report.h"
#include "analysis/negative_zero.h"
#include "analysis/report_number.h"
#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_checks/worksheet_texts.h"

namespace {

using Lines = std::vector<std::string>;

// Pairs the fixed captions with texts given in form order: mean and SD on X, mean and SD on Y,
// correlation, sample size, score on X, score on Y. At least eight texts are needed, since the
// index is not checked. The texts need not agree with the numbers in TCaseInputs, so some tests
// pass just "1" to "8".
TReportTexts MakeTexts(const std::vector<std::string>& field_texts, const Lines& notes) {
    TReportTexts texts;
    texts.ProgramTitle = ProgramTitle;
    texts.NotesCaption = NotesCaption;
    texts.NotesLines = notes;
    for (int i = 0; i < 8; ++i) {
        texts.FieldCaptions[i] = FieldCaptions[i];
        texts.FieldTexts[i] = field_texts[static_cast<std::size_t>(i)];
    }
    return texts;
}

// A patient below the controls on X only, Bayesian criteria, 20 controls.
void MakeCaseA(TCaseInputs& in, TCaseResults& r) {
    in = TCaseInputs{100, 15, 50, 10, 0.5, 20, 70, 50, coBayesian};
    // Clearing first lets a test reuse one result for several cases. It also leaves the RSDT
    // values at zero here, which the Bayesian report does not print.
    r = TCaseResults{};
    r.ZX = -2.0;
    r.ZY = 0.0;
    // In order: t, one-tailed p, percentage of controls below the patient, its lower and upper
    // limits, and whether the deficit criterion is met. The values are chosen for the report's
    // rounding and are not computed from the inputs; 0.032934 has to print as 0.03293.
    r.DeficitX = {-1.9522L, 0.032934L, 3.2934L, 0.4521L, 11.1123L, true};
    r.DeficitY = {0.0L, 0.5L, 50.0L, 31.1L, 68.9L, false};
    // Point estimate in percent, p, then the interval's limits. The estimate prints with three
    // decimals and the limits with four, so 3.2163 becomes 3.216 and 2.5 becomes 2.5000.
    r.Bsdt = {3.2163L, 0.064326, 2.5, 4.1};
    r.Classification = dcNone;
}

// Deficits on both tasks, combined criteria, 5 controls (df below 10).
void MakeCaseB(TCaseInputs& in, TCaseResults& r) {
    in = TCaseInputs{100, 15, 50, 10, 0.5, 5, 47.5, 47.5, coCombined};
    // Drops whatever an earlier case left in r, as when one test runs case A and then case B on
    // the same object.
    r = TCaseResults{};
    r.ZX = -3.5;
    r.ZY = -0.25;
    r.DeficitX = {-3.1623L, 0.017L, 1.7L, 0.0123L, 9.8765L, true};
    r.DeficitY = {-2.5L, 0.03342L, 3.342L, 0.1L, 15.25L, true};
    r.Bsdt = {1.234L, 0.02468, 1.1, 1.4};
    // The first value is printed as the RSDT t and the second as its two-tailed p.
    r.Rsdt = {2.9L, 0.04412L};
    // The verdict is set by hand, since the report prints the classification it is given and does
    // not work it out from the p values.
    r.Classification = dcStrong;
}

// Seven lines that open each run's report, from the blank line before the title to the blank line
// after the citation. The notes test relies on this count when it skips the first six.
const Lines Head = {
    "",
    "TARVELIN.EXE: Bayesian criteria for dissociations in single-case studies",
    "",
    " THIS PROGRAM WAS WRITTEN TO ACCOMPANY THE FOLLOWING PAPER:",
    CitationLine1,
    CitationLine2,
    "",
};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The size assertion leaves this function on a mismatch, so the loop never indexes past the
// shorter list. It does not end the calling test, which goes on after the call.
void ExpectSameLines(const Lines& expected, const Lines& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i], actual[i]) << "line " << i;
    }
}

TEST(FormatInputLine, TakesCaptionBeforeLastColonAndQuotesTextAsTyped) {
    struct Case {
        const char* caption;
        const char* text;
        const char* line;
    };
    // The caption loses its outer spaces and its last colon, so "Ratio a:b:" keeps the inner one.
    // The typed text is untouched: "  5." after "= " shows three spaces, and an empty text leaves
    // the line ending in a space.
    const Case cases[] = {
        {"Mean of the control or normative sample on Test X:", "100",
         " Mean of the control or normative sample on Test X= 100"},
        {"Sample size of the normative sample:", "25", " Sample size of the normative sample= 25"},
        {"  Sample size of the normative sample:  ", "20.0",
         " Sample size of the normative sample= 20.0"},
        {"Individual's test score on Test X:", "  5.", " Individual's test score on Test X=   5."},
        {"Ratio a:b:", "-.25", " Ratio a:b= -.25"},
        {"Correlation between Tests X and Y in normative sample:", "",
         " Correlation between Tests X and Y in normative sample= "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, FormatInputLine(c.caption, c.text)) << c.caption;
    }
}

TEST(WriteReport, FirstRunBayesianWithoutNotes) {
    TCaseInputs in;
    TCaseResults r;
    MakeCaseA(in, r);
    Lines lines;
    // With lines empty and no notes, neither the rule between runs nor a notes block may appear,
    // and the separator is left at its default point.
    WriteReport(in, r, MakeTexts({"100", "15", "50", "10", "0.5", "20", "70", "50"}, {}), lines);

    // The blank rows differ on purpose of the comparison: one space follows the Task X block and
    // an empty string the Task Y block, and some text rows end in a space. Trimming these literals
    // breaks the test. The df of 19 is the 20 controls less one.
    const Lines body = {
        " INPUTS:",
        " Option selected: Apply Bayesian criteria for dissociations",
        "",
        " Mean of the control or normative sample on Test X= 100",
        " Standard deviation for the normative sample on Test X= 15",
        " Mean of the control or normative sample on Test Y= 50",
        " Standard deviation for the normative sample on Test Y= 10",
        " Correlation between Tests X and Y in normative sample= 0.5",
        " Sample size of the normative sample= 20",
        " Individual's test score on Test X= 70",
        " Individual's test score on Test Y= 50",
        "",
        "",
        " OUTPUTS:",
        " Individual's score on Test X expressed as z score = -2.000",
        " Individual's score on Test Y expressed as z score = 0.000",
        "",
        " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK X:",
        " Significance test: t = -1.952, df = 19, p(one-tailed) = 0.03293",
        " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
        " patient on Task X = 3.2934% (95% CI = 0.4521% to 11.1123%)",
        " Dissociations criterion: The patient meets the criterion for a deficit on Task X",
        " ",
        "",
        " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK Y:",
        " Significance test: t = 0.000, df = 19, p(one-tailed) = 0.50000",
        " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
        " patient on Task Y = 50.0000% (95% CI = 31.1000% to 68.9000%)",
        " Dissociations criterion: The patient does not meet the criterion for a deficit on Task Y",
        "",
        "",
        " BAYESIAN TEST (BSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED SCORES ON X "
        "AND Y: ",
        " Probability that the absolute difference for a member of the control population would "
        "be greater",
        " than that of the patient (akin to a frequentist two-tailed significance test): p = "
        "0.06433",
        " Percentage of control population exhibiting a more extreme discrepancy in same "
        "direction as patient:",
        " Bayesian point estimate (+ 95% CI) = 3.216% (95%CI = 2.5000% to 4.1000%)",
        " Dissociations criterion: The difference between the patient's standardized scores is "
        "not statistically",
        "                          significant on the BSDT",
        "",
        "",
        " OVERALL RESULT OF APPLYING BAYESIAN CRITERIA FOR A DISSOCIATION:",
        " The patient does not fulfil the criteria for either a strong or classical dissociation",
    };
    ExpectSameLines(Join({Head, body}), lines);
}

TEST(WriteReport, LaterRunCombinedWithThreeNotesAndSmallSample) {
    TCaseInputs in;
    TCaseResults r;
    MakeCaseB(in, r);
    // Text already present marks this as a later run; it must survive, with the rule added after
    // it.
    Lines lines = {"text already in the results window"};
    WriteReport(in, r,
                MakeTexts({"  100", "15.", "50", "10", ".5", "5", "47.5", "47.5"},
                          {"first note", "second", "third line"}),
                lines);

    const Lines before = {"text already in the results window", std::string(96, '_')};
    // Notes after the first are indented by 15 spaces, the length of " User's Notes: ", so that
    // they line up. The df of 4 is padded to two columns in the deficit tests and to three in the
    // RSDT row. Inputs such as "15." and ".5" appear as typed, not as reformatted numbers.
    const Lines body = {
        " User's Notes: first note",
        "               second",
        "               third line",
        " ",
        " INPUTS:",
        " Option selected: Apply combined Bayesian / frequentist criteria for dissociations",
        "",
        " Mean of the control or normative sample on Test X=   100",
        " Standard deviation for the normative sample on Test X= 15.",
        " Mean of the control or normative sample on Test Y= 50",
        " Standard deviation for the normative sample on Test Y= 10",
        " Correlation between Tests X and Y in normative sample= .5",
        " Sample size of the normative sample= 5",
        " Individual's test score on Test X= 47.5",
        " Individual's test score on Test Y= 47.5",
        "",
        "",
        " OUTPUTS:",
        " Individual's score on Test X expressed as z score = -3.500",
        " Individual's score on Test Y expressed as z score = -0.250",
        "",
        " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK X:",
        " Significance test: t = -3.162, df =  4, p(one-tailed) = 0.01700",
        " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
        " patient on Task X = 1.7000% (95% CI = 0.0123% to 9.8765%)",
        " Dissociations criterion: The patient meets the criterion for a deficit on Task X",
        " ",
        "",
        " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK Y:",
        " Significance test: t = -2.500, df =  4, p(one-tailed) = 0.03342",
        " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
        " patient on Task Y = 3.3420% (95% CI = 0.1000% to 15.2500%)",
        " Dissociations criterion: The patient meets the criterion for a deficit on Task Y",
        "",
        "",
        " BAYESIAN TEST (BSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED SCORES ON X "
        "AND Y: ",
        " Probability that the absolute difference for a member of the control population would "
        "be greater",
        " than that of the patient (akin to a frequentist two-tailed significance test): p = "
        "0.02468",
        " Percentage of control population exhibiting a more extreme discrepancy in same "
        "direction as patient:",
        " Bayesian point estimate (+ 95% CI) = 1.234% (95%CI = 1.1000% to 1.4000%)",
        " Dissociations criterion: The difference between the patient's standardized scores is "
        "statistically",
        "                          significant on the BSDT",
        "",
        "",
        " FREQUENTIST TEST (RSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED SCORES ON "
        "X AND Y: ",
        " RSDT t value = 2.900, df =   4, p (two-tailed) = 0.04412",
        " Dissociations criterion: The difference between the patient's standardized scores is "
        "statistically",
        "                          significant on the frequentist RSDT",
        "",
        "",
        " OVERALL RESULT OF APPLYING COMBINED BAYESIAN/FREQUENTIST CRITERIA FOR A DISSOCIATION:",
        " The patient's pattern of performance fulfils the criteria for a STRONG dissociation",
    };
    ExpectSameLines(Join({before, Head, body}), lines);
}

TEST(WriteReport, NotesRowsStandBetweenCitationAndInputs) {
    struct Case {
        Lines notes;
        Lines rows; // from the line after the second citation line up to " INPUTS:"
    };
    // Without notes the caption and the one-space row after them are both absent, so the inputs
    // follow the citation's blank line directly.
    const Case cases[] = {
        {{}, {"", " INPUTS:"}},
        {{"one line"}, {"", " User's Notes: one line", " ", " INPUTS:"}},
        {{"a", "b", "c"},
         {"", " User's Notes: a", "               b", "               c", " ", " INPUTS:"}},
    };
    TCaseInputs in;
    TCaseResults r;
    MakeCaseA(in, r);
    for (const Case& c : cases) {
        // A fresh list for each case keeps the rule between runs out, which would otherwise shift
        // the offset of six used below.
        Lines lines;
        WriteReport(in, r, MakeTexts({"1", "2", "3", "4", "5", "6", "7", "8"}, c.notes), lines);
        // Guards the iterator arithmetic below: with three notes the slice covers indexes 6 to 11,
        // so the report must have more than 12 lines.
        ASSERT_GT(lines.size(), 6 + c.rows.size());
        const Lines rows(lines.begin() + 6, lines.begin() + 6 + static_cast<long>(c.rows.size()));
        EXPECT_EQ(c.rows, rows) << c.notes.size() << " notes lines";
    }
}

// Lines of one report that contain needle.
Lines Matching(const Lines& lines, const std::string& needle) {
    // Keeps the report's order, so a caller can tell the BSDT row from the RSDT row by position.
    // The search is case-sensitive and takes the needle anywhere in a line.
    Lines found;
    for (const std::string& l : lines) {
        if (l.find(needle) != std::string::npos) {
            found.push_back(l);
        }
    }
    return found;
}

TEST(WriteReport, ConditionalRowsFollowTheirValues) {
    // Classical dissociation under the Bayesian criteria, RSDT absent; BSDT
    // p just at 0.05 is not significant.
    TCaseInputs in;
    TCaseResults r;
    MakeCaseA(in, r);
    // Significance needs a p strictly below 0.05, so the boundary value itself must give the "not
    // statistically" wording.
    r.Bsdt.PValue = 0.05;
    // Set although the BSDT above is not significant, which shows that the closing line depends on
    // the classification alone.
    r.Classification = dcClassical;
    r.Rsdt = {9.9L, 0.001L}; // ignored under coBayesian
    Lines lines;
    WriteReport(in, r, MakeTexts({"1", "2", "3", "4", "5", "6", "7", "8"}, {}), lines);
    EXPECT_EQ(" The patient's pattern of performance fulfils the criteria for a dissociation, "
              "putatively CLASSICAL",
              lines.back());
    // "BSDT" does not contain "RSDT", so the Bayesian block cannot match here and a hit would mean
    // that frequentist rows were printed.
    EXPECT_TRUE(Matching(lines, "RSDT").empty());
    EXPECT_EQ(Lines{" Dissociations criterion: The difference between the patient's standardized "
                    "scores is not statistically"},
              Matching(lines, "standardized scores is"));

    // Combined criteria: BSDT significant, RSDT not (p = 0.05 is not below).
    MakeCaseB(in, r);
    // The BSDT p stays at case B's 0.02468, so one report has to carry both wordings and a mix-up
    // of the two p values would show.
    r.Rsdt.PTwoTailed = 0.05L;
    r.Classification = dcNone;
    // Without this the second report would be appended to the first, and the search below would
    // find three rows instead of two.
    lines.clear();
    WriteReport(in, r, MakeTexts({"1", "2", "3", "4", "5", "6", "7", "8"}, {}), lines);
    const Lines criteria = Matching(lines, "standardized scores is");
    ASSERT_EQ(2u, criteria.size());
    // The BSDT block comes before the RSDT block, hence the indexes. "is statistically" is not a
    // substring of "is not statistically", so the two searches tell the wordings apart.
    EXPECT_NE(std::string::npos, criteria[0].find("is statistically"));
    EXPECT_NE(std::string::npos, criteria[1].find("is not statistically"));
}

TEST(WriteReport, NumberFormatsSeparatorWidthAndSign) {
    TCaseInputs in;
    TCaseResults r;
    MakeCaseB(in, r);
    // Gives a df of 119, three digits, which widens the two-column field of the deficit tests and
    // exactly fills the three-column field of the RSDT row.
    in.ControlN = 120;
    r.ZX = -0.0001;     // printf keeps the sign of a value that rounds to zero
    r.ZY = 1234.56789;  // %1.3f widens as needed
    r.Rsdt.Psi = 12.5L; // %2.3f
    Lines lines;
    // The last argument replaces the decimal point in the printed numbers; the rows below check
    // this for z, t, p and percentages.
    WriteReport(in, r, MakeTexts({"1", "2", "3", "4", "5", "6", "7", "8"}, {}), lines, ',');
    EXPECT_EQ(Lines{" Individual's score on Test X expressed as z score = -0,000"},
              Matching(lines, "Test X expressed"));
    // Rounded to three decimals, with no grouping of the thousands.
    EXPECT_EQ(Lines{" Individual's score on Test Y expressed as z score = 1234,568"},
              Matching(lines, "Test Y expressed"));
    // Both deficit tests print such a row; the first is the one for Task X.
    EXPECT_EQ(" Significance test: t = -3,162, df = 119, p(one-tailed) = 0,01700",
              Matching(lines, "Significance test")[0]);
    EXPECT_EQ(Lines{" RSDT t value = 12,500, df = 119, p (two-tailed) = 0,04412"},
              Matching(lines, "RSDT t value"));
    EXPECT_EQ(Lines{" Bayesian point estimate (+ 95% CI) = 1,234% (95%CI = 1,1000% to 1,4000%)"},
              Matching(lines, "Bayesian point estimate"));
}

} // namespace

namespace {

// No number shows as a negative zero, however it was rounded; a negative
// number that shows a digit keeps its sign.
TEST(NegativeZero, TheSignOfAShownZeroIsDropped) {
    // The sign goes when the digits shown are all zero, whichever separator or exponent follows.
    // One non-zero digit keeps it, as in "-1e-300", and so does "-inf", which shows no zero at
    // all.
    struct TCase {
        const char* printed;
        const char* shown;
    } const cases[] = {
        {"-0.0000000", "0.0000000"}, {"-0", "0"},         {"-0,000", "0,000"},
        {"-0e+00", "0e+00"},         {"-0.0001", "-0.0001"}, {"-1e-300", "-1e-300"},
        {"-inf", "-inf"},            {"0.5", "0.5"},       {"-10.000", "-10.000"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(WithoutNegativeZeroSign(c.printed), c.shown) << c.printed;
    }
    // The sign bit is tested because -0.0 == 0.0 is true, so an equality check would pass even
    // with the sign still there.
    EXPECT_FALSE(std::signbit(WithoutNegativeZero(-0.0)));
    // The numeric form changes a true zero only; a tiny negative value is not rounded away.
    EXPECT_EQ(WithoutNegativeZero(-1e-300), -1e-300);
    // Rounding to four decimals first gives "-0.0000", and then the sign is dropped. The z scores
    // in WriteReport behave otherwise and keep it, as the "-0,000" row above shows.
    EXPECT_EQ(FormatFixed("%1.4Lf", -1e-9L, '.'), "0.0000");
}

} // namespace
