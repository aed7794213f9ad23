/*
 * Instantiates the kernels with the order taken at run time; matrix.h sends orders other than 2
 * here.
 */
#include "matrix.h"

namespace matrix_kernels {

void MultiplyAnyOrder(const TMatrix& A, const TMatrix& B, int n, TMatrix& P) {
    MultiplyOrder<0>(A, B, n, P);
}

void TransposeAnyOrder(const TMatrix& A, int n, TMatrix& B) {
    Transpose<0>(A, n, B);
}

bool InvertAnyOrder(const TMatrix& A, int n, TMatrix& B) {
    return Invert<0>(A, n, B);
}

} // namespace matrix_kernels
