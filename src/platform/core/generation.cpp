#include "platform/core/generation.h"

#include <atomic>

namespace ct {

uint32_t NextGeneration() {
    // Deliberately process-wide: see the header.
    static std::atomic<uint32_t> counter{0};
    uint32_t g;
    do g = ++counter;
    while (g == 0);
    return g;
}

}  // namespace ct
