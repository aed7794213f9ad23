/*
 * Runs the inverse, product, transpose and 2x2 Cholesky routines on small leading blocks of a
 * fixed-capacity matrix indexed from 1, and checks both the block and the cells around it. Outputs
 * start from Make with its default fill, because the check outside the block looks for exactly
 * that value. Inputs filled with NaN instead expose a read outside the block, since NaN carries
 * through the arithmetic into the result.
 */
#include "matrix_handling/matrix.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Exactly representable in binary, so the untouched check can compare with plain equality.
constexpr long double kSentinel = 7.25L;
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// A matrix whose every cell holds fill, with the given leading block.
TMatrix Make(std::initializer_list<std::initializer_list<long double>> rows,
             long double fill = kSentinel) {
    TMatrix m;
    for (auto& row : m.Cells) {
        for (auto& cell : row) {
            cell = fill;
        }
    }
    // Cells not listed keep the fill, so Make({}) gives a matrix of sentinels only.
    int i = 1;
    for (const auto& row : rows) {
        int j = 1;
        for (long double v : row) {
            m(i, j++) = v;
        }
        ++i;
    }
    return m;
}

// Both sides are narrowed to double before comparing. Near 0.375 doubles lie about 5.6e-17 apart,
// so a tolerance of 1e-18 there still demands the same double. A NaN in the block fails at any
// tolerance.
void ExpectBlock(const TMatrix& m, std::initializer_list<std::initializer_list<long double>> rows,
                 long double tol = 0) {
    int i = 1;
    for (const auto& row : rows) {
        int j = 1;
        for (long double v : row) {
            EXPECT_NEAR(static_cast<double>(m(i, j)), static_cast<double>(v),
                        static_cast<double>(tol))
                << "at (" << i << ", " << j << ")";
            ++j;
        }
        ++i;
    }
}

// Every cell outside the leading n x n block still holds the sentinel.
void ExpectUntouchedOutside(const TMatrix& m, int n) {
    for (int i = 1; i <= MatrixCapacity; ++i) {
        for (int j = 1; j <= MatrixCapacity; ++j) {
            if (i > n || j > n) {
                ASSERT_EQ(m(i, j), kSentinel) << "at (" << i << ", " << j << ")";
            }
        }
    }
}

// In the singular case, taking twice row 1 from row 2 leaves 0 as the second pivot, and the same
// step turns the identity into {1, 0}, {-2, 1}, which is what remains in the output. In the last
// case 5e-11 is passed over for the 2 below it, and the result is still the true inverse.
TEST(MatrixInverse, WorkedExamples) {
    struct Case {
        const char* name;
        TMatrix a;
        TMatrix expected;
    } cases[] = {
        {"positive definite", Make({{4, 2}, {2, 3}}), Make({{0.375L, -0.25L}, {-0.25L, 0.5L}})},
        {"zero first pivot swaps rows", Make({{0, 1}, {1, 0}}), Make({{0, 1}, {1, 0}})},
        {"singular stops after column 1", Make({{1, 2}, {2, 4}}), Make({{1, 0}, {-2, 1}})},
        {"pivot below threshold is skipped", Make({{5e-11L, 1}, {2, 0}}),
         Make({{0, 0.5L}, {1, -2.5e-11L}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMatrix b = Make({});
        MatrixInverse(c.a, 2, b);
        ExpectBlock(b, {{c.expected(1, 1), c.expected(1, 2)}, {c.expected(2, 1), c.expected(2, 2)}},
                    1e-18L);
        ExpectUntouchedOutside(b, 2);
    }
}

TEST(MatrixInverse, OneByOne) {
    TMatrix b = Make({});
    MatrixInverse(Make({{4}}), 1, b);
    EXPECT_EQ(b(1, 1), 0.25L);
    ExpectUntouchedOutside(b, 1);

    // Together with the next call this brackets the pivot threshold: 1e-10 is still accepted,
    // 9e-11 is not.
    MatrixInverse(Make({{1e-10L}}), 1, b);
    EXPECT_NEAR(static_cast<double>(b(1, 1)), 1e10, 1e-3);

    MatrixInverse(Make({{9e-11L}}), 1, b);
    EXPECT_EQ(b(1, 1), 1.0L); // no pivot: the identity is left
}

TEST(MatrixInverse, LargerMatrixTimesItsInverseIsIdentity) {
    const int n = 6;
    TMatrix a = Make({});
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            // The 0.3 added above the diagonal makes the matrix unsymmetric, so a transposed
            // inverse would not pass.
            a(i, j) = 1.0L / (i + j) + (i == j ? 1.0L : 0.0L) + (i < j ? 0.3L : 0.0L);
        }
    }
    a(1, 1) = 0; // forces a row exchange in the first column
    TMatrix b = Make({});
    MatrixInverse(a, n, b);
    TMatrix p = Make({});
    MatrixMultiply(a, b, n, p);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            EXPECT_NEAR(static_cast<double>(p(i, j)), i == j ? 1.0 : 0.0, 1e-15);
        }
    }
    ExpectUntouchedOutside(b, n);
    ExpectUntouchedOutside(p, n);
}

