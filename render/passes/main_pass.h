// The main pass: a camera's render list drawn with per-object lights in
// parallel jobs. MainPass_Prepare copies the list's pass draws into a
// reference-counted pass record, assigns every renderable object its lights,
// grows each shadowed light's caster bounds, sorts the draws and runs the
// pass: shadow maps first, then the opaque and the transparent queue ranges,
// each split over device jobs that draw their stretch of the sorted records
// through a DrawBatchContext of their own.
//
//   MainPassRecord* pass = MainPass_Prepare(input);   // runs it, too
//   ...
//   MainPass_Release(pass);                           // jobs may hold it longer
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/graphics_device.h"
#include "objects/value_operations.h"
#include "render/passes/draw_batch_context.h"
#include "render/passes/pass_item_probes.h"
#include "render/passes/pass_draw_record.h"
#include "render/device/global_render_state.h"
#include "render/state/shader_globals.h"

namespace orrery {

class RenderTargetTexture;
struct ShadowMapContext;

inline constexpr uint16_t kMainPassLabel = 2;
// (flags & mask) == value marks an object the pass draws with lights.
inline constexpr uint32_t kMainPassRenderableMask = 0x38000;
inline constexpr uint32_t kMainPassRenderableValue = 0x10000;
inline constexpr uint32_t kMainPassOneJob = 1u << 4;
// Render-queue positions of the two ranges.
inline constexpr uint32_t kMainPassOpaqueLast = 2500;
inline constexpr uint32_t kMainPassTransparentFirst = 2501;
inline constexpr uint32_t kMainPassTransparentLast = 5000;
inline constexpr uint32_t kMainPassDeviceSizing = 2501;
// Vector slot of the camera's shadow distance and fade (x distance, y and z
// the fade terms).
inline constexpr int kMainPassShadowDistanceSlot = 52;

// A light of the pass: its prepared shadow-map context and, once drawn,
// the map (the pass gives it back to the pool when it ends).
struct LightSettings;
struct MainPassLight {
    ShadowMapContext* shadowContext = nullptr;
    RenderTargetTexture* shadowMap = nullptr;
    const LightSettings* settings = nullptr;  // what the per-object light constants read
};

// One draw record's lights (176 bytes): indices into the pass's lights,
// pixel lights first, then up to four vertex lights, each with its fade
// factor; the main light (an index, -1: none) and the light whose shadow
// the object receives.
inline constexpr int32_t kMainPassObjectLightMax = 8;
struct MainPassObjectLights {
    int32_t lights[kMainPassObjectLightMax];
    float factors[kMainPassObjectLightMax];
    int32_t lightCount;  // pixel plus vertex lights
    int32_t pixelCount;
    int32_t mainLight;
    float mainIntensity;
    float firstFade, lastFade;
    int32_t shadowedLight;  // -1: none
    ProbeCellWeights cell;  // where the object sits among the light probes
    uint8_t reserved[176 - sizeof(int32_t) * 2 * kMainPassObjectLightMax - 7 * sizeof(int32_t) -
                     sizeof(ProbeCellWeights)];
};
static_assert(sizeof(MainPassObjectLights) == 176);
inline constexpr MainPassObjectLights kMainPassNoLights{{},   {},   0,  0,           -1, 1.0f,
                                                        1.0f, 1.0f, -1, {{}, -1, 0}, {}};

// A light's caster bounds as the pass grows them.
struct CasterBoundsEntry {
    const void* light;
    Vector3f minimum;
    Vector3f maximum;
};
// What caster-bound accumulation reads of a light.
struct CasterBoundsLight {
    const void* light;  // identity
    int32_t type;
    float direction[3];
    float offset;
    float range;
};

// What the pass asks of the render loop and the lighting side; a null
// entry answers neutrally (no lights, no probe query, no per-renderer
// values).
struct MainPassServices {
    // Fills the record's lights; returns whether the object has any.
    bool (*assignLights)(uint32_t record, MainPassObjectLights* out, void* user) = nullptr;
    // Where the object sits among the light probes.
    void (*prepareProbeQuery)(uint32_t record, ProbeCellWeights* cell, void* user) = nullptr;
    void* user = nullptr;
    // Called from the draw jobs, on any thread: it may only read.
    void (*itemValues)(uint32_t record, PassItemValues* out, void* user) = nullptr;
};

struct MainPassInput {
    void* owner = nullptr;  // the camera render context
    DrawItemList* list = nullptr;
    const PassDrawRecord* records = nullptr;
    uint32_t recordCount = 0;
    const uint32_t* objectFlags = nullptr;    // per record; null: every object renderable
    const MinMaxBox* objectBounds = nullptr;  // per record; null: no caster bounds
    // The main light first when hasMainLight; the array must outlive the
    // pass, which writes the drawn maps into it and clears them at its end.
    MainPassLight* lights = nullptr;
    int32_t lightCount = 0;
    uint8_t hasMainLight = 0;
    const CasterBoundsLight* casterLights = nullptr;  // parallel to lights; null: no caster bounds
    float viewTranslation[3] = {};
    int32_t lightLimit = 8;                   // of the current quality setting
    uint8_t perObjectProbeMode = 0;           // the quality setting's per-object light-probe mode is on
    uint32_t flags = 0;                       // kMainPassOneJob
    RefCountedHeader* shaderState = nullptr;  // shared global shader state; one reference held by the pass
    GlobalRenderState* renderState = nullptr;
    float shadowDistance = 0.0f;
    float shadowFade[2] = {};
    PassItemSources probes;  // the ambient the objects draw with
    MainPassServices services;
};

struct MainPassRecord : RefCountedObject {
    explicit MainPassRecord(uint16_t label);
    ~MainPassRecord() override;

