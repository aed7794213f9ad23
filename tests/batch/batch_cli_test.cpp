// tarvelin-cli batch as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/cli_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string Header = "Id,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,"
                           "ControlCorrelation,ControlN,PatientX,PatientY\n";

class BatchCli : public TCliFixture {
protected:
    // The names in a folder, sorted.
    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BatchCli, ExitStatusTellsWhetherEveryRowWasAnalysed) {
    const std::string good = File("good.csv", Header + "a,100,15,50,10,0.5,20,70,50\n");
    const std::string mixed = File("mixed.csv", Header + "a,100,15,50,10,0.5,20,70,50\n"
                                                         "b,100,15,50,10,0.5,2,70,50\n");
    const std::string no_column = File("no_column.csv", "Id,ControlMeanX\na,1\n");
    const struct {
        std::string args;
        int status;
        std::size_t lines; // of standard output
        std::string err;   // a part of standard error
    } cases[] = {
        {"batch " + good, 0, 2, ""},
        {"batch " + mixed, 1, 3, ""},
        {"batch --format report " + mixed, 1, 50,
         "line 3: INPUT ERROR (  Sample size of the normative sample:  2.000  )"},
        {"batch " + no_column, 2, 0, ": line 1: the header lacks the column(s) ControlSdX, "},
        {"batch " + (dir_ / "absent.csv").string(), 2, 0, "cannot open"},
        {"batch --format xml " + good, 2, 0, "xml"},
        {"batch -j 0 " + good, 2, 0,
         "tarvelin-cli batch: -j takes a whole number of threads from 1 to 1024; it was "
         "given \"0\""},
        {"batch -j -000000000000000000000000000000000000000001 " + good, 2, 0,
         "from 1 to 1024; it was given \"-000000000000000000000000000000000000000001\""},
        {"batch -j 1025 " + good, 2, 0, "from 1 to 1024; it was given \"1025\""},
        {"batch -j 99999999999999999999 " + good, 2, 0, "from 1 to 1024"},
        {"batch -j 1e6 " + good, 2, 0, "from 1 to 1024; it was given \"1e6\""},
        {"batch -j 2.5 " + good, 2, 0, "from 1 to 1024"},
        {"batch --format xml " + good, 2, 0,
         "tarvelin-cli batch: --format takes csv|json|report; it was given \"xml\""},
        {"batch -j +0001024 " + good, 0, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const TCliRun run = Cli(c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.Out.begin(), run.Out.end(), '\n')),
                  c.lines);
        if (c.err.empty())
            EXPECT_EQ(run.Err, "");
        else
            EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    }
}

TEST_F(BatchCli, StandardInputAndOutputFileGiveTheSameRows) {
    const std::string input = File("in.csv", Header + "x,100,15,50,10,0.5,20,70,50\r\n"
                                                      "y,100,-15,50,10,0.5,20,70,50\r\n");
    const TCliRun direct = Cli("batch -j 1 " + input);
    const fs::path output = dir_ / "out.csv";
    const TCliRun piped = Cli("batch -j 2 - -o '" + output.string() + "' <'" + input + "'");
    EXPECT_EQ(direct.Status, 1);
    EXPECT_EQ(piped.Status, 1);
    EXPECT_EQ(piped.Out, "");
    EXPECT_EQ(Read(output), direct.Out);
    EXPECT_NE(direct.Out.find("\nx,100,15,"), std::string::npos);
}

