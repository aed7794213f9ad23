// The batch engine: row checks, options, order, parallel bit-identity, the
// report form and the bounded window of rows in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "batch/batch_engine.h"
#include "batch/batch_output.h"
#include "input_checks/worksheet_texts.h"

namespace {

// Runs batches from in-memory streams through RunBatch and checks both what the output object
// receives and the summary that comes back. TCollectedRows keeps the rows for inspection, while
// the CSV and report outputs write to string streams whose text is compared. Expected results are
// mostly not fixed numbers: InputsOf rebuilds the case from an analysed row's own results, and
// RunCaseAnalysis is run on it directly for an exact comparison. The tests then vary threads,
// window, delimiter and shard, which must leave the results and the order of the rows alone.
const std::string Header = "ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,ControlCorrelation,"
                           "ControlN,PatientX,PatientY\n";

// Keeps every row it is given.
class TCollectedRows : public TBatchOutput {
public:
    void Begin(const TBatchLayout& layout) override { Names = layout.Names; }
    void Row(const TBatchCase& row) override { Rows.push_back(row); }
    void End() override { Ended = true; }

    std::vector<std::string> Names;
    std::vector<TBatchCase> Rows;
    // Set by End alone, so it tells a batch that ran to completion from one that stopped early.
    bool Ended = false;
};

// The delimiter and shard settings stay at their defaults here; tests that need others call
// RunBatch themselves. The combined argument decides the criteria for rows that name no option.
TBatchSummary RunText(const std::string& text, TBatchOutput& output, int threads = 1,
                      bool combined = false, std::size_t window = 0) {
    std::istringstream in(text);
    TBatchSettings settings;
    settings.DefaultCombined = combined;
    settings.Threads = threads;
    settings.Window = window;
    return RunBatch(in, settings, output);
}

std::string RunCsv(const std::string& text, int threads, std::size_t window = 0) {
    std::ostringstream out;
    TCsvBatchOutput output(out);
    RunText(text, output, threads, false, window);
    return out.str();
}

// The member key of group (the top level when group is empty) as a number.
double Result(const std::vector<TResultValue>& values, const std::string& group,
              const std::string& key, int limit = 0) {
    const std::vector<TResultValue>* within = &values;
    if (!group.empty()) {
        // A missing group or key adds a failure and reads as 0. ASSERT macros can't be used,
        // because they return without a value and this function returns a double.
        const TResultValue* g = FindResult(values, group);
        if (g == nullptr) {
            ADD_FAILURE() << "no " << group;
            return 0;
        }
        within = &g->Members;
    }
    const TResultValue* v = FindResult(*within, key);
    if (v == nullptr) {
        ADD_FAILURE() << "no " << group << "." << key;
        return 0;
    }
    switch (v->Kind) {
    case TResultKind::Integer:
        return static_cast<double>(v->Integer);
    case TResultKind::Flag:
        return v->Flag ? 1 : 0;
    case TResultKind::Interval:
        // An interval keeps its lower limit in Number and its upper one in Upper, so limit 0 picks
        // the lower and anything else the upper.
        return limit == 0 ? v->Number : v->Upper;
    default:
        return v->Number;
    }
}

// Whether the row asked for the combined criteria.
bool Combined(const TBatchCase& row) {
    // Looks at the request, not at the results, so it also works for a refused row. The engine
    // puts the batch's default into the request when the option cell is empty; a missing entry
    // counts as not combined.
    const auto found = row.Request.OptionTexts.find("combined");
    return found != row.Request.OptionTexts.end() && found->second == "true";
}

// The case an analysed row was run on, from its results' "Inputs".
TCaseInputs InputsOf(const TBatchCase& row) {
    // Needs an analysed row, since each value that is missing from the results adds a failure.
    // Taking the values from there, not from the field texts, shows what the engine really
    // computed with, whatever the column order or decimal sign.
    const std::vector<TResultValue>& v = row.Outcome.Values;
    TCaseInputs in;
    in.ControlMeanX = Result(v, "Inputs", "ControlMeanX");
    in.ControlSdX = Result(v, "Inputs", "ControlSdX");
    in.ControlMeanY = Result(v, "Inputs", "ControlMeanY");
    in.ControlSdY = Result(v, "Inputs", "ControlSdY");
    in.ControlCorrelation = Result(v, "Inputs", "ControlCorrelation");
    // The trip through double loses nothing: a double holds every 32-bit integer exactly.
    in.ControlN = static_cast<std::int32_t>(Result(v, "Inputs", "ControlN"));
    in.PatientX = Result(v, "Inputs", "PatientX");
    in.PatientY = Result(v, "Inputs", "PatientY");
    in.Option = Combined(row) ? coCombined : coBayesian;
    return in;
}

void ExpectSameDeficit(const std::vector<TResultValue>& a, const std::string& task,
                       const TDeficitResult& b) {
    // EXPECT_EQ allows no tolerance. The casts bring the directly computed values to the precision
    // in which the batch stores its own; if they carried more digits, the comparison could fail on
    // those alone.
    EXPECT_EQ(Result(a, task, "T"), static_cast<double>(b.T));
    EXPECT_EQ(Result(a, task, "PValue"), static_cast<double>(b.POneTailed));
    EXPECT_EQ(Result(a, task, "Percent"), static_cast<double>(b.PercentBelow));
    EXPECT_EQ(Result(a, task, "PercentInterval", 0), static_cast<double>(b.PercentLower));
    EXPECT_EQ(Result(a, task, "PercentInterval", 1), static_cast<double>(b.PercentUpper));
    EXPECT_EQ(Result(a, task, "MeetsDeficit"), b.MeetsDeficit ? 1 : 0);
}

// The results of a row's run equal the analysis of its case run directly,
// to the last bit (at the double precision of the results).
void ExpectSameResults(const TBatchCase& row, const TCaseResults& b) {
    const std::vector<TResultValue>& a = row.Outcome.Values;
    EXPECT_EQ(Result(a, "", "ZX"), static_cast<double>(b.ZX));
    EXPECT_EQ(Result(a, "", "ZY"), static_cast<double>(b.ZY));
    ExpectSameDeficit(a, "DeficitX", b.DeficitX);
    ExpectSameDeficit(a, "DeficitY", b.DeficitY);
    EXPECT_EQ(Result(a, "Bsdt", "Percent"), static_cast<double>(b.Bsdt.PercentEstimate));
    EXPECT_EQ(Result(a, "Bsdt", "PValue"), b.Bsdt.PValue);
    EXPECT_EQ(Result(a, "Bsdt", "PercentInterval", 0), b.Bsdt.PercentLower);
    EXPECT_EQ(Result(a, "Bsdt", "PercentInterval", 1), b.Bsdt.PercentUpper);
    // The Rsdt group exists just for the combined criteria. For a Bayesian row its absence is part
    // of the check, so a stray group fails the test.
    if (Combined(row)) {
        EXPECT_EQ(Result(a, "Rsdt", "T"), static_cast<double>(b.Rsdt.Psi));
        EXPECT_EQ(Result(a, "Rsdt", "PValue"), static_cast<double>(b.Rsdt.PTwoTailed));
    } else {
        EXPECT_EQ(FindResult(a, "Rsdt"), nullptr);
    }
    const char* const words[] = {"none", "classical", "strong"};
    const TResultValue* classification = FindResult(a, "Classification");
    // Stops this function before the null pointer would be used in the next statement; the calling
    // test itself carries on.
    ASSERT_NE(classification, nullptr);
    EXPECT_EQ(classification->Text, b.Classification == dcStrong      ? words[2]
                                    : b.Classification == dcClassical ? words[1]
                                                                      : words[0]);
}

// A row's results against the analysis of its case run directly.
void ExpectDirectResults(const TBatchCase& row) {
    // The direct run happens on the test's own thread with a default context, so it also serves as
    // the reference for rows analysed in parallel.
    ExpectSameResults(row, RunCaseAnalysis(InputsOf(row), TRunContext{}));
}

TEST(BatchEngine, HeaderFaultsEndTheBatchWithTheirLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the file is empty: it has no header row"},
        {"\n\nControlMeanX,ControlSdX,ControlMeanY,ControlCorrelation,ControlN,PatientY\n"
         "1,2,3,0.5,20,4\n",
         "line 3: the header lacks the column(s) ControlSdY, PatientX"},
        {"Id," + Header.substr(0, Header.size() - 1) + ",Id\n",
         "line 1: the column Id appears more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TCollectedRows rows;
        const TBatchSummary summary = RunText(c.text, rows);
        // RunBatch reports a fault of the file through FileError and doesn't throw, so no try
        // block is needed here.
        EXPECT_EQ(summary.FileError, c.message);
        EXPECT_EQ(summary.Rows, 0u);
        EXPECT_TRUE(rows.Rows.empty());
    }
}

// Each row is checked as Compute checks the worksheet: field order, first
// refusal only, the worksheet's messages; a refused row does not stop the
// batch.
TEST(BatchEngine, BadRowsGetTheirMessageAndTheBatchGoesOn) {
    // The third row breaks two rules, SD -2 and correlation 1, and must report just the SD, which
    // comes first in field order. The fourth row has the correlation fault alone, to show that it
    // is caught as well.
    const std::string text = Header +
                             "100,15,50,10,0.5,20,70,50\n"
                             "100,0,50,10,0.5,20,70,50\n"
                             "100,15,50,-2,1,20,70,50\n"
                             "100,15,50,10,1,20,70,50\n"
                             "100,15,50,10,0.5,3.5,70,50\n"
                             "100,15,50,10,0.5,2,70,50\n"
                             "100,15,50,10,0.5,20,5 5,50\n"
                             "100,15,50,10,0.5,20,70,\n"
                             "100,15,50,10,0.5,3000000000,70,50\n"
                             "100,15,50,10,0.5,20,70\n"
                             "100,15,50,10,0.5,20,70,50,9,\"a,b\"\n"
                             "100,15,50,10,0.5,20,1" +
                             std::string(320, '0') +
                             ",50\n"
                             "90,15,50,10,0.5,20,70,50\n";
    const std::string expected[] = {
        "",
        "INPUT ERROR (  Standard deviation for the normative sample on Test X:  0.000  ) Standard "
        "deviations must have a positive value.",
        "INPUT ERROR (  Standard deviation for the normative sample on Test Y:  -2.000  ) Standard "
        "deviations must have a positive value.",
        "INPUT ERROR (  Correlation between Tests X and Y in normative sample:  1.000  ) The "
        "correlation must lie between  -1.0 and 1.0.",
        "INPUT ERROR (  Sample size of the normative sample:  3.500  ) The value for sample size "
        "must be an integer greater than 2.",
        "INPUT ERROR (  Sample size of the normative sample:  2.000  ) The value for sample size "
        "must be an integer greater than 2.",
        "INPUT ERROR (  Individual's test score on Test X:  5 5  ) Enter numeric data only.",
        "INPUT ERROR (  Individual's test score on Test Y:  ) Data have not been entered in this "
        "field.",
        "INPUT ERROR (  Sample size of the normative sample:  3000000000.000  ) The value for "
        "sample size must be an integer from 3 to 2147483647.",
        "The row has 7 fields where the header has 8.",
        "The row has 10 fields where the header has 8. Beyond the header: 9,\"a,b\"",
        "INPUT ERROR (  Individual's test score on Test X:  1" + std::string(320, '0') +
            "  ) Enter numeric data only.", // beyond the range of a double
        "",
    };
    TCollectedRows rows;
    const TBatchSummary summary = RunText(text, rows, 2);
    EXPECT_TRUE(summary.FileError.empty());
    ASSERT_EQ(rows.Rows.size(), std::size(expected));
    EXPECT_EQ(summary.Rows, std::size(expected));
    // The first and last of the 13 rows are good, which leaves 11 refused.
    EXPECT_EQ(summary.ErrorRows, std::size(expected) - 2);
    for (std::size_t i = 0; i < rows.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        const TBatchCase& row = rows.Rows[i];
        EXPECT_EQ(row.Line, static_cast<long>(i) + 2);
        EXPECT_EQ(OneLineMessage(row.Error), expected[i]);
        EXPECT_EQ(row.Analysed, expected[i].empty());
    }
    EXPECT_EQ(rows.Rows[9].Fields.size(), 8u); // padded to the header
    // The row of ten fields is cut to the header's eight; the two extra values survive only in its
    // message, quoted again as CSV.
    EXPECT_EQ(rows.Rows[10].Fields.size(), 8u);
    ExpectDirectResults(rows.Rows[0]);
    // The last row differs from the first in its mean, 90 and not 100, so values left over from an
    // earlier row would show.
    EXPECT_EQ(InputsOf(rows.Rows[12]).ControlMeanX, 90);

    // In CSV every row keeps the header's columns, whatever its fault.
    std::istringstream csv(RunCsv(text, 2));
    TCsvReader reader(csv);
    TCsvRecord record;
    std::size_t records = 0;
    while (reader.Next(record)) {
        // Eight input columns, the result columns and the final Error column. The records are
        // parsed, not split at commas, because messages such as the one quoting 9,"a,b" hold
        // commas and quotes themselves.
        EXPECT_EQ(record.Fields.size(), 8 + BatchResultColumns().size() + 1) << record.Line;
        ++records;
    }
    EXPECT_EQ(records, 1 + std::size(expected));
}

TEST(BatchEngine, OptionAndIdColumnsAndOtherColumnsAreCarriedThrough) {
    // The columns are in an unusual order, so they must be found by name. The option cells cover a
    // plain word, one with spaces and a capital, an empty one that takes the default, and an
    // unknown word that refuses the row.
    const std::string text =
        "Note,PatientY,PatientX,Id,ControlN,Option,ControlCorrelation,"
        "ControlSdY,ControlMeanY,ControlSdX,ControlMeanX\n"
        "first,50,70,A-1,20,combined,0.5,10,50,15,100\n"
        "\"with, comma\",50,70,\"B \"\"2\"\"\",20, Bayesian ,0.5,10,50,15,100\n"
        "third,50,70,C3,20,,0.5,10,50,15,100\n"
        "fourth,50,70,D4,20,frequentist,0.5,10,50,15,100\n";
    for (bool fallback : {false, true}) {
        SCOPED_TRACE(fallback);
        std::ostringstream out;
        TCsvBatchOutput csv(out);
        TCollectedRows rows;
        // Passes each call on to both outputs, so the CSV text and the collected rows come from
        // the same run and can be compared row by row.
        struct TBoth : TBatchOutput {
            TBatchOutput& a;
            TBatchOutput& b;
            TBoth(TBatchOutput& x, TBatchOutput& y) : a(x), b(y) {}
            void Begin(const TBatchLayout& l) override { a.Begin(l), b.Begin(l); }
            void Row(const TBatchCase& r) override { a.Row(r), b.Row(r); }
            void End() override { a.End(), b.End(); }
        } both(csv, rows);
        RunText(text, both, 2, fallback);
        ASSERT_EQ(rows.Rows.size(), 4u);
        EXPECT_TRUE(Combined(rows.Rows[0]));
        EXPECT_FALSE(Combined(rows.Rows[1]));
        // The third row has an empty option, so it alone changes with the fallback; the two rows
        // before it name their criteria and must ignore it.
        EXPECT_EQ(Combined(rows.Rows[2]), fallback);
        EXPECT_EQ(rows.Rows[3].Error,
                  "The option must be \"bayesian\" or \"combined\", not \"frequentist\".");
        for (int i = 0; i < 3; ++i) {
            const TBatchCase& row = rows.Rows[i];
            ASSERT_TRUE(row.Analysed);
            const TCaseInputs inputs = InputsOf(row);
            EXPECT_EQ(inputs.ControlMeanX, 100);
            EXPECT_EQ(inputs.ControlSdY, 10);
            EXPECT_EQ(inputs.ControlN, 20);
            EXPECT_EQ(inputs.PatientY, 50);
            ExpectDirectResults(row);
        }

        // The CSV carries every input column unchanged, then the results.
        std::istringstream lines(out.str());
        TCsvReader reader(lines);
        TCsvRecord header, record;
        ASSERT_TRUE(reader.Next(header));
        // The index of Rsdt.Psi: 11 input columns and then 19 result columns lie before it, which
        // makes 30. Classification is then at 32 and Df at 33, so a result column added before
        // them must be counted in here.
        const std::size_t rsdt = 11 + 3 + 12 + 4;
        ASSERT_EQ(header.Fields.size(), 11 + BatchResultColumns().size() + 1);
        EXPECT_EQ(header.Fields[11], "Criteria");
        EXPECT_EQ(header.Fields[rsdt], "Rsdt.Psi");
        EXPECT_EQ(header.Fields[rsdt + 2], "Classification");
        EXPECT_EQ(header.Fields[rsdt + 3], "Df");
        EXPECT_EQ(header.Fields.back(), "Error");
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(reader.Next(record));
            SCOPED_TRACE(i);
            EXPECT_EQ(std::vector<std::string>(record.Fields.begin(), record.Fields.begin() + 11),
                      rows.Rows[i].Fields);
            // The cell is empty for a Bayesian row and for a refused one; only an analysed
            // combined row fills it.
            EXPECT_EQ(record.Fields[rsdt].empty(),
                      !Combined(rows.Rows[i]) || !rows.Rows[i].Analysed);
            if (rows.Rows[i].Analysed) {
                EXPECT_EQ(record.Fields[11],
                          Combined(rows.Rows[i]) ? "combined" : "bayesian");
                EXPECT_EQ(record.Fields[rsdt + 2], "none");
                // The degrees of freedom are the sample size less one, here 20 - 1.
                EXPECT_EQ(record.Fields[rsdt + 3], "19");
            }
        }
        EXPECT_EQ(rows.Rows[1].Fields[0], "with, comma");
        EXPECT_EQ(rows.Rows[1].Fields[3], "B \"2\"");
    }
}

