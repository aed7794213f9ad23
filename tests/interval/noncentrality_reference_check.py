"""The limits of the deficit and difference commands' intervals against mpmath,
to 1e-12 relative: every p, percentage and percentage limit in the JSON, over
patients out to |z| = 40, control samples of 3 to 10^6, levels 0.9, 0.95,
0.99 and 0.9999, one- and two-sided alternatives. Run by ctest when mpmath is
installed:
    noncentrality_reference_check.py PATH_TO_TARVELIN_CLI

The reference. With c = sqrt(n) z observed and nu = n - 1, the limits on Z
are delta_lo / sqrt(n) and delta_hi / sqrt(n), where
    P(T > c; nu, delta_lo) = alpha/2,   P(T <= c; nu, delta_hi) = alpha/2,
and the non-central t's distribution function is the integral over the law
of S = sqrt(V / nu), V a chi-square with nu degrees of freedom:
    P(T <= t; nu, delta) = int_0^inf Phi(t s - delta) f_S(s) ds,
    f_S(s) = 2 (nu/2)^(nu/2) / Gamma(nu/2) s^(nu-1) exp(-nu s^2 / 2),
taken by mpmath's quad at 40 digits with breakpoints every width about
the integrand's one peak (it is log-concave) and about s = delta / t (where
Phi turns). Each root is found by
Newton's iteration with the derivative -int phi(t s - delta) f_S(s) ds,
started from the command's own limit and run until its step is below
1e-12 (relative), after which Newton's quadratic convergence leaves an error
near 1e-24: the command's value only shortens the iteration.
A percentage limit is 100 Phi(delta / sqrt(n)) (above the patient
100 Phi(-delta / sqrt(n))), unless the command moved it to the estimate,
which it may only where the exact limit lies beyond the exact estimate.
A case the command refuses as beyond its interval's reach must have a limit
beyond the non-centrality 8192: P(T <= |c|; nu, 8192) > alpha/2.
"""
import json
import subprocess
import sys

from mpmath import mp, mpf, betainc, diff, exp, inf, linspace, log, loggamma, ncdf, npdf, quad, sqrt

mp.dps = 40
TOLERANCE = mpf("1e-12")
SMALLEST_NORMAL = mpf("2.2250738585072014e-308")
REACH = 8192


def upper_tail(t, df):
    """Student's t upper tail through the incomplete beta function."""
    if t < 0:
        return 1 - upper_tail(-t, df)
    x = df / (df + t * t)
    return betainc(mpf(df) / 2, mpf(1) / 2, 0, x, regularized=True) / 2


def breakpoints(t, nu, delta):
    """Breakpoints every width within 14 widths of the integrand's one peak
    (the integrand is log-concave: the peak found by golden-section search on
    its logarithm, the width from the curvature there) and about
    s = delta / t, where Phi turns."""
    nu = mpf(nu)

    def log_integrand(s):
        return log(ncdf(t * s - delta)) + (nu - 1) * log(s) - nu * s * s / 2

    low, high = mpf("1e-30"), 2 + abs(delta / t) if t != 0 else mpf(2)
    while log_integrand(high) > log_integrand(high / 2):
        high *= 2
    ratio = (sqrt(5) - 1) / 2
    for _ in range(120):
        a, b = high - ratio * (high - low), low + ratio * (high - low)
        if log_integrand(a) < log_integrand(b):
            low = a
        else:
            high = b
    peak = (low + high) / 2
    curvature = -diff(log_integrand, peak, 2)
    width = 1 / sqrt(curvature) if curvature > 0 else peak
    points = set([mpf(0)])
    points.update(p for p in (peak + k * width for k in range(-14, 15)) if p > 0)
    if t != 0:
        turn, spread = delta / t, 12 / abs(t)
        points.update(p for p in linspace(turn - spread, turn + spread, 13) if p > 0)
    return sorted(points) + [inf]


def chi_density(nu):
    nu = mpf(nu)
    log_constant = log(2) + (nu / 2) * log(nu / 2) - loggamma(nu / 2)

    def density(s):
        if s <= 0:
            return mpf(0)
        exponent = log_constant + (nu - 1) * log(s) - nu * s * s / 2
        # quad's nodes towards infinity reach s ~ 1e30, where exp would
        # build a number of that many bits: what is below e^-10^5 is 0.
        return exp(exponent) if exponent > -100000 else mpf(0)

    return density


def lower_tail(t, nu, delta):
    f = chi_density(nu)
    return quad(lambda s: ncdf(t * s - delta) * f(s) if f(s) else mpf(0),
                breakpoints(t, nu, delta))


def lower_tail_slope(t, nu, delta):
    f = chi_density(nu)
    return -quad(lambda s: npdf(t * s - delta) * f(s) if f(s) else mpf(0),
                 breakpoints(t, nu, delta))


