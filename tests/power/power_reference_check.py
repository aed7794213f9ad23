"""The closed-form powers of power-deficit and power-regression against
mpmath at 40 digits, to 1e-12 relative, in all three alternatives, from
powers near alpha to near 1. Run by ctest when mpmath is installed:
    power_reference_check.py PATH_TO_TARVELIN_CLI

The reference. The deficit test's power with n controls and a true z of
theta is P(T' <= -u_alpha) for `less` (P(T' > u_alpha) for `greater`, the
two for `two-sided` at alpha/2), T' non-central t with n - 1 df and
non-centrality theta / sqrt((n + 1)/n), u_p the central t's upper p
quantile; the regression's with k predictors, the patient's predictors at
the controls' means (h = 1/n) and a true discrepancy of theta standard
errors of estimate compares T' (n - k - 1 df, non-centrality
theta / sqrt(h)) with the critical values times sqrt((1 + h)/h). The
non-central t's distribution function is the quadrature over the chi's law
of tests/interval/noncentrality_reference_check.py; each quantile is found
by mpmath's findroot on the incomplete beta tail.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interval"))
from noncentrality_reference_check import lower_tail, upper_tail  # noqa: E402

from mpmath import mp, mpf, findroot, sqrt  # noqa: E402

mp.dps = 40
TOLERANCE = mpf("1e-12")


def check(name, got, want, failures):
    if abs(mpf(got) / want - 1) > TOLERANCE:
        failures.append("%s: %r, reference %s" % (name, got, mp.nstr(want, 17)))


def upper_quantile(p, df):
    return findroot(lambda t: upper_tail(t, df) - p, mpf(2))


def power(df, delta, scale, alpha, alternative):
    if alternative == "less":
        return lower_tail(-upper_quantile(alpha, df) * scale, df, delta)
    if alternative == "greater":
        return 1 - lower_tail(upper_quantile(alpha, df) * scale, df, delta)
    u = upper_quantile(alpha / 2, df) * scale
    return lower_tail(-u, df, delta) + 1 - lower_tail(u, df, delta)


def main():
    cli = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        r1 = os.path.join(folder, "r1.csv")
        with open(r1, "w") as f:
            f.write("visit1\n1\n")
        cases = [(16, -2, "less", "0.05"), (30, 1.5, "greater", "0.01"),
                 (8, -0.3, "two-sided", "0.05"), (100, -4, "less", "0.001"),
                 (12, 2.5, "two-sided", "0.2")]
        for n, theta, alternative, alpha in cases:
            a = mpf(float(alpha))
            name = "n %d theta %s %s alpha %s" % (n, theta, alternative, alpha)
            # The deficit: population mean 0, SD 1, the patient's true z theta.
            done = subprocess.run([cli, "power-deficit", "--json", "--alternative", alternative,
                                   "--alpha", alpha, "--n", str(n), "0", "1", str(theta)],
                                  capture_output=True, text=True)
            if done.returncode != 0:
                failures.append("deficit " + name + ": " + done.stderr.strip())
            else:
                want = power(n - 1, mpf(theta) / sqrt(mpf(n + 1) / n), 1, a, alternative)
                check("deficit " + name, json.loads(done.stdout)["Power"], want, failures)
            # The regression on one predictor at its mean: SD of the criterion
            # 1 and r = 0, so theta is in standard errors of estimate.
            done = subprocess.run([cli, "power-regression", "--json", "--alternative",
                                   alternative, "--alpha", alpha, "--n", str(n), "--predictor",
                                   "0", "1", "0", "--correlations", r1, "1", str(theta)],
                                  capture_output=True, text=True)
            if done.returncode != 0:
                failures.append("regression " + name + ": " + done.stderr.strip())
            else:
                h = mpf(1) / n
                want = power(n - 2, mpf(theta) / sqrt(h), sqrt((1 + h) / h), a, alternative)
                check("regression " + name, json.loads(done.stdout)["Power"], want, failures)
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
