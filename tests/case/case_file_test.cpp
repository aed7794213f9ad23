// The case file: what is written reads back exactly, a file of the first
// version as written then still opens, and every damaged, cut-short, newer or
// mistyped file is refused with a message and leaves the case as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case/case_file.h"
#include "case_fixture.h"

namespace {

// Equal results; a number that is not finite equals one that is not finite.
void ExpectSameResults(const std::vector<TResultValue>& a, const std::vector<TResultValue>& b) {
    // A fatal assertion, because the loop indexes b by the size of a. It leaves only this call, so
    // the caller goes on with its next comparison.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Traces stack up through the recursion, so a mismatch inside a group is reported with the
        // keys that lead to it, such as Bsdt and then PValue.
        SCOPED_TRACE(a[k].Key);
        EXPECT_EQ(a[k].Key, b[k].Key);
        EXPECT_EQ(a[k].Kind, b[k].Kind);
        // Both numbers are compared whatever the kind, so an interval cannot lose one of its ends
        // unnoticed.
        for (const auto& [x, y] : {std::pair{a[k].Number, b[k].Number},
                                   std::pair{a[k].Upper, b[k].Upper}}) {
            // NaN is unequal even to itself, so an undefined result that was read back correctly
            // would fail the plain comparison below.
            if (std::isnan(x)) {
                EXPECT_TRUE(std::isnan(y));
            } else {
                EXPECT_EQ(x, y); // bit for bit: every digit was written
            }
        }
        EXPECT_EQ(a[k].Integer, b[k].Integer);
        EXPECT_EQ(a[k].Text, b[k].Text);
        EXPECT_EQ(a[k].Flag, b[k].Flag);
        // The recursion ends at a result without members, where both sizes are 0 and the loop does
        // not run.
        ExpectSameResults(a[k].Members, b[k].Members);
    }
}

// Compares field by field, so that a failure names what differs. A field added to the case or to
// its analyses has to be added here as well: if the writer left it out, both writings would still
// give the same bytes and the round trip would pass.
void ExpectSameCase(const TPatientCase& a, const TPatientCase& b) {
    EXPECT_EQ(a.Identifier, b.Identifier);
    EXPECT_EQ(a.SessionDate, b.SessionDate);
    EXPECT_EQ(a.Notes, b.Notes);
    ASSERT_EQ(a.Analyses.size(), b.Analyses.size());
    for (std::size_t k = 0; k < a.Analyses.size(); ++k) {
        const TCaseAnalysis& x = a.Analyses[k];
        const TCaseAnalysis& y = b.Analyses[k];
        EXPECT_EQ(x.Entry, y.Entry);
        EXPECT_EQ(x.Source, y.Source);
        EXPECT_EQ(x.Description, y.Description);
        EXPECT_EQ(x.Time, y.Time);
        EXPECT_EQ(x.ProgramVersion, y.ProgramVersion);
        EXPECT_EQ(x.Header, y.Header);
        EXPECT_EQ(x.Inputs.FieldTexts, y.Inputs.FieldTexts);
        EXPECT_EQ(x.Inputs.OptionTexts, y.Inputs.OptionTexts);
        EXPECT_EQ(x.Inputs.GroupTexts, y.Inputs.GroupTexts);
        EXPECT_EQ(x.Inputs.MatrixTexts, y.Inputs.MatrixTexts);
        EXPECT_EQ(x.Inputs.MatrixNames, y.Inputs.MatrixNames);
        EXPECT_EQ(x.Inputs.DecimalSeparator, y.Inputs.DecimalSeparator);
        EXPECT_EQ(x.Notes, y.Notes);
        EXPECT_EQ(x.Report, y.Report);
        ExpectSameResults(x.Results, y.Results);
    }
}

