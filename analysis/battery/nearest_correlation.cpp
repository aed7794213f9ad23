// Alternating projections to the nearest correlation matrix.
#include "analysis/battery/nearest_correlation.h"

#include <cmath>

#include "matrix_handling/symmetric_eigen.h"

namespace {

// Moves an indefinite matrix to a nearby one with unit diagonal and its low eigenvalues lifted to
// about this floor. Each pass of NearestCorrelationMatrix subtracts the stored correction, lets
// ProjectEigenvalues raise the low eigenvalues and then resets the diagonal to 1, until a pass
// changes almost nothing.
constexpr long double EigenvalueFloor = 1e-6L;

// The projection onto the matrices with every eigenvalue at least the floor.
void ProjectEigenvalues(const TMatrix& a, int n, TMatrix& out) {
    TMatrix values, vectors;
    SymmetricEigen(a, n, values, vectors);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            long double sum = 0;
            for (int m = 1; m <= n; ++m) {
                // An eigenvalue of -0.02 is replaced by 1e-6, while 0.7 stays as it is.
                const long double lambda =
                    values(m, 1) < EigenvalueFloor ? EigenvalueFloor : values(m, 1);
                sum += vectors(i, m) * lambda * vectors(j, m);
            }
            out(i, j) = sum;
        }
    }
}

} // namespace

long double SmallestEigenvalue(const TMatrix& r, int n) {
    TMatrix values, vectors;
    SymmetricEigen(r, n, values, vectors);
    long double smallest = values(1, 1);
    for (int i = 2; i <= n; ++i) {
        // No order of the eigenvalues is assumed, so all n are compared.
        smallest = std::fmin(smallest, values(i, 1));
    }
    return smallest;
}

long double NearestCorrelationMatrix(const TMatrix& r, int n, TMatrix& repaired) {
    TMatrix y = r;
    TMatrix correction; // Dykstra's correction, zero at the start
    TMatrix x;
    for (int iteration = 0; iteration < 10000; ++iteration) {
        TMatrix shifted;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                shifted(i, j) = y(i, j) - correction(i, j);
            }
        }
        ProjectEigenvalues(shifted, n, x);
        long double change = 0;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                // Holds what the projection just added, so that the next pass can take it out
                // before projecting again.
                correction(i, j) = x(i, j) - shifted(i, j);
                const long double next = i == j ? 1 : x(i, j);
                change = std::fmax(change, std::fabs(next - y(i, j)));
                y(i, j) = next;
            }
        }
        if (change < 1e-12L) {
            break;
        }
    }
    long double largest = 0;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            // repaired must not be the same object as r, because the entry is stored before it is
            // compared with r.
            repaired(i, j) = y(i, j);
            largest = std::fmax(largest, std::fabs(y(i, j) - r(i, j)));
        }
    }
    return largest;
}
