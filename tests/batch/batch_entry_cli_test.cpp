// tarvelin-cli batch --analysis NAME: each row the same analysis as the
// entry's own command with the row's values, whether a value is a column or
// given once, on any number of threads or shards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_fixture.h"

namespace {

// One entry's batch: the options given once (the same for the entry's own
// command), the values given once with --value, the file's columns and rows,
// and each row's own command line (values after the options).
struct TEntryBatch {
    // Serves twice: as the name after --analysis in the batch and as the command's own name in the
    // single run, so one string has to be right for both.
    std::string Analysis;
    // Pasted unchanged into both command lines, so an option placed here must be one that the
    // batch and the entry's own command both take.
    std::string Options;
    // Pairs of value name and text. CasesFile appends the names to the header and the texts to
    // each row in this same order, which keeps each value under its name.
    std::vector<std::pair<std::string, std::string>> Once;
    // Where there is an Id column it stands first: the report test looks at the front column to
    // decide whether a heading names the case.
    std::vector<std::string> Columns;
    // Cells are kept as text, one for each column and in column order, so a number reaches the
    // program exactly as written here.
    std::vector<std::vector<std::string>> Rows;
    // Runs parallel to Rows. The values follow the command's own order, not the file's: deficit
    // row "a" has ControlMean 100 and PatientScore 70 in the file and 15 and 28 given once, which
    // becomes "100 15 28 70".
    std::vector<std::string> Single; // per row: the entry's command after its options
};

// The table is built on the first call and shared by reference. An entry added here runs through
// three tests: against single runs, with its values moved into columns, and over threads and
// shards. A file that its options name must also be written in SetUp. The second deficit batch has
// no Id column, and its fixed seed lets separate Bayesian runs be compared for equality.
const std::vector<TEntryBatch>& EntryBatches() {
    static const std::vector<TEntryBatch> batches = {
        {"dissociation",
         "--combined",
         {{"ControlMeanX", "100"},
          {"ControlSdX", "15"},
          {"ControlMeanY", "50"},
          {"ControlSdY", "10"},
          {"ControlCorrelation", "0.5"},
          {"ControlN", "20"}},
         {"Id", "PatientX", "PatientY"},
         {{"p", "70", "50"}, {"q", "101", "31.5"}},
         {"100 15 50 10 0.5 20 70 50", "100 15 50 10 0.5 20 101 31.5"}},
        {"deficit",
         "--alternative two-sided --level 0.9",
         {{"ControlSd", "15"}, {"ControlN", "28"}},
         {"Id", "ControlMean", "PatientScore"},
         {{"a", "100", "70"}, {"b", "95", "101.5"}, {"c", "100", "-3"}},
         {"100 15 28 70", "95 15 28 101.5", "100 15 28 -3"}},
        {"deficit",
         "--bayesian --iterations 2000 --seed 7",
         {{"ControlMean", "100"}, {"ControlSd", "15"}, {"ControlN", "12"}},
         {"PatientScore"},
         {{"70"}, {"88"}},
         {"100 15 12 70", "100 15 12 88"}},
        {"regression",
         "--correlations r.csv",
         {{"CriterionMean", "53"},
          {"CriterionSd", "10.5"},
          {"ControlN", "30"},
          {"Predictor1Mean", "50"},
          {"Predictor1Sd", "10"}},
         {"Id", "Predictor1Value", "PatientScore"},
         {{"A", "55", "40"}, {"B", "44", "52"}},
         {"--predictor 50 10 55 53 10.5 30 40", "--predictor 50 10 44 53 10.5 30 52"}},
        {"profile",
         "--correlations r3.csv --alpha 0.1",
         {{"ControlN", "20"},
          {"Task1Mean", "50"},
          {"Task1Sd", "10"},
          {"Task2Mean", "50"},
          {"Task2Sd", "10"},
          {"Task3Mean", "50"},
          {"Task3Sd", "10"}},
         {"Id", "Task1Score", "Task2Score", "Task3Score"},
         {{"P", "35", "38", "60"}, {"Q", "50", "51", "49"}},
         {"--task 50 10 35 --task 50 10 38 --task 50 10 60 20",
          "--task 50 10 50 --task 50 10 51 --task 50 10 49 20"}},
        {"battery",
         "--correlations bat.csv --draws 20000 --cut-as z",
         {{"Cut", "-1.5"}},
         {"Id", "Score1Value", "Score2Value", "Score3Value", "Score4Value"},
         {{"X", "-2", "-1.8", "0", "1"}, {"Y", "-1.6", "-1.6", "-1.7", "0"}},
         {"--score -2 --score -1.8 --score 0 --score 1 -1.5",
          "--score -1.6 --score -1.6 --score -1.7 --score 0 -1.5"}},
    };
    return batches;
}

// Turns a TEntryBatch into a cases file and a command line. The per_row flag must be the same in
// CasesFile and BatchArgs for one run: with true in one and false in the other, the values given
// once would be either doubled or absent.
class BatchEntryCli : public TCliFixture {
protected:
    // File belongs to the base class, so the base's SetUp runs before the first file is written.
    void SetUp() override {
        TCliFixture::SetUp();
        // Two variables for the regression batch: the criterion and its one predictor. The options
        // name these files without a directory, so the names here and there must agree.
        File("r.csv", "visit2,visit1\n1,0.8\n0.8,1\n");
        // One variable for each of the three tasks of the profile batch, with every pair
        // correlated at .5.
        File("r3.csv", "a,b,c\n1,.5,.5\n.5,1,.5\n.5,.5,1\n");
        // Four variables, matching the four score columns and the four --score options of the
        // battery batch.
        File("bat.csv", "a,b,c,d\n1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n");
    }

