// Range checks of GPU buffer accesses made by recorded commands.
#pragma once

#include <cstdint>

namespace orrery {

struct GpuBuffer;

// True when count elements of elementSize bytes at byteOffset lie inside the
// buffer; otherwise logs why and answers false. A null buffer fails.
bool CheckDataRange(const GpuBuffer* buffer, uint64_t byteOffset, uint64_t count, uint64_t elementSize);

}  // namespace orrery
