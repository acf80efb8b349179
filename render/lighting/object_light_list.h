// Per-object light lists: for one renderer, the main directional light, up
// to a budget of pixel lights, at most four vertex lights and a probe
// coefficient set every further light is folded into. Lists are appended to
// a per-frame byte buffer and addressed by offset, because the buffer moves
// while it grows; each list starts 8-aligned. Lights at the border between two groups are cross-faded
// so that a light does not pop when the candidate order changes.
//
//   uint64_t at = ObjectLights_Assign(&buffer, true, candidates, n, &setup, &renderer, sheet, false,
//                                     &settings, 0.0f);
//   const ObjectLightList* list = ObjectLightList_At(buffer, at);
#pragma once

#include "services/hooks/hook_registry.h"

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/lighting/light_setup.h"
#include "render/lighting/probe_query.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

struct ObjectLightList {
    float coefficients[7][4];
    int32_t lightingMode;
    const LightSetupRecord* mainLight;
    float mainIntensity;
    int32_t pixelCount;   // A
    int32_t vertexCount;  // B, at most 4
    float firstFade;
    float lastFade;
    // Then (A + B) entry pointers, pixel lights first, then (A + B) factors.
};
inline constexpr uint64_t kObjectLightListHeaderBytes = 152;
static_assert(sizeof(ObjectLightList) <= kObjectLightListHeaderBytes);

inline const ObjectLightList* ObjectLightList_At(const LabeledArray<uint8_t>& buffer, uint64_t offset) {
    return reinterpret_cast<const ObjectLightList*>(buffer.data + offset);
}
inline const LightSetupRecord* const* ObjectLightList_Lights(const ObjectLightList* list) {
    return reinterpret_cast<const LightSetupRecord* const*>(reinterpret_cast<const uint8_t*>(list) +
                                                            kObjectLightListHeaderBytes);
}
inline const float* ObjectLightList_Factors(const ObjectLightList* list) {
    return reinterpret_cast<const float*>(ObjectLightList_Lights(list) + list->pixelCount +
                                          list->vertexCount);
}

struct LightCandidate {
    uint32_t entry;  // into the light table's records
    float importance;
};

inline constexpr uint32_t kAssignNoVertexLights = 1u << 0;
inline constexpr uint32_t kAssignSimpleMode = 1u << 1;
inline constexpr uint32_t kAssignNoPixelLights = 1u << 5;
inline constexpr uint32_t kAssignNoCandidateWalk = 1u << 6;
inline constexpr uint8_t kAssignFactorsFromProbes = 1u << 1;
inline constexpr int kSimpleModeMaxLights = 8;
inline constexpr int kMaxVertexLights = 4;
inline constexpr MemoryLabel kCandidateCopyLabel = 559;
inline constexpr float kFadeThreshold = 0.5f;   // importance gap past which no fade applies
inline constexpr float kFadeEpsilon = 1e-4f;    // E
inline constexpr float kLightFactorMax = 8.0f;  // F
inline constexpr float kAddLightAttenuationQuadratic = 25.0f;
inline constexpr float kAddLightAttenuationUnit = 1.0f;

struct LightAssignSettings {
    uint32_t flags;  // bits 2-4: lighting mode
    int32_t maxPixelLights;
    float defaultCoefficients[kProbeCoefficientCount];
    uint8_t flags2;
};

// What assignment reads of the renderer.
struct ObjectLightRenderer {
    float centre[3];
    float extent[3];
    uint32_t layer;
    uint32_t flags;  // bits 15-17: probe mode
    int32_t probeIndex;
    const ProbeQuery* probes;  // null: no probe data
    ProbeCellWeights probeWeights;
};

// The probe-volume writer of lighting mode 5, a host's: it gets the finished
// list (in the buffer, valid until the buffer grows), the 27 coefficients
// gathered for it and the renderer's sheet, and fills the list's probe
// vectors. Without one, mode 5 packs the coefficients as the other modes do.
struct ProbeVolumeLightHooks {
    void (*writeList)(ObjectLightList* list, const float coefficients[kProbeCoefficientCount],
                      const PropertySheet* sheet);
};
extern HookSlot<ProbeVolumeLightHooks> g_probeVolumeLightHooks;
void ProbeVolumeLight_InstallHooks(const ProbeVolumeLightHooks& hooks);
void ProbeVolumeLight_UninstallHooks();

// Appends the renderer's list; returns its offset in the buffer.
uint64_t ObjectLights_Assign(LabeledArray<uint8_t>* buffer, bool lightsEnabled,
                             const LightCandidate* candidates, uint32_t candidateCount,
                             const LightSetupList* table, const ObjectLightRenderer* renderer,
                             const PropertySheet* sheet, bool filterCulled,
                             const LightAssignSettings* settings, float factorOffset);
// A fade fraction only for 0 < k < count - 1.
bool LightList_FadeFraction(const LightCandidate* candidates, uint32_t count, int64_t k, float* fraction);
void ProbeCoefficients_AddLight(const ObjectLightRenderer* renderer, const LightSettings* light,
                                float coefficients[kProbeCoefficientCount], float weight);

}  // namespace orrery
