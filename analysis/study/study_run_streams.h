// Where each run of a simulation study takes its random deviates.
//
// A study is a list of conditions (at most MaxStudyConditions), each a
// power problem at one n simulated with its own runs (at most
// MaxPowerRuns = 10^6 each). Run r of condition c has two parts, as a run of
// a power simulation has: part 0 draws the simulated patient and controls,
// part 1 the test's Monte Carlo draws. Each part starts at a fixed place in
// the one sequence of L'Ecuyer's combined generator (L'Ecuyer 1988),
// reached by exact jump-ahead (uniform_random_streams.h), and may draw at
// most StudyPartDraws = 2^24 deviates; a part that would draw more ends the
// study with an error instead of running into another part's stretch.
//
// Layout, counted in draws after the generator's fixed start, for seed S
// (0: none; else 1 .. MaxStudySeed):
//   condition c, run r, part j at S * 2^55 + ((c * 2^20 + r) * 2 + j) * 2^24.
//
// Why no two (seed, condition, run, part) stretches share a deviate:
//   - a part draws at most 2^24 deviates and the parts' starts are distinct
//     multiples of 2^24, since (c * 2^20 + r) * 2 + j is one-to-one for
//     r < 2^20 (10^6 < 2^20 = 1048576) and j in {0, 1};
//   - c < MaxStudyConditions = 2^10, so every part of seed S starts below
//     S * 2^55 + 2^31 * 2^24 = (S + 1) * 2^55 and ends by then: the regions
//     of different seeds are disjoint;
//   - the last region, of seed MaxStudySeed = 62, ends at 63 * 2^55 =
//     2269814212194729984 draws, below the generator's period
//     (2147483562 * 2147483398 / 2 = 2305842648436451838), so no region
//     wraps round onto the start. (A 64th region would pass 2^61, beyond
//     the period.)
// The streams of a study are laid out for the study alone: they are not
// kept apart from those of the power entries, a separate computation.
//
// Why 2^24 deviates are enough: a standard normal deviate takes 2.74
// uniform deviates on average (ratio of uniforms, acceptance about 0.73).
// Part 0 draws tasks + n * tasks <= 2 + 2 * MaxStudyN = 200002 normal
// deviates, about 5.5e5 uniforms on average, a thirtieth of 2^24; part 1
// draws at most MaxStudyIterations = 10^5 Monte Carlo iterations, whose
// average need is a tenth of the power simulation's bound for 10^6 (a
// quarter of 2^28, see power_run_streams.h), so below 0.4 * 2^24. Going past
// 2^24 would take hundreds of standard deviations above the average; the
// guard makes it an error rather than an overlap even then.
#pragma once

#include <cstdint>

#include "distrib/uniform_random_streams.h"

inline constexpr std::uint64_t StudyPartDraws = std::uint64_t{1} << 24;
inline constexpr std::int32_t MaxStudyConditions = 1024;
inline constexpr std::uint32_t MaxStudySeed = 62;
inline constexpr std::int32_t MaxStudyN = 100'000;
inline constexpr std::int32_t MaxStudyIterations = 100'000;

// The generator's state at the start of part `part` (0 or 1) of run `run`
// of condition `condition` (from 0) of the study with seed `seed`.
TUniformState StudyRunStream(std::uint32_t seed, std::uint32_t condition, std::uint64_t run,
                             int part);
