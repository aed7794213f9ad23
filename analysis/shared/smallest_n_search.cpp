/*
 * Brackets the answer by doubling n, then halves the bracket until its ends are neighbours.
 */
#include "analysis/shared/smallest_n_search.h"

std::int32_t SmallestReachingN(std::int32_t first, std::int32_t largest, long double target,
                               const std::function<long double(std::int32_t)>& power) {
    std::int32_t below = first - 1;
    std::int32_t n = first;
    while (power(n) < target) {
        below = n;
        if (n >= largest) {
            return 0;
        }
        // Comparing with largest / 2 keeps 2 * n from overflowing: for largest = 100, n goes 40,
        // 80, 100.
        n = n > largest / 2 ? largest : 2 * n;
    }
    std::int32_t above = n;
    while (above - below > 1) {
        const std::int32_t middle = below + (above - below) / 2;
        if (power(middle) < target) {
            below = middle;
        } else {
            above = middle;
        }
    }
    return above;
}