// A file from a spreadsheet that writes the decimal comma: separated by ';'
// (found from the header or asked for), its values read as with a decimal
// point, its CSV written with ';'. Read with ',' it gets a message that says
// what to do.
TEST(BatchEngine, SemicolonFilesTakeTheDecimalComma) {
    const std::string points = "Id," + Header + "a,100.5,15,50,10,0.5,20,70.25,50\n";
    std::string commas = "Id;" + Header + "a;100,5;15;50;10;0,5;20;70,25;50\n";
    // Changes the header's commas only: the range covers the three characters of "Id;" and then
    // Header. Going further would turn the decimal commas of the row, as in 100,5, into
    // separators.
    std::replace(commas.begin(), commas.begin() + static_cast<long>(Header.size() + 3), ',', ';');
    TCollectedRows expected;
    RunText(points, expected);
    ASSERT_EQ(expected.Rows.size(), 1u);
    ASSERT_TRUE(expected.Rows[0].Analysed);
    // A zero byte asks for detection from the header, ';' names the separator; both must give the
    // same output.
    for (char delimiter : {'\0', ';'}) {
        SCOPED_TRACE(static_cast<int>(delimiter));
        std::istringstream in(commas);
        std::ostringstream out;
        TCsvBatchOutput csv(out);
        TBatchSettings settings;
        settings.Delimiter = delimiter;
        EXPECT_EQ(RunBatch(in, settings, csv).ErrorRows, 0u);
        EXPECT_EQ(out.str().rfind("Id;ControlMeanX;", 0), 0u) << out.str();
        EXPECT_NE(out.str().find("\na;100,5;15;50;10;0,5;20;70,25;50;bayesian;"), std::string::npos)
            << out.str();

        std::istringstream again(commas);
        TCollectedRows rows;
        RunBatch(again, settings, rows);
        ASSERT_EQ(rows.Rows.size(), 1u);
        // FieldTexts is indexed by the eight worksheet fields, so entry 0 is ControlMeanX even
        // though Id is the first column of the file. It keeps the text as typed, while the results
        // hold 100.5.
        EXPECT_EQ(rows.Rows[0].FieldTexts[0], "100,5");
        EXPECT_EQ(InputsOf(rows.Rows[0]).ControlMeanX, 100.5);
        ExpectSameResults(rows.Rows[0], RunCaseAnalysis(InputsOf(expected.Rows[0]), TRunContext{}));

        // The report quotes the values as they stand in the file, with
        // their decimal commas; its numbers are those of the file with points.
        std::istringstream third(commas), fourth(points);
        // Each run gets a stream of its own, because RunBatch reads its input to the end.
        std::ostringstream with_commas, with_points;
        TReportBatchOutput comma_report(with_commas), point_report(with_points);
        RunBatch(third, settings, comma_report);
        RunText(points, point_report);
        std::string quoted = with_points.str();
        for (const auto& [typed, read] : {std::pair<std::string, std::string>{"= 100.5\n", "= 100,5\n"},
                                          {"= 0.5\n", "= 0,5\n"},
                                          {"= 70.25\n", "= 70,25\n"}}) {
            // Replaces the first match only. The leading "= " and the closing line feed keep 0.5
            // from matching inside 100.5. As the rest of the two reports must then be equal, the
            // calculated figures have to keep their decimal point.
            const std::size_t at = quoted.find(typed);
            ASSERT_NE(at, std::string::npos) << typed;
            quoted.replace(at, typed.size(), read);
        }
        EXPECT_EQ(with_commas.str(), quoted);
    }
    std::istringstream in(commas);
    TCollectedRows rows;
    TBatchSettings settings;
    settings.Delimiter = ',';
    const std::string error = RunBatch(in, settings, rows).FileError;
    // Split at ',', the whole header is one field that matches no column, so the list of missing
    // columns begins with the very first one.
    EXPECT_NE(error.find("line 1: the header lacks the column(s) ControlMeanX, "),
              std::string::npos);
    EXPECT_NE(error.find("separated by semicolons, use --delimiter ';'"), std::string::npos)
        << error;
}

