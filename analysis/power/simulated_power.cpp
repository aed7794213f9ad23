/*
 * Estimates power by simulation: a run draws a patient and a sample of controls from the
 * population, computes the test's p and counts when p is below alpha. Prepare factors the
 * covariance matrices once, and the runs then share them read-only. A run is DrawSample followed
 * by PValue, each started at a place in the generator's sequence worked out from the seed and the
 * run's number, so runs can be divided among threads and processes in any order. TPowerRunSampler
 * offers the same two steps from start states chosen by its caller.
 */
#include "analysis/power/simulated_power.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/covariates/covariate_deficit.h"
#include "analysis/covariates/covariate_difference.h"
#include "distrib/fp_faults.h"
#include "distrib/normal_distribution.h"
#include "distrib/t_distribution.h"
#include "matrix_handling/cholesky.h"
#include "analysis/power/power_run_streams.h"
#include "analysis/shared/parallel_runs.h"
#include "analysis/shared/run_share.h"
#include "distrib/uniform_random.h"
#include "analysis/revised_standardized_difference.h"

namespace {

using ld = long double;

// Up to this many control values a run keeps its sample (8 MB of doubles);
// beyond, it draws the controls a second time instead.
constexpr std::int64_t KeptSampleValues = 1'000'000;

// Runs body from start within max_draws deviates.
template <typename TPart>
auto FromState(TUniformState start, std::uint64_t max_draws, TPart&& body) {
    SetUniformState(start);
    // The count must restart with the part, since the check below compares it with this part's
    // allowance alone.
    Uniform_draws = 0;
    auto result = body();
    // The check comes after body has finished: a part that overran has its result thrown away, not
    // cut short.
    if (Uniform_draws > max_draws) {
        throw EMathError("A simulated run drew more random deviates than its stream holds; "
                         "use fewer controls or iterations.");
    }
    return result;
}

// Runs part `part` of run `run` from its stream, within its draws.
template <typename TPart>
auto InStream(const TPowerProblem& problem, std::uint64_t run, int part, TPart&& body) {
    return FromState(PowerRunStream(problem.Seed, run, part), PowerPartDraws,
                     std::forward<TPart>(body));
}

// What every run shares: the population's factor and the patient's.
struct TPopulation {
    int Tasks = 1;
    // Tasks plus covariates, the size of Factor; the tasks come first.
    int Variables = 1;
    TMatrix Factor;         // Cholesky factor of the covariance matrix
    // Used for the patient, whose covariate values are given and not drawn, so that the scores
    // vary just by what the covariates leave open.
    TMatrix ResidualFactor; // of the tasks' covariance given the covariates
};

TPopulation Prepare(const TPowerProblem& problem) {
    TPopulation population;
    population.Tasks = PowerTestTasks(problem.Test);
    const int p = static_cast<int>(problem.Means.size());
    population.Variables = p;
    TMatrix c;
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) {
            // Covariance from SDs and correlation: SDs of 10 and 5 with a correlation of 0.6 give
            // 30.
            c(i + 1, j + 1) = static_cast<ld>(problem.Sds[static_cast<std::size_t>(i)]) *
                              problem.Sds[static_cast<std::size_t>(j)] *
                              problem.Correlations[static_cast<std::size_t>(i * p + j)];
        }
    }
    (void)CholeskyFactor(c, p, 0, population.Factor); // checked positive definite
    // The patient's covariance comes from the same population summaries, conditioned on the
    // covariates.
    TCovariateSample sample;
    sample.Tasks = population.Tasks;
    sample.Means = problem.Means;
    sample.Sds = problem.Sds;
    sample.Correlations = problem.Correlations;
    sample.N = 1'000'000;
    sample.PatientScores = problem.Expected;
    sample.PatientCovariates = problem.CovariateValues;
    const TMatrix conditional = ConditionalCovariance(sample);
    (void)CholeskyFactor(conditional, population.Tasks, 0, population.ResidualFactor);
    return population;
}

// p of a frequentist t with n - 1 degrees of freedom for the alternative.
ld TPValue(ld t, std::int32_t n, TAlternative alternative) {
    // Needs n of at least 2, so that there is at least one degree of freedom.
    const tT_distribution dist(n - 1);
    const ld f = dist.Distribution_function(t);
    switch (alternative) {
    case TAlternative::Less:
        return f;
    case TAlternative::Greater:
        return 1 - f;
    case TAlternative::TwoSided:
        break;
    }
    // Twice the smaller tail: f = 0.97 gives 2 * 0.03 = 0.06, and so does f = 0.03.
    const ld p = 2 * (f < 0.5L ? f : 1 - f);
    return p > 1 ? 1 : p;
}

