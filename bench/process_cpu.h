// The CPU time of the whole process, for benchmarks whose work runs on
// worker threads that Google Benchmark's own CPU time does not count.
#pragma once

#include <sys/resource.h>

// CPU seconds of the whole process (every thread), user and system.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
