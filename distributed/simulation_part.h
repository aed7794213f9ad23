// What the part files of simulations share (power at one n, a round of the
// search for the smallest n, a simulation study): how many runs a shard
// does, the tally each simulation records, writing a shard's part, and
// adding the parts' tallies up (see part_file.h for the header).
//
// A simulation's tally in a part is its name ("n = 25", "condition 3"), its
// runs in all and the runs the shard did (runs I - 1, I - 1 + N, ...
// counted from 0), then how many of those rejected the null hypothesis; a
// study's tally goes on with how many had an interval, how many of those
// covered the truth, and the exact sum of their p values (32 hexadecimal
// digits of its 128-bit fixed-point integer, see exact_fixed_sum.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "catalogue/run_shares.h"
#include "distributed/entry_run.h"
#include "distributed/part_file.h"
#include "distributed/shard_choice.h"

// One simulation of a part: Tally counts the shard's runs (after a merge,
// every run).
struct TSimulationTally {
    std::string Name;
    std::int64_t Runs = 0; // in all
    TRunTally Tally;
};

// A shard's share of the runs (run_share.h): does its own runs of each
// simulation and keeps their tallies, a count of yes as the rejections.
class TShardTallyShare : public TRunShare {
public:
    explicit TShardTallyShare(const TShardChoice& choice) : choice_(choice) {}
    std::int64_t
    CountYes(const std::string& simulation, std::int64_t runs,
             const std::function<std::int64_t(std::int64_t, std::int64_t)>& count_runs) override;
    TRunTally
    Tally(const std::string& simulation, std::int64_t runs,
          const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) override;
    std::vector<TSimulationTally> Tallies;

private:
    TShardChoice choice_;
};

// A merge's share: each simulation answered from the tallies the parts added
// up (AddUpPartTallies); runs nothing.
class TMergedTallyShare : public TRunShare {
public:
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override;
    TRunTally Tally(const std::string& simulation, std::int64_t runs,
                    const std::function<TRunTally(std::int64_t, std::int64_t)>&) override;
    std::vector<TSimulationTally> Tallies;
    // A simulation the parts do not hold ("condition 3 with 100 runs"); the
    // command's result is then void.
    std::string Unknown;

private:
    const TSimulationTally* Find(const std::string& simulation, std::int64_t runs);
};

// The members of a tally a kind of part records: the runs done and the
// rejections (power), or every member (a study).
enum class TTallyFields { Rejections, Full };

void WriteTally(TPartWriter& writer, const TSimulationTally& tally, TTallyFields fields);

// Reads a tally of shard index (from 0) of count; EPartFileError when it
// does not fit that shard.
TSimulationTally ReadTally(TPartReader& reader, TTallyFields fields, std::int64_t index,
                           std::int64_t count);

// The merge of the parts whose headers have been read and checked (readers[i]
// after the header of shard i + 1, names[i] its file): each part's list of
// tallies, which must name the simulations of the first part's, added up
// into totals. False, with the message on standard error after prefix,
// when a part is damaged or differs.
bool AddUpPartTallies(std::vector<std::unique_ptr<TPartReader>>& readers,
                      const std::vector<std::string>& names, std::int64_t count,
                      TTallyFields fields, std::vector<TSimulationTally>& totals,
                      const std::string& prefix);

// Writes a shard's part to output_file ("" for standard output): the file is
// opened first, so that nothing runs when it cannot be written; then run()
// runs the shard, and when it returns 0 the header, body(writer) and "end"
// are written and the file committed. Returns run()'s status, or 2 with a
// message after prefix when the part cannot be written.
int WriteShardPart(const std::string& prefix, const TPartHeader& header,
                   const std::string& output_file, const std::function<int()>& run,
                   const std::function<void(TPartWriter&)>& body);

// The command of a part's header: args without the threads, which do not
// change the result.
std::vector<std::string> PartCommand(const std::vector<std::string>& args);

// The files the command args reads through the options named (e.g.
// "--correlations"), with their checksums, added to header.Inputs; false
// with error when one cannot be read.
bool AddPartInputs(const std::vector<std::string>& args, const std::vector<std::string>& options,
                   TPartHeader& header, std::string& error);

// Whether the files of header.Inputs still hold what the shards read, as the
// merge runs the command again; false with error when not.
bool CheckPartInputs(const TPartHeader& header, std::string& error);
