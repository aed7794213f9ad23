// tarvelin-cli slurm: the job scripts that run a batch or a power
// simulation as a Slurm job array, one shard per task, and merge the parts.
#pragma once

// Runs "slurm batch|power ARGS... --tasks N -o OUT [--partition P] [--time T]
// [--mem M] [--cpus-per-task C] [--job-name NAME] [--submit]"; argv[0] is
// "slurm". ARGS are those of "tarvelin-cli batch" or "tarvelin-cli power".
// Writes OUT.array.sh, whose tasks 0 .. N-1 run the command with --shard
// slurm and write OUT.parts/part-TASK, and OUT.merge.sh, which merges the
// parts into OUT; with --submit, submits both through sbatch (the merge
// after the whole array, however its tasks ended) and prints the job ids.
// Slurm schedules the tasks; nothing here does. Exit status: 0 done, 2 a
// usage error or a script that could not be written or submitted.
int RunSlurmCommand(int argc, char** argv);