// The simulated sample of one run: summaries and the patient.
TCovariateSample DrawSample(const TPowerProblem& problem, const TPopulation& population,
                            std::int32_t n) {
    const int k = population.Tasks;
    const int p = population.Variables;
    const tNormal_distribution normal(0.0L, 1.0L);
    TCovariateSample sample;
    sample.Tasks = k;
    sample.N = n;
    sample.PatientCovariates = problem.CovariateValues;

    // Shared scratch space: it holds the patient's deviates first, and draw_control then
    // overwrites it for each control.
    ld z[MatrixCapacity];
    // The patient is drawn before the controls, and the controls one after another. For one run
    // the patient is therefore the same at every n, and a larger sample begins with the controls
    // of a smaller one. Changing this order would change the results for a given seed and lose
    // that link between neighbouring n.
    for (int i = 0; i < k; ++i) {
        z[i] = normal.Random_value();
    }
    for (int i = 0; i < k; ++i) {
        ld deviation = 0;
        // The factor L is lower triangular, so the sum stops at j = i; L z has covariance L L',
        // the one that was factored.
        for (int j = 0; j <= i; ++j) {
            deviation = deviation + population.ResidualFactor(i + 1, j + 1) * z[j];
        }
        sample.PatientScores.push_back(
            static_cast<double>(problem.Expected[static_cast<std::size_t>(i)] + deviation));
    }

    // One control's values, the population's means plus L z.
    const auto draw_control = [&](double* out) {
        // The deviates are drawn in full before the products, so the number and order of normal
        // draws per control is fixed at p.
        for (int i = 0; i < p; ++i) {
            z[i] = normal.Random_value();
        }
        for (int i = 0; i < p; ++i) {
            ld v = problem.Means[static_cast<std::size_t>(i)];
            for (int j = 0; j <= i; ++j) {
                v = v + population.Factor(i + 1, j + 1) * z[j];
            }
            // Rounded to double before anything is summed, so that kept values and values drawn a
            // second time are identical.
            out[i] = static_cast<double>(v);
        }
    };
    // The sums of products about the means need the means first. A small
    // sample is kept; a large one is drawn twice from the same start, which
    // gives the same values, so memory does not grow with n and the result
    // does not depend on which way was taken.
    const bool keep = static_cast<std::int64_t>(n) * p <= KeptSampleValues;
    // Taken after the patient's draws and before the first control's, so that going back to it
    // repeats the controls alone. With p = 2, samples up to n = 500000 are kept and larger ones
    // are drawn twice.
    const TUniformState controls_start = CurrentUniformState();
    std::vector<double> values(keep ? static_cast<std::size_t>(n) * static_cast<std::size_t>(p)
                                    : 0);
    double row_values[MatrixCapacity];
    std::vector<ld> sums(static_cast<std::size_t>(p), 0);
    for (std::int32_t row = 0; row < n; ++row) {
        double* r = keep ? &values[static_cast<std::size_t>(row) * p] : row_values;
        draw_control(r);
        for (int i = 0; i < p; ++i) {
            sums[static_cast<std::size_t>(i)] += r[i];
        }
    }
    std::vector<ld> means(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        // The extended-precision mean is the one used for the products below; the sample gets it
        // rounded to double.
        means[static_cast<std::size_t>(i)] = sums[static_cast<std::size_t>(i)] / n;
        sample.Means.push_back(static_cast<double>(means[static_cast<std::size_t>(i)]));
    }
    std::vector<ld> products(static_cast<std::size_t>(p * p), 0);
    if (!keep) {
        // Without this step the second pass would draw new controls, and the products would be
        // taken about the means of a different sample.
        SetUniformState(controls_start);
    }
    for (std::int32_t row = 0; row < n; ++row) {
        const double* r = keep ? &values[static_cast<std::size_t>(row) * p] : row_values;
        if (!keep) {
            draw_control(row_values);
        }
        for (int i = 0; i < p; ++i) {
            const ld di = r[i] - means[static_cast<std::size_t>(i)];
            // Just the lower triangle is filled, which is why the code below reads products with j
            // no greater than i.
            for (int j = 0; j <= i; ++j) {
                products[static_cast<std::size_t>(i * p + j)] +=
                    di * (r[j] - means[static_cast<std::size_t>(j)]);
            }
        }
    }
    for (int i = 0; i < p; ++i) {
        // The divisor n - 1 requires n of at least 2; SmallestPowerN is 3 or more.
        sample.Sds.push_back(static_cast<double>(
            std::sqrt(products[static_cast<std::size_t>(i * p + i)] / (n - 1))));
    }
    // Filling with 1 makes the diagonal exactly 1; the loop below then replaces the entries off
    // it.
    sample.Correlations.assign(static_cast<std::size_t>(p * p), 1);
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < i; ++j) {
            // The factor n - 1 cancels, so raw sums of products will do: 90 over sqrt(100 * 225) =
            // 150 gives 0.6.
            const ld r = products[static_cast<std::size_t>(i * p + j)] /
                         std::sqrt(products[static_cast<std::size_t>(i * p + i)] *
                                   products[static_cast<std::size_t>(j * p + j)]);
            // Rounding can carry the correlation of nearly collinear values just past 1 or -1, so
            // it is held to that range.
            const double rounded = static_cast<double>(r > 1 ? 1 : (r < -1 ? -1 : r));
            sample.Correlations[static_cast<std::size_t>(i * p + j)] = rounded;
            sample.Correlations[static_cast<std::size_t>(j * p + i)] = rounded;
        }
    }
    return sample;
}

