// How many abnormally low scores does a healthy person show on a battery of k
// correlated tests? Base rates by Monte Carlo from the battery's correlation
// matrix under multivariate normality: draws z = L e (L the Cholesky factor
// of R, e independent standard normal deviates), counting in each
//   (A) scores below the cut-off,
//   (B) deviations from the person's own mean, d_i = (z_i - zbar) /
//       sqrt(1 - 2 rbar_i + rbarbar) (rbar_i the mean of row i of R with its 1,
//       rbarbar the mean of R), beyond the criterion,
//   (C) pairwise differences (z_i - z_l) / sqrt(2 - 2 r_il) beyond the criterion,
// and P(count >= j) for every j with its Monte Carlo standard error, beside
// the binomial value that assumes independent tests. The criterion of B and C
// has the cut-off's tail probability p: B one-sided d_i < Phi^-1(p) or
// two-sided |d_i| > Phi^-1(1 - p/2); C always two-sided (a pair has no
// direction), |difference| > Phi^-1(1 - p/2).
//
// Draws come in blocks of BatteryBlockDraws; block b draws from stream b of
// the library's uniform generator after the seed's start
// (uniform_random_streams.h), so the counts are bit-identical for any number
// of threads.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/shared/run_context.h"

inline constexpr std::int64_t BatteryBlockDraws = 10000;

// The largest seed, and the draws between two seeds' bases as a power of
// two (the proof that seeds share no draw is in battery_analysis.cpp).
inline constexpr std::uint32_t MaxBatterySeed = 254;
inline constexpr int BatterySeedRegionLog2 = 53;

struct TBatteryInputs {
    std::vector<double> Correlations; // k x k row-major, unit diagonal, 2 <= k <= 20
    double CutZ = -1.6448536269514722; // a score counts as abnormal below this z
    bool TwoSidedDeviations = true;    // the criterion of count B
    bool Repair = false;               // repair a matrix that is not positive definite
    std::int64_t Draws = 1'000'000;    // 1000 .. 10^9
    std::uint32_t Seed = 0;            // 0 the generator's fixed start, else stream Seed
    int Threads = 1;
    bool HasPatient = false;
    std::vector<double> PatientZ; // the patient's k scores as z values
};

// The cut-off z of "a score of `score` or less" on an integer scale with the
// given mean and SD, with the rounding rule: z < (score + 0.5 - mean) / sd.
double IntegerScoreCutZ(double score, double mean, double sd);

// The cut-off z of a percentile (0 < percentile < 100).
double PercentileCutZ(double percentile);

struct TCountRates {
    std::vector<std::int64_t> Frequencies; // draws with count == j, j = 0 .. max
    std::vector<long double> AtLeast;      // P(count >= j), j = 0 .. max
    std::vector<long double> StandardError; // Monte Carlo SE of AtLeast[j]
    std::vector<long double> Binomial;      // P(Bin(trials, p) >= j): independent tests
    std::int32_t PatientCount = -1;         // with the patient's scores
    long double PatientBaseRate = 0;        // P(count >= PatientCount)
};

struct TBatteryResult {
    std::int32_t K = 0;
    bool Repaired = false;
    long double SmallestEigenvalue = 0;  // of the matrix as given
    long double LargestRepairChange = 0; // largest change of an entry by the repair
    long double TailProbability = 0;     // p = Phi(CutZ)
    TCountRates BelowCut;   // A
    TCountRates Deviations; // B
    TCountRates Pairs;      // C
};

// Runs the simulation; context receives progress and may cancel
// (ERunCancelled). EArgumentError in the user's terms for a matrix that is
// not a correlation matrix, or not positive definite without Repair (the
// message gives the smallest eigenvalue), and other bad inputs.
TBatteryResult RunBatteryAnalysis(const TBatteryInputs& inputs, const TRunContext& context);
