// The battery's base rates of abnormal scores by Monte Carlo.
#include "analysis/battery/battery_analysis.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/battery/nearest_correlation.h"
#include "analysis/shared/parallel_runs.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "distrib/argument_checks.h"
#include "distrib/locale_free_number.h"
#include "distrib/normal_distribution.h"
#include "distrib/fp_faults.h"
#include "distrib/random_stream.h"
#include "distrib/uniform_random.h"
#include "distrib/uniform_random_streams.h"
#include "matrix_handling/cholesky.h"

namespace {

using ld = long double;

// Throws and never returns, so the code below a failed check may rely on that check having held.
[[noreturn]] void Refuse(const std::string& text) { throw EArgumentError(text); }

std::string Number(long double x) {
    return FormatCNumber("%.6Lg", x);
}

// P(Bin(trials, p) >= j) for j = 0 .. trials.
std::vector<ld> BinomialAtLeast(int trials, ld p) {
    std::vector<ld> mass(static_cast<std::size_t>(trials) + 1);
    for (int j = 0; j <= trials; ++j) {
        mass[static_cast<std::size_t>(j)] =
            std::exp(std::lgamma(trials + 1.0L) - std::lgamma(j + 1.0L) -
                     std::lgamma(trials - j + 1.0L) + j * std::log(p) +
                     (trials - j) * std::log1p(-p));
    }
    std::vector<ld> at_least(mass.size());
    ld tail = 0;
    // Summing down from the highest count gives every tail in one pass and adds the far tail
    // first, where the terms are small when p is small.
    for (int j = trials; j >= 0; --j) {
        tail += mass[static_cast<std::size_t>(j)];
        // Rounding can carry the full sum slightly above 1, so it is capped to stay a probability.
        at_least[static_cast<std::size_t>(j)] = tail > 1 ? 1 : tail;
    }
    return at_least;
}

// Turns a finished histogram into tail shares. Frequencies must already be complete and add up to
// draws, and PatientCount must be set beforehand, because it is read here. With 1000 draws and
// frequencies 700, 200, 100, AtLeast becomes 1, 0.3, 0.1, and the standard error at j = 1 is
// sqrt(0.3 * 0.7 / 1000) = 0.0145.
void Summarize(TCountRates& rates, std::int64_t draws, int trials, ld p) {
    const auto size = rates.Frequencies.size();
    rates.AtLeast.assign(size, 0);
    rates.StandardError.assign(size, 0);
    std::int64_t tail = 0;
    for (std::size_t j = size; j-- > 0;) {
        // The running tail stays an integer, so no rounding builds up before the division.
        tail += rates.Frequencies[j];
        const ld share = static_cast<ld>(tail) / draws;
        rates.AtLeast[j] = share;
        rates.StandardError[j] = std::sqrt(share * (1 - share) / draws);
    }
    rates.Binomial = BinomialAtLeast(trials, p);
    // A negative PatientCount means no patient was given; PatientBaseRate then keeps its default.
    if (rates.PatientCount >= 0) {
        rates.PatientBaseRate = rates.AtLeast[static_cast<std::size_t>(rates.PatientCount)];
    }
}

// Everything Count needs to judge a profile. RunBatteryAnalysis fills it once before the draws and
// the blocks then share it read-only. The scales default to 0 and are divisors, so they must be
// filled before Count is called.
struct TCriteria {
    int K = 0;
    double Cut = 0;
    double DeviationCut = 0; // |d| beyond (two-sided) or d below (one-sided)
    bool TwoSided = true;
    double PairCut = 0;
    double DeviationScale[MatrixCapacity] = {};
    double PairScale[MatrixCapacity][MatrixCapacity] = {};
};

// The three counts of one profile of z values.
void Count(const TCriteria& c, const double* z, int& below, int& deviations, int& pairs) {
    below = 0;
    double mean = 0;
    for (int i = 0; i < c.K; ++i) {
        // The comparison is strict: a z exactly at the cut is not counted as below it.
        below += z[i] < c.Cut;
        mean += z[i];
    }
    mean /= c.K;
    deviations = 0;
    for (int i = 0; i < c.K; ++i) {
        const double d = (z[i] - mean) / c.DeviationScale[i];
        // DeviationCut holds the quantile with its sign turned, so the one-sided test negates it
        // again to look at the low side.
        deviations += c.TwoSided ? std::fabs(d) > c.DeviationCut : d < -c.DeviationCut;
    }
    pairs = 0;
    for (int i = 0; i < c.K; ++i) {
        // Only l > i is visited, so a pair counts once and the zero divisors on the diagonal of
        // PairScale are not reached.
        for (int l = i + 1; l < c.K; ++l) {
            pairs += std::fabs((z[i] - z[l]) / c.PairScale[i][l]) > c.PairCut;
        }
    }
}

} // namespace

