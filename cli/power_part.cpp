/*
 * Runs one power command in two ways by swapping the TRunShare handed to RunEntryWithShare. A
 * shard's share does its part of the runs and records a tally for each count the entry asks for; a
 * merge's share looks the totals up and simulates nothing. The two meet in the part file, where a
 * simulation is known by its name and its total number of runs, so the repeated command has to ask
 * for the same pairs.
 */
#include "cli/power_part.h"

#include <iostream>
#include <sstream>

#include "cli/simulation_part.h"
#include "tarvelin_version.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli power: ";

// A shard: does its own runs and keeps their counts.
class TShardRunShare : public TRunShare {
public:
    explicit TShardRunShare(const TShardChoice& choice) : choice_(choice) {}
    std::int64_t
    CountYes(const std::string& simulation, std::int64_t runs,
             const std::function<std::int64_t(std::int64_t, std::int64_t)>& count_runs) override {
        TSimulationTally count;
        count.Name = simulation;
        count.Runs = runs;
        // choice_.Index counts from 1 and the run split from 0: shard 2 of 4 passes 1 and 4, here
        // and to count_runs.
        count.Tally.Runs = OwnRuns(runs, choice_.Index - 1, choice_.Count);
        count.Tally.Rejected = count_runs(choice_.Index - 1, choice_.Count);
        Counts.push_back(count);
        // This is the shard's own count while runs is the total of all shards, so what the entry
        // derives from it is no final result; only Counts goes into the part.
        return count.Tally.Rejected;
    }
    std::vector<TSimulationTally> Counts;

private:
    TShardChoice choice_;
};

// A merge: the counts of every shard added up; runs nothing.
class TMergedRunShare : public TRunShare {
public:
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        for (const TSimulationTally& count : Counts) {
            if (count.Name == simulation && count.Runs == runs)
                return count.Tally.Rejected;
        }
        // The 0 lets the entry run on to its end; a later miss overwrites Unknown, and
        // MergePowerParts discards the report when it is set.
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        return 0;
    }
    std::vector<TSimulationTally> Counts;
    std::string Unknown; // a simulation the parts do not hold; its result is void
};

} // namespace

int RunPowerShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file) {
    TPartHeader header;
    header.Kind = "power";
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    header.Command = PartCommand(args);
    // The files the command reads: the matrices.
    std::string input_error;
    if (!AddPartInputs(args, PowerPartInputOptions(), header, input_error)) {
        std::cerr << Prefix << input_error << '\n';
        return ExitBadInput;
    }
    TShardRunShare share(choice);
    const auto run = [&] {
        TCommandShare command_share;
        command_share.Share = &share;
        command_share.Out = nullptr;
        return RunEntryWithShare(entry, args, command_share, "power");
    };
    // Reads what run left in share.Counts, so it has to be called after run; both lambdas hold
    // share by reference.
    const auto body = [&](TPartWriter& writer) {
        writer.Number(static_cast<std::int64_t>(share.Counts.size()));
        for (const TSimulationTally& count : share.Counts)
            WriteTally(writer, count, TTallyFields::Rejections);
    };
    return WriteShardPart(Prefix, header, output_file, run, body);
}

int MergePowerParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::string prefix = "tarvelin-cli merge: ";
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    // Only these two entries are accepted, since the command comes from the part's header and is
    // about to be run.
    if (entry == nullptr || (entry->Name != "power-deficit" && entry->Name != "power-difference")) {
        std::cerr << prefix << names.front() << ": its command is not a power simulation\n";
        return ExitBadInput;
    }
    // The merge runs the command again: it reads the same files.
    std::string input_error;
    if (!CheckPartInputs(header, input_error)) {
        std::cerr << prefix << input_error << '\n';
        return ExitBadInput;
    }
    TMergedRunShare merged;
    if (!AddUpPartTallies(readers, names, header.Count, TTallyFields::Rejections, merged.Counts,
                          prefix))
        return ExitBadInput;
    // The report is held back until every simulation was found in the parts.
    std::ostringstream report;
    TCommandShare share;
    share.Share = &merged;
    share.Out = &report;
    const int status = RunEntryWithShare(*entry, header.Command, share, "power");
    // Checked before status is used: with a count missing, the report rests on a made-up 0,
    // whatever status the entry returned.
    if (!merged.Unknown.empty()) {
        std::cerr << prefix << names.front() << ": the parts hold no simulation at "
                  << merged.Unknown << '\n';
        return ExitBadInput;
    }
    out << report.str();
    return status;
}

std::vector<std::string> PowerPartInputOptions() {
    return {"--correlations"};
}
