#pragma once
// Generations for handles. They are unique across the whole process, not just one run, so that a
// handle kept past a restart of the game reads as none instead of naming something of the new run.
#include <cstdint>

namespace ct {

/// A new generation, never 0 (0 marks a free slot and an empty handle).
uint32_t NextGeneration();

}  // namespace ct
