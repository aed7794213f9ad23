// The merge of a sharded batch: 100 part files of 10^6 rows in all,
// merged by tarvelin-cli merge into CSV. Reports the wall time of the merge
// and the largest resident memory of the merging process (max_rss_mb); the
// merge streams the rows, one per part at a time, so the memory does not
// grow with the rows, and the time grows in proportion to them. Target: under
// 10 s and 50 MB for the 10^6 rows (a Release build measured 8.0 s and 6.3 MB,
// the fields read straight from each part's stream buffer; 11.8 s before).
//
// Every row carries the results of one real analysis (the dissociation
// entry's 60-odd values), as a shard of a cohort's batch writes them; only
// the Id and the line change from row to row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "batch/batch_case.h"
#include "distributed/batch_part.h"
#include "tarvelin_version.h"

namespace {

namespace fs = std::filesystem;

constexpr int Parts = 100;
constexpr long Rows = 1'000'000;
// The parts are written by this many threads at once, each a part at a time.
constexpr int WritingThreads = 4;

// Writes the parts once; returns their folder.
const fs::path& PartFolder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / "tarvelin_merge_bench";
        fs::remove_all(dir);
        fs::create_directories(dir);
        TCsvRecord header;
        header.Fields = {"Id",           "ControlMeanX", "ControlSdX",
                         "ControlMeanY", "ControlSdY",   "ControlCorrelation",
                         "ControlN",     "PatientX",     "PatientY"};
        const TBatchLayout layout = ReadBatchLayout(header);
        TCsvRecord record;
        record.Fields = {"P", "100", "15", "50", "10", "0.6", "20", "70", "48"};
        TBatchCase analysed;
        CheckBatchRow(layout, std::move(record), false, analysed);
        AnalyseBatchRow(analysed);
        const auto write_part = [&](int part) {
            std::ofstream out(dir / ("part" + std::to_string(part + 1)), std::ios::binary);
            TPartHeader part_header;
            part_header.Kind = "batch";
            part_header.Version = TARVELIN_VERSION;
            part_header.Index = part + 1;
            part_header.Count = Parts;
            part_header.Command = {"batch", "cohort.csv", "--format", "csv"};
            part_header.Inputs = {{"cohort.csv", "0000000000000000"}};
            TPartBatchOutput output(out, part_header, "csv");
            output.Begin(layout);
            long own = 0;
            for (long row = part; row < Rows; row += Parts, ++own) {
                TBatchCase copy = analysed;
                copy.Line = row + 2;
                copy.Fields[0] = 'P';
                copy.Fields[0] += std::to_string(row);
                output.Row(copy);
            }
            output.Finish(static_cast<std::size_t>(Rows));
        };
        std::vector<std::thread> writers;
        for (int t = 0; t < WritingThreads; ++t) {
            writers.emplace_back([&, t] {
                for (int part = t; part < Parts; part += WritingThreads)
                    write_part(part);
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        return dir;
    }();
    return folder;
}

void BM_MergeHundredParts(benchmark::State& state) {
    const fs::path& dir = PartFolder();
    std::string command = std::string("'") + TARVELIN_CLI + "' merge";
    for (int part = 0; part < Parts; ++part)
        command += " '" + (dir / ("part" + std::to_string(part + 1))).string() + "'";
    command += " -o '" + (dir / "merged.csv").string() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the merge failed");
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["rows"] = static_cast<double>(Rows);
    state.counters["part_mb"] = static_cast<double>(fs::file_size(dir / "part1")) * Parts / 1e6;
    fs::remove_all(dir); // 2 GB of parts; the benchmark runs once per process
}
BENCHMARK(BM_MergeHundredParts)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