    // The batch's file: its columns, or (per_row) every value given once as
    // a column too.
    std::string CasesFile(const TEntryBatch& batch, bool per_row, const std::string& name) const {
        // A copy, since the names given once may be appended. They go after the batch's own
        // columns, so Id stays in front.
        std::vector<std::string> columns = batch.Columns;
        if (per_row)
            for (const auto& once : batch.Once)
                columns.push_back(once.first);
        std::string text;
        // The comma goes before each name except the first, giving "Id,PatientX,PatientY". A comma
        // at the end would add an empty column.
        for (std::size_t i = 0; i < columns.size(); ++i)
            text += (i == 0 ? "" : ",") + columns[i];
        text += "\n";
        for (const auto& row : batch.Rows) {
            // The values given once are appended in the order the header loop used, and they are
            // the same in each row.
            std::vector<std::string> cells = row;
            if (per_row)
                for (const auto& once : batch.Once)
                    cells.push_back(once.second);
            for (std::size_t i = 0; i < cells.size(); ++i)
                text += (i == 0 ? "" : ",") + cells[i];
            text += "\n";
        }
        return File(name, text);
    }

    // The batch's command line before the file; per_row leaves out --value.
    static std::string BatchArgs(const TEntryBatch& batch, bool per_row) {
        // The first batch becomes "batch --analysis dissociation --combined --value
        // ControlMeanX=100 ..." and so on. No space is left at the end, so callers begin what they
        // add with one.
        std::string args = "batch --analysis " + batch.Analysis + " " + batch.Options;
        if (!per_row)
            for (const auto& once : batch.Once)
                args += " --value " + once.first + "=" + once.second;
        return args;
    }

