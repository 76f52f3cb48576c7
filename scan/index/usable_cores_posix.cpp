#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "scan/index/usable_cores.h"

namespace quarnel {

// The affinity mask, as taskset or a container sets it, and not the machine's count alone.
std::size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace quarnel