// Cases that exercise different paths: both signs of the difference,
// deficits on one or both tasks, small and large samples, both criteria.
const std::string VariedCases = "Id,Option," + Header +
                                "1,combined,100,15,50,10,0.5,20,70,50\n"
                                "2,bayesian,100,15,50,10,0.5,20,70,50\n"
                                "3,combined,50,10,50,10,0.8,5,20,48\n"
                                "4,combined,0,1,0,1,0.0,3,-3,2.5\n"
                                "5,bayesian,10.5,2.25,20,4,-0.3,120,4,21\n"
                                "6,combined,100,15,100,15,0.9,30,55,60\n"
                                "7,bayesian,100,0,50,10,0.5,20,70,50\n"
                                "8,combined,25,5,30,6,0.6,12,26,17\n";

TEST(BatchEngine, ParallelRowsComeOutInOrderAndBitIdentical) {
    const std::string one = RunCsv(VariedCases, 1);
    // A window of 2 with two threads keeps the engine waiting on its oldest row again and again,
    // unlike the single-threaded run, yet the two texts must agree byte for byte.
    const std::string two = RunCsv(VariedCases, 2, 2);
    EXPECT_EQ(one, two);

    TCollectedRows rows;
    RunText(VariedCases, rows, 2, false, 3);
    ASSERT_EQ(rows.Rows.size(), 8u);
    for (std::size_t i = 0; i < rows.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.Rows[i].Fields[0], std::to_string(i + 1));
        // Row 7 has an SD of 0 and is refused by the checks. It still has to come out in its place
        // between its neighbours, which the Id comparison above confirms.
        if (i == 6) {
            EXPECT_FALSE(rows.Rows[i].Analysed);
            continue;
        }
        ASSERT_TRUE(rows.Rows[i].Analysed) << rows.Rows[i].Error;
        ExpectDirectResults(rows.Rows[i]);
    }
}