    // A batch row's JSON object without what the batch adds to the entry's.
    static nlohmann::json EntryObject(nlohmann::json row) {
        // The row is taken by value, so erasing leaves the caller's object whole; the first test
        // still reads "Error" from it afterwards. Erasing a key that an object lacks does nothing.
        row.erase("Line");
        row.erase("Fields");
        row.erase("Error");
        return row;
    }
};

// Each row's JSON object is the entry's own --json for the row's values, and
// the report form is the entry's own reports one after another, each led by
// the row's Id (when it has one) and line.
TEST_F(BatchEntryCli, EachRowEqualsTheEntrysOwnRun) {
    for (const TEntryBatch& batch : EntryBatches()) {
        // The options are part of the trace because two batches share the name deficit.
        SCOPED_TRACE(batch.Analysis + " " + batch.Options);
        const std::string cases = CasesFile(batch, false, "cases.csv");
        // Both forms read the same file, but they are compared differently: JSON as parsed values,
        // so the order of keys has no effect, and the report as exact text.
        const TCliRun json = Cli(BatchArgs(batch, false) + " --format json " + cases);
        const TCliRun report = Cli(BatchArgs(batch, false) + " --format report " + cases);
        ASSERT_EQ(json.Status, 0) << json.Err;
        ASSERT_EQ(report.Status, 0) << report.Err;
        const auto rows = nlohmann::json::parse(json.Out);
        // The sizes are compared first because indexing a const JSON array past its end is
        // undefined.
        ASSERT_EQ(rows.size(), batch.Rows.size());
        std::string reports;
        for (std::size_t r = 0; r < batch.Rows.size(); ++r) {
            const std::string single_args =
                batch.Analysis + " " + batch.Options + " " + batch.Single[r];
            const TCliRun single_json = Cli(single_args + " --json");
            const TCliRun single_report = Cli(single_args);
            ASSERT_EQ(single_json.Status, 0) << single_json.Err;
            // Numbers are compared without a tolerance, so the batch has to arrive at the same
            // doubles as the single run and write them as precisely.
            EXPECT_EQ(EntryObject(rows[r]), nlohmann::json::parse(single_json.Out)) << "row " << r;
            EXPECT_TRUE(rows[r]["Error"].is_null());
            const bool has_id = batch.Columns.front() == "Id";
            reports += (r == 0 ? "" : std::string(96, '_') + "\n") +
                       " CASE: " + (has_id ? "Id " + batch.Rows[r].front() + ", " : std::string()) +
                       "line " + std::to_string(r + 2) + "\n" + single_report.Out;
        }
        // Comparing the joined text once, after the loop, also shows that nothing is written
        // before the first report or after the last.
        EXPECT_EQ(report.Out, reports);
    }
}

// A value given once with --value gives every row what the same value in a
// column of every row gives.
TEST_F(BatchEntryCli, ValueGivenOnceEqualsTheValueInEveryRow) {
    for (const TEntryBatch& batch : EntryBatches()) {
        SCOPED_TRACE(batch.Analysis + " " + batch.Options);
        // CSV is not compared here: it repeats the input columns, and those differ between the two
        // files.
        for (const std::string format : {"json", "report"}) {
            const TCliRun once = Cli(BatchArgs(batch, false) + " --format " + format + " " +
                                     CasesFile(batch, false, "once.csv"));
            const TCliRun per_row = Cli(BatchArgs(batch, true) + " --format " + format + " " +
                                        CasesFile(batch, true, "per_row.csv"));
            ASSERT_EQ(once.Status, 0) << once.Err;
            ASSERT_EQ(per_row.Status, 0) << per_row.Err;
            // The report is text and would not parse as JSON, so it is compared whole and the rest
            // of the turn is skipped.
            if (format == std::string("report")) {
                EXPECT_EQ(once.Out, per_row.Out);
                continue;
            }
            // The rows come from files with different columns, so each object is stripped of what
            // the batch adds before the two are compared.
            const auto a = nlohmann::json::parse(once.Out), b = nlohmann::json::parse(per_row.Out);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t r = 0; r < a.size(); ++r)
                EXPECT_EQ(EntryObject(a[r]), EntryObject(b[r])) << "row " << r;
        }
    }
}