// Replaces the first occurrence of from in text by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The text is taken by value, so the caller's good text is intact for the next replacement.
    const std::size_t at = text.find(from);
    // A missing pattern must be reported here, since the unchanged text would be a good file and
    // the real cause of the failure would be hard to see. ASSERT_NE cannot be used in a function
    // that returns a value, hence the check and the separate if.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(CaseFile, WrittenCaseReadsBackExactly) {
    const TPatientCase written = SmallCase();
    const std::string text = CaseFileText(written);
    TPatientCase read;
    std::string error;
    ASSERT_TRUE(ReadCaseFile(text, read, error)) << error;
    EXPECT_TRUE(error.empty());
    ExpectSameCase(written, read);
    // Written again, the same bytes.
    EXPECT_EQ(CaseFileText(read), text);
    // Numbers use the point whatever the report's separator.
    EXPECT_NE(text.find("\"value\": -2.2"), std::string::npos);
    // The fixture has an analysis with a comma as its separator, so the -2.2 found above shows
    // that this setting does not reach the numbers of the results.
    EXPECT_NE(text.find("\"decimal_separator\": \",\""), std::string::npos);
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
}

// The target starts out filled, so the test also shows that reading replaces the old content and
// does not add to it.
TEST(CaseFile, AnEmptyCaseReadsBack) {
    TPatientCase empty;
    TPatientCase read = SmallCase();
    std::string error;
    ASSERT_TRUE(ReadCaseFile(CaseFileText(empty), read, error)) << error;
    EXPECT_TRUE(read.Empty());
}

// A case file of version 1 as this version first wrote it, typed out in full,
// so that a later change of the writer cannot quietly stop it opening.
TEST(CaseFile, FirstVersionFileOpens) {
    const std::string text = R"({
  "analyses": [
    {
      "analysis": "deficit",
      "description": "Deficit on one task, Test: Bayesian",
      "header": "Case A1 | session 2026-01-02 | analysed 10:11 | Deficit on one task | Tarvelin 1.0.0",
      "inputs": {
        "decimal_separator": ".",
        "fields": {"ControlMean": "100", "ControlN": "20", "ControlSd": "15", "PatientScore": "70"},
        "groups": {},
        "matrices": {},
        "matrix_files": {},
        "options": {"test": "bayesian"}
      },
      "notes": [],
      "program_version": "1.0.0",
      "report": ["", " p = 0.03"],
      "results": [
        {"key": "PValue", "kind": "number", "value": 0.03},
        {"key": "PercentInterval", "kind": "interval", "lower": 0.1, "upper": 9.5},
        {"key": "Inputs", "kind": "group", "members": [{"key": "ControlN", "kind": "integer", "value": 20}]}
      ],
      "source": "form",
      "time": "2026-01-02T10:11:12"
    }
  ],
  "format": "tarvelin-case",
  "identifier": "A1",
  "notes": "",
  "session_date": "2026-01-02",
  "version": 1
}
)";
    TPatientCase read;
    std::string error;
    ASSERT_TRUE(ReadCaseFile(text, read, error)) << error;
    EXPECT_EQ(read.Identifier, "A1");
    // Fatal, because the lines below index the first analysis.
    ASSERT_EQ(read.Analyses.size(), 1u);
    EXPECT_EQ(read.Analyses[0].Inputs.FieldTexts.at("PatientScore"), "70");
    // Results keep the order of the list in the file: 0 is the number, 1 the interval, 2 the
    // group.
    EXPECT_EQ(read.Analyses[0].Results[1].Upper, 9.5);
    EXPECT_EQ(read.Analyses[0].Results[2].Members[0].Integer, 20);
    // The leading space belongs to the report's layout and has to survive the reading.
    EXPECT_EQ(read.Analyses[0].Report[1], " p = 0.03");
}