// The report form is what repeated Compute runs append to one results text,
// with the values quoted as typed, each report led by the line of its row.
TEST(BatchEngine, ReportsAreThoseOfRepeatedRuns) {
    const std::string text = "Option," + Header +
                             "combined, 100,15,50,10,0.5,20.0,70.,50\n"
                             "bayesian,100,15,50,10,0.5,2,70,50\n"
                             "bayesian,100,15,50,10,0.5,20,70,50\n"
                             "combined,50,10,50,10,0.8,5,20,48\n";
    std::ostringstream out;
    TReportBatchOutput report(out);
    RunText(text, report, 2);

    std::vector<std::string> lines;
    const struct {
        long line;
        TCriteriaOption option;
        std::vector<std::string> texts;
    } runs[] = {
        {2, coCombined, {" 100", "15", "50", "10", "0.5", "20.0", "70.", "50"}},
        {4, coBayesian, {"100", "15", "50", "10", "0.5", "20", "70", "50"}},
        {5, coCombined, {"50", "10", "50", "10", "0.8", "5", "20", "48"}},
    };
    for (const auto& run : runs) {
        const std::size_t before = lines.size();
        TCaseInputs inputs;
        double values[8];
        // std::stod skips leading spaces and accepts "70.", so the typed forms give the same
        // numbers as the plain ones.
        for (int i = 0; i < 8; ++i)
            values[i] = std::stod(run.texts[i]);
        inputs = {values[0], values[1], values[2],
                  values[3], values[4], static_cast<std::int32_t>(values[5]),
                  values[6], values[7], run.option};
        TReportTexts texts;
        texts.ProgramTitle = ProgramTitle;
        texts.NotesCaption = NotesCaption;
        for (int i = 0; i < 8; ++i) {
            texts.FieldCaptions[i] = FieldCaptions[i];
            texts.FieldTexts[i] = run.texts[i];
        }
        WriteReport(inputs, RunCaseAnalysis(inputs, TRunContext{}), texts, lines);
        // WriteReport appends to lines, so before is where the new report starts. The first report
        // gets its CASE line at the very top; a later one gets it one place further down, which
        // leaves the first appended line above it.
        lines.insert(lines.begin() + static_cast<long>(before == 0 ? 0 : before + 1),
                     " CASE: line " + std::to_string(run.line));
    }
    std::string expected;
    for (const auto& line : lines)
        expected += line + "\n";
    EXPECT_EQ(out.str(), expected);
    std::size_t rules = 0;
    for (const auto& line : lines)
        rules += line == ReportRule;
    // Three reports need two rules: one between each pair, none before the first or after the
    // last.
    EXPECT_EQ(rules, 2u);
}