// One thread, two threads, and two shards merged write the same bytes in
// every format.
TEST_F(BatchEntryCli, ThreadsAndShardsWriteTheSameBytes) {
    for (const TEntryBatch& batch : EntryBatches()) {
        SCOPED_TRACE(batch.Analysis + " " + batch.Options);
        const std::string cases = CasesFile(batch, false, "cases.csv");
        for (const std::string format : {"csv", "json", "report"}) {
            SCOPED_TRACE(format);
            // The file comes before the options that vary, so each run below simply appends its -j
            // or --shard to the same command.
            const std::string args = BatchArgs(batch, false) + " --format " + format + " " + cases;
            const TCliRun one = Cli(args + " -j 1");
            const TCliRun two = Cli(args + " -j 2");
            ASSERT_EQ(one.Status, 0) << one.Err;
            EXPECT_EQ(two.Out, one.Out);
            // The shards are run last to first and named to the merge in that order too. Equality
            // with the one-thread output therefore requires the merge to put the parts in order by
            // itself.
            for (int i = 2; i >= 1; --i) {
                const TCliRun shard =
                    Cli(args + " --shard " + std::to_string(i) + "/2 -o part" + std::to_string(i));
                ASSERT_EQ(shard.Status, 0) << shard.Err;
            }
            // The command names no format, yet its output must equal the CSV, JSON and report in
            // turn, so the format has to come from the parts. The merge runs before the next turn
            // writes part1 and part2 again.
            const TCliRun merged = Cli("merge part2 part1");
            EXPECT_EQ(merged.Status, 0) << merged.Err;
            EXPECT_EQ(merged.Out, one.Out);
        }
    }
}

// The rows before the first analysed one wait for the CSV's header, and a row
// refused by its values carries its error while the others are analysed.
TEST_F(BatchEntryCli, BadRowGetsItsErrorWhileTheOthersCompute) {
    const std::string cases = File("cases.csv", "Id,PatientScore\n"
                                                "bad,x\n"
                                                "good,70\n"
                                                "short\n");
    // Ends with a space, so a file name or a further option can follow directly.
    const std::string args =
        "batch --analysis deficit --value ControlMean=100 --value ControlSd=15 --value "
        "ControlN=28 ";
    const TCliRun csv = Cli(args + cases);
    const TCliRun json = Cli(args + "--format json " + cases);
    const TCliRun report = Cli(args + "--format report " + cases);
    // The row's values in the order of the deficit command: ControlMean, ControlSd, ControlN,
    // PatientScore.
    const TCliRun single = Cli("deficit --json 100 15 28 70");
    // Status 1 means that the batch ran and some row failed, whatever the format. A batch refused
    // before it runs gives 2, as the refusal tests below expect.
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(json.Status, 1);
    EXPECT_EQ(report.Status, 1);

    std::istringstream lines(csv.Out);
    std::string header, bad, good, short_row;
    std::getline(lines, header);
    std::getline(lines, bad);
    std::getline(lines, good);
    std::getline(lines, short_row);
    // With a start position of 0, rfind can match only at the beginning, so this asks whether the
    // header starts with the input columns followed by the results.
    EXPECT_EQ(header.rfind("Id,PatientScore,Analysis,", 0), 0u) << header;
    // Counts commas, one fewer than the columns. The rows with errors must be padded to the same
    // width; a comma inside an error text would upset this simple count.
    const auto columns = std::count(header.begin(), header.end(), ',');
    EXPECT_EQ(std::count(bad.begin(), bad.end(), ','), columns);
    EXPECT_EQ(std::count(short_row.begin(), short_row.end(), ','), columns);
    EXPECT_NE(bad.find("Enter numeric data only."), std::string::npos) << bad;
    EXPECT_NE(short_row.find("The row has 1 fields where the header has 2."), std::string::npos);
    // The good row's T, at full precision, is the entry's own.
    const auto expected = nlohmann::json::parse(single.Out);
    const auto rows = nlohmann::json::parse(json.Out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0]["Error"].is_null());
    EXPECT_FALSE(rows[0].contains("T"));
    EXPECT_EQ(EntryObject(rows[1]), expected);
    EXPECT_FALSE(rows[2]["Error"].is_null());
    // Counts the commas before the one that leads T, which is one less than T's index. If the
    // header began "Id,PatientScore,Analysis,T," the count would be 2 and T would be cell 3, hence
    // the + 1 below.
    const std::size_t t_column = static_cast<std::size_t>(
        std::count(header.begin(), header.begin() + static_cast<long>(header.find(",T,")), ','));
    std::vector<std::string> cells;
    std::istringstream row(good);
    // A plain split at commas. An empty last cell, such as the Error of a valid row, is not
    // returned by getline, so the row may yield one cell fewer than the header; T stands before
    // it.
    for (std::string cell; std::getline(row, cell, ',');)
        cells.push_back(cell);
    ASSERT_GT(cells.size(), t_column + 1);
    // Exact equality of doubles: the CSV text must carry enough digits to read back to the very
    // value in the JSON.
    EXPECT_EQ(std::stod(cells[t_column + 1]), expected["T"].get<double>());
    // The report form has the good row's report only, the errors on standard error.
    EXPECT_NE(report.Err.find("line 2: INPUT ERROR"), std::string::npos) << report.Err;
    EXPECT_EQ(report.Out.rfind(" CASE: Id good, line 3\n", 0), 0u);
}

