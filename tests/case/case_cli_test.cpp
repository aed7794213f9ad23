// "tarvelin-cli case" as a user runs it: show and export print what the case
// file holds, and a file that is not a case file is refused with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "case/case_export.h"
#include "case/case_file.h"
#include "case_fixture.h"
#include "tests/support/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test writes SmallCase, or a damaged copy of it, to a file through the fixture, runs the
// command on that file and checks the exit status and both output streams. The expected output
// comes from CaseReportLines and CaseCsv on the same case in memory, so these tests cover the path
// from file to printed text, not the wording or layout itself.
class CaseCli : public TCliFixture {};

TEST_F(CaseCli, ShowPrintsEveryReportWithItsHeader) {
    const TPatientCase c = SmallCase();
    const std::string path = File("case.json", CaseFileText(c));
    const TCliRun run = Cli("case show '" + path + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string expected;
    for (const std::string& line : CaseReportLines(c)) {
        expected += line + "\n";
    }
    EXPECT_EQ(run.Out, expected);
    // rfind with start 0 can match only at the very beginning, so nothing may be printed before
    // the first header.
    EXPECT_EQ(run.Out.rfind(c.Analyses[0].Header, 0), 0u);
}

TEST_F(CaseCli, ExportPrintsTheCsvTable) {
    const TPatientCase c = SmallCase();
    const std::string path = File("case.json", CaseFileText(c));
    const TCliRun run = Cli("case export '" + path + "' --format csv");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, CaseCsv(c));
}

TEST_F(CaseCli, RefusalsGiveAMessageAndStatusTwo) {
    const std::string good = CaseFileText(SmallCase());
    // The last 20 bytes include the document's closing brace, so the JSON text ends too early.
    const std::string cut = File("cut.json", good.substr(0, good.size() - 20));
    const struct {
        std::string Args;
        std::string Message;
    } cases[] = {
        {"case show '" + cut + "'", "not a complete JSON document"},
        {"case export '" + cut + "' --format csv", "not a complete JSON document"},
        {"case show '" + (dir_ / "missing.json").string() + "'", "missing.json"},
        {"case export '" + cut + "' --format xml", "xml"},
        {"case", "subcommand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        const TCliRun run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        // The xml case names the cut file too, so its message must mention the format and not just
        // the damaged document.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

} // namespace
