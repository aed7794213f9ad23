/*
 * Turns a sequential search into rounds by placing TRoundRunShare between the search and its
 * simulations. RunSearchRound loads the earlier counts, runs the search until it asks for a
 * simulation they lack, does the shard's part of that one and writes it out. MergeSearchRound
 * checks that the parts agree, sums their counts, adds the sum to the known ones and replays the
 * search without simulating. A replay that asks for nothing new yields the result; otherwise the
 * counts become the next state. Shards and merge must derive the same next simulation from the
 * same counts, so the search has to be deterministic.
 */
#include "distributed/search_round.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "distributed/exit_status.h"
#include "distributed/simulation_part.h"
#include "distributed/simulation_shard.h"
#include "file_io/input_file.h"
#include "tarvelin_version.h"

namespace {

// Parts and states share one file format, so the kind is what lets ReadState refuse a shard's part
// given as a state.
const char* const RoundKind = "search";
const char* const StateKind = "search-state";

// A simulation's count over every run, as the merge of its round added it.
struct TSimulationTotal {
    // Name and Runs together are the key a simulation is looked up by; Yes is the answer.
    std::string Name;
    std::int64_t Runs = 0;
    std::int64_t Yes = 0;
    // Compares the count as well as the key, so that a merge notices parts which followed
    // different states of the same round.
    bool operator==(const TSimulationTotal& other) const {
        return Name == other.Name && Runs == other.Runs && Yes == other.Yes;
    }
};

// The search over the counts known: a simulation they hold is answered from
// them; the first one they do not is the round's n, whose runs a shard does
// its share of (a merge runs nothing). Any simulation after it runs
// nothing either: the search's steps beyond the round's n wait for its
// merged count, and the command's result is discarded.
class TRoundRunShare : public TRunShare {
public:
    TRoundRunShare(std::vector<TSimulationTotal> known, const TShardChoice* shard)
        : Known(std::move(known)), shard_(shard) {}
    // Returns the full count for a known simulation, but in a shard only that shard's own count
    // for the new one. The search's decisions after that point therefore mean nothing, and callers
    // must look at Round before using its result.
    std::int64_t
    CountYes(const std::string& simulation, std::int64_t runs,
             const std::function<std::int64_t(std::int64_t, std::int64_t)>& count_runs) override {
        // Both name and runs must match: a count of "n = 25" over 1000 runs does not answer a
        // request for "n = 25" over 2000.
        for (const TSimulationTotal& total : Known) {
            if (total.Name == simulation && total.Runs == runs)
                return total.Yes;
        }
        if (!Round.empty())
            return 0;
        TSimulationTally count;
        count.Name = simulation;
        count.Runs = runs;
        // The shard's index starts at 1 and the run functions take it from 0. Of 10 runs, shard 2
        // of 4 does the second, sixth and tenth, so its tally holds 3 runs while count.Runs stays
        // 10.
        if (shard_ != nullptr) {
            count.Tally.Runs = OwnRuns(runs, shard_->Index - 1, shard_->Count);
            count.Tally.Rejected = count_runs(shard_->Index - 1, shard_->Count);
        }
        // Recorded in a merge too, with an empty tally: a filled Round is how MergeSearchRound
        // learns that the search needs another simulation.
        Round.push_back(count);
        return count.Tally.Rejected;
    }
    std::vector<TSimulationTotal> Known;
    std::vector<TSimulationTally> Round; // the simulation beyond the known ones, if any

private:
    const TShardChoice* shard_; // nullptr in a merge
};

std::vector<TSimulationTotal> ReadTotals(TPartReader& reader) {
    // Each entry takes three fields, which bounds the count by what the rest of the part can hold
    // before the loop starts.
    const std::int64_t count = reader.Count(1'000, 3);
    std::vector<TSimulationTotal> totals;
    for (std::int64_t i = 0; i < count; ++i) {
        TSimulationTotal total;
        total.Name = reader.Field();
        total.Runs = reader.Number();
        total.Yes = reader.Number();
        if (total.Runs < 0 || total.Yes < 0 || total.Yes > total.Runs)
            throw EPartFileError("it is damaged (a count does not fit its runs)");
        totals.push_back(total);
    }
    return totals;
}

// The field order must stay that of ReadTotals, which reads these entries back from both parts and
// states.
void WriteTotals(TPartWriter& writer, const std::vector<TSimulationTotal>& totals) {
    writer.Number(static_cast<std::int64_t>(totals.size()));
    for (const TSimulationTotal& total : totals) {
        writer.Field(total.Name);
        writer.Number(total.Runs);
        writer.Number(total.Yes);
    }
}

// Reads the state a round follows and checks that it is the state of the
// search of header (its command, inputs, version and count of shards).
bool ReadState(const std::string& name, const TPartHeader& header,
               std::vector<TSimulationTotal>& totals, std::string& error) {
    TBoundedInput file;
    if (!OpenInputFile(name, EInputKind::State, file, error))
        return false;
    // The reader's constructor verifies the checksum and can throw, so it stands inside the try.
    // When false is returned totals may already be filled, and the caller must not use it.
    try {
        TPartReader reader(file.Stream());
        const TPartHeader state = reader.Header();
        if (state.Kind != StateKind) {
            error = name + " is not the state of a search between rounds (it is a part of a " +
                    state.Kind +
                    " run; --after takes what tarvelin-cli merge wrote of the round "
                    "before)";
            return false;
        }
        // PartMismatch compares kinds as well, so the copy takes the state's kind. It does not
        // compare the index, which lets every shard follow a state written as shard 1.
        TPartHeader own = header;
        own.Kind = StateKind;
        const std::string mismatch = PartMismatch(own, state);
        if (!mismatch.empty()) {
            error = name + " is not the state of this search: " + mismatch;
            return false;
        }
        totals = ReadTotals(reader);
        reader.Expect("end");
        reader.ExpectFinished();
    } catch (const EPartFileError& e) {
        error = name + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace

int RunSearchRound(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                   const TShardChoice& choice, const std::string& state_file,
                   const std::string& output_file, const TEntryRun& run_entry) {
    const std::string prefix = "tarvelin-cli power: ";
    TPartHeader header;
    header.Kind = RoundKind;
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    header.Command = PartCommand(args);
    std::string error;
    // The input checksums must be in the header before ReadState compares it with the state's.
    if (!AddPartInputs(args, PowerPartInputOptions(), header, error)) {
        std::cerr << prefix << error << '\n';
        return ExitBadInput;
    }
    std::vector<TSimulationTotal> earlier;
    if (!state_file.empty() && !ReadState(state_file, header, earlier, error)) {
        std::cerr << prefix << error << '\n';
        return ExitBadInput;
    }

    // The share gets its own copy of the earlier counts; body writes the original. The run must
    // come before body, since it is what fills share.Round.
    TRoundRunShare share(earlier, &choice);
    const auto run = [&] { return run_entry(entry, args, share, nullptr, "power"); };
    const auto body = [&](TPartWriter& writer) {
        WriteTotals(writer, earlier);
        writer.Number(static_cast<std::int64_t>(share.Round.size()));
        for (const TSimulationTally& count : share.Round)
            WriteTally(writer, count, TTallyFields::Rejections);
    };
    return WriteShardPart(prefix, header, output_file, run, body);
}

// Nothing is written to out until every part has been read and the replay is done, so each
// ExitBadInput return leaves out untouched.
int MergeSearchRound(const TPartHeader& header, const std::vector<std::string>& names,
                     std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out,
                     const std::string& out_name, const TEntryRun& run_entry) {
    const std::string prefix = "tarvelin-cli merge: ";
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    // The command comes from the part and is about to be run again, so only the two power searches
    // are accepted.
    if (entry == nullptr || (entry->Name != "power-deficit" && entry->Name != "power-difference")) {
        std::cerr << prefix << names.front() << ": its command is not a power search\n";
        return ExitBadInput;
    }
    std::string error;
    if (!CheckPartInputs(header, error)) {
        std::cerr << prefix << error << '\n';
        return ExitBadInput;
    }

    // Every part follows the same state and counts the same simulation.
    std::vector<TSimulationTotal> known;
    // Holds at most one entry, the round's simulation, with the parts' tallies summed into it.
    std::vector<TSimulationTally> round;
    for (std::size_t part = 0; part < readers.size(); ++part) {
        try {
            TPartReader& reader = *readers[part];
            const std::vector<TSimulationTotal> earlier = ReadTotals(reader);
            if (part == 0) {
                known = earlier;
            } else if (earlier.size() != known.size()) {
                // A round adds one simulation, so the number of earlier ones gives the round: a
                // part with 2 earlier counts belongs to round 3.
                throw EPartFileError("it is a part of round " + std::to_string(earlier.size() + 1) +
                                     ", " + names.front() + " of round " +
                                     std::to_string(known.size() + 1));
            } else if (earlier != known) {
                throw EPartFileError("its earlier rounds differ from those of " + names.front() +
                                     " (it followed another state)");
            }
            const std::int64_t count = reader.Number();
            // The count is 0 or 1 and must equal the first part's, since shards that follow the
            // same state either all find the search ended or all try one more simulation.
            if (count < 0 || count > 1 ||
                (part > 0 && count != static_cast<std::int64_t>(round.size())))
                throw EPartFileError("it is damaged (its round's simulations do not fit)");
            for (std::int64_t s = 0; s < count; ++s) {
                const TSimulationTally c = ReadTally(reader, TTallyFields::Rejections,
                                                     static_cast<std::int64_t>(part), header.Count);
                if (part == 0) {
                    round.push_back(c);
                } else if (round.front().Name != c.Name || round.front().Runs != c.Runs) {
                    throw EPartFileError("its round tried " + c.Name + ", that of " +
                                         names.front() + " " + round.front().Name);
                } else {
                    // Runs is the total over all shards and stays as it is; only the tallies add
                    // up. Parts with 12, 9 and 11 rejections give 32.
                    round.front().Tally.Add(c.Tally);
                }
            }
            reader.Expect("end");
            reader.ExpectFinished();
        } catch (const EPartFileError& e) {
            std::cerr << prefix << names[part] << ": " << e.what() << '\n';
            return ExitBadInput;
        }
    }
    // Makes the round's sum a known count, so the replay below gets it as an answer and can go
    // past that simulation.
    for (const TSimulationTally& c : round)
        known.push_back({c.Name, c.Runs, c.Tally.Rejected});

    // The search over every count so far: it ends, or asks for the next n.
    std::ostringstream report;
    // The report is held in memory because a replay that stops at an unknown simulation still
    // produces one, built on a count of 0, which must not reach out.
    TRoundRunShare share(known, nullptr);
    const int status = run_entry(*entry, header.Command, share, &report, "power");
    if (share.Round.empty()) {
        out << report.str();
        return status;
    }
    if (round.empty()) {
        std::cerr << prefix << names.front()
                  << ": its shards found the search ended, but it goes on from their counts\n";
        return ExitBadInput;
    }
    // The copied command, inputs, version and count tie the state to this search; the next round
    // must therefore use the same number of shards.
    TPartHeader state = header;
    state.Kind = StateKind;
    state.Index = 1;
    TPartWriter writer(out);
    writer.Header(state);
    WriteTotals(writer, known);
    writer.Field("end");
    writer.Seal();
    const std::string state_name = out_name.empty() ? "the state written" : out_name;
    // After the push above, known holds one count per round: with 2 earlier ones this was round 3,
    // and the message asks for round 4.
    std::cerr << prefix << "round " << known.size() << " (" << round.front().Name
              << ") does not end the search; another round is needed: run round "
              << known.size() + 1 << "'s shards with --after " << state_name
              << " and merge their parts\n";
    return ExitAnotherRound;
}
