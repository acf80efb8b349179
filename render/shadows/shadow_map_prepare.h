// ShadowMapContext: one shadowed light through a frame. ShadowMap_Prepare
// makes it during the light set-up (quality, formats, size, the light's
// casters) and schedules the job that gathers and fits it; the map is drawn
// later from what that job wrote, after waiting for its fence.
//
//   ShadowMapContext* context = ShadowMap_Prepare(input);   // null: no map
//   ...
//   JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);
//   RefCounted_Release(&context->refHeader);                 // the caller's reference
//
// The context is reference counted: the caller holds one reference and the
// gather job another until its end.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "objects/value_operations.h"
#include "render/lighting/light_settings.h"
#include "render/shadows/shadow_caster_gather.h"
#include "render/shadows/shadow_draw_job.h"
#include "render/shadows/shadow_gather.h"
#include "render/shadows/shadow_map_context.h"
#include "render/shadows/shadow_split_culling.h"
#include "services/jobs/job_fence.h"
#include "render/shadows/light_command_buffers.h"

namespace orrery {

inline constexpr uint16_t kShadowMapContextLabel = 2;
inline constexpr uint32_t kShadowScratchBytes = 0x8000;
inline constexpr int32_t kShadowDepthFormatDefault = 90;
inline constexpr int32_t kShadowDepthFormatHigh = 93;
inline constexpr int32_t kShadowDeviceDepthModeNoHigh = 17;
// Colour formats of a point light's map, in the order they are tried after
// the device's preferred one.
inline constexpr int32_t kShadowColourFormatPreferred = 8;
inline constexpr int32_t kShadowColourFormatFallbacks[3] = {49, 50, 45};

// What the current quality level says about shadows.
struct ShadowQualityTier {
    int32_t resolutionTier;  // 0-3; used for lights whose own tier is -1
    int32_t cascadeCount;    // 1, 2 or 4
    int32_t cascadeConfiguration;
    int32_t filterValue;
    uint8_t flags[3];
    int32_t filterSampleCount;
    float filterRadius;
    uint8_t highDepthFormat;  // the render tier allows the higher-precision depth format
    uint8_t allowsCascades;   // the render tier allows more than one cascade
};

// The camera side of a light's map.
struct ShadowCameraData {
    uint8_t cascadesDisabled;
    float shadowNear;      // the first split distance
    float shadowDistance;  // the last split distance
    float view[16];
    float projection[16];
    Matrix4x4f inverseViewProjection;
    float nearClip, farClip;
    Plane frustumPlanes[6];  // normals inwards
    ShadowPassLookup passLookup;
};

// The light as the frame's light set-up sees it.
struct ShadowVisibleLight {
    LightSettings* light;
    int32_t qualityTier;       // -1: the quality level decides
    float screenExtent[2];     // in pixels
    float secondExtent[2];     // used when the culling asks for the larger
    uint8_t useLargerExtent;   // the culling context asks for the larger extent
    const int32_t* receivers;  // item indices of the light's receivers
    int32_t receiverCount;
};

struct ShadowMapContext;
struct ShadowLightEntry;

// Boxes of the render context's items, by item index (receivers are looked
// up here).
struct ShadowItemSource {
    const CenterExtentBox* boxes = nullptr;
    uint32_t count = 0;
};

// What the device and global settings say about formats.
struct ShadowFormatSupport {
    int32_t deviceDepthMode;
    int32_t globalDepthFormat;  // 0: none asked for
    // Precision rank of a depth format (higher: more precise); null: ranks
    // are equal and the chosen format stays.
    int32_t (*depthPrecisionRank)(int32_t format);
    uint8_t needsColourTarget;
    uint8_t prefersColourFormat8;
    // Whether a render-texture format can be drawn into; null: none can.
    bool (*canRender)(int32_t format);
};

// The culling services a preparation calls. A null entry answers with its
// fallback (no casters, nothing added).
struct ShadowCasterServices {
    // Culls the light's casters into the context; false: no culling result.
    bool (*cullCasters)(ShadowMapContext* context, void* user) = nullptr;
    // Gives up a culling result without finishing it (a preparation that
    // stops after culling).
    void (*discardCulling)(ShadowMapContext* context, void* user) = nullptr;
    // Finishes the culling result, adds the extra casters and sets the
    // context's item count; returns how many items were added.
    int32_t (*finishCasters)(ShadowMapContext* context, void* user) = nullptr;
    void* user = nullptr;
    // Readies the light's entry for culling (its object's update callbacks,
    // the renderer types' pending updates) once its fence has completed.
    void (*prepareLightEntry)(ShadowLightEntry* entry, void* user) = nullptr;
};

// The render context's record of one visible light (600 bytes, by the
// visible light's index): the fence of the last job that wrote it and the
// GPU-side data refreshed before the light is culled.
struct ShadowLightEntry {
    JobFence fence;
    void* gpuData = nullptr;
    void (*updateGpuData)(void* gpuData) = nullptr;
    uint8_t reserved[600 - sizeof(JobFence) - 2 * sizeof(void*)] = {};
};
static_assert(sizeof(ShadowLightEntry) == 600);

// 32 KB scratch blocks shared by preparations on any thread: taken from a
// lock-free pool (a new one, aligned to 16, when it is empty) and given
// back. A taken block's first 8 bytes are the pool's link while it waits.
inline constexpr uint16_t kShadowScratchPoolLabel = 2;
void* ShadowScratchPool_Take();
void ShadowScratchPool_Give(void* block);
// Blocks waiting in the pool.
uint32_t ShadowScratchPool_IdleCount();

struct ShadowPrepareInput {
    ShadowVisibleLight visibleLight;
    MinMaxBox bounds;
    const ShadowQualityTier* quality;
    const ShadowCameraData* camera;
    ShadowFormatSupport formats;
    ShadowCasterServices casters;
    ShadowItemSource itemSource;
    // The render context's light entries and this light's index among them
    // (outside the entries: none to refresh).
    ShadowLightEntry* lightEntries = nullptr;
    int32_t lightEntryCount = 0;
    int32_t lightIndex = -1;
    uint8_t linearDepth;  // of the global render settings
    // Job that fills the context; given the context, it drops one reference
    // at its end. Null: ShadowMap_GatherJob.
    void (*gatherJob)(void* context) = nullptr;
};

struct ShadowMapContext : RefCountedObject {
    ShadowMapContext(uint16_t label, LightSettings* light, const MinMaxBox& bounds,
                     const ShadowCameraData* camera);
    ~ShadowMapContext() override;

