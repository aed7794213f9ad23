"""The profile-distance command's p, its four abnormality indexes, the
median estimate and the interval's limits against mpmath at 50 digits, to
1e-12 relative, over 1 to 5 tasks, 10 to 100 controls, distances near the
mean to far out and levels 0.9 to 0.9999. Run by ctest when mpmath is
installed:
    profile_reference_check.py PATH_TO_TARVELIN_CLI

The reference. With F = (n - k)/(k (n - 1)) n/(n + 1) D^2 on k and n - k df,
p = P(F(k, n - k) > F) = I_y((n - k)/2, k/2), y = (n - k)/(k F + n - k),
and an index at delta^2 is the chi-square's upper tail Q(k/2, delta^2/2).
The median and the limits (as computed, before the printed interval is
widened to hold the chosen index) are lambda / n with
    P(F'(k, n - k, lambda) <= F0) = 1/2, 1 - alpha/2 and alpha/2,
F0 = n (n - k) D^2/(k (n - 1)), the non-central F's distribution function
the Poisson mixture sum_j w_j I_x(k/2 + j, (n - k)/2) summed at 50 digits
(each I_x by mpmath's betainc at j = 0 and the exact recurrence
I_x(s + 1, b) = I_x(s, b) - x^s (1 - x)^b / (s B(s, b)) above, every term
formed anew from mpmath's log-gamma), until the Poisson mass left is below
1e-45. Each root comes from one Newton step on that function, with its
derivative -1/2 sum_j w_j x^(a+j) (1 - x)^b / ((a + j) B(a + j, b)), from
the command's own lambda: the command's value is within 1e-12 of the root,
so the step leaves an error near 1e-24.
"""
import json
import subprocess
import sys

from mpmath import mp, mpf, betainc, exp, gammainc, log, loggamma

mp.dps = 50
TOLERANCE = mpf("1e-12")


def check(name, got, want, failures):
    if want == 0:
        if got != 0:
            failures.append("%s: %r, reference 0" % (name, got))
        return
    if abs(mpf(got) / want - 1) > TOLERANCE:
        failures.append("%s: %r, reference %s" % (name, got, mp.nstr(want, 17)))


def chi_square_upper(x, k):
    if x <= 0:
        return mpf(1)
    return gammainc(mpf(k) / 2, x / 2, mp.inf, regularized=True)


def noncentral_f(f, k, df2, lam):
    """P(F' <= f) and its derivative in lambda."""
    a, b = mpf(k) / 2, mpf(df2) / 2
    x = k * f / (k * f + df2)
    c = lam / 2
    beta = betainc(a, b, 0, x, regularized=True)
    cdf = mpf(0)
    slope = mpf(0)
    mass = mpf(0)
    j = 0
    while True:
        w = exp(-c + j * log(c) - loggamma(j + 1)) if c > 0 else mpf(1 if j == 0 else 0)
        s = a + j
        g = exp(s * log(x) + b * log(1 - x) - log(s) - (loggamma(s) + loggamma(b) - loggamma(s + b)))
        cdf += w * beta
        slope -= w * g / 2
        mass += w
        if j > c and 1 - mass < mpf("1e-45"):
            break
        beta -= g
        j += 1
    return cdf, slope


def root(f, k, df2, q, start):
    lam = mpf(start)
    cdf, slope = noncentral_f(f, k, df2, lam)
    return lam - (cdf - q) / slope


def main():
    cli = sys.argv[1]
    failures = []
    for k in (1, 3, 5):
        for n in (10, 30, 100):
            for d2 in ("0.2", "3", "7.935", "25", "60"):
                for level in ("0.9", "0.95", "0.9999"):
                    name = "k %d n %d D2 %s level %s" % (k, n, d2, level)
                    done = subprocess.run([cli, "profile-distance", "--json", "--level", level,
                                           d2, str(k), str(n)], capture_output=True, text=True)
                    if done.returncode != 0:
                        failures.append(name + ": " + done.stderr.strip())
                        continue
                    out = json.loads(done.stdout)
                    D2 = mpf(float(d2))
                    f = mpf(n - k) / (k * (n - 1)) * mpf(n) / (n + 1) * D2
                    y = mpf(n - k) / (k * f + n - k)
                    p = betainc(mpf(n - k) / 2, mpf(k) / 2, 0, y, regularized=True)
                    check(name + " p", out["PValue"], p, failures)
                    check(name + " plug-in", out["PlugIn"]["Index"], chi_square_upper(D2, k),
                          failures)
                    check(name + " predictive", out["Predictive"]["Index"], p, failures)
                    unbiased = max(mpf(0), (n - k - 2) * D2 / (n - 1) - mpf(k) / n)
                    check(name + " bias-corrected", out["BiasCorrected"]["Index"],
                          chi_square_upper(unbiased, k), failures)
                    # The interval printed holds the chosen index: each limit is
                    # the computed one unless that lies beyond the index.
                    low, high = out["IndexInterval"]
                    raw_low, raw_high = out["IndexIntervalUnwidened"]
                    if low != min(raw_low, out["Index"]) or high != max(raw_high, out["Index"]):
                        failures.append("%s: interval %r, %r for %r and %r, %r"
                                        % (name, low, high, out["Index"], raw_low, raw_high))
                    f0 = mpf(n) * (n - k) * D2 / (k * (n - 1))
                    alpha = 1 - mpf(float(level))
                    for label, q, got_d2, got_index in (
                            ("median", mpf(1) / 2, out["Median"]["DeltaSquared"],
                             out["Median"]["Index"]),
                            ("lower limit", 1 - alpha / 2, out["DeltaSquaredInterval"][0],
                             out["IndexIntervalUnwidened"][1]),
                            ("upper limit", alpha / 2, out["DeltaSquaredInterval"][1],
                             out["IndexIntervalUnwidened"][0])):
                        if got_d2 == 0:
                            # No non-negative lambda reaches q: P(F' <= F0) at 0 is not above it.
                            if noncentral_f(f0, k, n - k, mpf(0))[0] > q:
                                failures.append("%s %s: 0 where a root exists" % (name, label))
                            continue
                        lam = root(f0, k, n - k, q, mpf(got_d2) * n)
                        check("%s %s" % (name, label), got_d2, lam / n, failures)
                        check("%s %s index" % (name, label), got_index,
                              chi_square_upper(lam / n, k), failures)
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
