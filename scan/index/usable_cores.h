#pragma once

#include <cstddef>

namespace quarnel {

// The cores this process may run on, at least 1: its affinity (as taskset or a container sets
// it), not only the machine's count. Whoever starts threads for speed asks this.
std::size_t usableCores();

}  // namespace quarnel