// Each refused file gives a message with the words that say why, and the
// case read into stays as it was.
TEST(CaseFile, DamagedFilesAreRefusedAndChangeNothing) {
    // Rows edited from this text differ from a readable file in one place, so the refusal can be
    // put down to that edit. The edits that put in an extra key "x" let it take over the rest of
    // the old value: the document stays valid JSON and is refused for the wrong type, not for its
    // syntax.
    const std::string good = CaseFileText(SmallCase());
    const struct {
        // What only labels the row in a failure; Message is a fragment looked for within the
        // error, not the whole of it.
        const char* What;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"empty", "", "not a complete JSON document"},
        {"cut in half", good.substr(0, good.size() / 2), "not a complete JSON document"},
        {"last brace missing", good.substr(0, good.rfind('}')), "not a complete JSON document"},
        {"not an object", "[1, 2]", "not a Tarvelin case file"},
        {"other format", Replaced(good, "tarvelin-case", "tarvelin-batch"),
         "not a Tarvelin case file"},
        {"newer version", Replaced(good, "\"version\": 1", "\"version\": 2"),
         "newer version of Tarvelin (case file version 2)"},
        {"version as text", Replaced(good, "\"version\": 1", "\"version\": \"1\""),
         "version number"},
        {"version zero", Replaced(good, "\"version\": 1", "\"version\": 0"), "version number"},
        {"identifier a number",
         Replaced(good, "\"identifier\": \"P-017", "\"identifier\": 17, \"x\": \""),
         "\"identifier\" of the file is not a text"},
        {"no session date", Replaced(good, "\"session_date\"", "\"session_day\""),
         "the file has no \"session_date\""},
        {"analyses an object", Replaced(good, "\"analyses\": [", "\"analyses\": {}, \"x\": ["),
         "\"analyses\" of the file is not a list"},
        {"report line a number", Replaced(good, "\"Difference report\"", "42"),
         "the report of analysis 2 holds something other than text"},
        {"field text a number", Replaced(good, "\"PatientX\": \"-3.857\"", "\"PatientX\": -3.857"),
         "\"PatientX\" of analysis 2's fields is not a text"},
        {"unknown result kind", Replaced(good, "\"kind\": \"flag\"", "\"kind\": \"colour\""),
         "unknown kind \"colour\""},
        {"whole number with a fraction", Replaced(good, "\"value\": 24", "\"value\": 24.5"),
         "is not a whole number"},
        {"flag as text", Replaced(good, "\"value\": true", "\"value\": \"yes\""),
         "is not true or false"},
        {"number as text", Replaced(good, "\"value\": -2.2", "\"value\": \"-2.2\""),
         "is not a number"},
        {"separator of two characters",
         Replaced(good, "\"decimal_separator\": \",\"", "\"decimal_separator\": \",,\""),
         "not one character"},
        {"group instance not an object", Replaced(good, "\"covariate\": [", "\"covariate\": [3, "),
         "holds a non-object"},
        {"groups nested too deep",
         Replaced(
             good, "\"results\": [",
             "\"results\": [" +
                 [] {
                     // The innermost group is empty and each pass wraps one more around it, so 40
                     // passes give 41 levels.
                     std::string nested = "{\"key\": \"G\", \"kind\": \"group\", \"members\": []}";
                     for (int k = 0; k < 40; ++k) {
                         nested =
                             "{\"key\": \"G\", \"kind\": \"group\", \"members\": [" + nested + "]}";
                     }
                     // The comma makes the nested group the first element before the fixture's own
                     // results, which keeps the list valid JSON and leaves the depth as the reason
                     // for refusal.
                     return nested + ", ";
                 }()),
         "nests its groups too deep"},
        {"not UTF-8", Replaced(good, "Difference report", "Difference \xff report"),
         "not a case file in UTF-8"},
        {"whole number beyond 64 bits",
         Replaced(good, "\"value\": 24", "\"value\": 18446744073709551615"),
         "whole number out of range"},
        {"version beyond 64 bits",
         Replaced(good, "\"version\": 1", "\"version\": 18446744073709551617"), "version number"},
    };
    // The two oversized numbers would look harmless if they wrapped: 18446744073709551615 is 2^64
    // - 1, which becomes -1 as a signed 64-bit number, and 18446744073709551617 is 2^64 + 1, which
    // becomes 1, the accepted version.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh target for each row, so that a row which changes it cannot disturb the rows
        // after it.
        TPatientCase target = SmallCase();
        // The damaged files carry the fixture's own identifier. Without a different one here, a
        // reader that stored it before finding the damage would leave a target that still looked
        // unchanged.
        target.Identifier = "unchanged";
        std::string error;
        EXPECT_FALSE(ReadCaseFile(c.Text, target, error));
        EXPECT_NE(error.find(c.Message), std::string::npos) << error;
        TPatientCase expected = SmallCase();
        expected.Identifier = "unchanged";
        ExpectSameCase(target, expected);
    }
}

} // namespace