// The output file is replaced only when the batch has been written whole.
// An output that is the input itself, under any name, is refused before any
// work. An output that cannot be created is an error that leaves no partial
// file behind.
TEST_F(BatchCli, OutputFileIsReplacedWhole) {
    const std::string text = Header + "x,100,15,50,10,0.5,20,70,50\n";
    const std::string input = File("cases.csv", text);
    const TCliRun direct = Cli("batch " + input);
    fs::create_hard_link(input, dir_ / "hard.csv");
    fs::create_symlink("cases.csv", dir_ / "soft.csv");
    for (const std::string& output :
         {input, (dir_ / "hard.csv").string(), (dir_ / "soft.csv").string(),
          (dir_ / "." / "cases.csv").string()}) {
        SCOPED_TRACE(output);
        for (const char* shard : {"", " --shard 1/2"}) {
            const TCliRun in_place = Cli("batch " + input + shard + " -o " + output);
            EXPECT_EQ(in_place.Status, 2);
            EXPECT_NE(
                in_place.Err.find("is the input " + input + ", which the output would replace"),
                std::string::npos)
                << in_place.Err;
            EXPECT_EQ(Read(input), text);
        }
    }
    fs::remove(dir_ / "hard.csv");
    fs::remove(dir_ / "soft.csv");
    const TCliRun elsewhere = Cli("batch " + input + " -o " + (dir_ / "out.csv").string());
    EXPECT_EQ(elsewhere.Status, 0) << elsewhere.Err;
    EXPECT_EQ(Read(dir_ / "out.csv"), direct.Out);
    fs::remove(dir_ / "out.csv");

    const TCliRun failed = Cli("batch " + input + " -o " + (dir_ / "absent" / "out.csv").string());
    EXPECT_EQ(failed.Status, 2);
    EXPECT_NE(failed.Err.find("cannot write"), std::string::npos) << failed.Err;
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"cases.csv", "stderr", "stdout"}));
}

// Each element is the object of "tarvelin-cli --json" for its case, with the
// row's input and error.
TEST_F(BatchCli, JsonHoldsTheObjectOfEachCase) {
    const std::string input = File("in.csv", "Option," + Header +
                                                 "combined,p1,100,15,50,10,0.5,20,70,50\n"
                                                 "bayesian,p2,100,15,50,10,0.5,20,x,50\n");
    const TCliRun batch = Cli("batch --format json " + input);
    const TCliRun single = Cli("--combined --json 100 15 50 10 0.5 20 70 50");
    ASSERT_EQ(single.Status, 0);
    ASSERT_EQ(batch.Status, 1);
    const auto rows = nlohmann::json::parse(batch.Out);
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 2u);

    nlohmann::json first = rows[0];
    EXPECT_TRUE(first["Error"].is_null());
    EXPECT_EQ(first["Line"], 2);
    EXPECT_EQ(first["Fields"]["Id"], "p1");
    EXPECT_EQ(first["Fields"]["ControlCorrelation"], "0.5");
    first.erase("Error");
    first.erase("Line");
    first.erase("Fields");
    EXPECT_EQ(first, nlohmann::json::parse(single.Out));

    EXPECT_EQ(rows[1]["Error"], "INPUT ERROR (  Individual's test score on Test X:  x  ) Enter "
                                "numeric data only.");
    EXPECT_FALSE(rows[1].contains("ZX"));
    EXPECT_EQ(rows[1]["Fields"]["PatientX"], "x");
}

// The report form equals single runs appended one after another, the later
// ones after the rule, each led by the row's Id (when it has one) and line.
TEST_F(BatchCli, ReportEqualsRepeatedSingleRuns) {
    const std::string input = File("in.csv", "Option," + Header +
                                                 "bayesian,P 1,100,15,50,10,0.5,20,70,50\n"
                                                 "combined,,50,10,50,10,0.8,5,20,48\n");
    const TCliRun batch = Cli("batch --format report " + input);
    const TCliRun first = Cli("100 15 50 10 0.5 20 70 50");
    const TCliRun second = Cli("--combined 50 10 50 10 0.8 5 20 48");
    EXPECT_EQ(batch.Status, 0);
    EXPECT_EQ(batch.Out, " CASE: Id P 1, line 2\n" + first.Out + std::string(96, '_') +
                             "\n CASE: line 3\n" + second.Out);
}

