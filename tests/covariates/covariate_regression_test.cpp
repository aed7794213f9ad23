/*
 * Checks the regression of task scores on covariates, which the library fits from means, SDs and
 * correlations alone. Six raw rows are reduced to such summaries, and the fit must agree with
 * least squares worked out here from the rows themselves, with a matrix inverse that does not use
 * the library. The remaining tests start from a small valid sample, alter it, and expect
 * FitCovariateRegression to throw EArgumentError with a message naming the cause, or to accept the
 * least number of controls.
 */
#include "analysis/covariates/covariate_regression.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "distrib/argument_checks.h"

namespace {

// Six controls: a task score and two covariates (age, years of education).
const double Rows[6][3] = {{31, 60, 10}, {25, 71, 9}, {40, 45, 16},
                           {33, 52, 12}, {22, 78, 8}, {36, 49, 14}};

// The sample's summaries, tasks first, computed with the n - 1 denominator.
TCovariateSample FromRows(double patient_score, double age, double education) {
    // p counts all variables: one task and two covariates.
    const int n = 6, p = 3;
    TCovariateSample s;
    // Tells the fit how many of the leading variables are tasks. The rest are covariates, so the
    // order of Means, Sds and Correlations must be the same.
    s.Tasks = 1;
    s.N = n;
    s.Means.assign(p, 0);
    for (const auto& row : Rows)
        for (int j = 0; j < p; ++j)
            s.Means[j] += row[j] / n;
    // Both this matrix and Correlations are stored row by row: element (i, j) is at i * p + j.
    std::vector<double> cov(p * p, 0);
    for (const auto& row : Rows)
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                cov[i * p + j] += (row[i] - s.Means[i]) * (row[j] - s.Means[j]) / (n - 1);
    for (int i = 0; i < p; ++i)
        s.Sds.push_back(std::sqrt(cov[i * p + i]));
    // This needs a loop of its own after the SDs are complete, because element (0, 2) already
    // divides by Sds[2]. The diagonal is set to exactly 1 rather than left to rounding.
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            s.Correlations.push_back(i == j ? 1 : cov[i * p + j] / (s.Sds[i] * s.Sds[j]));
    s.PatientScores = {patient_score};
    s.PatientCovariates = {age, education};
    return s;
}

// The inverse of a 3 x 3 matrix by cofactors, independent of the library.
void Invert3(const double a[3][3], double inv[3][3]) {
    // Expansion along the first row. The matrix must not be singular, as the determinant is a
    // divisor below.
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the next two indices cyclically gives each cofactor its sign without a
            // separate factor. For i = 0, j = 1 the rows are 2, 0 and the columns 1, 2, so the
            // result is a21 * a02 - a22 * a01, already negated. Rows follow j and columns i, which
            // does the transposing.
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            inv[i][j] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
}

TEST(CovariateRegression, AgreesWithLeastSquaresOnTheRawData) {
    // Least squares from the data: X'X, its inverse, B = (X'X)^-1 X'y and
    // the residual sum of squares.
    double xtx[3][3] = {}, xty[3] = {};
    for (const auto& row : Rows) {
        // The leading 1 is the intercept's column, so index 0 belongs to the intercept and 1 and 2
        // to age and education.
        const double x[3] = {1, row[1], row[2]};
        for (int i = 0; i < 3; ++i) {
            xty[i] += x[i] * row[0];
            for (int j = 0; j < 3; ++j)
                xtx[i][j] += x[i] * x[j];
        }
    }
    double inv[3][3];
    Invert3(xtx, inv);
    double b[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            b[i] += inv[i][j] * xty[j];
    double rss = 0;
    for (const auto& row : Rows) {
        const double e = row[0] - b[0] - b[1] * row[1] - b[2] * row[2];
        rss += e * e;
    }

    // The patient's covariates 65 and 11 matter only for Expected and Leverage at the end. The
    // score 20 enters none of the values checked in this test.
    const TCovariateRegression fit = FitCovariateRegression(FromRows(20, 65, 11));
    EXPECT_EQ(fit.Covariates, 2);
    // Intercepts is indexed from 0, while Slopes and the other matrices are indexed from 1. Slopes
    // takes the covariate first and the task second.
    EXPECT_NEAR(static_cast<double>(fit.Intercepts[0]), b[0], 1e-9 * std::fabs(b[0]));
    EXPECT_NEAR(static_cast<double>(fit.Slopes(1, 1)), b[1], 1e-9);
    EXPECT_NEAR(static_cast<double>(fit.Slopes(2, 1)), b[2], 1e-9);
    EXPECT_NEAR(static_cast<double>(fit.Residual(1, 1)), rss, 1e-9 * rss);
    // The divisor is n - m - 1 = 6 - 2 - 1 = 3, with m the number of covariates.
    EXPECT_NEAR(static_cast<double>(fit.SigmaStar(1, 1)), rss / 3, 1e-9 * rss);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(static_cast<double>(fit.XtXInverse(i + 1, j + 1)), inv[i][j],
                        1e-9 * std::fabs(inv[0][0]))
                << i << ", " << j;
    // The patient's expected score and (1, x*) (X'X)^-1 (1, x*)' = (1 + g) / n.
    const double x[3] = {1, 65, 11};
    double quadratic = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            quadratic += x[i] * inv[i][j] * x[j];
    EXPECT_NEAR(static_cast<double>(fit.Expected[0]), b[0] + b[1] * 65 + b[2] * 11, 1e-9);
    EXPECT_NEAR(static_cast<double>((1 + fit.Leverage) / 6), quadratic, 1e-12);
}

// A sample that the fit accepts: task 100/15, covariate 12/3, correlation 0.5, 20 controls. The
// tests below change a copy of it.
TCovariateSample OneCovariate() {
    TCovariateSample s;
    s.Tasks = 1;
    s.Means = {100, 12};
    s.Sds = {15, 3};
    s.Correlations = {1, 0.5, 0.5, 1};
    s.N = 20;
    s.PatientScores = {75};
    s.PatientCovariates = {10};
    return s;
}

TEST(CovariateRegression, RefusesWithAMessageNamingTheCause) {
    struct TCase {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(TCovariateSample&);
        const char* message_part;
    };
    // With one covariate at least 3 controls are needed, so N = 2 is refused. A correlation of 1
    // is within range by itself, but the determinant 1 - 1 * 1 is 0.
    const TCase cases[] = {
        {"covariate SD 0", [](TCovariateSample& s) { s.Sds[1] = 0; }, "covariate 1"},
        {"task SD negative", [](TCovariateSample& s) { s.Sds[0] = -1; }, "above 0"},
        {"n too small", [](TCovariateSample& s) { s.N = 2; }, "too few"},
        {"correlation beyond 1",
         [](TCovariateSample& s) {
             s.Correlations = {1, 1.5, 1.5, 1};
         },
         "between -1 and 1"},
        {"correlation of 1",
         [](TCovariateSample& s) {
             s.Correlations = {1, 1, 1, 1};
         },
         "not positive definite"},
        {"not symmetric",
         [](TCovariateSample& s) {
             s.Correlations = {1, 0.5, 0.4, 1};
         },
         "not symmetric"},
        {"diagonal",
         [](TCovariateSample& s) {
             s.Correlations = {1, 0.5, 0.5, 0.9};
         },
         "diagonal"},
        {"patient value NaN", [](TCovariateSample& s) { s.PatientCovariates[0] = NAN; },
         "not a finite"},
        {"sizes", [](TCovariateSample& s) { s.Sds.push_back(1); }, "do not agree"},
        {"three variables not positive definite",
         [](TCovariateSample& s) {
             // Each pair is possible, the three together are not.
             s.Means = {100, 12, 40};
             s.Sds = {15, 3, 10};
             // The determinant is 1 + 2 * (0.9 * -0.9 * 0.9) - 3 * 0.81 = -2.888, so no data can
             // have these correlations.
             s.Correlations = {1, 0.9, -0.9, 0.9, 1, 0.9, -0.9, 0.9, 1};
             // The patient needs a second covariate too. Otherwise the sample would be refused for
             // its sizes and not for its correlations.
             s.PatientCovariates = {10, 40};
         },
         "not positive definite"},
    };
    for (const TCase& c : cases) {
        TCovariateSample s = OneCovariate();
        c.change(s);
        try {
            (void)FitCovariateRegression(s);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // Named variables are named in the message.
    TCovariateSample s = OneCovariate();
    // Names follow the order of the variables, task first, so Sds[1] belongs to 'age'. Without
    // names the same fault is reported as "covariate 1".
    s.Names = {"naming", "age"};
    s.Sds[1] = 0;
    try {
        (void)FitCovariateRegression(s);
        ADD_FAILURE() << "accepted";
    } catch (const EArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("'age'"), std::string::npos) << e.what();
    }
}

TEST(CovariateRegression, NeedsMoreThanMPlusOneControlsPerTaskCount) {
    TCovariateSample s = OneCovariate();
    s.N = 3; // m + 2: the least for one task
    EXPECT_NO_THROW((void)FitCovariateRegression(s));
    // A second task raises the least number by one: tasks + m + 1 is 3 for one task and 4 for two,
    // with m = 1. The 3 controls accepted above are therefore refused now.
    s.Tasks = 2;
    s.Means = {100, 50, 12};
    s.Sds = {15, 10, 3};
    // Row by row: the tasks correlate 0.6 with each other, and the covariate correlates 0.5 with
    // the first and 0.2 with the second.
    s.Correlations = {1, 0.6, 0.5, 0.6, 1, 0.2, 0.5, 0.2, 1};
    s.PatientScores = {75, 50};
    EXPECT_THROW((void)FitCovariateRegression(s), EArgumentError);
    s.N = 4;
    EXPECT_NO_THROW((void)FitCovariateRegression(s));
}

} // namespace
