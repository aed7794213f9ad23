/*
 * Checks QuickSort on a TDoubleArray against std::sort and against hand-written results. Inputs
 * are built as vectors, copied into the array, sorted in place, and copied back for comparison.
 * One test sorts whole arrays of varied order and repetition, the other sorts inner, empty and
 * one-element ranges.
 */
#include "matrix_handling/quick_sort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TDoubleArray FromVector(const std::vector<double>& v) {
    TDoubleArray a(static_cast<int>(v.size()));
    for (int i = 1; i <= a.Length(); ++i) {
        // The array counts from 1 and the vector from 0, so a(1) takes v[0].
        a(i) = v[static_cast<std::size_t>(i - 1)];
    }
    return a;
}

std::vector<double> ToVector(const TDoubleArray& a) {
    std::vector<double> v;
    for (int i = 1; i <= a.Length(); ++i) {
        v.push_back(a(i));
    }
    return v;
}

std::vector<double> Pseudorandom(int count, int distinct) {
    std::vector<double> v;
    std::uint32_t s = 12345;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so each run gets the same sequence.
        s = s * 1103515245u + 12345u;
        // The shift drops the low eight bits, which repeat with short periods in such a generator.
        // With distinct = 17 the values are multiples of 0.5 from -3.0 to 5.0, all exact in a
        // double.
        v.push_back(static_cast<double>((s >> 8) % static_cast<std::uint32_t>(distinct)) * 0.5 -
                    3.0);
    }
    return v;
}

std::vector<double> Ascending(int count) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(i * 0.001);
    }
    return v;
}

std::vector<double> Descending(int count) {
    std::vector<double> v = Ascending(count);
    std::reverse(v.begin(), v.end());
    return v;
}

TEST(QuickSort, SortsWholeArrays) {
    struct Case {
        std::string name;
        std::vector<double> values;
    } cases[] = {
        {"one element", {3.5}},
        {"two reversed", {2, 1}},
        {"repeated values", {3, 1, 3, 3, 2, 1, 3, 0, 3, 3}},
        {"all equal", std::vector<double>(1001, 0.25)},
        {"negative and fractional", {-0.5, 1e-300, -1e300, 0, 2.5, -0.5, 1e300}},
        {"ascending", Ascending(1000)},
        {"descending", Descending(1000)},
        {"pseudorandom with many repeats", Pseudorandom(5000, 17)},
        {"pseudorandom", Pseudorandom(100000, 1 << 24)},
        {"100000 ascending", Ascending(100000)},
        {"100000 descending", Descending(100000)},
        {"100000 equal", std::vector<double>(100000, -1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDoubleArray a = FromVector(c.values);
        QuickSort(1, a.Length(), a);
        std::vector<double> expected = c.values;
        std::sort(expected.begin(), expected.end());
        // Exact equality holds because sorting only moves values and computes none.
        EXPECT_EQ(ToVector(a), expected);
    }
}

TEST(QuickSort, SortsOnlyTheGivenRange) {
    const std::vector<double> values = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    TDoubleArray a = FromVector(values);
    // Both bounds are inclusive: positions 3 to 7 hold 7, 6, 5, 4, 3 and get reversed, while 9, 8
    // and 2, 1 stay put although out of order.
    QuickSort(3, 7, a);
    EXPECT_EQ(ToVector(a), (std::vector<double>{9, 8, 3, 4, 5, 6, 7, 2, 1}));

    // hi <= lo: an empty or one-element range changes nothing.
    for (auto [lo, hi] : {std::pair{5, 5}, {6, 5}, {9, 1}, {1, 0}}) {
        TDoubleArray b = FromVector(values);
        QuickSort(lo, hi, b);
        EXPECT_EQ(ToVector(b), values) << lo << ".." << hi;
    }
}

} // namespace
