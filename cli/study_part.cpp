/*
 * Runs a study with its simulations handed to a TRunShare, so that one command serves both the
 * shard and the merge. RunStudyShard keeps the tallies of its own runs and stores them after a
 * header that records the command. MergeStudyParts adds up the tallies of the parts, runs the
 * recorded command again and answers each condition from the sums. Conditions are matched by name
 * and total number of runs, so both passes must meet the same ones.
 */
#include "cli/study_part.h"

#include <iostream>
#include <sstream>

#include "cli/simulation_part.h"
#include "tarvelin_version.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli study: ";

// A shard: tallies its own runs and keeps the tallies.
class TStudyShardShare : public TRunShare {
public:
    explicit TStudyShardShare(const TShardChoice& choice) : choice_(choice) {}
    // The part is written from Tallies alone, which has no place for a bare count of yes, so such
    // a request is refused rather than dropped.
    std::int64_t CountYes(const std::string& simulation, std::int64_t,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        throw EArgumentError("A study's shard tallies its runs; " + simulation +
                             " counts yes alone.");
    }
    TRunTally
    Tally(const std::string& simulation, std::int64_t runs,
          const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) override {
        TSimulationTally tally;
        tally.Name = simulation;
        // This is the condition's total over all shards, not the number done here; the merge looks
        // the condition up by it.
        tally.Runs = runs;
        // Index counts from 1, the first argument from 0: shard 2 of 4 passes 1 and 4, which
        // stands for runs 2, 6, 10 and so on.
        tally.Tally = tally_runs(choice_.Index - 1, choice_.Count);
        Tallies.push_back(tally);
        return tally.Tally;
    }
    std::vector<TSimulationTally> Tallies;

private:
    TShardChoice choice_;
};

// A merge: the tallies of every shard added up; runs nothing.
class TMergedStudyShare : public TRunShare {
public:
    // Returns a placeholder instead of throwing, so the command runs on; setting Unknown makes
    // MergeStudyParts discard the report.
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        return 0;
    }
    TRunTally Tally(const std::string& simulation, std::int64_t runs,
                    const std::function<TRunTally(std::int64_t, std::int64_t)>&) override {
        for (const TSimulationTally& tally : Tallies) {
            if (tally.Name == simulation && tally.Runs == runs)
                return tally.Tally;
        }
        // A later miss overwrites an earlier one, so the error message names the last condition
        // not found.
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        TRunTally none;
        none.Runs = runs;
        return none;
    }
    std::vector<TSimulationTally> Tallies;
    std::string Unknown; // a condition the parts do not hold; the result is void
};

} // namespace

int RunStudyShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file) {
    TPartHeader header;
    header.Kind = "study";
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    // The threads do not change the result, as with a power simulation.
    header.Command = PartCommand(args);
    std::string input_error;
    // The header carries the --grid input because the merge passes it to CheckPartInputs before
    // reading the grid again.
    if (!AddPartInputs(args, {"--grid"}, header, input_error)) {
        std::cerr << Prefix << input_error << '\n';
        return ExitBadInput;
    }
    TStudyShardShare share(choice);
    // This fills share.Tallies and body reads them, both by reference, so the run has to come
    // before the writing; otherwise the part would state 0 conditions.
    const auto run = [&] {
        TCommandShare command_share;
        command_share.Share = &share;
        command_share.Out = nullptr;
        return RunEntryWithShare(entry, args, command_share, "study");
    };
    const auto body = [&](TPartWriter& writer) {
        writer.Number(static_cast<std::int64_t>(share.Tallies.size()));
        for (const TSimulationTally& tally : share.Tallies)
            WriteTally(writer, tally, TTallyFields::Full);
    };
    return WriteShardPart(Prefix, header, output_file, run, body);
}

int MergeStudyParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::string prefix = "tarvelin-cli merge: ";
    // The empty case is decided first, since front() on an empty vector is undefined.
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    if (entry == nullptr || entry->Name != "study") {
        std::cerr << prefix << names.front() << ": its command is not a simulation study\n";
        return ExitBadInput;
    }
    // The merge runs the command again: it reads the same grid.
    std::string input_error;
    if (!CheckPartInputs(header, input_error)) {
        std::cerr << prefix << input_error << '\n';
        return ExitBadInput;
    }
    TMergedStudyShare merged;
    // The sums must be complete before the command runs again, because Tally answers from them.
    if (!AddUpPartTallies(readers, names, header.Count, TTallyFields::Full, merged.Tallies, prefix))
        return ExitBadInput;
    // The output is held back until every condition was found in the parts.
    std::ostringstream report;
    TCommandShare share;
    share.Share = &merged;
    share.Out = &report;
    const int status = RunEntryWithShare(*entry, header.Command, share, "study");
    // Looked at before status is used: after a miss the report rests on an empty tally, whatever
    // status the command gave.
    if (!merged.Unknown.empty()) {
        std::cerr << prefix << names.front() << ": the parts hold no " << merged.Unknown << '\n';
        return ExitBadInput;
    }
    out << report.str();
    return status;
}