// A file separated by ';' may write a decimal comma: the row is analysed with
// the decimal point, and its report's input line shows the value as typed.
TEST_F(BatchEntryCli, DecimalCommaIsReadAndShownAsTyped) {
    // With ';' between fields, "100,5" and "70,25" are single cells. One is a control value and
    // the other the patient's score, so both kinds of column are read with a decimal comma.
    const std::string cases = File("cases.csv", "Id;ControlMean;PatientScore\na;100,5;70,25\n");
    const std::string args = "batch --analysis deficit --value ControlSd=15 --value ControlN=28 ";
    const TCliRun report = Cli(args + "--format report " + cases);
    const TCliRun json = Cli(args + "--format json " + cases);
    const TCliRun single = Cli("deficit 100.5 15 28 70.25");
    const TCliRun single_json = Cli("deficit --json 100.5 15 28 70.25");
    ASSERT_EQ(report.Status, 0) << report.Err;
    ASSERT_EQ(single.Status, 0) << single.Err;
    EXPECT_EQ(EntryObject(nlohmann::json::parse(json.Out)[0]),
              nlohmann::json::parse(single_json.Out));
    // The expected report is the single run's, with just the two input lines changed to the typed
    // form.
    std::string expected = single.Out;
    // The "= " before and the line break after tie each match to a whole value at the end of a
    // line, so the same digits inside a longer number are not replaced.
    for (const auto& [read, typed] : {std::pair<std::string, std::string>{"= 100.5\n", "= 100,5\n"},
                                      {"= 70.25\n", "= 70,25\n"}}) {
        const std::size_t at = expected.find(read);
        // Stops the test before replace, which throws when given npos as its position.
        ASSERT_NE(at, std::string::npos) << read;
        expected.replace(at, read.size(), typed);
    }
    // All other lines must equal the single run's, so the computed results keep the decimal point
    // although the input had a comma.
    EXPECT_EQ(report.Out, " CASE: Id a, line 2\n" + expected);
}