// A batch that ends with status 2 (here broken quoting on line 3) leaves the
// -o target as it was, and no temporary file. Status 1 (rows with errors)
// still writes the output.
TEST_F(BatchCli, FailedBatchLeavesTheTargetAsItWas) {
    const std::string broken = Header + "a,100,15,50,10,0.5,20,70,50\n"
                                        "b,100,15,50,10,0.5,20,\"70,50\n";
    const std::string input = File("cases.csv", broken);
    const std::string target = File("results.csv", "earlier results\n");
    for (const std::string& out : {target}) {
        SCOPED_TRACE(out);
        const TCliRun run = Cli("batch " + input + " -o " + out);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("line 3: a quoted field has no closing quote"), std::string::npos)
            << run.Err;
        EXPECT_EQ(Read(input), broken);
        EXPECT_EQ(Read(target), "earlier results\n");
        EXPECT_EQ(Names(dir_),
                  (std::vector<std::string>{"cases.csv", "results.csv", "stderr", "stdout"}));
    }
    const std::string mixed = File("mixed.csv", Header + "a,100,15,50,10,0.5,2,70,50\n");
    EXPECT_EQ(Cli("batch " + mixed + " -o " + target).Status, 1);
    EXPECT_NE(Read(target).find("\na,100,15,50,10,0.5,2,70,50,"), std::string::npos);
}

// On standard output the rows before a broken line stay written; the message
// names the line where reading stopped and the status says the output is
// incomplete.
TEST_F(BatchCli, StandardOutputKeepsTheRowsBeforeABrokenLine) {
    const std::string input = File("cases.csv", Header + "a,100,15,50,10,0.5,20,70,50\n"
                                                         "b,100,15,50,10,0.5,20,70,50\n"
                                                         "c,100,15,50,10,0.5,20,7\"0,50\n"
                                                         "d,100,15,50,10,0.5,20,70,50\n");
    const TCliRun run = Cli("batch -j 2 " + input);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 3) << run.Out;
    EXPECT_NE(run.Out.find("\nb,100,"), std::string::npos);
    EXPECT_NE(run.Err.find("cases.csv: line 4: "), std::string::npos) << run.Err;
}

// A symbolic link is followed: the file it points to (in another folder, or
// not yet made) is written, beside itself, and the link stays a link.
TEST_F(BatchCli, SymbolicLinkStaysALinkToTheNewResults) {
    const std::string input = File("cases.csv", Header + "x,100,15,50,10,0.5,20,70,50\n");
    const std::string expected = Cli("batch " + input).Out;
    fs::create_directories(dir_ / "real");
    File("real/results.csv", "earlier results\n");
    fs::create_symlink("real/results.csv", dir_ / "link.csv");
    fs::create_symlink(dir_ / "real" / "new.csv", dir_ / "dangling.csv");
    for (const char* link : {"link.csv", "dangling.csv"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(Cli("batch " + input + " -o " + (dir_ / link).string()).Status, 0);
        EXPECT_TRUE(fs::is_symlink(dir_ / link));
        EXPECT_EQ(Read(dir_ / link), expected);
    }
    EXPECT_EQ(Names(dir_ / "real"), (std::vector<std::string>{"new.csv", "results.csv"}));
}

// The replaced file keeps its permission bits, and its owner and group when
// the batch runs as root; a new file, which holds patients' results, is
// readable by its owner only, whatever the umask.
TEST_F(BatchCli, ReplacedFileKeepsItsModeAndOwner) {
    const std::string input = File("cases.csv", Header + "x,100,15,50,10,0.5,20,70,50\n");
    const struct {
        const char* name;
        fs::perms before; // fs::perms::unknown: no file before
        fs::perms after;
    } cases[] = {
        {"private.csv", fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::owner_read | fs::perms::owner_write},
        {"shared.csv", fs::perms(0664), fs::perms(0664)},
        {"new.csv", fs::perms::unknown, fs::perms(0600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir_ / c.name;
        const bool root = geteuid() == 0;
        if (c.before != fs::perms::unknown) {
            File(c.name, "earlier results\n");
            fs::permissions(target, c.before);
            if (root) {
                ASSERT_EQ(chown(target.c_str(), 4321, 4322), 0);
            }
        }
        const mode_t mask = umask(002);
        const TCliRun run = Cli("batch " + input + " -o " + target.string());
        umask(mask);
        ASSERT_EQ(run.Status, 0) << run.Err;
        struct stat after {};
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, static_cast<unsigned>(c.after));
        if (root && c.before != fs::perms::unknown) {
            EXPECT_EQ(after.st_uid, 4321u);
            EXPECT_EQ(after.st_gid, 4322u);
        }
    }
}

// A device or a FIFO is opened and written, never replaced by a file. The
// devices are made here (as root) so that no system device is at stake.
TEST_F(BatchCli, DeviceAndFifoAreWrittenNotReplaced) {
    const std::string input = File("cases.csv", Header + "x,100,15,50,10,0.5,20,70,50\n");
    const std::string expected = Cli("batch " + input).Out;

    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading first, without waiting for a writer; the output is
    // small enough to wait in the FIFO's buffer until the batch has ended.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const TCliRun to_fifo = Cli("batch " + input + " -o " + fifo.string());
    std::string read_back;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0)
        read_back.append(buffer, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_EQ(to_fifo.Status, 0) << to_fifo.Err;
    EXPECT_EQ(read_back, expected);
    EXPECT_TRUE(fs::is_fifo(fifo));

    const struct {
        const char* name;
        unsigned minor;
        int status;
    } devices[] = {{"null", 3, 0}, {"full", 7, 2}};
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        const fs::path node = dir_ / d.name;
        if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, d.minor)) != 0)
            GTEST_SKIP() << "cannot make a device node here (not root)";
        const TCliRun run = Cli("batch " + input + " -o " + node.string());
        EXPECT_EQ(run.Status, d.status) << run.Err;
        EXPECT_TRUE(fs::is_character_file(node));
    }
    EXPECT_NE(Cli("batch " + input + " -o " + (dir_ / "full").string())
                  .Err.find("the disk is full: the output to " + (dir_ / "full").string() +
                            " is incomplete"),
              std::string::npos);
}

