#include "quick_sort.h"

#include <utility>

void QuickSort(int lo, int hi, TDoubleArray& a) {
    while (hi > lo) {
        const double v = a(hi);
        int i = lo - 1;
        int j = hi;
        for (;;) {
            // Upward scan: stops at the first a(i) >= v, at hi at the latest.
            do {
                ++i;
            } while (v > a(i));
            // Downward scan: stops at the first a(j) <= v, never below lo.
            do {
                --j;
            } while (a(j) > v && j > lo);
            if (j > i) {
                std::swap(a(i), a(j));
            } else {
                break;
            }
        }
        std::swap(a(i), a(hi));
        // The pivot is now in place at i. Sort the smaller part by recursion
        // and the larger one by the next pass of the loop.
        if (i - lo < hi - i) {
            QuickSort(lo, i - 1, a);
            lo = i + 1;
        } else {
            QuickSort(i + 1, hi, a);
            hi = i - 1;
        }
    }
}
