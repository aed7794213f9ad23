// The exit statuses of tarvelin-cli, which its commands, shards and merges
// return: 0 done, 1 an analysis (or a batch row) raised an error, 2 a bad
// value, a usage error or a file that cannot be read or written, 3 a merge
// of a search's round that wrote the state for another round.
#pragma once

inline constexpr int ExitDone = 0;
inline constexpr int ExitAnalysisError = 1;
inline constexpr int ExitBadInput = 2;
inline constexpr int ExitAnotherRound = 3;