// What the batch cannot run is refused by name before any row runs.
TEST_F(BatchEntryCli, MissingOrDoubledValuesAreRefusedByName) {
    // The refusals below depend on these columns: the deficit finds ControlMean and PatientScore
    // here, so its lists name only ControlSd and ControlN, and giving ControlMean with --value
    // doubles it.
    const std::string cases = File("cases.csv", "Id,ControlMean,PatientScore\na,100,70\n");
    const struct {
        std::string args;
        // A part of the message, not the whole. The space that ends a list of columns matters:
        // "ControlSd, ControlN " matches only if no comma and further name follow. In the
        // regression case, naming Predictor2Mean makes the other values of predictor 2 required as
        // well.
        std::string err;
    } refusals[] = {
        {"--analysis deficit --value ControlSd=15",
         "line 1: the header lacks the column(s) ControlN "},
        {"--analysis deficit", "the header lacks the column(s) ControlSd, ControlN "},
        {"--analysis deficit --value ControlSd=15 --value ControlN=28 --value ControlMean=90",
         "ControlMean is both a column of the file and given with --value"},
        {"--analysis deficit --value ControlSd=15 --value ControlSd=16",
         "--value ControlSd is given more than once"},
        {"--analysis deficit --value Sd=15", "deficit takes no value named \"Sd\""},
        {"--analysis deficit --value ControlSd", "--value takes NAME=TEXT"},
        {"--analysis regression --value CriterionSd=1 --value Predictor2Mean=1",
         "the header lacks the column(s) CriterionMean, ControlN, Predictor1Mean, "
         "Predictor1Sd, Predictor1Value, Predictor2Sd, Predictor2Value "},
        {"--analysis profile --value ControlN=20",
         "the header lacks the column(s) Task1Mean, Task1Sd, Task1Score "},
        {"--analysis power-deficit", "\"power-deficit\" is not an analysis a batch runs"},
        {"--analysis nothing", "\"nothing\" is not an analysis a batch runs"},
        {"--analysis deficit --combined --value ControlSd=15 --value ControlN=28",
         "--combined belongs to the dissociation"},
        {"--analysis deficit --controls absent.csv --task t", "absent.csv"},
        {"--analysis deficit --task t", "the task column needs --controls"},
        {"--analysis dissociation --value ControlSdX=15",
         "the header lacks the column(s) ControlMeanX, ControlMeanY, ControlSdY, "
         "ControlCorrelation, "
         "ControlN, "
         "PatientX, PatientY "},
        {"--analysis dissociation --value ControlMean=15", "dissociation takes no value named"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.args);
        const TCliRun run = Cli("batch " + refusal.args + " " + cases);
        // Status 2 with empty output: the refusal comes before any header or row is written, so a
        // caller does not receive half a result.
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(refusal.err), std::string::npos) << run.Err;
    }
}

// A controls file that cannot give the summaries is refused once, before
// any row is analysed, with the reader's message; a row then needs no second
// reading of it.
TEST_F(BatchEntryCli, ABadControlsFileIsRefusedBeforeAnyRow) {
    const std::string cases = File("cases.csv", "Id,PatientScore\nA,80\nB,120\nC,95\n");
    const struct {
        std::string Controls;
        std::string Message;
    } files[] = {
        {"score,other\n90,1\n100,2\n",
         "tarvelin-cli batch: The controls file has 2 complete rows for column \"score\": at "
         "least 3 are needed.\n"},
        {"points\n90\n100\n110\n",
         "tarvelin-cli batch: The controls file has no column \"score\" (its columns: "
         "\"points\").\n"},
        {"score\n100,5\n98\n97,5\n",
         "tarvelin-cli batch: Line 2 of the controls file is refused: \"100,5\" reads two ways"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Controls);
        File("controls.csv", f.Controls);
        const TCliRun run =
            Cli("batch --analysis deficit --controls controls.csv --task score " + cases);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind(f.Message, 0), 0u) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err; // one line
    }
}

