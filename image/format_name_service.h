#pragma once
// The engine's naming service for texture format codes.
#include <cstddef>
#include <cstdint>

namespace orrery {

// Writes the name of `formatCode` into `out` (at most capacity - 1 bytes,
// zero-terminated) and returns its length.
size_t FormatNameService(char* out, size_t capacity, uint32_t formatCode);

}  // namespace orrery