TEST(MatrixRoutines, ReadNothingOutsideTheBlock) {
    const TMatrix a = Make({{4, 2}, {2, 3}}, kNaN);
    const TMatrix e = Make({{1, 2}, {3, 4}}, kNaN);
    TMatrix out = Make({});
    MatrixMultiply(a, e, 2, out);
    ExpectBlock(out, {{10, 16}, {11, 16}});
    MatrixTranspose(e, 2, out);
    ExpectBlock(out, {{1, 3}, {2, 4}});
    MatrixInverse(a, 2, out);
    ExpectBlock(out, {{0.375L, -0.25L}, {-0.25L, 0.5L}});
    TMatrix upper_garbage = a;
    upper_garbage(1, 2) = kNaN; // Cholesky2x2 reads only the lower-left entry
    // out still holds -0.25 at (1, 2) from the inverse, so the 0 expected there must be written by
    // the factorization.
    Cholesky2x2(upper_garbage, out);
    ExpectBlock(out, {{2, 0}, {1, std::sqrt(2.0L)}}, 1e-18L);
    // out is never refilled, so this one check covers all four routines.
    ExpectUntouchedOutside(out, 2);
}

TEST(MatrixRoutines, OutputMayBeAnInput) {
    const TMatrix a = Make({{4, 2, 1}, {2, 3, -1}, {1, -1, 5}});
    const TMatrix e = Make({{1, 2, 0}, {3, 4, 1}, {0, -2, 2}});
    auto same = [](const TMatrix& x, const TMatrix& y) {
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j) {
                EXPECT_EQ(x(i, j), y(i, j)) << "at (" << i << ", " << j << ")";
            }
        }
    };
    TMatrix separate = Make({});
    TMatrix aliased = a;

    MatrixMultiply(a, e, 3, separate);
    // Writing straight into the left operand would spoil it: (1, 1) becomes 10, and (1, 2) would
    // then come out as 10*2 + 2*4 - 2 = 26 instead of 14.
    MatrixMultiply(aliased, e, 3, aliased);
    same(aliased, separate);
    aliased = e;
    MatrixMultiply(a, aliased, 3, aliased);
    MatrixMultiply(a, e, 3, separate);
    same(aliased, separate);
    aliased = a;
    MatrixMultiply(aliased, aliased, 3, aliased);
    MatrixMultiply(a, a, 3, separate);
    same(aliased, separate);

    aliased = e;
    MatrixTranspose(aliased, 3, aliased);
    MatrixTranspose(e, 3, separate);
    same(aliased, separate);

    aliased = a;
    MatrixInverse(aliased, 3, aliased);
    MatrixInverse(a, 3, separate);
    same(aliased, separate);

    aliased = a;
    Cholesky2x2(aliased, aliased);
    Cholesky2x2(a, separate);
    // Only the 2x2 block is compared, because outside it aliased keeps the cells of a while
    // separate keeps those of the inverse.
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(aliased(i, j), separate(i, j));
        }
    }
}

TEST(Cholesky2x2, FactorsAndRebuilds) {
    TMatrix l = Make({});
    Cholesky2x2(Make({{4, 2}, {2, 3}}), l);
    // Zero tolerance works because the steps are exact up to the last root: sqrt(4) = 2, 2/2 = 1,
    // 3 - 1 = 2.
    ExpectBlock(l, {{2, 0}, {1, std::sqrt(2.0L)}}, 0);
    ExpectUntouchedOutside(l, 2);

    const TMatrix s = Make({{2.25L, -0.3L}, {-0.3L, 0.7L}});
    Cholesky2x2(s, l);
    TMatrix lt = Make({});
    MatrixTranspose(l, 2, lt);
    TMatrix back = Make({});
    MatrixMultiply(l, lt, 2, back);
    ExpectBlock(back, {{2.25L, -0.3L}, {-0.3L, 0.7L}}, 1e-18L);
}

// The indefinite case reaches sqrt(1 - 2*2), an invalid operation; the zero entry makes the step
// below it 1/0.
TEST(Cholesky2x2, NotPositiveDefiniteRaisesAFloatingPointFlag) {
    struct Case {
        const char* name;
        TMatrix a;
        int flag;
    } cases[] = {
        {"negative diagonal", Make({{-1, 0}, {0, 1}}), FE_INVALID},
        {"indefinite", Make({{1, 2}, {2, 1}}), FE_INVALID},
        {"zero first entry", Make({{0, 1}, {1, 1}}), FE_DIVBYZERO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMatrix l = Make({});
        // Floating-point flags stay set until cleared, so one left by an earlier case would pass
        // this one.
        std::feclearexcept(FE_ALL_EXCEPT);
        Cholesky2x2(c.a, l);
        EXPECT_TRUE(std::fetestexcept(c.flag));
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(MatrixRoutines, NonPositiveOrderDoesNothing) {
    const TMatrix a = Make({{4, 2}, {2, 3}});
    TMatrix out = Make({});
    MatrixMultiply(a, a, 0, out);
    MatrixTranspose(a, -1, out);
    MatrixInverse(a, 0, out);
    // With order 0 every cell counts as outside, so the whole matrix must still hold the sentinel.
    ExpectUntouchedOutside(out, 0);
}

} // namespace
