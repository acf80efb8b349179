// What culling reads of a light, and the camera's visible lights grouped for
// per-item light selection and shadow-caster culling. The light collection
// fills the set once per camera; worker jobs read it without locks.
#pragma once

#include <cstdint>

#include "math/vector_types.h"
#include "objects/value_operations.h"  // CenterExtentBox
#include "render/light_type.h"

namespace orrery {

// The render-side record of one light. Types: 0, 5 and 6 are cone lights, 1
// directional, 2, 3, 4 and 7 sphere lights (2 the point light with cube faces).
struct LightRenderData {
    uint32_t objectKey = 0;
    int32_t type = 0;
    float range = 10.0f;
    float spotScale = 1.0f;      // projection scale of the cone
    int32_t attenuationOff = 0;  // read for type 1
    float position[3] = {0, 0, 0};
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint8_t hasCustomProjection = 0;
    Matrix4x4f customProjection{};
    Matrix4x4f localToWorld{};  // column 2 the direction, column 3 the position
    Matrix4x4f worldToLight{};
    uint8_t cullCastersByPlanes = 0;
    const float* layerCullDistancesOverride = nullptr;  // 32 entries or null
    int32_t staticSlot = -1;
    int32_t staticOutputKind = 0;
    int32_t staticOutputMode = 0;
    uint8_t staticOutputValid = 0;
    int32_t staticShadowMode = 0;
};

struct LightCullEntry {
    const LightRenderData* light;
    int32_t indexedMode;  // non-zero: skipped for items with a static index
    uint32_t cullingMask;
    CenterExtentBox bounds;  // reach of the light (the spot groups)
    int32_t biasIndex;
    int32_t lightType;
    float shadowSphere[4];  // centre and radius of the light's shadow reach
    float rangeCenter[3];
    float rangeRadius;
    float intensity;
};

inline constexpr int32_t kLightGroupCount = 7;

// Entries group after group: group g (1..7) follows groups 1..g-1.
struct LightCullSet {
    const LightCullEntry* entries = nullptr;
    uint64_t lightCount = 0;
    uint8_t leadingEntryValid = 0;
    uint64_t groupCounts[kLightGroupCount] = {};
};

struct LightImportancePair {
    uint32_t lightIndex;
    float importance;
};
static_assert(sizeof(LightImportancePair) == 8);

}  // namespace orrery
