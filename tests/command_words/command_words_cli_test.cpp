// What tarvelin-cli says of a command line it cannot take: in its own words,
// never the option parser's, with status 2; and nothing a command lets
// escape ends it with an abort.
#include "tests/support/cli_fixture.h"

namespace {

class CommandWords : public TCliFixture {};

TEST_F(CommandWords, RefusalsAreInTheProgramsOwnWords) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"defcit 100 15 20 70",
         "tarvelin-cli: \"defcit\" is no subcommand; did you mean "
         "\"deficit\"?\nRun tarvelin-cli help for the list of subcommands.\n"},
        {"qwertyuiop", "tarvelin-cli: \"qwertyuiop\" is no subcommand\n"
                       "Run tarvelin-cli help for the list of subcommands.\n"},
        {"deficit --bayesian --seed 1 --seed 2 100 15 20 70",
         "tarvelin-cli deficit: --seed was given 2 times; give it once\n"},
        {"deficit --bayesian --seed '' 100 15 20 70",
         "tarvelin-cli deficit: --seed was given no value; give S, or leave the option out for "
         "its default\n"},
        {"study --grid g.csv --threads ''",
         "tarvelin-cli study: --threads was given no value; give N, or leave the option out for "
         "its default\n"},
        {"deficit --levle 0.9 100 15 20 70",
         "tarvelin-cli deficit: there is no option --levle; did you mean --level?\n"},
        {"deficit 100 15 20 70 80", "tarvelin-cli deficit: it takes 4 values; 5 were given\n"},
        {"100 15", "tarvelin-cli: it takes 8 values; 2 were given\n"},
        {"batch", "tarvelin-cli batch: FILE is missing\n"},
        {"merge", "tarvelin-cli merge: PARTS is missing\n"},
        {"batch --format xml g.csv",
         "tarvelin-cli batch: --format takes csv|json|report; it was given \"xml\"\n"},
        {"batch g.csv -j abc",
         "tarvelin-cli batch: -j takes a whole number of threads from 1 to 1024; it was given "
         "\"abc\"\n"},
        {"merge --bogus p", "tarvelin-cli merge: there is no option --bogus\n"},
        {"batch g.csv extra", "tarvelin-cli batch: not expected: extra\n"},
        {"case", "tarvelin-cli case: give a subcommand (see --help)\n"},
    };
    File("g.csv", "test,n,runs\ndeficit,8,20\n");
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const TCliRun run = Cli(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, message.size()), message);
        for (const char* parser_words : {"required but received", "At Most", "At least"})
            EXPECT_EQ(run.Err.find(parser_words), std::string::npos) << run.Err;
    }
}

// A memory shortage (an endless input read under a small limit) and an
// unreadable file end the command with a message and status 2, never an
// abort.
TEST_F(CommandWords, WhatEscapesACommandEndsItWithAMessage) {
    File("p", "13:tarvelin-part\n");
    // A limit on the address space, where a sanitizer's shadow memory (which
    // reserves terabytes of it) does not forbid one.
#if defined(__SANITIZE_ADDRESS__)
    const std::string memory_limit;
#else
    const std::string memory_limit = "ulimit -v 400000; ";
#endif
    const std::vector<std::pair<std::string, std::string>> cases = {
        {memory_limit + "'" + std::string(TARVELIN_CLI) + "' case show /dev/zero",
         "tarvelin-cli case: "},
        {"'" + std::string(TARVELIN_CLI) + "' merge /proc/self/mem p", "tarvelin-cli merge: "},
    };
    for (const auto& [line, prefix] : cases) {
        SCOPED_TRACE(line);
        const TCliRun run = Shell("(" + line + ")");
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
        for (const char* abort_words : {"terminate called", "std::", "Aborted"})
            EXPECT_EQ(run.Err.find(abort_words), std::string::npos) << run.Err;
    }
}

} // namespace
