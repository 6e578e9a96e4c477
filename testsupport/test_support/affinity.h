#pragma once
// The CPUs a test process may run on, for tests that pin themselves or a
// child to some of them.

#include <sched.h>

#include <vector>

namespace test_support {

// The CPUs in this thread's affinity mask, in order; empty when it cannot
// be read.
inline std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

}  // namespace test_support
