/*
 * Carries the tallies of simulations from the shards to a merge. TShardTallyShare runs a shard's
 * portion of each simulation and keeps its tally, WriteShardPart writes the tallies out through
 * its body callback, and AddUpPartTallies reads them back with ReadTally and sums them.
 * TMergedTallyShare then answers the same calls from the sums. Shards count from 1 in TShardChoice
 * but from 0 in the run callbacks, OwnRuns and ReadTally. PartCommand, AddPartInputs and
 * CheckPartInputs tie a part to the command and the input files it came from.
 */
#include "distributed/simulation_part.h"

#include <iostream>

#include "distributed/exit_status.h"
#include "distributed/file_checksum.h"
#include "file_io/safe_output.h"

// Returns the yes answers of this shard's runs only, not of the whole simulation. With 10 runs,
// shard 2 of 4 passes 1 and 4 to the callback and does runs 1, 5 and 9.
std::int64_t TShardTallyShare::CountYes(
    const std::string& simulation, std::int64_t runs,
    const std::function<std::int64_t(std::int64_t, std::int64_t)>& count_runs) {
    TSimulationTally tally;
    tally.Name = simulation;
    tally.Runs = runs;
    tally.Tally.Runs = OwnRuns(runs, choice_.Index - 1, choice_.Count);
    tally.Tally.Rejected = count_runs(choice_.Index - 1, choice_.Count);
    Tallies.push_back(tally);
    return tally.Tally.Rejected;
}

// The number of runs done comes from the callback here, not from OwnRuns as in CountYes. ReadTally
// later demands that the two agree, so the callback must do exactly its share.
TRunTally
TShardTallyShare::Tally(const std::string& simulation, std::int64_t runs,
                        const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) {
    TSimulationTally tally;
    tally.Name = simulation;
    tally.Runs = runs;
    tally.Tally = tally_runs(choice_.Index - 1, choice_.Count);
    Tallies.push_back(tally);
    return tally.Tally;
}

// Name and total runs must both match. The pointer leads into Tallies and holds only until that
// vector changes. A miss is noted in Unknown, where a later miss replaces an earlier one.
const TSimulationTally* TMergedTallyShare::Find(const std::string& simulation, std::int64_t runs) {
    for (const TSimulationTally& tally : Tallies) {
        if (tally.Name == simulation && tally.Runs == runs)
            return &tally;
    }
    Unknown = simulation + " with " + std::to_string(runs) + " runs";
    return nullptr;
}

std::int64_t
TMergedTallyShare::CountYes(const std::string& simulation, std::int64_t runs,
                            const std::function<std::int64_t(std::int64_t, std::int64_t)>&) {
    const TSimulationTally* tally = Find(simulation, runs);
    return tally == nullptr ? 0 : tally->Tally.Rejected;
}

TRunTally TMergedTallyShare::Tally(const std::string& simulation, std::int64_t runs,
                                   const std::function<TRunTally(std::int64_t, std::int64_t)>&) {
    const TSimulationTally* tally = Find(simulation, runs);
    if (tally != nullptr)
        return tally->Tally;
    // A miss still gives a tally with the runs asked for, so the command can go on to its end; the
    // caller has to look at Unknown before using the result.
    TRunTally none;
    none.Runs = runs;
    return none;
}

// The order of the fields is the format, and ReadTally must follow it. Nothing in the tally says
// which form it has, so writer and reader must be given the same TTallyFields.
void WriteTally(TPartWriter& writer, const TSimulationTally& tally, TTallyFields fields) {
    writer.Field(tally.Name);
    writer.Number(tally.Runs);
    writer.Number(tally.Tally.Runs);
    writer.Number(tally.Tally.Rejected);
    if (fields == TTallyFields::Full) {
        writer.Number(tally.Tally.WithInterval);
        writer.Number(tally.Tally.Covered);
        writer.Field(tally.Tally.PSum.Hex());
    }
}

TSimulationTally ReadTally(TPartReader& reader, TTallyFields fields, std::int64_t index,
                           std::int64_t count) {
    TSimulationTally tally;
    tally.Name = reader.Field();
    tally.Runs = reader.Number();
    TRunTally& t = tally.Tally;
    t.Runs = reader.Number();
    t.Rejected = reader.Number();
    if (fields == TTallyFields::Full) {
        t.WithInterval = reader.Number();
        t.Covered = reader.Number();
        if (!TExactFixedSum::FromHex(reader.Field(), t.PSum))
            throw EPartFileError("it is damaged (a sum of p is not 32 hexadecimal digits)");
    }
    // The sign of the total is tested first, so OwnRuns is not called with a negative one. For 10
    // runs, the part at index 1 of 4 must hold 3. The counts nest, covered within intervals within
    // runs, and as no p value exceeds 1 their sum cannot exceed the runs.
    if (tally.Runs < 0 || t.Runs != OwnRuns(tally.Runs, index, count) || t.Rejected < 0 ||
        t.Rejected > t.Runs || t.WithInterval < 0 || t.WithInterval > t.Runs || t.Covered < 0 ||
        t.Covered > t.WithInterval || t.PSum.Value() > static_cast<long double>(t.Runs))
        throw EPartFileError("it is damaged (its counts do not fit its shard)");
    return tally;
}

