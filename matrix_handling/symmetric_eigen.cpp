// Cyclic Jacobi eigenvalue iteration.
#include "symmetric_eigen.h"

#include <cmath>

// The input is read once, into a private copy, before anything is written to values or vectors.
// The rotations then drive that copy towards a diagonal matrix.
void SymmetricEigen(const TMatrix& a_in, int n, TMatrix& values, TMatrix& vectors) {
    TMatrix a;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            a(i, j) = a_in(i, j);
            a(j, i) = a_in(i, j);
        }
    }
    TMatrix v;
    for (int i = 1; i <= n; ++i) {
        // Only the diagonal is written, so the identity relies on a default TMatrix holding zeros.
        v(i, i) = 1;
    }
    // Rotations leave this sum unchanged, so one computation serves the stopping test of each
    // sweep.
    long double total = 0;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            total += a(i, j) * a(i, j);
        }
    }
    for (int sweep = 0; sweep < 100; ++sweep) {
        long double off = 0;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j < i; ++j) {
                off += 2 * a(i, j) * a(i, j);
            }
        }
        // With <= a zero matrix stops at once, since 0 <= 0.
        if (off <= 1e-30L * total) {
            break;
        }
        for (int p = 1; p < n; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                // Skipping a zero entry also avoids dividing by zero in theta.
                if (a(p, q) == 0) {
                    continue;
                }
                // The rotation that zeroes a(p, q): tan of its angle t, the
                // smaller root of t^2 + 2 theta t - 1 = 0.
                const long double theta = (a(q, q) - a(p, p)) / (2 * a(p, q));
                // The smaller root keeps |t| at most 1. With a(p, p) = a(q, q) = 2 and a(p, q) =
                // 1, theta is 0 and t is 1, and the diagonal becomes 1 and 3.
                const long double t = (theta >= 0 ? 1 : -1) /
                                      (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const long double c = 1 / std::sqrt(t * t + 1);
                const long double s = t * c;
                for (int k = 1; k <= n; ++k) {
                    const long double akp = a(k, p);
                    const long double akq = a(k, q);
                    a(k, p) = c * akp - s * akq;
                    a(k, q) = s * akp + c * akq;
                }
                // The row pass must work on the columns just rotated; together they form the
                // two-sided product that keeps a symmetric.
                for (int k = 1; k <= n; ++k) {
                    const long double apk = a(p, k);
                    const long double aqk = a(q, k);
                    a(p, k) = c * apk - s * aqk;
                    a(q, k) = s * apk + c * aqk;
                }
                // Collecting the same rotations in v makes its column p belong to a(p, p).
                for (int k = 1; k <= n; ++k) {
                    const long double vkp = v(k, p);
                    const long double vkq = v(k, q);
                    v(k, p) = c * vkp - s * vkq;
                    v(k, q) = s * vkp + c * vkq;
                }
            }
        }
    }
    for (int i = 1; i <= n; ++i) {
        values(i, 1) = a(i, i);
        for (int j = 1; j <= n; ++j) {
            vectors(i, j) = v(i, j);
        }
    }
}
