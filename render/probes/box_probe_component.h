// The box probe component as scripts see it: the environment probe (one
// class, its fields in the same order and with the same defaults), and the
// operations its script accessors call on it and on the probe manager.
// Main thread.
//
//   BoxProbe_MarkDirty(probe);   // a realtime probe refreshed every frame captures again
#pragma once

#include <cstdint>

#include "render/probes/environment_probe.h"
#include "render/probes/environment_probe_manager.h"

namespace orrery {

class TextureBase;

using BoxProbeComponent = EnvironmentProbe;

// Sets the dirty byte; a realtime probe (mode 1) refreshed every frame
// (refresh mode 1) that the manager holds gets a whole capture of all six
// faces queued.
void BoxProbe_MarkDirty(BoxProbeComponent* probe);
// The instance id of the texture the probe shows now (0: none).
int32_t BoxProbe_ResolveTexture(const BoxProbeComponent* probe);
// Queues a capture of the probe (time slicing as given) into the target
// texture (its id, 0 for the probe's own); answers the render id, which
// BoxProbe_HasCompletedRender compares. A probe the manager does not hold
// is warned about and its request dropped.
int32_t ProbeManager_RenderProbe(BoxProbeComponent* probe, int32_t timeSlicing, int32_t targetTextureId);
// The probe's packed record refreshed after its textures changed.
void ProbeManager_UpdateRegistration(EnvironmentProbeManager* manager, BoxProbeComponent* probe,
                                     uint64_t registration);
// The default texture's object: the manager's, else the built-in default
// cube (null without either).
TextureBase* ProbeManager_DefaultTexture(const EnvironmentProbeManager* manager);

}  // namespace orrery
