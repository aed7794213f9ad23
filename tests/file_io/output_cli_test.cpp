// What tarvelin-cli writes, as a user runs it: a signal in the middle of a
// shard removes its temporary file, a new part is its owner's alone, and an
// output that is one of the command's inputs is refused before any work.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/support/cli_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const LongGrid = "test,n,r,effect,effect_x,effect_y,runs,iterations\n"
                             "bsdt,9,0.3,,0,0,20000,5000\n";

class OutputCli : public TCliFixture {
protected:
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT in the middle of a study's or a power
// simulation's shard: the status is 128 + the signal's number, the part's
// target is as it was, and no temporary file stays beside it.
TEST_F(OutputCli, InterruptedShardLeavesNoTemporaryFile) {
    File("grid.csv", LongGrid);
    const std::vector<std::vector<std::string>> commands = {
        {"study", "--grid", "grid.csv", "--shard", "1/2", "-j", "2", "-o", "part"},
        {"power", "bsdt", "--n", "10", "--runs", "20000", "--shard", "2/3", "-j", "2", "-o", "part",
         "100", "15", "50", "10", "0.6", "70", "50"},
    };
    const struct {
        int signal_number;
        int status;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const std::vector<std::string>& command : commands) {
        for (const auto& s : signals) {
            SCOPED_TRACE(command.front() + " " + std::to_string(s.signal_number));
            File("part", "earlier part\n");
            std::vector<std::string> args = {TARVELIN_CLI};
            args.insert(args.end(), command.begin(), command.end());
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            // In the test's folder, with the signals' default actions (a
            // shell running the test in the background may ignore SIGINT).
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            const int quiet = open("/dev/null", O_WRONLY);
            posix_spawn_file_actions_adddup2(&actions, quiet, 2);
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            sigset_t defaults;
            sigemptyset(&defaults);
            for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                sigaddset(&defaults, signal_number);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
            const fs::path here = fs::current_path();
            fs::current_path(dir_);
            pid_t pid = 0;
            const int spawned =
                posix_spawn(&pid, TARVELIN_CLI, &actions, &attributes, argv.data(), environ);
            fs::current_path(here);
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attributes);
            close(quiet);
            ASSERT_EQ(spawned, 0);
            // Until the temporary file exists and the runs are under way.
            for (int wait = 0; wait < 250 && Names().size() < 3; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_EQ(Names().size(), 3u) << "the shard ended before the signal";
            kill(pid, s.signal_number);
            int status = 0;
            for (int wait = 0; wait < 250 && waitpid(pid, &status, WNOHANG) == 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid, &status, WNOHANG) == 0) {
                ADD_FAILURE() << "the shard went on after the signal";
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), s.status);
            EXPECT_EQ(Read(Path("part")), "earlier part\n");
            EXPECT_EQ(Names(), (std::vector<std::string>{"grid.csv", "part"}));
        }
    }
}

// A new part, a merged result and a case export hold a patient's data: each
// is created readable by its owner only, whatever the umask; a file written
// over keeps its mode.
TEST_F(OutputCli, NewOutputsAreTheirOwnersAlone) {
    const std::string power = "power rsdt --n 10 --runs 40 100 15 50 10 0.6 70 50";
    const mode_t mask = umask(0);
    const TCliRun first = Cli(power + " --shard 1/2 -o p1");
    const TCliRun second = Cli(power + " --shard 2/2 -o p2");
    File("kept.txt", "earlier\n");
    fs::permissions(Path("kept.txt"), fs::perms(0640));
    const TCliRun merged = Cli("merge p1 p2 -o merged.txt");
    const TCliRun over = Cli("merge p1 p2 -o kept.txt");
    umask(mask);
    ASSERT_EQ(first.Status, 0) << first.Err;
    ASSERT_EQ(second.Status, 0) << second.Err;
    ASSERT_EQ(merged.Status, 0) << merged.Err;
    ASSERT_EQ(over.Status, 0) << over.Err;
    const std::vector<std::pair<std::string, unsigned>> cases = {
        {"p1", 0600}, {"p2", 0600}, {"merged.txt", 0600}, {"kept.txt", 0640}};
    for (const auto& [name, mode] : cases) {
        struct stat status {};
        ASSERT_EQ(stat(Path(name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 07777, mode) << name;
    }
    EXPECT_EQ(Read(Path("kept.txt")), Read(Path("merged.txt")));
}

// An output that is one of the command's inputs, under its own name or
// another, is refused before any work, and the input stays as it was.
TEST_F(OutputCli, OutputThatIsAnInputIsRefused) {
    File("grid.csv", "test,n,runs\ndeficit,8,20\n");
    File("r.csv", "visit2,visit1\n1,0.8\n0.8,1\n");
    fs::create_hard_link(Path("grid.csv"), Path("grid-link.csv"));
    ASSERT_EQ(Cli("study --grid grid.csv --shard 1/2 -o p1").Status, 0);
    ASSERT_EQ(Cli("study --grid grid.csv --shard 2/2 -o p2").Status, 0);
    const std::string p1 = Read(Path("p1"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"study --grid grid.csv --shard 1/2 -o grid.csv",
         "-o grid.csv is the input grid.csv, which the part would replace"},
        {"study --grid grid.csv --shard 1/2 -o grid-link.csv",
         "-o grid-link.csv is the input grid.csv, which the part would replace"},
        {"study --grid=grid.csv --shard 1/2 -o ./grid.csv",
         "-o ./grid.csv is the input grid.csv, which the part would replace"},
        {"power rsdt --n 10 --runs 40 --shard 1/2 --after r.csv -o r.csv 100 15 50 10 0.6 70 50",
         "-o r.csv is the input r.csv, which the part would replace"},
        {"merge p1 p2 -o p1", "-o p1 is the part p1, which the output would replace"},
        {"merge p1 p2 -o grid-link.csv",
         "-o grid-link.csv is the input grid.csv, which the merge reads again"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        const TCliRun run = Cli(command);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(Read(Path("grid.csv")), "test,n,runs\ndeficit,8,20\n");
        EXPECT_EQ(Read(Path("r.csv")), "visit2,visit1\n1,0.8\n0.8,1\n");
        EXPECT_EQ(Read(Path("p1")), p1);
    }
}

} // namespace
