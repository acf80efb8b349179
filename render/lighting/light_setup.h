// Light set-up of one camera: the lights that can affect it are collected
// for the culling jobs (light_culling.h), and the result becomes an array of
// LightSetupRecords, directional lights first (the main light leading), then
// the visible and then the fading lights grouped by shape: group A cones
// (types 0, 5, 6), B points (2), C area lights (3, 4, 7). The shadow passes
// and pass builders read the records. Each record holds one reference on its
// light; LightSetupList_Clear drops them. Camera-preparing thread only.
#pragma once

#include <cstdint>

#include "core/containers/callback_list.h"
#include "core/containers/labeled_array.h"
#include "render/lighting/light_culling.h"
#include "render/lighting/light_settings.h"

namespace orrery {

enum LightGroup : int { kLightGroupA = 0, kLightGroupB = 1, kLightGroupC = 2, kLightGroupNone = 3 };
// -1 for a directional light (no position bounds) and for unknown types.
int Light_Group(int32_t type);

inline constexpr float kLuminanceWeights[3] = {0.2126f, 0.7152f, 0.0722f};
inline constexpr float kShadowedMainLightFactor = 16.0f;
inline constexpr float kConeRadiusFactor = 1.0f;  // the type-0 light's second factor
inline constexpr float kShadowPlaneScale = 1.0f;  // k
inline constexpr int32_t kBakeClassRealtime = 0;
inline constexpr int32_t kBakeClassMixed = 1;
inline constexpr int32_t kBakeClassBaked = 2;

// Copies of the light's shadow settings a record carries.
struct LightShadowParameters {
    int32_t shadowType;
    int32_t resolution;
    int32_t customResolution;
    int32_t reserved;
    float values[4];  // strength, bias, normal bias, near plane
    float extra[4];
};
static_assert(sizeof(LightShadowParameters) == 48);

struct LightSetupRecord {
    LightSettings* light;    // referenced
    int32_t colourBlock[4];  // words 2 and 3: bake mode and sub-mode
    int32_t lightWord;
    int32_t cookieSlot;
    uint8_t castsShadows;
    uint8_t allowed;
    int32_t bakeClass;
    uint32_t cullingMask;
    uint8_t nearPlane;
    uint8_t farPlane;
    uint8_t rectangleless;
    float bounds[6];  // centre, half extents
    LightScreenRect eyeRects[2];
    uint8_t eyeCountMinusOne;
    uint8_t lightByte;
    LightShadowParameters shadow;
    int32_t lightWord2;
    int32_t type;
    float sphere[4];
    float positionRange[4];
    float luminance;
    uint8_t notVisible;
    float fadeWeight;
    // What per-object light assignment reads of the entry.
    int32_t objectId;       // the light's owner
    int32_t propertyIndex;  // into the per-light factor array, -1: none
    uint8_t notImportant;
    int32_t renderMode;  // 1 always pixel, 2 never pixel, else automatic
    uint8_t culled;
};

struct LightSetupList {
    LabeledArray<LightSetupRecord> records;
    uint64_t visibleCounts[3];
    uint64_t fadeCounts[3];
    uint8_t mainLightPresent;
    uint8_t anyShadowedDirectional;
    uint8_t mixedSubMode2;
    uint64_t mark;
};
void LightSetupList_Init(LightSetupList* list, MemoryLabel label);
// Drops every record's light reference and empties the list (storage kept).
void LightSetupList_Clear(LightSetupList* list);
void LightSetupList_Free(LightSetupList* list);

float Light_Luminance(const LightSettings* light);
int32_t Light_BakeClass(const LightSettings* light);

// The camera side of collection.
struct LightCollectCamera {
    uint32_t cullingMask;
    uint64_t sceneMask;
};
// Of the given registered lights, those that can affect the camera:
// directional lights into `directional` (while shorter than a non-negative
// limit), the others into lights / spheres / shadow flags (room for count;
// *count in: the room, out: used). Each collected light is referenced. An
// unknown type is reported (with the owner id) and skipped.
void Lights_CollectForCamera(const LightCollectCamera* camera, LightSettings* const* registered,
                             uint32_t registeredCount, LabeledArray<LightSettings*>* directional,
                             int32_t directionalLimit, LightSettings** lights, LightSphere* spheres,
                             uint8_t* shadowFlags, uint32_t* count);

void DirectionalLight_FillRecord(LightSettings* light, LightSetupRecord* record);
void DirectionalLights_BuildRecords(LightSettings* const* lights, uint32_t count, LightSetupList* list);

// The camera's shadow plane: normal and distance, the limit distance, and
// the byte that says shadows are on for this camera.
struct ShadowPlane {
    float normal[3];
    float distance;
    float limitDistance;
    uint8_t shadowsOn;
};
// One visible or fading light's record; returns the distance its shadow is
// judged against. With a caster sphere the light must overlap it and the
// device must accept its bounds (GraphicsDevice::BoundsCanCast).
float LightShadowSetup(const ShadowPlane* plane, const ViewContext* view, LightSettings* light,
                       const LightSphere* sphere, const LightScreenRect* rects, uint8_t eyeCountMinusOne,
                       uint8_t allowed, float fadeWeight, LightSetupRecord* record);

// The culled lights as records: visible lights of groups A, B, C (a light
// without a rectangle and without its always-draw byte moves to the fading
// ones with weight 1), then the fading ones.
struct CulledLights {
    LightSettings* const* lights;
    const LightSphere* spheres;
    const LightScreenRect* rects;  // (stereo ? 2 : 1) per light
    const uint32_t* eyeMasks;
    const uint8_t* alwaysDraw;  // per light; null: none
    const uint32_t* visible;
    uint32_t visibleCount;
    const uint32_t* fade;
    const float* fadeWeights;
    uint32_t fadeCount;
};
void LightSetupLists_Build(const ShadowPlane* plane, const ViewContext* view, const CulledLights* culled,
                           LightSetupList* list);

// Lights that other systems add to a camera (extra-light providers). A
// provider is a callback of the list below, called as (context, lists,
// counts, counter, type code), with its user data first when it has some; it
// appends its lights' entries and raises *counter.
struct ExtraLightEntry {
    uint8_t bytes[600];
};
struct ExtraLightLists {
    LabeledArray<uint32_t> lightIndices;  // the camera's light-index array
    LabeledArray<ExtraLightEntry> entries;
};
inline constexpr size_t kExtraLightProviderListIndex = 31;
CallbackList* ExtraLightProviders_List();
// Asks the providers for lights of type 0, 6, 5 (counted into group A), 2
// (B), 3, 7, 4 (C); the camera's index array grows by the lights added,
// with consecutive indices, and the entry array is reserved to match.
void ExtraLights_Collect(void* context, ExtraLightLists* lists, uint32_t groupCounts[3]);

}  // namespace orrery
