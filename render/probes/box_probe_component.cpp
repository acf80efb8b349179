/*
 * Turns the script-side calls on a box probe into calls on the shared probe code and its manager.
 * A dirty mark can end in the manager's capture queue, a render request goes straight to the
 * capture code, and texture lookups end in an id or an object. The code keeps no state of its own.
 */
#include "render/probes/box_probe_component.h"

#include "gfx/texture_base.h"
#include "gfx/textures/builtin_textures.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/probe_capture.h"

namespace orrery {
namespace {

bool IsHeld(const EnvironmentProbeManager* manager, const BoxProbeComponent* probe) {
    if (manager == nullptr) return false;
    for (const EnvironmentProbe* held : manager->probes)
        if (held == probe) return true;
    return false;
}

}  // namespace

void BoxProbe_MarkDirty(BoxProbeComponent* probe) {
    probe->needsUpdate = true;
    EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    // The held test matters because a queued request keeps a bare probe pointer, and
    // EnvironmentProbeManager_Remove drops requests only for a probe it finds in its list.
    if (probe->mode == 1 && probe->refreshMode == 1 && IsHeld(manager, probe))
        EnvironmentProbeManager_Enqueue(manager, kProbeStepWhole, probe, kProbeAllFaces);
}

int32_t BoxProbe_ResolveTexture(const BoxProbeComponent* probe) {
    int32_t id = 0;
    return *EnvironmentProbe_GetCurrentTexture(probe, &id);
}

int32_t ProbeManager_RenderProbe(BoxProbeComponent* probe, int32_t timeSlicing, int32_t targetTextureId) {
    return EnvironmentProbe_RequestCapture(probe, timeSlicing, &targetTextureId);
}

void ProbeManager_UpdateRegistration(EnvironmentProbeManager* manager, BoxProbeComponent* probe,
                                     uint64_t registration) {
    if (manager != nullptr && registration != kProbeRecordIndexNone)
        EnvironmentProbeManager_UpdateRecord(manager, probe, registration);
}

TextureBase* ProbeManager_DefaultTexture(const EnvironmentProbeManager* manager) {
    // An id that resolves to nothing, or to an object that is no texture, fails the cast and falls
    // through to the built-in cube.
    if (manager != nullptr)
        if (auto* texture = dynamic_cast<TextureBase*>(ResolveInstanceId(&manager->defaultTextureId)))
            return texture;
    return BuiltinTextures_Get().defaultCube;
}

}  // namespace orrery
