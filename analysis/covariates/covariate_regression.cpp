/*
 * Regresses one or two task scores on up to MaxCovariates covariates, working from means, SDs and
 * correlations instead of raw data. CheckSummaries refuses inconsistent input first, which lets
 * the later steps factor the covariate block without testing for failure. FitCovariateRegression
 * then runs Regress twice, on covariances for slopes and residuals and on correlations for
 * scale-free shares, and adds the patient's expected scores and leverage. Tasks come before
 * covariates throughout; the sample's vectors count from 0 and TMatrix from 1.
 */
#include "analysis/covariates/covariate_regression.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "distrib/argument_checks.h"
#include "distrib/locale_free_number.h"
#include "matrix_handling/cholesky.h"

namespace {

// A variable whose variance, given the variables before it in the
// correlation matrix, is below this fraction of its own is treated as a
// linear function of them: the matrix is refused as not positive definite.
constexpr long double CollinearityFloor = 1e-10L;

[[noreturn]] void Refuse(const std::string& message) {
    throw EArgumentError(message);
}

// Counts tasks first, then covariates, from 0: without a given name, index 3 of a two-task sample
// is "covariate 2".
std::string Name(const TCovariateSample& s, int index) {
    if (static_cast<std::size_t>(index) < s.Names.size() &&
        !s.Names[static_cast<std::size_t>(index)].empty()) {
        return "'" + s.Names[static_cast<std::size_t>(index)] + "'";
    }
    if (index < s.Tasks) {
        return s.Tasks == 1 ? std::string("the task")
                            : std::string(index == 0 ? "task X" : "task Y");
    }
    return "covariate " + std::to_string(index - s.Tasks + 1);
}

std::string Text(double x) {
    return FormatCNumber("%.10g", x);
}

// The checks shared by the sample and the population; returns p = k + m.
int CheckSummaries(const TCovariateSample& s) {
    if (s.Tasks != 1 && s.Tasks != 2) {
        Refuse("A test with covariates compares one or two tasks.");
    }
    const int m = s.Covariates();
    if (m < 0 || m > MaxCovariates) {
        Refuse("A test with covariates takes 0 to " + std::to_string(MaxCovariates) +
               " covariates.");
    }
    const int p = s.Tasks + m;
    const auto size = static_cast<std::size_t>(p);
    // Must precede the loops below, which index these vectors by p, k and m without further
    // checks. The correlations are one flat vector, row by row.
    if (s.Sds.size() != size || s.Correlations.size() != size * size ||
        s.PatientScores.size() != static_cast<std::size_t>(s.Tasks) ||
        s.PatientCovariates.size() != static_cast<std::size_t>(m)) {
        Refuse("The means, standard deviations, correlation matrix and the patient's values "
               "do not agree on the number of tasks and covariates (" +
               std::to_string(p) + " variables, so a " + std::to_string(p) + " x " +
               std::to_string(p) + " correlation matrix).");
    }
    for (int i = 0; i < p; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (!std::isfinite(s.Means[ui])) {
            Refuse("The mean of " + Name(s, i) + " is not a finite number.");
        }
        if (!std::isfinite(s.Sds[ui])) {
            Refuse("The standard deviation of " + Name(s, i) + " is not a finite number.");
        }
        if (!(s.Sds[ui] > 0)) {
            Refuse(i < s.Tasks
                       ? "The standard deviation of " + Name(s, i) + " is " + Text(s.Sds[ui]) +
                             "; it must be above 0."
                       : "The standard deviation of " + Name(s, i) + " is " + Text(s.Sds[ui]) +
                             ": a covariate that does not vary cannot adjust the "
                             "scores; it must be above 0.");
        }
    }
    for (int i = 0; i < s.Tasks; ++i) {
        if (!std::isfinite(s.PatientScores[static_cast<std::size_t>(i)])) {
            Refuse("The patient's score on " + Name(s, i) + " is not a finite number.");
        }
    }
    for (int l = 0; l < m; ++l) {
        if (!std::isfinite(s.PatientCovariates[static_cast<std::size_t>(l)])) {
            Refuse("The patient's value of " + Name(s, s.Tasks + l) + " is not a finite number.");
        }
    }
    TMatrix r;
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) {
            const double rij = s.Correlations[static_cast<std::size_t>(i * p + j)];
            const double rji = s.Correlations[static_cast<std::size_t>(j * p + i)];
            // Exact comparison: a diagonal entry of 0.9999999 is refused, not rounded to 1.
            if (i == j && rij != 1) {
                Refuse("The correlation matrix must have 1 on its diagonal; the entry of " +
                       Name(s, i) + " is " + Text(rij) + ".");
            }
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // here and not reported as an asymmetry below.
            if (!(rij >= -1 && rij <= 1)) {
                Refuse("The correlation of " + Name(s, i) + " and " + Name(s, j) + " is " +
                       Text(rij) + "; a correlation lies between -1 and 1.");
            }
            if (rij != rji) {
                Refuse("The correlation matrix is not symmetric: " + Name(s, i) + " with " +
                       Name(s, j) + " is " + Text(rij) + ", the other way round " + Text(rji) +
                       ".");
            }
            r(i + 1, j + 1) = rij;
        }
    }
    // Entries that are each valid can still be impossible together, such as 0.9, 0.9 and -0.9
    // among three variables. Only success or failure matters here, and the factor is dropped.
    // Using correlations keeps the floor independent of the units of measurement.
    TMatrix factor;
    if (!CholeskyFactor(r, p, CollinearityFloor, factor)) {
        Refuse("The correlation matrix of the tasks and covariates is not positive definite: "
               "no population has these correlations (or one variable is, within rounding, "
               "a linear function of the others).");
    }
    return p;
}

