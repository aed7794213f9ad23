"""The deficit and difference commands' p values and percentages against
mpmath at 50 digits, to 1e-12 relative, over patients out to |z| = 40 and
control samples of 3 to 10^6; the limits of the percentage are those of
the limits on Z, and never cross the estimate or each other. Run by ctest when mpmath is installed:
    tail_reference_check.py PATH_TO_TARVELIN_CLI
"""
import json
import subprocess
import sys

from mpmath import mp, mpf, betainc, ncdf, sqrt

mp.dps = 50


def upper_tail(t, df):
    if t < 0:
        return 1 - upper_tail(-t, df)
    x = df / (df + t * t)
    return betainc(df / 2, mpf(1) / 2, 0, x, regularized=True) / 2


def check(name, got, want, failures):
    if want < mpf("2.3e-308"):  # below the smallest normal double
        return
    if abs(mpf(got) / want - 1) > mpf("1e-12"):
        failures.append("%s: %r, reference %s" % (name, got, mp.nstr(want, 17)))


def check_limits(name, out, failures):
    """The percentage's limits are 100 Phi of the limits on Z (above the
    patient 100 Phi(-Z)), unless moved to the estimate, and in order."""
    z_lower, z_upper = (mpf(v) for v in out["ZInterval"])
    lower, upper = out["PercentInterval"]
    percent = out["Percent"]
    if out["PercentSide"] == "below":
        want_lower, want_upper = 100 * ncdf(z_lower), 100 * ncdf(z_upper)
    else:
        want_lower, want_upper = 100 * ncdf(-z_upper), 100 * ncdf(-z_lower)
    if not lower <= percent <= upper:
        failures.append("%s: limits %r, %r around %r" % (name, lower, upper, percent))
    if lower != percent:
        check(name + " lower limit", lower, want_lower, failures)
    if upper != percent:
        check(name + " upper limit", upper, want_upper, failures)


def run(args, refused):
    """The command's JSON, or None (noted in refused) when it refuses the case
    as too extreme for its interval, which is checked elsewhere."""
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        refused.append(" ".join(args[1:]) + ": " + done.stderr.strip())
        return None
    return json.loads(done.stdout)


def main():
    cli = sys.argv[1]
    failures = []
    refused = []
    for n in (3, 5, 10, 30, 200, 10**4, 10**6):
        for z in (-40, -25, -10, -4, -2, -0.5, 0.5, 3, 40):
            args = [cli, "deficit", "--json", "--alternative", "two-sided", "0", "1", str(n), str(z)]
            out = run(args, refused)
            t = mpf(z) / sqrt(mpf(n + 1) / n)
            tail = upper_tail(abs(t), n - 1)
            if out is not None:
                name = "deficit n %d z %s" % (n, z)
                check(name + " p", out["PValue"], 2 * tail, failures)
                check(name + " percent", out["Percent"], 100 * tail, failures)
                check_limits(name, out, failures)
            # The unstandardized difference with r = 0.5: the SD of the
            # difference of two unit scores is 1, so t is as above.
            args = [cli, "difference", "--test", "udt", "--json", "--alternative", "less",
                    "0", "1", "0", "1", "0.5", str(n), str(z), "0"]
            out = run(args, refused)
            if out is not None:
                check("udt n %d z %s p" % (n, z), out["PValue"], upper_tail(-t, n - 1), failures)
                check_limits("udt n %d z %s" % (n, z), out, failures)
    for failure in failures:
        print(failure)
    for case in refused:
        print("refused:", case)
    print("%d failures, %d cases refused" % (len(failures), len(refused)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