// An endless supply of rows, counted as the engine reads them.
class TRowSource : public std::streambuf {
public:
    TRowSource(std::string header, std::string row, std::size_t rows)
        : header_(std::move(header)), row_(std::move(row)), rows_(rows) {}
    std::size_t Supplied() const { return supplied_; }

protected:
    // Hands out one line per call, the header first and then a row each time, so supplied_ counts
    // data rows and not the header. The texts must bring their own line feeds, since none is added
    // here.
    int_type underflow() override {
        if (!started_) {
            started_ = true;
            line_ = header_;
        } else if (supplied_ < rows_) {
            ++supplied_;
            line_ = row_;
        } else {
            return traits_type::eof();
        }
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::string header_, row_, line_;
    std::size_t rows_;
    std::size_t supplied_ = 0;
    bool started_ = false;
};

// However long the file, only a window of rows is held: each row is written
// before the engine reads more than a window beyond it.
// An output that fails (a full disk) stops the batch at that row: no more
// rows are handed out, and the batch is not ended as if complete.
TEST(BatchEngine, AFailingOutputStopsTheBatch) {
    class TFailingAfterTwoRows : public TCollectedRows {
    public:
        // Turns true during the second Row call, once that row is stored. The engine must
        // therefore ask after each row it hands out: the output then holds two rows while the
        // summary counts one as written.
        bool Failed() const override { return Rows.size() >= 2; }
    };
    std::string text = Header;
    for (int i = 0; i < 500; ++i)
        text += "100,15,50,10,0.5,20,70,50\n";
    // With four threads, further rows may already be analysed when the output fails; they must be
    // dropped, so the outcome is the same as with one thread.
    for (const int threads : {1, 4}) {
        TFailingAfterTwoRows output;
        const TBatchSummary summary = RunText(text, output, threads);
        EXPECT_TRUE(summary.OutputFailed);
        EXPECT_EQ(output.Rows.size(), 2u);
        EXPECT_FALSE(output.Ended);
        EXPECT_EQ(summary.Rows, 1u); // the second row's writing failed
    }
}

TEST(BatchEngine, RowsInFlightStayWithinTheWindow) {
    constexpr std::size_t Rows = 20000;
    constexpr std::size_t Window = 8;
    // An SD of -1 is refused by the checks, so 20000 rows pass quickly without any analysis.
    TRowSource source(Header, "100,-1,50,10,0.5,20,70,50\n", Rows);
    std::istream in(&source);
    struct TWatch : TBatchOutput {
        const TRowSource& source;
        std::size_t written = 0, most_ahead = 0;
        explicit TWatch(const TRowSource& s) : source(s) {}
        void Begin(const TBatchLayout&) override {}
        void Row(const TBatchCase&) override {
            ++written;
            // The row being written has already been read, so Supplied is at least written and the
            // unsigned subtraction can't wrap below zero.
            most_ahead = std::max(most_ahead, source.Supplied() - written);
        }
        void End() override {}
    } watch(source);
    TBatchSettings settings;
    settings.Threads = 2;
    settings.Window = Window;
    const TBatchSummary summary = RunBatch(in, settings, watch);
    EXPECT_EQ(summary.Rows, Rows);
    EXPECT_EQ(summary.ErrorRows, Rows);
    // With a window of 8, at most 9 rows may be ahead. An engine that read without waiting for the
    // output could run far past that, given 20000 rows.
    EXPECT_LE(watch.most_ahead, Window + 1);
}

} // namespace

