// The battery's draws run on the threads asked for (-j, --threads), by
// default on as many as the CPUs the process may use, and give the same
// result for any number.
#include <sched.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/support/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

class ThreadCount : public TCliFixture {
protected:
    // The most threads (the main one included) seen in a long battery run
    // with extra, on the CPUs given (none: the test's own); the run is ended
    // once they are seen.
    int MostThreads(const std::vector<std::string>& extra, int cpus) {
        std::vector<std::string> args = {TARVELIN_CLI, "battery",   "--correlations", Path("r.csv"),
                                         "--draws",    "100000000", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.emplace_back("5");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (cpus > 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                cpu_set_t own;
                sched_getaffinity(0, sizeof own, &own);
                for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
                    if (CPU_ISSET(cpu, &own)) {
                        CPU_SET(cpu, &set);
                        ++taken;
                    }
                }
                sched_setaffinity(0, sizeof set, &set);
            }
            freopen("/dev/null", "w", stdout);
            execv(TARVELIN_CLI, argv.data());
            _exit(127);
        }
        int most = 0;
        const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (int look = 0; look < 60; ++look) {
            std::error_code error;
            int count = 0;
            for (fs::directory_iterator it(tasks, error), end; !error && it != end;
                 it.increment(error))
                ++count;
            most = std::max(most, count);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return most;
    }
};

TEST_F(ThreadCount, TheBatteryRunsOnTheThreadsAskedFor) {
    File("r.csv", "a,b,c\n1,0.5,0.4\n0.5,1,0.3\n0.4,0.3,1\n");
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    const int usable = CPU_COUNT(&own);
    struct TCase {
        std::vector<std::string> Extra;
        int Cpus;    // 0: the test's own
        int Threads; // the main thread, which waits, and the workers
    };
    std::vector<TCase> cases = {
        {{"-j", "1"}, 0, 1}, // one thread runs the draws itself
        {{"--threads", "3"}, 0, 4},
        {{"-j3"}, 0, 4},
    };
    if (usable >= 2)
        cases.push_back({{}, 2, 3}); // the default: the CPUs the process may use
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Extra.empty() ? "default" : c.Extra.front());
        EXPECT_EQ(MostThreads(c.Extra, c.Cpus), c.Threads);
    }
}

TEST_F(ThreadCount, TheBatterysResultIsTheSameForAnyNumberOfThreads) {
    File("r.csv", "a,b,c\n1,0.5,0.4\n0.5,1,0.3\n0.4,0.3,1\n");
    const std::string run = "battery --correlations r.csv --draws 300000 --seed 7 --json "
                            "--score -1 --score -2.5 --score 0.3 5";
    const TCliRun one = Cli(run + " -j 1");
    ASSERT_EQ(one.Status, 0) << one.Err;
    for (const char* threads : {" -j 2", " --threads 7", ""})
        EXPECT_EQ(Cli(run + threads).Out, one.Out) << threads;
}

} // namespace
