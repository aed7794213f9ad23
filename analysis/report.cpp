// The plain-text report of one analysis run: its lines, their order, the
// conditions under which they appear and the number formats.
#include "analysis/report.h"

#include "distrib/locale_free_number.h"
#include <cstdio>
#include <string>

// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the included header are what let other sources link to this constant, the next one and
// ReportRule.
const char* const CitationLine1 =
    " Method paper (2005): Bayesian criteria for dissociations in the single case,";
const char* const CitationLine2 =
    " a comparison of a single patient with a small control sample, journal article.";

const char* const ReportRule = "________________________________________________"
                               "________________________________________________";

namespace {

// Formats one real with a printf fixed-point format (e.g. "%1.3Lf") and puts
// the regional decimal separator in place of the point.
std::string FormatReal(const char* format, long double value, char separator) {
    // A fixed format writes at most one point, so replacing each '.' changes just the decimal
    // separator: 1.2345 with "%1.3Lf" and ',' gives a text such as "1,234" and never touches a
    // digit group.
    std::string text = FormatCNumber(format, value);
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}

// An integer right-aligned in at least width columns.
std::string FormatInt(int width, long value) {
    // The width is a minimum: 9 in two columns becomes " 9", while 120 keeps its three digits. The
    // buffer has room for a 64-bit long with its sign, and snprintf would cut a wider field
    // instead of overrunning it.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
    return buffer;
}

// Control characters count as blank along with the space. The cast matters where char is signed:
// without it the bytes of a UTF-8 letter would be negative, compare below ' ' and be trimmed away.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Both verdicts stop in mid-sentence; WriteReport follows them with an indented line naming the
// test, so the same pair serves the BSDT and the RSDT. Changing the wording here means checking
// both endings.
const char* const SignificantLine =
    " Dissociations criterion: The difference between the patient's "
    "standardized scores is statistically";
const char* const NotSignificantLine = " Dissociations criterion: The difference between the "
                                       "patient's standardized scores is not statistically";

// Appends one task's deficit test. It only formats: the statistics and the verdict arrive computed
// in deficit, and df is passed in because both tasks share the same control sample.
void WriteDeficitBlock(const TDeficitResult& deficit, char task, long df, char sep,
                       std::vector<std::string>& lines) {
    const std::string name(1, task);
    lines.push_back(" VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK " + name + ":");
    lines.push_back(" Significance test: t = " + FormatReal("%1.3Lf", deficit.T, sep) +
                    ", df = " + FormatInt(2, df) +
                    ", p(one-tailed) = " + FormatReal("%1.5Lf", deficit.POneTailed, sep));
    lines.push_back(" Estimated percentage of control population (+95% CI) obtaining a lower "
                    "score than the ");
    lines.push_back(" patient on Task " + name + " = " +
                    FormatReal("%1.4Lf", deficit.PercentBelow, sep) +
                    "% (95% CI = " + FormatReal("%1.4Lf", deficit.PercentLower, sep) + "% to " +
                    FormatReal("%1.4Lf", deficit.PercentUpper, sep) + "%)");
    // The verdict follows the stored flag and is not worked out again from p, which is printed
    // rounded to five decimals.
    if (deficit.MeetsDeficit) {
        lines.push_back(" Dissociations criterion: The patient meets the criterion for a deficit "
                        "on Task " +
                        name);
    } else {
        lines.push_back(" Dissociations criterion: The patient does not meet the criterion for a "
                        "deficit on Task " +
                        name);
    }
}

} // namespace

// Trims the caption first and then cuts it at its last colon, so "  Mean: X: " with the text "10"
// gives " Mean: X= 10". Whatever follows that colon is dropped, a blank just before it stays, and
// a caption without a colon is used whole.
std::string FormatInputLine(const std::string& caption, const std::string& text) {
    std::size_t first = 0;
    std::size_t last = caption.size();
    // Both loops stop when first meets last, so an empty or all-blank caption ends as an empty
    // name and the line reads " = " plus the text.
    while (first < last && IsBlank(caption[first])) {
        ++first;
    }
    while (last > first && IsBlank(caption[last - 1])) {
        --last;
    }
    std::string name = caption.substr(first, last - first);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        name.resize(colon);
    }
    return " " + name + "= " + text;
}