def upper_root(c, nu, q, start):
    """delta with P(T <= c; nu, delta) = q, by Newton's iteration."""
    delta = mpf(start)
    for _ in range(40):
        step = (lower_tail(c, nu, delta) - q) / lower_tail_slope(c, nu, delta)
        delta -= step
        if abs(step) < mpf("1e-12") * (1 + abs(delta)):
            return delta
    raise RuntimeError("Newton's iteration did not settle for c %s" % c)


def check(name, got, want, failures):
    if want < SMALLEST_NORMAL:
        if mpf(got) > SMALLEST_NORMAL:
            failures.append("%s: %r, reference %s (below the doubles)" % (name, got, mp.nstr(want, 5)))
        return
    if abs(mpf(got) / want - 1) > TOLERANCE:
        failures.append("%s: %r, reference %s" % (name, got, mp.nstr(want, 17)))


def check_limits(name, out, n, z_lower, z_upper, percent, failures):
    lower, upper = out["PercentInterval"]
    if not lower <= out["Percent"] <= upper:
        failures.append("%s: limits %r, %r around %r" % (name, lower, upper, out["Percent"]))
    if out["PercentSide"] == "below":
        want_lower, want_upper = 100 * ncdf(z_lower), 100 * ncdf(z_upper)
    else:
        want_lower, want_upper = 100 * ncdf(-z_upper), 100 * ncdf(-z_lower)
    for which, got, want, moved_ok in (
        ("lower", lower, want_lower, want_lower >= percent * (1 - TOLERANCE)),
        ("upper", upper, want_upper, want_upper <= percent * (1 + TOLERANCE)),
    ):
        if got == out["Percent"] and moved_ok:
            continue  # moved to the estimate where the exact limit passes it
        check("%s %s limit" % (name, which), got, want, failures)
    for got, want in zip(out["ZInterval"], (z_lower, z_upper)):
        if abs(mpf(got) - want) > TOLERANCE * max(abs(want), 1):
            failures.append("%s: Z limit %r, reference %s" % (name, got, mp.nstr(want, 17)))


def run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr.strip()
    return json.loads(done.stdout), None


def main():
    cli = sys.argv[1]
    failures = []
    levels = ("0.9", "0.95", "0.99", "0.9999")
    alternatives = ("less", "two-sided", "greater")
    index = 0
    for n in (3, 10, 200, 10**4, 10**6):
        for z in (-40, -6, -2, 0.5, 3, 40):
            level = levels[index % len(levels)]
            deficit_alternative = alternatives[index % len(alternatives)]
            udt_alternative = alternatives[(index + 1) % len(alternatives)]
            index += 1
            name = "n %d z %s level %s" % (n, z, level)
            nu = n - 1
            c = sqrt(mpf(n)) * mpf(z)
            q = (1 - mpf(level)) / 2
            t = mpf(z) / sqrt(mpf(n + 1) / n)
            tail = upper_tail(abs(t), nu)
            deficit, refusal = run([cli, "deficit", "--json", "--level", level, "--alternative",
                                    deficit_alternative, "0", "1", str(n), str(z)])
            # The unstandardized difference with r = 0.5: the SD of the
            # difference of two unit scores is 1, so c and t are as above.
            udt, udt_refusal = run([cli, "difference", "--test", "udt", "--json", "--level", level,
                                    "--alternative", udt_alternative, "0", "1", "0", "1", "0.5",
                                    str(n), str(z), "0"])
            if deficit is None or udt is None:
                if lower_tail(abs(c), nu, REACH) <= q:
                    failures.append("%s refused within reach: %s %s" % (name, refusal, udt_refusal))
                else:
                    print("refused beyond the reach, as it should be:", name)
                continue
            z_lower_start, z_upper_start = deficit["ZInterval"]
            delta_upper = upper_root(c, nu, q, mpf(z_upper_start) * sqrt(n))
            delta_lower = -upper_root(-c, nu, q, -mpf(z_lower_start) * sqrt(n))
            z_lower, z_upper = delta_lower / sqrt(n), delta_upper / sqrt(n)
            for entry, out, alternative in (("deficit", deficit, deficit_alternative),
                                            ("udt", udt, udt_alternative)):
                label = "%s %s %s" % (entry, alternative, name)
                below_p, above_p = upper_tail(-t, nu), upper_tail(t, nu)  # each side's own tail
                p = {"less": below_p, "greater": above_p, "two-sided": 2 * tail}[alternative]
                check(label + " p", out["PValue"], p, failures)
                percent = 100 * (below_p if out["PercentSide"] == "below" else above_p)
                check(label + " percent", out["Percent"], percent, failures)
                check_limits(label, out, n, z_lower, z_upper, percent, failures)
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
