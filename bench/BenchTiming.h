#pragma once
// Timing shared by the benches that alternate their sides in one process:
// process CPU time (other load on the machine not counted) and medians.
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU seconds of batch calls of f.
inline double timeBatch(int batch, std::function<void()> const& f)
{
    double const start = cpuSeconds();
    for (int i = 0; i < batch; ++i)
        f();
    return cpuSeconds() - start;
}
