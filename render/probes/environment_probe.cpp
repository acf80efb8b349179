/*
 * Gives a probe its defaults, keeps its settings in range, and answers which texture it shows,
 * where its box lies and which of two probes ranks first. Activating and deactivating only hand
 * the probe to the manager's register and unregister calls. The texture answer depends on the
 * mode, and for a realtime probe also on what has been captured so far. The box centre feeds both
 * the world box and the ranking, so a change to it moves both.
 */
#include "render/probes/environment_probe.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/render_target_texture.h"
#include "gfx/texture_base.h"
#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/environment_probe_manager.h"
#include "render/probes/probe_capture.h"
#include "services/logging/log_report.h"

namespace orrery {

EnvironmentProbe::EnvironmentProbe(uint16_t label) : BaseComponent(label) {}

ORRERY_ENGINE_CLASS(EnvironmentProbe, BaseComponent_Class(), 3032, kClassStored)

void EnvironmentProbe::OnActivation(int32_t) { EnvironmentProbe_OnActivated(this); }
void EnvironmentProbe::Activate() { EnvironmentProbe_Register(this); }
void EnvironmentProbe::Deactivate() { EnvironmentProbe_Unregister(this); }

// Copies from a freshly constructed probe, so the member initialisers stay the one place where
// defaults are written. Apart from captureRequestFrame the run-time fields are left alone:
// resetting captureTexture here, for example, would lose a texture the probe still owns.
void EnvironmentProbe_InitDefaults(EnvironmentProbe* p) {
    const EnvironmentProbe fresh(Object_Label(p));
    p->captureType = fresh.captureType;
    p->mode = fresh.mode;
    p->refreshMode = fresh.refreshMode;
    p->timeSlicingMode = fresh.timeSlicingMode;
    p->resolution = fresh.resolution;
    p->reservedInt = fresh.reservedInt;
    p->importance = fresh.importance;
    std::copy_n(fresh.boxSize, 3, p->boxSize);
    std::copy_n(fresh.boxOffset, 3, p->boxOffset);
    p->nearClip = fresh.nearClip;
    p->farClip = fresh.farClip;
    p->shadowDistance = fresh.shadowDistance;
    p->cullingMask = fresh.cullingMask;
    p->clearMode = fresh.clearMode;
    std::copy_n(fresh.backgroundColor, 4, p->backgroundColor);
    p->bakedTexture = 0;
    p->customTexture = 0;
    p->intensity = fresh.intensity;
    p->blendDistance = fresh.blendDistance;
    p->hdr = fresh.hdr;
    p->boxProjection = fresh.boxProjection;
    p->reservedFlag = fresh.reservedFlag;
    p->captureCullingOption = fresh.captureCullingOption;
    p->captureRequestFrame = fresh.captureRequestFrame;
}

namespace {

// Takes the id by value so that its address can be passed on; an object of another type gives
// null, just as an unresolved id does.
const TextureBase* ResolveTexture(int32_t id) {
    return dynamic_cast<const TextureBase*>(ResolveInstanceId(&id));
}

}  // namespace

void EnvironmentProbe_Validate(EnvironmentProbe* p) {
    p->resolution = std::max(p->resolution, 2);
    p->reservedInt = std::max(p->reservedInt, 0);
    p->nearClip = std::max(p->nearClip, kEnvironmentProbeMinNear);
    p->shadowDistance = std::max(p->shadowDistance, 0.0f);
    // Runs after nearClip is clamped, because the far limit is built on it: near 0 and far 0
    // become near 0.01 and far 0.02.
    p->farClip = std::max(p->farClip, p->nearClip + kEnvironmentProbeClipEpsilon);
    p->intensity = std::max(p->intensity, 0.0f);
    p->blendDistance = std::max(p->blendDistance, 0.0f);
    if (p->importance < 0) p->importance = 0;
    if (p->mode == 2) {
        const TextureBase* custom = ResolveTexture(p->customTexture);
        // A custom id that resolves to no texture is kept; only a texture that is found and has
        // another dimension clears the field.
        if (custom != nullptr && custom->TextureDimension() != 4) {
            const std::string message =
                std::string("Environment probe '") + Object_GetName(p) +
                "' needs a cube texture as its custom texture; the texture is dropped";
            LogRecord record;
            record.message = message.c_str();
            record.file = __FILE__;
            record.line = __LINE__;
            record.kind = kLogKindWarning;
            record.instanceId = p->instanceId;
            LogReport(record);
            p->customTexture = 0;
        }
    }
}

int32_t* EnvironmentProbe_GetCurrentTexture(const EnvironmentProbe* p, int32_t* out) {
    switch (p->mode) {
        case 0:
            *out = p->bakedTexture;
            break;
        case 1:
            // A realtime probe tries its sources in order: an explicit target that still resolves,
            // then its own capture once that is marked valid, then the baked texture. Until the
            // first capture completes it therefore shows the baked one, if it has any.
            if (ResolveInstanceId(&p->targetTexture) != nullptr)
                *out = p->targetTexture;
            else if (p->captureTexture != nullptr && p->captureTextureValid)
                *out = p->captureTexture->instanceId;
            else
                *out = p->bakedTexture;
            break;
        case 2:
            *out = p->customTexture;
            break;
        // Even an unknown mode writes 0 to the output, so callers never read an unset id.
        default: {
            const std::string message = "Environment probe has an unknown mode " + std::to_string(p->mode);
            LogRecord record;
            record.message = message.c_str();
            record.file = __FILE__;
            record.line = __LINE__;
            record.value = p->mode;
            record.instanceId = p->instanceId;
            LogReport(record);
            *out = 0;
            break;
        }
    }
    return out;
}

float* EnvironmentProbe_GetBoxCenter(const EnvironmentProbe* p, float out[3]) {
    float position[3] = {0, 0, 0};
    if (p->owner != nullptr) {
        if (TransformComponent* transform = GameEntity_TransformComponent(p->owner)) {
            Float4 world{};
            TransformTree_WorldPosition(transform->transform, &world);
            position[0] = world.x;
            position[1] = world.y;
            position[2] = world.z;
        }
    }
    // The offset is added along the world axes and does not turn with the owner: an owner at (1,
    // 2, 3) with offset (0, 1, 0) gives (1, 3, 3).
    for (int i = 0; i < 3; ++i) out[i] = position[i] + p->boxOffset[i];
    return out;
}

CenterExtentBox* EnvironmentProbe_GetWorldBox(const EnvironmentProbe* p, CenterExtentBox* out) {
    EnvironmentProbe_GetBoxCenter(p, out->center);
    // The absolute value keeps extents from going negative: a box size of (-4, 2, 10) gives (2, 1,
    // 5).
    for (int i = 0; i < 3; ++i) out->extent[i] = std::fabs(p->boxSize[i] * 0.5f);
    return out;
}

bool ProbeBlend_CompareEntries(const float* q, const ProbeBlendEntry& a, const ProbeBlendEntry& b) {
    if (a.probe->importance != b.probe->importance) return a.probe->importance > b.probe->importance;
    // Squaring drops the sign, so one test covers both directions. Weights 0.500 and 0.502 differ
    // by 0.002, which squares to 0.000004, under the 0.00001 limit, so distance decides; 0.50 and
    // 0.51 square to 0.0001 and the greater weight wins.
    const float dw = a.weight - b.weight;
    if (dw * dw > kEnvironmentProbeWeightEpsilon) return a.weight > b.weight;
    float ca[3], cb[3];
    EnvironmentProbe_GetBoxCenter(a.probe, ca);
    EnvironmentProbe_GetBoxCenter(b.probe, cb);
    float da = 0, db = 0;
    for (int i = 0; i < 3; ++i) {
        da += (ca[i] - q[i]) * (ca[i] - q[i]);
        db += (cb[i] - q[i]) * (cb[i] - q[i]);
    }
    // Squared distances order the same way as distances, so no root is taken. Equal distances
    // answer false both ways round.
    return da < db;
}

}  // namespace orrery