// Ctrl+C or SIGTERM in the middle of a long batch: no temporary file stays
// beside the target, the target is as it was, and the status is 128 + the
// signal's number.
TEST_F(BatchCli, InterruptedBatchLeavesNoTemporaryFile) {
    std::string rows = Header;
    for (int i = 0; i < 20000; ++i)
        rows += "r" + std::to_string(i) + ",100,15,50,10,0.5,20,70,50\n";
    const std::string input = File("cases.csv", rows);
    const struct {
        int signal_number;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal_number);
        const std::string target = File("results.csv", "earlier results\n");
        std::vector<std::string> args = {TARVELIN_CLI, "batch", "-j", "2", input, "-o", target};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // With the default actions, as from an interactive shell (a shell
        // running this test in the background may ignore SIGINT).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&defaults, signal_number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, TARVELIN_CLI, nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(spawned, 0);
        // Until the temporary file exists and the batch is well under way.
        for (int wait = 0; wait < 100 && Names(dir_).size() < 3; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(Names(dir_).size(), 3u) << "the batch ended before the signal";
        kill(pid, c.signal_number);
        int status = 0;
        for (int wait = 0; wait < 250 && waitpid(pid, &status, WNOHANG) == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            ADD_FAILURE() << "the batch went on after the signal";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(Read(target), "earlier results\n");
        EXPECT_EQ(Names(dir_), (std::vector<std::string>{"cases.csv", "results.csv"}));
    }
}

// Streaming to standard output, an interrupt ends the results after a whole
// row: every line written has all its fields, and the status tells the signal.
TEST_F(BatchCli, InterruptedStreamEndsAtARowBoundary) {
    std::string rows = Header;
    for (int i = 0; i < 200000; ++i)
        rows += "r" + std::to_string(i) + ",100,15,50,10,0.5,20,70,50\n";
    const std::string input = File("cases.csv", rows);
    const fs::path results = dir_ / "streamed.csv";
    std::vector<std::string> args = {TARVELIN_CLI, "batch", "-j", "2", input};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int out = open(results.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TARVELIN_CLI, &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out);
    // Until some rows have gone out, so the signal lands in the middle.
    for (int wait = 0; wait < 250 && fs::file_size(results) < 100000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string text = Read(results);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const auto fields = std::count(line.begin(), line.end(), ',');
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), fields) << "row " << count;
    }
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 200000u) << "the batch ended before the signal";
}

