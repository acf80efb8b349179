// Probe blend lists as scripts see them: one managed element per entry of
// EnvironmentProbes_SelectForBounds, the probe's wrapper and its weight.
#pragma once

#include <cstddef>

#include "render/probes/environment_probe.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

// The managed element (a value type): the probe's wrapper first, so the
// collector finds the reference at offset 0, then the weight.
struct ManagedProbeBlendEntry {
    ScriptObject* probe;
    float weight;
    uint32_t reserved;
};
static_assert(sizeof(ManagedProbeBlendEntry) == 16 && offsetof(ManagedProbeBlendEntry, weight) == 8);

// Fills the element of `owner` (the managed array or object that holds it):
// the weight, then the probe's wrapper (null for no probe) stored through the
// write barrier.
void ProbeBlendEntry_ToManaged(const ProbeBlendEntry& entry, ScriptObject* owner,
                               ManagedProbeBlendEntry* element);

}  // namespace orrery