// Raw control data given once: every row's summaries are those of the file,
// as the entry's own --controls gives them.
TEST_F(BatchEntryCli, ControlsGivenOnceServeEveryRow) {
    // The score column has five controls with mean 500 / 5 = 100. The second column makes the
    // choice by --task count.
    File("controls.csv", "score,other\n90,1\n100,2\n110,3\n95,4\n105,5\n");
    const std::string cases = File("cases.csv", "Id,PatientScore\nA,80\nB,120\n");
    const TCliRun batch =
        Cli("batch --analysis deficit --controls controls.csv --task score --format json " + cases);
    ASSERT_EQ(batch.Status, 0) << batch.Err;
    const auto rows = nlohmann::json::parse(batch.Out);
    ASSERT_EQ(rows.size(), 2u);
    // Pairs each row's index with its score as text, which goes straight onto the single command
    // line.
    for (const auto& [r, score] : {std::pair<int, const char*>{0, "80"}, {1, "120"}}) {
        const TCliRun single =
            Cli(std::string("deficit --controls controls.csv --task score --json ") + score);
        ASSERT_EQ(single.Status, 0) << single.Err;
        EXPECT_EQ(EntryObject(rows[r]), nlohmann::json::parse(single.Out));
    }
    // ControlN=5 agrees with the five controls in the file and is still refused: with --controls
    // the summaries come from the data, and the value is no longer a name the analysis takes.
    const TCliRun twice = Cli("batch --analysis deficit --controls controls.csv --task score "
                              "--value ControlN=5 " +
                              cases);
    EXPECT_EQ(twice.Status, 2);
    EXPECT_NE(twice.Err.find("no value named \"ControlN\""), std::string::npos) << twice.Err;
    // The same conflict through a column of the cases file, which has a message of its own naming
    // the column.
    const TCliRun column = Cli("batch --analysis deficit --controls controls.csv --task score " +
                               File("column.csv", "ControlSd,PatientScore\n15,80\n"));
    EXPECT_EQ(column.Status, 2);
    EXPECT_NE(column.Err.find("the column ControlSd is a value that the summaries of --controls"),
              std::string::npos)
        << column.Err;
}

// --analysis dissociation is the batch without --analysis, byte for byte; a
// merge refuses parts of batches of different analyses.
TEST_F(BatchEntryCli, DissociationByNameAndForeignParts) {
    // The second row differs from the first in its Id and in ControlN, 2 in place of 20. It brings
    // the status to 1, so the comparison covers a row with an error as well as an analysed one.
    const std::string cases =
        File("cases.csv", "Id,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,ControlCorrelation,"
                          "ControlN,PatientX,PatientY\np,100,15,50,10,0.5,20,70,50\n"
                          "q,100,15,50,10,0.5,2,70,50\n");
    for (const std::string format : {"csv", "json", "report"}) {
        const TCliRun plain = Cli("batch --format " + format + " " + cases);
        const TCliRun named = Cli("batch --analysis dissociation --format " + format + " " + cases);
        EXPECT_EQ(plain.Status, 1);
        EXPECT_EQ(named.Status, plain.Status);
        EXPECT_EQ(named.Out, plain.Out) << format;
    }
    // PatientScore is the one column that both analyses below read from a file, so the two parts
    // can come from the same cases.
    const std::string scores = File("scores.csv", "PatientScore\n70\n80\n");
    const std::string once = " --value ControlMean=100 --value ControlSd=15 --value ControlN=28 ";
    ASSERT_EQ(Cli("batch --analysis deficit" + once + scores + " --shard 1/2 -o p1").Status, 0);
    // A value given once may stand before the file.
    ASSERT_EQ(Cli("batch --analysis deficit" + once + scores).Status, 0);
    // The second half of the same file under another analysis. The shard numbers 1/2 and 2/2 fit
    // together, so the merge cannot be refused for a shard that is absent or given twice.
    ASSERT_EQ(Cli("batch --analysis regression-equation --value Intercept=10 --value Syx=5 "
                  "--value ControlN=28 " +
                  scores + " --shard 2/2 -o p2")
                  .Status,
              0);
    const TCliRun merged = Cli("merge p1 p2");
    EXPECT_EQ(merged.Status, 2);
    EXPECT_NE(merged.Err.find("is not a part of the same run"), std::string::npos) << merged.Err;
}

} // namespace