// An input that cannot be read (a folder, a read error) is refused with its
// name and status 2, and no temporary file stays beside the target.
TEST_F(BatchCli, UnreadableInputIsRefusedByName) {
    const fs::path folder = dir_ / "cases";
    fs::create_directories(folder);
    const std::string target = File("results.csv", "earlier results\n");
    const struct {
        std::string input;
        std::string err;
    } cases[] = {
        {folder.string(), "tarvelin-cli batch: " + folder.string() + " is a folder, not a file\n"},
        {"/proc/self/mem", "tarvelin-cli batch: /proc/self/mem: line 1: the file could not be "
                           "read: Input/output error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        for (const std::string& output : {std::string(), " -o " + target}) {
            const TCliRun run = Cli("batch " + c.input + output);
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(run.Err, c.err);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(Read(target), "earlier results\n");
            EXPECT_EQ(Names(dir_), (std::vector<std::string>{"cases", "results.csv", "stderr",
                                                             "stdout"}));
        }
    }
}

// Runs the batch with standard error on a terminal, and standard output on
// the same terminal or into a file; returns what the terminal showed.
std::string OnTerminal(const std::vector<std::string>& args, bool output_on_terminal,
                       const std::vector<std::string>& environment, const fs::path& output) {
    int terminal = -1, screen = -1;
    if (openpty(&terminal, &screen, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    std::vector<std::string> all = {TARVELIN_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int out =
            output_on_terminal ? screen : open(output.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(out, 1);
        dup2(screen, 2);
        signal(SIGINT, SIG_DFL);
        for (const auto& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        execv(TARVELIN_CLI, argv.data());
        _exit(127);
    }
    close(screen);
    std::string shown;
    char buffer[4096];
    ssize_t n;
    while ((n = read(terminal, buffer, sizeof buffer)) > 0) // EIO once the batch has ended
        shown.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    return shown;
}

// The progress bar (shown once a batch runs for a second) never mixes with
// the results: it stays off when they go to the same terminal and on a dumb
// terminal, and uses no escape sequence under NO_COLOR.
TEST_F(BatchCli, ProgressBarKeepsOutOfTheResults) {
    std::string rows = Header;
    for (int i = 0; i < 24; ++i)
        rows += "r" + std::to_string(i) + ",100,15,50,10,0.5,20,70,50\n";
    const std::string input = File("cases.csv", rows);
    const std::vector<std::string> args = {"batch", "-j", "1", input};
    const fs::path output = dir_ / "out.csv";
    const struct {
        bool output_on_terminal;
        std::vector<std::string> environment;
        bool bar;
        bool escapes;
    } cases[] = {
        {false, {"TERM=xterm", "NO_COLOR="}, true, true},
        {false, {"TERM=xterm", "NO_COLOR=1"}, true, false},
        {false, {"TERM=dumb", "NO_COLOR="}, false, false},
        {true, {"TERM=xterm", "NO_COLOR="}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment[0] + " " + c.environment[1] +
                     (c.output_on_terminal ? " results on the terminal" : ""));
        fs::remove(output);
        const std::string shown = OnTerminal(args, c.output_on_terminal, c.environment, output);
        EXPECT_EQ(shown.find("rows done") != std::string::npos, c.bar) << shown;
        EXPECT_EQ(shown.find('\033') != std::string::npos, c.escapes) << shown;
        if (c.output_on_terminal)
            EXPECT_NE(shown.find("\nr23,100,15,"), std::string::npos);
        else
            EXPECT_NE(Read(output).find("\nr23,100,15,"), std::string::npos);
    }
}

} // namespace