// The added half point puts the cut midway between two integer scores, so that the strict
// comparison in Count includes the score itself. With mean 100, SD 15 and score 75 the cut is
// -1.633: a 75 (z = -1.667) counts and a 76 (z = -1.6) does not.
double IntegerScoreCutZ(double score, double mean, double sd) {
    // Writing the SD test as !(sd > 0) also refuses NaN, for which sd <= 0 would be false.
    if (!std::isfinite(score) || !std::isfinite(mean) || !(sd > 0) || !std::isfinite(sd)) {
        Refuse("The cut-off score and the scale's mean must be numbers and its SD above 0.");
    }
    return (score + 0.5 - mean) / sd;
}

// The bounds are exclusive because the normal quantile is infinite at 0 and 1. The 5th percentile
// gives about z = -1.645.
double PercentileCutZ(double percentile) {
    if (!(percentile > 0 && percentile < 100)) {
        Refuse("The cut-off percentile must lie between 0 and 100.");
    }
    return StandardNormalQuantile(percentile / 100);
}

// Control runs in a fixed order: check the inputs, factor the matrix (repairing it if allowed),
// derive the criteria, draw the blocks in parallel, merge their histograms, count the patient and
// summarize. Later steps index arrays and divide by scales relying on the earlier checks.
TBatteryResult RunBatteryAnalysis(const TBatteryInputs& in, const TRunContext& context) {
    const auto entries = in.Correlations.size();
    int k = 0;
    // Finds the smallest k whose square reaches the number of entries. Nine entries give k = 3;
    // ten give k = 4, whose square is not 10, so the matrix is refused.
    while (static_cast<std::size_t>(k * k) < entries) {
        ++k;
    }
    if (static_cast<std::size_t>(k * k) != entries || k < 2 || k > MatrixCapacity) {
        Refuse("The battery's correlation matrix must be square, with 2 to " +
               std::to_string(MatrixCapacity) + " tests.");
    }
    // Stated as a negated range so that a NaN cut is refused too.
    if (!(in.CutZ > -38 && in.CutZ < 38)) {
        Refuse("The cut-off must lie between z = -38 and z = 38.");
    }
    // The upper limit also bounds the number of blocks, on which the separation of the random
    // streams below depends.
    if (in.Draws < 1000 || in.Draws > 1'000'000'000) {
        Refuse("The number of draws must lie between 1000 and 1000000000.");
    }
    if (in.Threads < 1) {
        Refuse("The number of threads must be at least 1.");
    }
    TMatrix r;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            const double v = in.Correlations[static_cast<std::size_t>(i * k + j)];
            // Tested ahead of the general range check, which would also refuse 1 and -1 but with a
            // message that does not explain that the two tests are the same.
            if (i != j && (v == 1 || v == -1)) {
                Refuse("The correlation of tests " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " is " + (v > 0 ? "1" : "-1") +
                       ": the two are one test (" +
                       "one an exact linear function of the other" +
                       ") and the correlation matrix is singular. Give each test once; a "
                       "correlation between two tests lies strictly between -1 and 1.");
            }
            if (i == j ? v != 1 : !(v > -1 && v < 1)) {
                Refuse("The correlation of tests " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " must lie between -1 and 1 (1 on the diagonal).");
            }
            // Symmetry is required exactly, without a tolerance; entries that differ in the last
            // digit are refused.
            if (v != in.Correlations[static_cast<std::size_t>(j * k + i)]) {
                Refuse("The correlation matrix is not symmetric (tests " + std::to_string(i + 1) +
                       " and " + std::to_string(j + 1) + ").");
            }
            // TMatrix is indexed from 1, the input vector from 0.
            r(i + 1, j + 1) = v;
        }
    }
    if (in.HasPatient) {
        // Count reads k values through a bare pointer, so the length has to match before it is
        // called with the patient's scores.
        if (in.PatientZ.size() != static_cast<std::size_t>(k)) {
            Refuse("The patient needs one score per test of the battery (" + std::to_string(k) +
                   ").");
        }
        for (double z : in.PatientZ) {
            if (!std::isfinite(z)) {
                Refuse("The patient's scores must be numbers.");
            }
        }
    }

    TBatteryResult result;
    result.K = k;
    // Taken before any repair, so the messages and the report describe the matrix the user gave.
    result.SmallestEigenvalue = SmallestEigenvalue(r, k);
    TMatrix l;
    if (!CholeskyFactor(r, k, 1e-12L, l)) {
        if (!in.Repair) {
            Refuse("The correlation matrix is not positive definite (smallest eigenvalue " +
                   Number(result.SmallestEigenvalue) +
                   "), as rounded published matrices often are; ask for the nearest "
                   "positive-definite matrix to be used instead.");
        }
        TMatrix repaired;
        result.LargestRepairChange = NearestCorrelationMatrix(r, k, repaired);
        result.Repaired = true;
        // The repaired matrix replaces r itself, so that the deviation and pair scales below match
        // the factor the profiles are drawn from.
        r = repaired;
        if (!CholeskyFactor(r, k, 1e-12L, l)) {
            Refuse("The correlation matrix could not be repaired to a positive-definite one.");
        }
        context.Warn("The correlation matrix was not positive definite (smallest eigenvalue " +
                     Number(result.SmallestEigenvalue) +
                     "); the nearest positive-definite correlation matrix was used (largest "
                     "change of a correlation " +
                     Number(result.LargestRepairChange) + ").");
    }

    // The cut's tail probability p = Phi(cut) = erfc(-cut / sqrt 2) / 2 in
    // extended precision (no cancellation in either tail), and the criteria
    // for deviations and pairwise differences that follow it: the same tail
    // probability, p beyond a deviation's criterion one-sided or p/2 on each
    // side, p/2 on each side of a pairwise difference's, each quantile to a
    // few units in the last place of a double.
    constexpr ld Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
    const ld p = std::erfc(-static_cast<ld>(in.CutZ) * Inverse_sqrt_2) / 2;
    result.TailProbability = p;
    TCriteria c;
    c.K = k;
    c.Cut = in.CutZ;
    c.TwoSided = in.TwoSidedDeviations;
    // With the default cut of -1.645, p is 0.05 and half is 0.025, so the two-sided deviation cut
    // and the pair cut are both about 1.96; a one-sided deviation cut would be about 1.645.
    const double half = static_cast<double>(p / 2);
    c.DeviationCut = -StandardNormalQuantile(in.TwoSidedDeviations ? half : static_cast<double>(p));
    c.PairCut = -StandardNormalQuantile(half);
    ld rbarbar = 0;
    ld rbar[MatrixCapacity] = {};
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            // rbar holds row sums at first; the sum goes into rbarbar before being divided by k,
            // since rbarbar is divided by k * k afterwards.
            rbar[i - 1] += r(i, j);
        }
        rbarbar += rbar[i - 1];
        rbar[i - 1] /= k;
    }
    rbarbar /= static_cast<ld>(k) * k;
    for (int i = 0; i < k; ++i) {
        // The variance of a score's difference from the person's mean. For two tests correlating
        // 0.5, rbar and rbarbar are both 0.75, so v = 0.25 and the scale is 0.5.
        const ld v = 1 - 2 * rbar[i] + rbarbar;
        // A variance of practically 0 would make the division in Count meaningless.
        if (!(v > 1e-12L)) {
            Refuse("Test " + std::to_string(i + 1) +
                   " cannot deviate from the person's own mean under this correlation matrix.");
        }
        c.DeviationScale[i] = static_cast<double>(std::sqrt(v));
        for (int j = 0; j < k; ++j) {
            c.PairScale[i][j] = static_cast<double>(std::sqrt(2 - 2 * r(i + 1, j + 1)));
        }
    }
    double factor[MatrixCapacity][MatrixCapacity] = {};
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= i; ++j) {
            factor[i - 1][j - 1] = static_cast<double>(l(i, j));
        }
    }

    // The draws' layout. Block b of a run starts b 2^36 draws after the
    // run's base (UniformStreamStart) and draws at most 2^36 deviates (checked
    // below); a run has at most 10^9 / 10^4 = 10^5 < 2^17 blocks, so all its
    // draws lie within 2^53 of its base. The unseeded run's base is the fixed
    // start, seed S's lies S 2^53 after it, and S is at most
    // MaxBatterySeed = 254: every run then lies in [0, 255 * 2^53), below the
    // generator's period P = 2305842648436451838 (P / 2^53 = 255.99996), so
    // no position wraps and the runs of two seeds (or of a seed and the
    // unseeded run) are disjoint stretches of the sequence.
    TUniformState base = UniformStartState;
    if (in.Seed != 0) {
        if (in.Seed > MaxBatterySeed) {
            Refuse("The battery's seed must be a whole number from 1 to " +
                   std::to_string(MaxBatterySeed) +
                   " (each seed's random draws then stay clear of every other's): " +
                   std::to_string(in.Seed) + " is too large.");
        }
        base = JumpUniformState(UniformStartState, BatterySeedRegionLog2, in.Seed);
    }
    const int pair_count = k * (k - 1) / 2;
    // Rounds up, so a remainder gets a block of its own: 25,000 draws make 3 blocks, the last with
    // 5,000.
    const std::int64_t blocks = (in.Draws + BatteryBlockDraws - 1) / BatteryBlockDraws;
    struct TBlockCounts {
        std::vector<std::int64_t> A, B, C;
    };
    // Sized before the run and not resized during it; a block writes only to its own element, so
    // the histograms need no lock.
    std::vector<TBlockCounts> per_block(static_cast<std::size_t>(blocks));
    auto run = [&](std::int64_t block) {
        context.StopIfCancelled();
        TBlockCounts& counts = per_block[static_cast<std::size_t>(block)];
        counts.A.assign(static_cast<std::size_t>(k) + 1, 0);
        counts.B.assign(static_cast<std::size_t>(k) + 1, 0);
        counts.C.assign(static_cast<std::size_t>(pair_count) + 1, 0);
        // The generator's state is put back after the block, so that earlier work on it continues
        // where it stopped.
        const TUniformState saved = CurrentUniformState();
        SetUniformState(UniformStreamStart(base, static_cast<std::uint64_t>(block)));
        const std::uint64_t drawn_before = Uniform_draws;
        const tNormal_distribution standard(0, 1);
        const std::int64_t first = block * BatteryBlockDraws;
        const std::int64_t last = std::min(in.Draws, first + BatteryBlockDraws);
        double e[MatrixCapacity];
        double z[MatrixCapacity];
        for (std::int64_t draw = first; draw < last; ++draw) {
            // All k deviates are drawn before they are combined. Changing how many are drawn, or
            // in what order, changes the results for a given seed.
            for (int i = 0; i < k; ++i) {
                e[i] = static_cast<double>(standard.Random_value());
            }
            // Multiplies by the lower triangular factor. For two tests correlating 0.6 its rows
            // are (1, 0) and (0.6, 0.8), so the second score is 0.6 e[0] + 0.8 e[1], with variance
            // 0.36 + 0.64 = 1.
            for (int i = 0; i < k; ++i) {
                double sum = 0;
                for (int j = 0; j <= i; ++j) {
                    sum += factor[i][j] * e[j];
                }
                z[i] = sum;
            }
            int a = 0, b = 0, pc = 0;
            Count(c, z, a, b, pc);
            ++counts.A[static_cast<std::size_t>(a)];
            ++counts.B[static_cast<std::size_t>(b)];
            ++counts.C[static_cast<std::size_t>(pc)];
        }
        if (Uniform_draws - drawn_before > UniformStreamStride) {
            throw EMathError("A block of the battery's draws drew more random deviates than its "
                             "stream holds.");
        }
        SetUniformState(saved);
        return false;
    };
    CountParallelRuns(blocks, in.Threads, run, context, "drawing healthy profiles");

    result.BelowCut.Frequencies.assign(static_cast<std::size_t>(k) + 1, 0);
    result.Deviations.Frequencies.assign(static_cast<std::size_t>(k) + 1, 0);
    result.Pairs.Frequencies.assign(static_cast<std::size_t>(pair_count) + 1, 0);
    // Merging adds integers in block order after the run, so the totals do not depend on which
    // thread finished first.
    for (const TBlockCounts& counts : per_block) {
        for (std::size_t j = 0; j < counts.A.size(); ++j) {
            result.BelowCut.Frequencies[j] += counts.A[j];
            result.Deviations.Frequencies[j] += counts.B[j];
        }
        for (std::size_t j = 0; j < counts.C.size(); ++j) {
            result.Pairs.Frequencies[j] += counts.C[j];
        }
    }
    if (in.HasPatient) {
        int a = 0, b = 0, pc = 0;
        // The patient is counted before Summarize runs, which looks up the base rate from these
        // counts.
        Count(c, in.PatientZ.data(), a, b, pc);
        result.BelowCut.PatientCount = a;
        result.Deviations.PatientCount = b;
        result.Pairs.PatientCount = pc;
    }
    Summarize(result.BelowCut, in.Draws, k, p);
    Summarize(result.Deviations, in.Draws, k, p);
    // Pairs have k(k - 1)/2 trials rather than k, for example 45 for ten tests; the binomial
    // comparison uses the same p for all three counts.
    Summarize(result.Pairs, in.Draws, pair_count, p);
    return result;
}