// The test's p for the run's sample; Monte Carlo draws from where the
// generator stands.
ld PValue(const TPowerProblem& problem, const TCovariateSample& s, const TRunContext& context) {
    const TAlternative alternative = problem.Alternative;
    // Allows for the patient's own spread plus the error of the controls' mean: n = 24 gives
    // sqrt(25 / 24), about 1.0206. The two t statistics below use it.
    const ld root = std::sqrt((static_cast<ld>(s.N) + 1) / s.N);
    switch (problem.Test) {
    case TPowerTest::Deficit: {
        // A score of 80 against a mean of 100 and SD of 15 with n = 24 gives t of about -1.31.
        const ld t = (static_cast<ld>(s.PatientScores[0]) - s.Means[0]) / (s.Sds[0] * root);
        return TPValue(t, s.N, alternative);
    }
    case TPowerTest::Udt: {
        const ld sx = s.Sds[0];
        const ld sy = s.Sds[1];
        const ld sd =
            std::sqrt(sx * sx + sy * sy - 2 * static_cast<ld>(s.Correlations[1]) * sx * sy);
        const ld d = (static_cast<ld>(s.PatientScores[0]) - s.Means[0]) -
                     (static_cast<ld>(s.PatientScores[1]) - s.Means[1]);
        return TPValue(d / (sd * root), s.N, alternative);
    }
    case TPowerTest::Rsdt: {
        const TRsdtResult r =
            RevisedDifferenceTest(s.PatientScores[0], s.PatientScores[1], s.Means[0], s.Sds[0],
                                  s.Means[1], s.Sds[1], s.N, s.Correlations[1]);
        if (alternative == TAlternative::TwoSided) {
            return r.PTwoTailed;
        }
        // One-sided: half the two-sided p on the side of the difference.
        const ld zx = (static_cast<ld>(s.PatientScores[0]) - s.Means[0]) / s.Sds[0];
        const ld zy = (static_cast<ld>(s.PatientScores[1]) - s.Means[1]) / s.Sds[1];
        // Just the sign is needed here; a difference of exactly 0 counts as lying on the greater
        // side.
        const bool below = zx - zy < 0;
        const bool on_side = (alternative == TAlternative::Less) == below;
        // With a two-sided p of 0.08 and zx below zy, the alternative less gets 0.04 and greater
        // gets 0.96.
        return on_side ? r.PTwoTailed / 2 : 1 - r.PTwoTailed / 2;
    }
    case TPowerTest::BayesianDeficit:
    case TPowerTest::DeficitCov:
        // Both Bayesian deficit tests take this path; without covariates the regression simply has
        // none to fit.
        return CovariateDeficitPValue(FitCovariateRegression(s), s.Sds[0], s.PatientScores[0],
                                      problem.Iterations, alternative, context);
    case TPowerTest::Bsdt:
    case TPowerTest::BsdtCov:
        break;
    }
    // Reached by the two Bayesian difference tests, which leave the switch by break.
    return CovariateDifferencePValue(s, problem.Prior, problem.Iterations, alternative, context);
}

} // namespace

