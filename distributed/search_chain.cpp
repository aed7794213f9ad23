/*
 * Builds two bash scripts as strings, one for a round's shard tasks and one for its merge, writes
 * them beside the output and, if asked, queues round 1 with sbatch. Both scripts take the round
 * number as their argument, so the same pair serves the whole search. From then on the merge
 * script is in control: its program's exit status decides between queueing the pair again with the
 * next number and finishing. The scripts meet through file names alone, part-ROUND-TASK and
 * merged-ROUND in the parts directory, so a name changed in one builder must change in the other.
 */
#include "distributed/search_chain.h"

#include <fstream>
#include <iostream>

#include "distributed/exit_status.h"
#include "distributed/search_round.h"
#include "distributed/slurm_script.h"
#include "file_io/safe_output.h"
#include "file_io/utf8_path.h"

namespace {

const std::string Prefix = "tarvelin-cli slurm: ";

// The array of one round, the round the script's first argument: the shards
// of round 1 start the search, those of a later round follow the state the
// merge of the round before wrote.
std::string ArrayScript(const TSearchChain& chain) {
    // The suffixes that follow this quoted directory stay outside its quotes: bash joins adjacent
    // pieces into one word, while $round and $((round - 1)) are still expanded.
    const std::string parts = Quoted(chain.Parts);
    // Tasks count from 0, so 4 tasks give --array=0-3, and the merge script loops over the same
    // range. In round 1 the array after stays empty, which older bash versions treat as an unset
    // variable under set -u; the ${after[@]+...} form avoids that. In round 3 it expands to
    // --after and the path of merged-2.
    std::string script =
        "#!/bin/bash\n"
        "# Written by tarvelin-cli slurm: one shard of a round of the search per task;\n"
        "# the round is the first argument.\n" +
        chain.Directives + "#SBATCH --array=0-" + std::to_string(chain.Tasks - 1) + "\n" +
        chain.TaskDirectives + "#SBATCH --output=" + Quoted(chain.Parts + "/task-%A-%a.log") +
        "\n" +
        "set -eu\n"
        "round=$1\n"
        "after=()\n"
        "if [ \"$round\" -gt 1 ]; then\n"
        "    after=(--after " +
        parts +
        "/merged-$((round - 1)))\n"
        "fi\n"
        "cd " +
        Quoted(chain.Workdir) + "\nexec " + Quoted(chain.Program);
    // The shard's options go before the command's own "--", if it has one.
    const std::string shard = " --shard slurm ${after[@]+\"${after[@]}\"} -o " + parts +
                              "/part-\"$round\"-\"$SLURM_ARRAY_TASK_ID\"";
    // Set at the first "--"; later ones are ordinary words. The command power x -- y becomes power
    // x --shard slurm ... -o ... -- y.
    bool dashes = false;
    for (const std::string& word : chain.Command) {
        if (word == "--" && !dashes) {
            dashes = true;
            script += shard;
        }
        script += " " + Quoted(word);
    }
    if (!dashes)
        script += shard;
    return script + "\n";
}

// The merge of one round (its first argument), into OUT.parts/merged-ROUND:
// the search's result, moved to OUT, when the round ends it; else the state
// the next round's shards follow, and the next round submitted.
std::string MergeScript(const TSearchChain& chain, const std::string& array_script,
                        const std::string& merge_script) {
    const std::string parts = Quoted(chain.Parts);
    const std::string tasks = std::to_string(chain.Tasks);
    // There is no set -e, because a nonzero status of the merge is an answer to be tested, not a
    // reason to stop. The next array is submitted before its merge, which needs the array's job
    // id; %%;* cuts the cluster name sbatch --parsable may append, so 123;c1 becomes 123. With
    // afterany the merge starts once the tasks have ended, even if some failed. The final move
    // depends on the merged file existing, not on status 0, so a result whose command ends nonzero
    // is still moved and its status passed on.
    std::string script = "#!/bin/bash\n"
                         "# Written by tarvelin-cli slurm: the parts of a round of the search\n"
                         "# merged (the round is the first argument); while the search goes on,\n"
                         "# the next round submitted.\n" +
                         chain.Directives +
                         "#SBATCH --output=" + Quoted(chain.Base + ".merge.log") +
                         "\n#SBATCH --open-mode=append\n" +
                         "set -u\n"
                         "round=$1\n"
                         "cd " +
                         Quoted(chain.Workdir) + "\nparts=()\nfor task in $(seq 0 " +
                         std::to_string(chain.Tasks - 1) + "); do\n    parts+=(" + parts +
                         "/part-\"$round\"-\"$task\")\ndone\n"
                         "status=0\n" +
                         Quoted(chain.Program) + " merge \"${parts[@]}\" -o " + parts +
                         "/merged-\"$round\" || status=$?\n"
                         "if [ \"$status\" -eq " +
                         std::to_string(ExitAnotherRound) +
                         " ]; then\n"
                         "    next=$((round + 1))\n"
                         "    array=$(sbatch --parsable " +
                         Quoted(array_script) +
                         " \"$next\") || exit 2\n"
                         "    array=${array%%;*}\n"
                         "    merge=$(sbatch --parsable --dependency=afterany:\"$array\" " +
                         Quoted(merge_script) +
                         " \"$next\") || exit 2\n"
                         "    echo \"round $next: array job $array (" +
                         tasks +
                         " tasks), merge job ${merge%%;*}\"\n"
                         "    exit 0\n"
                         "fi\n"
                         "if [ -e " +
                         parts + "/merged-\"$round\" ]; then\n    mv -f " + parts +
                         "/merged-\"$round\" " + Quoted(chain.Base) +
                         " || exit 2\n"
                         "    echo \"round $round ended the search: wrote\" " +
                         Quoted(chain.Base) +
                         "\n"
                         "fi\n"
                         "exit \"$status\"\n";
    return script;
}

} // namespace

