// The four-value 2 x 2 operations give the general routines' bits at order 2:
// products with signed zeros, inverses with and without the row exchange of
// a pivot below 1e-10, the refusal of a matrix without a pivot, and the
// Cholesky factor.
#include "matrix_handling/matrix_2x2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "matrix_handling/matrix.h"

namespace {

TMatrix Full(const TMatrix2& m) {
    TMatrix f;
    f(1, 1) = m.A11;
    f(1, 2) = m.A12;
    f(2, 1) = m.A21;
    f(2, 2) = m.A22;
    return f;
}

bool SameBits(long double a, long double b) {
    constexpr std::size_t bytes = sizeof(long double) > 10 ? 10 : sizeof(long double);
    return std::memcmp(&a, &b, bytes) == 0;
}

void ExpectSameBlock(const TMatrix2& found, const TMatrix& general) {
    EXPECT_TRUE(SameBits(found.A11, general(1, 1))) << found.A11 << " " << general(1, 1);
    EXPECT_TRUE(SameBits(found.A12, general(1, 2))) << found.A12 << " " << general(1, 2);
    EXPECT_TRUE(SameBits(found.A21, general(2, 1))) << found.A21 << " " << general(2, 1);
    EXPECT_TRUE(SameBits(found.A22, general(2, 2))) << found.A22 << " " << general(2, 2);
}

const TMatrix2 Cases[] = {
    {4.3L, 0.7L, -1.1L, 4.1L},
    {2.5e-3L, -1.25e-4L, -1.25e-4L, 3.1e-3L},
    {-0.0L, 0.0L, 2.0L, -0.0L},
    {1e-12L, 3.0L, 2.0L, 5.0L},   // no pivot in row 1: the rows exchanged
    {-5e-11L, 1.0L, 7.0L, 2.5L},  // the same, negative
    {1e-10L, 2.0L, 3.0L, 4.0L},   // a pivot exactly at the threshold
    {1.0L, 2.0L, 2.0L, 4.0L},     // singular: no pivot in column 2
    {1e-11L, 1.0L, 1e-11L, 1.0L}, // no pivot in column 1
    {0.0153L, -0.0118L, -0.0118L, 0.0229L},
};

TEST(Matrix2, ProductsAndTransposesGiveTheGeneralRoutinesBits) {
    for (const TMatrix2& a : Cases) {
        for (const TMatrix2& b : Cases) {
            TMatrix product;
            MatrixMultiply(Full(a), Full(b), 2, product);
            ExpectSameBlock(Multiply2(a, b), product);
        }
        TMatrix transpose;
        MatrixTranspose(Full(a), 2, transpose);
        ExpectSameBlock(Transpose2(a), transpose);
    }
}

TEST(Matrix2, InverseGivesTheGeneralRoutinesBitsAndRefusals) {
    for (const TMatrix2& a : Cases) {
        SCOPED_TRACE(testing::Message() << a.A11 << " " << a.A12 << " " << a.A21 << " " << a.A22);
        TMatrix general;
        const bool general_found = TryMatrixInverse(Full(a), 2, general);
        TMatrix2 found;
        ASSERT_EQ(TryInvert2(a, found), general_found);
        if (general_found) {
            ExpectSameBlock(found, general);
        }
    }
}

TEST(Matrix2, CholeskyGivesTheGeneralRoutinesBits) {
    const TMatrix2 positive[] = {{4.0L, 1.0L, 1.0L, 3.0L},
                                 {2.5e-3L, -1.25e-4L, -1.25e-4L, 3.1e-3L},
                                 {1e-30L, 1e-31L, 1e-31L, 1e-30L}};
    for (const TMatrix2& a : positive) {
        TMatrix general;
        Cholesky2x2(Full(a), general);
        ExpectSameBlock(Cholesky2(a), general);
    }
}

} // namespace
