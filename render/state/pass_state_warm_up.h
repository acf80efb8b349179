// Warming the device up from a pass-state collection: every recorded usage
// becomes a pipeline-state request, handed to the device as a job, so the
// first real draw with it does not stall. Progress is kept in the
// collection's warmed and skipped counters and in each usage's done byte, so
// a progressive warm-up continues where the last call stopped. A device
// without warm-up slots (ring size 0) warms each variant at once with a
// dummy draw instead. Main thread.
//
//   JobFence done = PassStateCollection_WarmUp(collection, 8, JobFence{});
//   ...
//   JobFence_Complete(JobScheduler_Global(), done, 1);
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "services/jobs/job_fence.h"

namespace orrery {

// The channel word of the dummy vertex the immediate path draws with.
inline constexpr uint32_t kDummyVertexChannelWord = 0x03000000u;  // three 32-bit floats
inline constexpr int32_t kNullDeviceKind = 4;

// The program of the variant's (pass, sub-pass, switches), -1 when the
// shader is gone, the indices do not exist or the shader has no program.
int32_t PassVariantEntry_ResolveProgram(const PassVariantEntry& entry, ShaderProgramInfo* info);

// Builds the request of one usage and hands it to the device after the
// dependency; false with a report (and no request) when the usage's pass
// layout has no attachment or sub-pass, or a record is missing.
bool PipelineRequest_Build(PassStateCollection* collection, JobFence* out, GraphicsDevice* device,
                           const PassStateUsage& usage, const ShaderProgramInfo& program,
                           JobFence dependency);
inline void PipelineRequest_Copy(DevicePipelineRequest* destination, const DevicePipelineRequest& source) {
    *destination = source;
}

// Makes up to `budget` more requests (or immediate warm-ups). The answer is
// the fence to wait on before relying on them: empty, the one ring fence, or
// all ring fences combined. The caller completes it. A combined dependency
// is waited for at once, since every request would otherwise release it.
JobFence PassStateCollection_WarmUp(PassStateCollection* collection, uint64_t budget, JobFence dependency);
// The immediate path over variants, from warmed + skipped on.
void PassStateCollection_WarmUpImmediate(PassStateCollection* collection, uint64_t budget, const void* dummy);

// What a complete warm-up covers: the usages with warm-up slots, the variants without.
uint64_t PassStateCollection_WarmUpTotal(const PassStateCollection* collection);
// The script operations: a complete and a progressive warm-up, and the test
// that every usage (or variant) has been warmed or skipped.
JobFence PassStateCollection_WarmUpAll(PassStateCollection* collection, JobFence dependency);
JobFence PassStateCollection_WarmUpProgressive(PassStateCollection* collection, int32_t budget,
                                               JobFence dependency);
bool PassStateCollection_IsWarmedUp(const PassStateCollection* collection);

}  // namespace orrery