// C(i, j) = s_i s_j r_ij, indices from 1 in the order of the sample.
TMatrix Covariance(const TCovariateSample& s, int p) {
    // With the tasks first, rows and columns 1 to k hold C_yy and the rest hold C_xx, the layout
    // Regress expects.
    TMatrix c;
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) {
            c(i + 1, j + 1) = static_cast<long double>(s.Sds[static_cast<std::size_t>(i)]) *
                              s.Sds[static_cast<std::size_t>(j)] *
                              s.Correlations[static_cast<std::size_t>(i * p + j)];
        }
    }
    return c;
}

// beta = inverse(C_xx) C_xy and C_yy - C_yx beta (k x k, symmetric).
void Regress(const TMatrix& c, int k, int m, TMatrix& beta, TMatrix& factor, TMatrix& conditional) {
    // Without covariates beta and factor are left as passed in and conditional is simply the task
    // block of c. Otherwise factor returns the Cholesky factor of C_xx for further solves by the
    // caller.
    if (m > 0) {
        TMatrix cxx, cxy;
        for (int a = 1; a <= m; ++a) {
            for (int b = 1; b <= m; ++b) {
                cxx(a, b) = c(k + a, k + b);
            }
            for (int j = 1; j <= k; ++j) {
                cxy(a, j) = c(k + a, j);
            }
        }
        (void)CholeskyFactor(cxx, m, 0, factor); // positive definite: checked
        CholeskySolve(factor, m, cxy, k, beta);
    }
    for (int i = 1; i <= k; ++i) {
        // Computes the upper triangle and mirrors it, so that rounding cannot make the two halves
        // differ.
        for (int j = i; j <= k; ++j) {
            long double adjustment = 0;
            for (int l = 1; l <= m; ++l) {
                adjustment = adjustment + c(k + l, i) * beta(l, j);
            }
            conditional(i, j) = c(i, j) - adjustment;
            conditional(j, i) = conditional(i, j);
        }
    }
}

} // namespace

