// tarvelin-cli merge: the part files of a sharded batch or power simulation
// put together into the output of the same command run on one machine.
#pragma once

// Runs "merge PARTS... [-o OUT]"; argv[0] is "merge". Refuses, naming the
// file or the shard, a part that cannot be read, a part of another run
// (another command, input, version or number of shards), a shard given
// twice and a shard missing. Exit status: as the merged command's (a batch:
// 1 when some rows carry an error), 2 when the parts are refused or the
// output cannot be written.
int RunMergeCommand(int argc, char** argv);
