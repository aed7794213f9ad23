// In-place quicksort of a range of a 1-based array of doubles.
#pragma once

#include "matrix.h"

// Sorts a(lo..hi) into ascending order; hi <= lo changes nothing. The pivot is
// the last element of the range; both scans stop on elements equal to it, so
// an all-equal range splits in the middle. The routine recurses into the
// smaller part and loops on the larger, so its depth stays below log2 of the
// range length even for input already in ascending or descending order.
void QuickSort(int lo, int hi, TDoubleArray& a);