namespace {

bool RunCounts(const TPowerProblem& problem, const TPopulation& population, std::int32_t n,
               std::uint64_t run, const TRunContext& context) {
    // The sample is complete before the second stream is set. Because the test's draws come from a
    // stream of their own, changing the number of iterations leaves the simulated patients and
    // controls as they were.
    const TCovariateSample sample =
        InStream(problem, run, 0, [&] { return DrawSample(problem, population, n); });
    // A p equal to alpha does not count, and neither does one that is not a number, as the
    // comparison is then false.
    return InStream(problem, run, 1,
                    [&] { return PValue(problem, sample, context) < problem.Alpha; });
}

} // namespace

// Uses the same streams as run number `run` of SimulatedPower, so it gives the p behind that run's
// verdict, rounded to double. It factors the population anew at each call.
double SimulatedRunP(const TPowerProblem& problem, std::int32_t n, std::int64_t run,
                     const TRunContext& context) {
    const TPopulation population = Prepare(problem);
    const auto index = static_cast<std::uint64_t>(run);
    const TCovariateSample sample =
        InStream(problem, index, 0, [&] { return DrawSample(problem, population, n); });
    return static_cast<double>(
        InStream(problem, index, 1, [&] { return PValue(problem, sample, context); }));
}

TPowerEstimate SimulatedPower(const TPowerProblem& problem, std::int32_t n,
                              const TRunContext& context) {
    const TPopulation population = Prepare(problem);
    const std::int64_t runs = PowerRuns(problem);
    // Safe to call in any order because the run's number alone picks its streams; the captured
    // problem and population are just read.
    const auto run = [&](std::int64_t r) {
        return RunCounts(problem, population, n, static_cast<std::uint64_t>(r), context);
    };
    const std::string phrase = "simulating n = " + std::to_string(n);
    std::int64_t yes = 0;
    // Without a share this process does all the runs itself. With one, the count that comes back
    // is still divided by the full number of runs below, so it has to cover every process's runs.
    if (TRunShare* share = context.Share()) {
        // Split between processes: this one does runs first, first + step, ...
        yes = share->CountYes(
            "n = " + std::to_string(n), runs, [&](std::int64_t first, std::int64_t step) {
                const std::int64_t own = OwnRuns(runs, first, step);
                // Index i of this process's own runs stands for run first + i * step: first = 1
                // and step = 4 give runs 1, 5, 9 and so on, so processes with different first
                // values below step do not overlap.
                return CountParallelRuns(
                    own, problem.Threads, [&](std::int64_t i) { return run(first + i * step); },
                    context, phrase);
            });
    } else {
        yes = CountParallelRuns(runs, problem.Threads, run, context, phrase);
    }
    TPowerEstimate estimate;
    estimate.N = n;
    estimate.Runs = runs;
    estimate.Power = static_cast<double>(yes) / static_cast<double>(runs);
    // Binomial standard error: 800 of 1000 runs give a power of 0.8 and an error of about 0.0126.
    // It is 0 when none or all of the runs count, however few they are.
    estimate.PowerSe = std::sqrt(estimate.Power * (1 - estimate.Power) / static_cast<double>(runs));
    return estimate;
}

// Keeps the factored population between calls, so that drawing many samples does not factor the
// matrices each time.
struct TPowerRunSampler::TState {
    TPopulation Population;
};

TPowerRunSampler::TPowerRunSampler(const TPowerProblem& problem)
    : problem_(problem), state_(std::make_unique<TState>(TState{Prepare(problem)})) {}

// Defined here because destroying the unique_ptr needs the complete TState, which this file
// provides.
TPowerRunSampler::~TPowerRunSampler() = default;

// The caller chooses the start and the allowance in place of a run's stream; drawing past
// max_draws raises EMathError.
TCovariateSample TPowerRunSampler::Sample(std::int32_t n, TUniformState start,
                                          std::uint64_t max_draws) const {
    return FromState(start, max_draws, [&] { return DrawSample(problem_, state_->Population, n); });
}

long double TPowerRunSampler::PValue(const TCovariateSample& sample, TUniformState start,
                                     std::uint64_t max_draws, const TRunContext& context) const {
    // The leading :: picks the free function; a plain PValue would find this member instead.
    return FromState(start, max_draws, [&] { return ::PValue(problem_, sample, context); });
}