// Throws EArgumentError for a refused sample; otherwise the fit is complete for the sample's k
// tasks and m covariates.
TCovariateRegression FitCovariateRegression(const TCovariateSample& s) {
    const int p = CheckSummaries(s);
    const int k = s.Tasks;
    const int m = p - k;
    // For one task this leaves n - m - 1 at 1 or more; two tasks need one control more. Two tasks
    // with one covariate need 4 controls.
    const std::int32_t minimum = m + k + 1;
    if (s.N < minimum) {
        Refuse("n = " + std::to_string(s.N) + " controls are too few for " +
               (k == 1 ? std::string("one task") : std::string("two tasks")) + " and " +
               std::to_string(m) + (m == 1 ? " covariate" : " covariates") + ": the test needs " +
               "at least " + std::to_string(minimum) + " (n must exceed m + " + std::to_string(k) +
               ").");
    }

    TCovariateRegression fit;
    fit.Tasks = k;
    fit.Covariates = m;
    fit.N = s.N;
    const TMatrix c = Covariance(s, p);
    TMatrix factor, conditional;
    Regress(c, k, m, fit.Slopes, factor, conditional);

    const long double n1 = s.N - 1;
    const long double residual_df = s.N - m - 1;
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            // With n = 20, m = 1 and a conditional variance of 90, Residual is 90 * 19 = 1710 and
            // SigmaStar is 1710 / 18 = 95.
            fit.Unexplained(i, j) = conditional(i, j);
            fit.Residual(i, j) = conditional(i, j) * n1;
            fit.SigmaStar(i, j) = fit.Residual(i, j) / residual_df;
        }
    }
    TMatrix r, r_beta, r_factor, r_conditional;
    for (int i = 1; i <= p; ++i) {
        for (int j = 1; j <= p; ++j) {
            r(i, j) = s.Correlations[static_cast<std::size_t>((i - 1) * p + (j - 1))];
        }
    }
    // On correlations the conditional variance is the share the covariates leave unexplained: one
    // covariate correlated 0.6 with the task leaves 1 - 0.36 = 0.64. With no covariates it is
    // exactly 1, which dividing covariances would not guarantee.
    Regress(r, k, m, r_beta, r_factor, r_conditional);
    for (int i = 1; i <= k; ++i) {
        fit.UnexplainedShare[i - 1] = r_conditional(i, i);
    }
    if (k == 2) {
        // Without covariates both variances are 1 and this is the plain correlation of the tasks.
        fit.PartialCorrelation =
            r_conditional(1, 2) / std::sqrt(r_conditional(1, 1) * r_conditional(2, 2));
    }

    // d = x* - xbar and inverse(C_xx) d; S_xx^-1 = inverse(C_xx) / (n - 1).
    TMatrix d, cinv_d, xbar, cinv_xbar;
    for (int l = 1; l <= m; ++l) {
        const auto index = static_cast<std::size_t>(k + l - 1);
        d(l, 1) = static_cast<long double>(s.PatientCovariates[static_cast<std::size_t>(l - 1)]) -
                  s.Means[index];
        xbar(l, 1) = s.Means[index];
    }
    long double quadratic = 0;
    if (m > 0) {
        // Reuses the factor from the covariance regression; r_factor belongs to the correlations
        // and would give wrong units here.
        CholeskySolve(factor, m, d, 1, cinv_d);
        CholeskySolve(factor, m, xbar, 1, cinv_xbar);
        for (int l = 1; l <= m; ++l) {
            quadratic = quadratic + d(l, 1) * cinv_d(l, 1);
        }
    }
    // Grows with the patient's distance from the covariate means and is 0 at the means or without
    // covariates. One covariate 2 SDs away with n = 21 gives 21 * 4 / 20 = 4.2.
    fit.Leverage = s.N * quadratic / n1;

    for (int j = 1; j <= k; ++j) {
        const long double mean = s.Means[static_cast<std::size_t>(j - 1)];
        long double expected = mean;
        long double intercept = mean;
        for (int l = 1; l <= m; ++l) {
            // With a task mean of 100, a slope of 0.5, a covariate mean of 50 and a patient value
            // of 60, expected is 105 and the intercept 75; 75 + 0.5 * 60 gives 105 again.
            expected = expected + fit.Slopes(l, j) * d(l, 1);
            intercept = intercept - fit.Slopes(l, j) * xbar(l, 1);
        }
        fit.Expected[j - 1] = expected;
        fit.Intercepts[j - 1] = intercept;
    }

    // (X'X)^-1, intercept first.
    long double corner = 1.0L / s.N;
    // The covariates are not centred in X, so their means enter the corner and the border; without
    // covariates only the corner 1 / n remains.
    for (int l = 1; l <= m; ++l) {
        corner = corner + xbar(l, 1) * cinv_xbar(l, 1) / n1;
        fit.XtXInverse(1, l + 1) = -cinv_xbar(l, 1) / n1;
        fit.XtXInverse(l + 1, 1) = fit.XtXInverse(1, l + 1);
    }
    fit.XtXInverse(1, 1) = corner;
    if (m > 0) {
        // Solving against the identity yields the inverse of C_xx. Only the diagonal is set, so
        // this relies on a new TMatrix being zero elsewhere.
        TMatrix identity, cinv;
        for (int l = 1; l <= m; ++l) {
            identity(l, l) = 1;
        }
        CholeskySolve(factor, m, identity, m, cinv);
        for (int a = 1; a <= m; ++a) {
            for (int b = 1; b <= m; ++b) {
                fit.XtXInverse(a + 1, b + 1) = cinv(a, b) / n1;
            }
        }
    }
    return fit;
}

// task counts from 0 and must be the task that task_sd belongs to. With an SD of 10, a share of
// 0.64, n = 20 and m = 1 the result is 10 * sqrt(0.64 * 19 / 18), about 8.22.
long double AdjustedSd(const TCovariateRegression& fit, double task_sd, int task) {
    // sqrt(Sigma*(j, j)) as s_j sqrt((1 - R^2) (n - 1) / (n - m - 1)): exactly
    // s_j without covariates.
    const long double n1 = fit.N - 1;
    return task_sd * std::sqrt(fit.UnexplainedShare[task] * n1 / (fit.N - fit.Covariates - 1));
}

// Treats the values as population parameters: N is not consulted and there is no
// degrees-of-freedom correction, unlike SigmaStar. The input passes the same checks as a sample,
// patient values included.
TMatrix ConditionalCovariance(const TCovariateSample& population) {
    const int p = CheckSummaries(population);
    const int k = population.Tasks;
    TMatrix beta, factor, conditional;
    Regress(Covariance(population, p), k, p - k, beta, factor, conditional);
    return conditional;
}
