"""The regression command's p values and percentages against mpmath at 40
digits, to 1e-12 relative, in all three alternatives, over one and two
predictors, 5 to 20000 controls (past the 1000 degrees of freedom where a
normal approximation would take over) and patients out to about 40 standard
errors from the prediction; the percentage's limits are 100 Phi of the limits
on the discrepancy unless moved to the estimate, and never cross it. Run by
ctest when mpmath is installed:
    regression_reference_check.py PATH_TO_TARVELIN_CLI

The reference: with the predictors' correlations R, their correlations with
the criterion r, beta = R^-1 r, R^2 = beta'r, s_y.x = s_y sqrt((1 - R^2)
(n - 1)/(n - k - 1)), z0 the patient's predictors in control SDs,
h = 1/n + z0' R^-1 z0/(n - 1) and t = (y0 - yhat)/(s_y.x sqrt(1 + h)) on
n - k - 1 df, every quantity formed in mpmath from the doubles typed.
"""
import json
import os
import subprocess
import sys
import tempfile

from mpmath import mp, mpf, betainc, matrix, lu_solve, ncdf, sqrt

mp.dps = 40
TOLERANCE = mpf("1e-12")


def upper_tail(t, df):
    """P(T > t): the incomplete beta for t >= 0, 1 minus it for t < 0 (then
    at least 1/2, so nothing cancels)."""
    if t < 0:
        return 1 - upper_tail(-t, df)
    x = df / (df + t * t)
    return betainc(mpf(df) / 2, mpf(1) / 2, 0, x, regularized=True) / 2


def check(name, got, want, failures):
    if want < mpf("2.3e-308"):
        return
    if abs(mpf(got) / want - 1) > TOLERANCE:
        failures.append("%s: %r, reference %s" % (name, got, mp.nstr(want, 17)))


# (criterion mean, sd; predictors as (mean, sd, patient's value); the
# criterion's correlation with each predictor; the predictors' correlations)
EQUATIONS = [
    ((53, 10.5), [(50, 10, 55)], [0.8], []),
    ((100, 15), [(40, 12, 65), (12, 3, 10)], [0.6, -0.3], [0.2]),
]


def prediction(equation, n):
    """The prediction for the patient, s_y.x sqrt(1 + h), and the df."""
    (ym, ys), predictors, rxy, rxx_off = equation
    k = len(predictors)
    rxx = matrix(k, k)
    for i in range(k):
        rxx[i, i] = 1
    if k == 2:
        rxx[0, 1] = rxx[1, 0] = mpf(rxx_off[0])
    r = matrix([mpf(v) for v in rxy])
    beta = lu_solve(rxx, r)
    r2 = sum(beta[i] * r[i] for i in range(k))
    syx = mpf(ys) * sqrt((1 - r2) * mpf(n - 1) / (n - k - 1))
    predicted = mpf(ym)
    z0 = matrix(k, 1)
    for i, (m, s, x) in enumerate(predictors):
        slope = beta[i] * ys / s
        predicted += slope * (mpf(x) - m)
        z0[i] = (mpf(x) - m) / s
    solved = lu_solve(rxx, z0)
    h = mpf(1) / n + sum(z0[i] * solved[i] for i in range(k)) / (n - 1)
    return predicted, syx * sqrt(1 + h), n - k - 1


def main():
    cli = sys.argv[1]
    failures = []
    refused = []
    with tempfile.TemporaryDirectory() as folder:
        for number, equation in enumerate(EQUATIONS):
            (ym, ys), predictors, rxy, rxx_off = equation
            k = len(predictors)
            rows = [[1] + rxy]
            for i in range(k):
                row = [rxy[i]] + [1 if i == j else rxx_off[0] for j in range(k)]
                rows.append(row)
            path = os.path.join(folder, "r%d.csv" % number)
            with open(path, "w") as f:
                f.write("\n".join(",".join(str(v) for v in row) for row in rows) + "\n")
            options = []
            for m, s, x in predictors:
                options += ["--predictor", str(m), str(s), str(x)]
            for n in (5, 30, 200, 2000, 20000):
                predicted, error, df = prediction(equation, n)
                for steps in (-40, -12, -3, -0.4, 0.7, 5, 25, 40):
                    # About steps standard errors from the prediction.
                    score = float(predicted + steps * error)
                    t = (mpf(score) - predicted) / error
                    # Each tail on its own, so that neither is 1 minus a
                    # number near 1 at 40 digits.
                    upper = upper_tail(t, df)
                    lower = upper_tail(-t, df)
                    smaller = min(upper, lower)
                    for alternative, p in (("less", lower), ("greater", upper),
                                           ("two-sided", 2 * smaller)):
                        args = [cli, "regression", "--json", "--alternative", alternative] + \
                            options + ["--correlations", path, str(ym), str(ys), str(n),
                                       repr(float(score))]
                        done = subprocess.run(args, capture_output=True, text=True)
                        name = "k %d n %d score %r %s" % (k, n, score, alternative)
                        if done.returncode != 0:
                            refused.append(name + ": " + done.stderr.strip())
                            continue
                        out = json.loads(done.stdout)
                        check(name + " p", out["PValue"], p, failures)
                        side_below = out["PercentSide"] == "below"
                        percent = 100 * (lower if side_below else upper)
                        check(name + " percent", out["Percent"], percent, failures)
                        z_lower, z_upper = (mpf(v) for v in out["ZInterval"])
                        low, high = out["PercentInterval"]
                        if side_below:
                            want_low, want_high = 100 * ncdf(z_lower), 100 * ncdf(z_upper)
                        else:
                            want_low, want_high = 100 * ncdf(-z_upper), 100 * ncdf(-z_lower)
                        if not low <= out["Percent"] <= high:
                            failures.append("%s: limits %r, %r around %r"
                                            % (name, low, high, out["Percent"]))
                        if low != out["Percent"]:
                            check(name + " lower limit", low, want_low, failures)
                        if high != out["Percent"]:
                            check(name + " upper limit", high, want_high, failures)
    for failure in failures:
        print(failure)
    for case in refused:
        print("refused:", case)
    print("%d failures, %d cases refused" % (len(failures), len(refused)))
    return 1 if failures or refused else 0


if __name__ == "__main__":
    sys.exit(main())
