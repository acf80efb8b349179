// The stored forms of the two GPU program objects, the project's own,
// version 1. A compute program stores its kernels, each kernel's texture
// bindings, its parameters and its keyword selection; a dispatch program
// its pass name, keyword selection, parameters, bound objects and textures.
// Buffers, constant buffers and kernel resources are bound by device
// handle: they belong to the device of this run and are bound again.
#pragma once

#include "gfx/compute_program.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kComputeProgramVersion = 1;
inline constexpr int16_t kDispatchProgramVersion = 1;

ORRERY_DECLARE_TRANSFER(ComputeProgram);
ORRERY_DECLARE_TRANSFER(DispatchProgram);

}  // namespace orrery