namespace {

// A shard analyses and writes the rows I, I+N, ... of the file (by index
// among the data rows, blank lines not counted), reads the others only for
// the file's form, and counts every row read; the shards together hold each
// row once. The rows are refused by the checks (SD 0), so nothing is slow.
TEST(BatchEngine, AShardTakesEveryNthRowAndCountsThemAll) {
    std::string text = Header;
    for (int i = 0; i < 11; ++i) {
        text += "100,0,50,10,0.5,20," + std::to_string(70 + i) + ",50\n";
        if (i == 4)
            text += "\n"; // a blank line: skipped, not a row
    }
    const std::vector<std::pair<std::size_t, std::vector<long>>> cases = {
        {0, {2, 5, 9, 12}},
        {1, {3, 6, 10, 13}},
        {2, {4, 8, 11}},
    };
    for (const auto& [index, lines] : cases) {
        std::istringstream in(text);
        TBatchSettings settings;
        settings.ShardIndex = index;
        settings.ShardCount = 3;
        settings.Threads = 2;
        TCollectedRows rows;
        const TBatchSummary summary = RunBatch(in, settings, rows);
        // RowsRead is 11 for each shard, while Rows is its own share: 4, 4 and 3, which add up to
        // 11.
        EXPECT_EQ(summary.RowsRead, 11u);
        EXPECT_EQ(summary.Rows, lines.size());
        ASSERT_EQ(rows.Rows.size(), lines.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            EXPECT_EQ(rows.Rows[r].Line, lines[r]) << "shard " << index + 1;
            EXPECT_NE(rows.Rows[r].Fields[6], "") << "shard " << index + 1;
        }
        EXPECT_TRUE(rows.Ended);
    }

    // A fault in a row of another shard still ends every shard at its line.
    std::istringstream broken(text + "100,\"0,50\n");
    TBatchSettings settings;
    settings.ShardIndex = 0;
    // The row with the open quote has index 11, and 11 mod 5 is 1, so it belongs to the second
    // shard and not to the one run here, which takes rows 0, 5 and 10.
    settings.ShardCount = 5;
    TCollectedRows rows;
    const TBatchSummary summary = RunBatch(broken, settings, rows);
    EXPECT_NE(summary.FileError.find("line 14"), std::string::npos) << summary.FileError;
}

} // namespace