// Both script names are settled before either text is built, since the merge script submits the
// array script and itself.
int WriteSearchChain(const TSearchChain& chain) {
    const std::string array_script = chain.Base + ".array.sh";
    const std::string merge_script = chain.Base + ".merge.sh";
    std::string error;
    if (!WriteScript(array_script, ArrayScript(chain), error) ||
        !WriteScript(merge_script, MergeScript(chain, array_script, merge_script), error)) {
        std::cerr << Prefix << error << '\n';
        return ExitBadInput;
    }
    if (!chain.Submit) {
        std::cout << "Wrote " << array_script << " (" << chain.Tasks << " tasks a round) and "
                  << merge_script
                  << ".\nThe search goes by rounds, one n each; the merge of a round submits "
                     "the next\nround until the search ends and writes "
                  << chain.Base << ". Submit round 1 with:\n  array=$(sbatch --parsable "
                  << Quoted(array_script) << " 1)\n  sbatch --dependency=afterany:${array%%;*} "
                  << Quoted(merge_script) << " 1\n";
        return 0;
    }
#ifdef _WIN32
    std::cerr << Prefix << "--submit runs sbatch, which a Slurm cluster's login node has\n";
    return ExitBadInput;
#else
    // The trailing 1 is the script's round argument. An empty id is taken as a failed submission,
    // with the reason in error.
    const std::string array_id = SubmitJob(Quoted(array_script) + " 1", error);
    if (array_id.empty()) {
        std::cerr << Prefix << error << '\n';
        return ExitBadInput;
    }
    // This has to come second, as the dependency needs the array's id. The array is already queued
    // by now, so a failure here names its job for the user to find or cancel.
    const std::string merge_id =
        SubmitJob("--dependency=afterany:" + array_id + " " + Quoted(merge_script) + " 1", error);
    if (merge_id.empty()) {
        std::cerr << Prefix << error << " (round 1's array, job " << array_id
                  << ", was submitted)\n";
        return ExitBadInput;
    }
    const std::string line = "round 1: array job " + array_id + " (" + std::to_string(chain.Tasks) +
                             " tasks), merge job " + merge_id;
    // A log that cannot be written is reported but leaves the exit status at 0, because both jobs
    // are already queued. Later merges add to the same file through the open mode set in their
    // script.
    TSafeOutput log;
    if (log.Open(chain.Base + ".merge.log", error, TNewFileAccess::UmaskMode)) {
        log.Stream() << line << '\n';
        if (!log.Commit(error))
            std::cerr << Prefix << error << '\n';
    } else {
        std::cerr << Prefix << error << '\n';
    }
    std::cout << "array job " << array_id << " (" << chain.Tasks << " tasks, round 1)\nmerge job "
              << merge_id << " (round 1; each round's merge submits the next, the last writes "
              << chain.Base << ")\n";
    return 0;
#endif
}
