// Where each run of a power simulation takes its random deviates.
//
// A run r (0 <= r < MaxPowerRuns) has two parts: part 0 draws the simulated
// patient and controls, part 1 the test's own Monte Carlo draws. Each part
// starts at a fixed place in the one sequence of L'Ecuyer's combined
// generator (L'Ecuyer 1988), reached by exact jump-ahead
// (uniform_random_streams.h), and may draw at most PowerPartDraws deviates;
// a part that would draw more ends the simulation with an error instead of
// running into another part's stretch.
//
// Layout, counted in draws after the generator's fixed start:
//   no seed:    run r, part j at (2r + j) * 2^36;
//   seed S >= 1: run r, part j at 2^57 + (S - 1) * 2^49 + (2r + j) * 2^28.
//
// Why no two (seed, run, part) stretches share a deviate:
//   - a part draws at most PowerPartDraws = 2^28 deviates, and parts of one
//     seed start 2^28 (seeded) or 2^36 (no seed) apart, so parts of one seed
//     are disjoint;
//   - runs are fewer than MaxPowerRuns = 10^6 < 2^20, so the 2 * 10^6 < 2^21
//     parts of the unseeded simulation lie in [0, 2^21 * 2^36) = [0, 2^57),
//     and those of seed S in [2^57 + (S - 1) * 2^49, 2^57 + S * 2^49): the
//     regions of different seeds, and of no seed, are disjoint;
//   - the last region ends at 2^57 + MaxPowerSeed * 2^49 = 4095 * 2^49
//     = 2305279698693914624 draws, below the generator's period
//     (2147483562 * 2147483398 / 2 = 2305842648436451838, the two
//     components' periods having only the factor 2 in common), so no
//     region wraps round onto the start.
// The period, about 2^61, is what bounds the seeds: every seed below 2^31
// with up to 10^6 runs would leave each run fewer than 2^61 / 2^31 / 10^6,
// about 500 deviates, far too few for a sample of controls; seeds for power
// therefore run from 1 to MaxPowerSeed.
//
// Why 2^28 deviates are enough: a standard normal deviate takes two uniform
// deviates per attempt of the ratio-of-uniforms method, accepted with
// probability about 0.73 (2.74 uniforms on average). Part 0 draws
// tasks + n * (tasks + covariates) <= 12 * MaxSimulatedPowerN + 2 =
// 1.2e7 normal deviates, about 3.3e7 uniforms on average, an eighth of 2^28;
// part 1 draws PowerIterations Monte Carlo iterations, bounded so that their
// average need is below a quarter of 2^28 (MaxPowerIterations). Going past
// 2^28 would take hundreds of standard deviations above the average; the
// guard above makes it an error rather than an overlap even then.
//
// The unseeded layout is the one the program has always used, so results
// without a seed are unchanged.
#pragma once

#include <cstdint>

#include "distrib/uniform_random_streams.h"

inline constexpr std::uint64_t PowerPartDraws = std::uint64_t{1} << 28;
inline constexpr std::uint32_t MaxPowerSeed = 3839;

// The generator's state at the start of part `part` (0 or 1) of run `run`
// of the simulation with seed `seed` (0: no seed; else 1 .. MaxPowerSeed).
TUniformState PowerRunStream(std::uint32_t seed, std::uint64_t run, int part);