// Appends to lines without clearing them, so successive runs build up in one text. Nothing is
// recomputed except df and the two comparisons of p with 0.05; the other figures and the
// classification are taken from results as they are.
void WriteReport(const TCaseInputs& inputs, const TCaseResults& results, const TReportTexts& texts,
                 std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    const bool combined = inputs.Option == coCombined;
    // One value serves the deficit tests on X and Y and the RSDT, which all refer to Student's t
    // with n - 1 degrees of freedom: 10 controls give df = 9.
    const long df = static_cast<long>(inputs.ControlN) - 1;

    // Must run before anything is appended: the first report in an empty text gets no rule, each
    // later one is set off from what precedes it.
    if (!lines.empty()) {
        lines.push_back(ReportRule);
    }
    lines.push_back("");
    lines.push_back(texts.ProgramTitle);
    lines.push_back("");
    lines.push_back(" THIS PROGRAM WAS WRITTEN TO ACCOMPANY THE FOLLOWING PAPER:");
    lines.push_back(CitationLine1);
    lines.push_back(CitationLine2);
    lines.push_back("");

    // The check guards NotesLines[0]. Later lines are indented to start under the first one, given
    // a caption as long as "User's Notes:".
    if (!texts.NotesLines.empty()) {
        lines.push_back(" " + texts.NotesCaption + " " + texts.NotesLines[0]);
        for (std::size_t i = 1; i < texts.NotesLines.size(); ++i) {
            lines.push_back("               " + texts.NotesLines[i]);
        }
        lines.push_back(" ");
    }

    lines.push_back(" INPUTS:");
    if (combined) {
        lines.push_back(" Option selected: Apply combined Bayesian / frequentist criteria for "
                        "dissociations");
    } else {
        lines.push_back(" Option selected: Apply Bayesian criteria for dissociations");
    }
    lines.push_back("");
    // The bound is the length of both arrays in TReportTexts. The fields are quoted as typed, so
    // they keep the user's own digits and separator while the outputs use sep.
    for (int field = 0; field < 8; ++field) {
        lines.push_back(FormatInputLine(texts.FieldCaptions[field], texts.FieldTexts[field]));
    }
    lines.push_back("");
    lines.push_back("");

    lines.push_back(" OUTPUTS:");
    lines.push_back(" Individual's score on Test X expressed as z score = " +
                    FormatReal("%1.3Lf", results.ZX, sep));
    lines.push_back(" Individual's score on Test Y expressed as z score = " +
                    FormatReal("%1.3Lf", results.ZY, sep));
    lines.push_back("");

    WriteDeficitBlock(results.DeficitX, 'X', df, sep, lines);
    lines.push_back(" ");
    lines.push_back("");
    WriteDeficitBlock(results.DeficitY, 'Y', df, sep, lines);
    lines.push_back("");
    lines.push_back("");

    lines.push_back(" BAYESIAN TEST (BSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED "
                    "SCORES ON X AND Y: ");
    lines.push_back(" Probability that the absolute difference for a member of the control "
                    "population would be greater");
    lines.push_back(" than that of the patient (akin to a frequentist two-tailed significance "
                    "test): p = " +
                    FormatReal("%2.5Lf", results.Bsdt.PValue, sep));
    lines.push_back(" Percentage of control population exhibiting a more extreme discrepancy in "
                    "same direction as patient:");
    lines.push_back(" Bayesian point estimate (+ 95% CI) = " +
                    FormatReal("%2.3Lf", results.Bsdt.PercentEstimate, sep) +
                    "% (95%CI = " + FormatReal("%2.4Lf", results.Bsdt.PercentLower, sep) + "% to " +
                    FormatReal("%2.4Lf", results.Bsdt.PercentUpper, sep) + "%)");
    // The comparison is strict and uses the unrounded p: 0.049996 prints as 0.05000 and still
    // counts as significant, while a p of 0.05 does not. A NaN would compare false and take the
    // second line.
    lines.push_back(static_cast<long double>(results.Bsdt.PValue) < 0.05L ? SignificantLine
                                                                          : NotSignificantLine);
    lines.push_back("                          significant on the BSDT");

    // RunCaseAnalysis fills results.Rsdt only for the combined option, so this block must stay
    // under the same condition.
    if (combined) {
        lines.push_back("");
        lines.push_back("");
        lines.push_back(" FREQUENTIST TEST (RSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S "
                        "STANDARDIZED SCORES ON X AND Y: ");
        lines.push_back(" RSDT t value = " + FormatReal("%2.3Lf", results.Rsdt.Psi, sep) +
                        ", df = " + FormatInt(3, df) +
                        ", p (two-tailed) = " + FormatReal("%2.5Lf", results.Rsdt.PTwoTailed, sep));
        lines.push_back(results.Rsdt.PTwoTailed < 0.05L ? SignificantLine : NotSignificantLine);
        lines.push_back("                          significant on the frequentist RSDT");
    }

    lines.push_back("");
    lines.push_back("");
    if (combined) {
        lines.push_back(" OVERALL RESULT OF APPLYING COMBINED BAYESIAN/FREQUENTIST CRITERIA FOR A "
                        "DISSOCIATION:");
    } else {
        lines.push_back(" OVERALL RESULT OF APPLYING BAYESIAN CRITERIA FOR A DISSOCIATION:");
    }
    // There is no default case, so a classification added to the enumeration needs its own case
    // here, or the heading above would stand without a verdict.
    switch (results.Classification) {
    case dcStrong:
        lines.push_back(" The patient's pattern of performance fulfils the criteria for a STRONG "
                        "dissociation");
        break;
    case dcClassical:
        lines.push_back(" The patient's pattern of performance fulfils the criteria for a "
                        "dissociation, putatively CLASSICAL");
        break;
    case dcNone:
        lines.push_back(" The patient does not fulfil the criteria for either a strong or "
                        "classical dissociation");
        break;
    }
}