    void* owner = nullptr;
    RefCountedHeader* shaderState = nullptr;
    LabeledArray<PassDrawRecord> records;
    LabeledArray<uint32_t> order;  // the sorted record indices
    LabeledArray<MainPassObjectLights> objectLights;
    LabeledArray<uint8_t> drawn;  // per record: 1 once a job drew it
    LabeledArray<CasterBoundsEntry> casterBounds;
    DrawItemList* list = nullptr;
    MainPassLight* lights = nullptr;
    int32_t lightCount = 0;
    uint8_t hasMainLight = 0;
    int32_t lightLimit = 0;
    uint32_t flags = 0;
    uint8_t probeModeActive = 0;
    uint8_t ownerChanged = 0;
    GlobalRenderState* renderState = nullptr;
    uint64_t renderFlags = 0;  // the pass's own flag word
    float shadowDistance = 0.0f;
    float shadowFade[2] = {};
    uint32_t undrawn = 0;  // records of the last run no job drew
    PassItemSources probes;
    MainPassServices services;
    LabeledArray<uint32_t> sourceIndex;  // per record: its index in the caller's records
};

// A job changes the keyword mask only in its own copy, started from the
// mask as the range began; the caller publishes the last job's copy once
// every job is done, so jobs on several threads never share the global word.
struct MainPassJob : RenderJobRecord {
    MainPassRecord* pass;
    uint32_t first, end;  // into the pass's sorted order
    int32_t refCount = 1;
    KeywordMask keywords = 0;
};

// Grows the light's entry by the object box, or adds one: a light other than
// a directional one (type 1) is skipped while the distance is below its
// plane distance (direction · view translation + offset - range).
void MainPass_AccumulateCasterBounds(const MinMaxBox& bounds, const CasterBoundsLight& light,
                                     const float viewTranslation[3], float distance,
                                     LabeledArray<CasterBoundsEntry>* list);

MainPassRecord* MainPass_Prepare(const MainPassInput& input);
// Shadow bits cleared, pass flags and shadow values set, every shadowed
// light's map drawn, then the opaque and the transparent ranges.
void MainPass_Run(MainPassRecord* pass, void* cachedOwner);
// The records of one range over device jobs (one job with kMainPassOneJob).
void MainPass_RunJobs(MainPassRecord* pass, void* owner, bool transparent, int32_t extra);
void MainPassJob_Draw(RenderJobRecord* job, void* pass);
void MainPassJob_Finish(MainPassRecord* pass);
// Drops the caller's reference; the last one gives the shadow maps back.
void MainPass_Release(MainPassRecord* pass);

// The receiving constants of the light's shadow (its cascade matrices,
// split distances and spheres) through the context, the pending batch drawn
// first, and its map bound in the context's sheet under
// kShadowMapTextureProperty; a light without a drawn map clears the shadow
// bits.
void LightShadow_SetConstants(BuiltinValueContext* context, const MainPassLight& light,
                              uint64_t* renderFlags);

}  // namespace orrery