// The position of a reader is taken as its shard index, so the readers must be in shard order. On
// failure totals may hold the sums of the parts read so far.
bool AddUpPartTallies(std::vector<std::unique_ptr<TPartReader>>& readers,
                      const std::vector<std::string>& names, std::int64_t count,
                      TTallyFields fields, std::vector<TSimulationTally>& totals,
                      const std::string& prefix) {
    totals.clear();
    for (std::size_t part = 0; part < readers.size(); ++part) {
        try {
            TPartReader& reader = *readers[part];
            const std::int64_t simulations = reader.Count(1'000'000, 4);
            if (part > 0 && static_cast<std::size_t>(simulations) != totals.size())
                throw EPartFileError("its simulations differ from those of " + names.front());
            for (std::int64_t s = 0; s < simulations; ++s) {
                const TSimulationTally tally =
                    ReadTally(reader, fields, static_cast<std::int64_t>(part), count);
                const auto at = static_cast<std::size_t>(s);
                // The first part sets the list of simulations. Later parts must have the same
                // names and total runs at the same positions, as tallies are matched by position
                // and not looked up.
                if (part == 0) {
                    totals.push_back(tally);
                } else if (totals[at].Name != tally.Name || totals[at].Runs != tally.Runs) {
                    throw EPartFileError("its simulations differ from those of " + names.front());
                } else {
                    totals[at].Tally.Add(tally.Tally);
                }
            }
            reader.Expect("end");
            reader.ExpectFinished();
        } catch (const EPartFileError& e) {
            std::cerr << prefix << names[part] << ": " << e.what() << '\n';
            return false;
        }
    }
    return true;
}

int WriteShardPart(const std::string& prefix, const TPartHeader& header,
                   const std::string& output_file, const std::function<int()>& run,
                   const std::function<void(TPartWriter&)>& body) {
    TSafeOutput file;
    std::string error;
    if (!output_file.empty() && !file.Open(output_file, error)) {
        std::cerr << prefix << error << '\n';
        return ExitBadInput;
    }
    // The run comes before body because body may write what the run gathered, as the tallies of
    // RunSimulationShard are. A status other than 0 leaves before Commit, with no part written.
    const int status = run();
    if (status != 0)
        return status;
    std::ostream& out = output_file.empty() ? std::cout : file.Stream();
    TPartWriter writer(out);
    writer.Header(header);
    body(writer);
    writer.Field("end");
    writer.Seal();
    // The flushed stream also tests false when an earlier write to it failed, so this one check
    // covers the whole part on standard output.
    if (output_file.empty() ? !out.flush() : !file.Commit(error)) {
        std::cerr << prefix << (output_file.empty() ? "the part could not be written" : error)
                  << '\n';
        return ExitBadInput;
    }
    return 0;
}

std::vector<std::string> PartCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    bool values = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // From "--" on every word is kept, even one that reads --threads. Before it, "--threads 8"
        // loses both words and "--threads=8" its single one.
        values = values || args[i] == "--";
        if (!values && args[i] == "--threads") {
            ++i;
            continue;
        }
        if (!values && args[i].rfind("--threads=", 0) == 0)
            continue;
        command.push_back(args[i]);
    }
    return command;
}

bool AddPartInputs(const std::vector<std::string>& args, const std::vector<std::string>& options,
                   TPartHeader& header, std::string& error) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        for (const std::string& option : options) {
            std::string path;
            if (args[i] == option && i + 1 < args.size())
                path = args[i + 1];
            else if (args[i].rfind(option + "=", 0) == 0)
                path = args[i].substr(option.size() + 1);
            // An option that is the last word, or has an empty value, gives no path and is passed
            // over here without an error.
            if (path.empty())
                continue;
            std::string checksum;
            if (!FileChecksum(path, checksum, error))
                return false;
            header.Inputs.emplace_back(path, checksum);
        }
    }
    return true;
}

bool CheckPartInputs(const TPartHeader& header, std::string& error) {
    for (const auto& [path, checksum] : header.Inputs) {
        std::string now;
        if (!FileChecksum(path, now, error)) {
            // The right side is built before the assignment, so the reason FileChecksum gave stays
            // at the end of the message.
            error = "the run's input is needed again to write its report: " + error;
            return false;
        }
        if (now != checksum) {
            error = path + " has changed since the shards read it";
            return false;
        }
    }
    return true;
}