    LightSettings* light;  // one reference held
    MinMaxBox bounds;
    int32_t cascadeConfiguration = 0;
    int32_t width = 0, height = 0;
    uint8_t colourTarget = 0;  // a point light's map needs no colour target
    int32_t resolutionTier = 0;
    int32_t customResolution = 0;
    int32_t filterValue = 0;
    int32_t colourFormat = 0;
    int32_t depthFormat = kShadowDepthFormatDefault;
    float cameraMatrices[2][16] = {};
    ShadowCameraData camera;
    LabeledArray<ShadowDrawRange> sharedRanges;
    LabeledArray<uint8_t> sharedSplitBytes;
    LabeledArray<ShadowCasterDraw> draws;
    const int32_t* receivers = nullptr;
    int32_t receiverCount = 0;
    ShadowItemSource itemSource;
    // The render context's visible objects that make caster items per split.
    ShadowVisibleObjectSource visibleObjects;
    LabeledArray<ShadowCasterGroupRecord> casterGroups;
    LabeledArray<LabeledArray<ShadowDrawRange>> splitRanges;
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float depthBias = 0.0f, normalBias = 0.0f, nearPlane = 0.0f;
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    LabeledArray<ShadowCasterItem> casterItems;
    int32_t itemCount = 0;  // caster items after the last gathering
    float worldToShadow[4][16] = {};
    JobFence gatherFence;
    ShadowCascade cascades[kShadowMaxCascades] = {};
    float cascadeSpheres[kShadowMaxCascades][4] = {};
    float firstSplit = 0.0f, lastSplit = 0.0f;
    float splitFactors[kShadowMaxCascades + 1] = {};
    ShadowCascadeGrid grid = {};
    int32_t cascadeCount = 0;
    int32_t configuredCascades = 1;
    float faceViews[6][16] = {};
    float faceProjections[6][16] = {};
    float singleView[16] = {};
    float singleProjection[16] = {};
    uint8_t qualityFlags[3] = {};
    uint8_t linearDepth = 0;
    int32_t filterSampleCount = 0;
    float filterRadius = 0.0f;
    uint8_t alternateBias = 0;  // draws use the alternate bias factor
    // The light's command buffers (may be null) and how batches are drawn.
    const LightCommandBufferList* commandBuffers = nullptr;
    ShadowBatchDrawer batchDrawer;
    // A pooled scratch block for the culling, valid while ShadowMap_Prepare runs.
    ScratchAllocator cullScratch;
    // The per-split gathering's scratch area.
    alignas(16) uint8_t scratchArea[kShadowScratchBytes];
};

// Constructs a context in memory the caller allocated under the label (it
// frees itself with that label); takes one reference on the light.
ShadowMapContext* ShadowMapContext_Init(void* memory, uint16_t label, const ShadowCameraData* camera,
                                        LightSettings* light, const MinMaxBox& bounds);

// Quality-dependent settings of a new context: resolution tier and custom
// resolution, cascade count and split distances, the camera matrices of
// cascade configuration 1, quality flags and filter values.
void ShadowMapContext_ApplyQuality(ShadowMapContext* context, const ShadowQualityTier& quality,
                                   int32_t lightQualityTier);

// Depth format of a map: 93 when the render tier allows it and the device
// is not in depth mode 17, else 90; a global depth format of higher
// precision wins.
int32_t ShadowMap_DepthFormat(const ShadowFormatSupport& formats, uint8_t highDepthFormat);
// Colour format of a point light's map; 0 with *colourTarget = 1 when the
// device needs no colour target; -1 when no candidate can be rendered to.
int32_t ShadowMap_ColourFormat(const ShadowFormatSupport& formats, uint8_t* colourTarget);

// Makes the light's context and schedules its gather job; null (and
// nothing left behind) when the bounds are invalid, there are neither
// casters nor receivers, or a point light finds no colour format.
ShadowMapContext* ShadowMap_Prepare(const ShadowPrepareInput& input);

// View matrix of cube face 0-5 (+x, -x, +y, -y, +z, -z) of a map centred
// at the position: the face's direction ends up along the view's -z axis.
void ShadowCubeFace_View(int32_t face, const float position[3], float out[16]);

// Fits cascade 0-3 of the context from its camera data, split factors and
// the light's axes; the culling sphere goes to the context's cascade
// spheres. Returns the enabled flag.
bool ShadowCascade_Fit(ShadowMapContext& context, int32_t cascadeNumber, int32_t tileWidth,
                       int32_t tileHeight, const MinMaxBox& receivers, ShadowCascade* cascade);

// Copies the light's parameters, gathers the shared casters and the
// receiver bounds, clears the world-to-shadow-texture matrices and builds
// the split views: six cube faces for a point light, a grid of fitted
// cascades for a directional light, one perspective view otherwise.
void ShadowMap_GatherAndFit(ShadowMapContext* context);
// Splits of the map: 6 cube faces, the fitted cascade count, else 1.
int32_t ShadowMap_SplitCount(const ShadowMapContext& context);
// Draw jobs per split (shared ranges plus the split's own, about 128 ranges
// a job, at most deviceMaximum) into jobCounts[0, splitCount); returns the
// total.
uint32_t ShadowMap_CountDrawJobs(const ShadowMapContext& context, int32_t splitCount, uint32_t deviceMaximum,
                                 uint32_t* jobCounts);
// Fills jobs split by split (jobCounts[s] jobs for split s) with views over
// the context's shared ranges and split bytes and the split's own ranges.
void ShadowMap_CreateDrawJobs(const ShadowMapContext& context, const uint32_t* jobCounts, int32_t splitCount,
                              uint8_t perDrawOption, ShadowDrawJob* jobs);

// Clear depth and depth-bias factor of shadow draws; point-light depth is
// stored up to range x kShadowPointFarFactor.
inline constexpr float kShadowClearDepth = 1.0f;
inline constexpr float kShadowPointFarFactor = 1.0f;
inline constexpr float kShadowPointDepthScale = 0.97f;
// The light constants shadow casters draw with: slot 34 the light position
// (a directional light: its negated direction, w 0); a point light also
// slot 42 {position, C / range}, 43 its depth terms and bias, and 53 its
// depth bias (doubled with doubleBias).
void ShadowMap_SetLightConstants(GlobalConstantBlock* block, const ShadowMapContext& context,
                                 bool doubleBias);

// The job Prepare schedules: ShadowMap_GatherAndFit, then drops the job's
// reference.
void ShadowMap_GatherJob(void* context);

}  // namespace orrery
