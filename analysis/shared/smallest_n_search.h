// The smallest number of controls at which a power function reaches a
// target: doubling from the first n until the power reaches it, then
// bisection between the last n below and the first n at or above. The power
// must rise with n (as the closed forms it serves do).
#pragma once

#include <cstdint>
#include <functional>

// The smallest n in [first, largest] with power(n) >= target, or 0 when
// power(largest) stays below it. power is called once for each n tried, in
// the order tried, so that the caller can record them.
std::int32_t SmallestReachingN(std::int32_t first, std::int32_t largest, long double target,
                               const std::function<long double(std::int32_t)>& power);
