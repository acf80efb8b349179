// The multi-pass path of one camera: the per-camera pipeline record, the
// first pass into intermediate targets, the optional target-building
// passes, the light pass (every visible light, with its shadow map) and the
// final combine pass or the camera's command buffers, then the camera's own
// targets back.
//
//   CameraPassPipeline_Run(&run);
//
// Render thread; the first pass's jobs read the pipeline, which their
// references keep alive.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "gfx/render_target_texture.h"
#include "render/lighting/probe_query.h"
#include "render/passes/pass_draw_record.h"
#include "render/passes/pass_item_probes.h"
#include "render/passes/pass_item_list.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class Camera;
struct GlobalRenderState;
struct LightSetupRecord;
struct LightCommandBufferList;
struct ShadowMapContext;

inline constexpr MemoryLabel kPipelineLabel = 2;
inline constexpr int32_t kFirstPassTargetCount = 5;
inline constexpr uint8_t kPipelineFlagTargetPasses = 1u << 0;
inline constexpr uint8_t kPipelineFlagSettingCopy = 1u << 1;
// Margins the valid viewport is shrunk by, in pixels on each side.
inline constexpr float kPipelineViewportMargin = 1.0f;
// Global property ids the pipeline writes: the camera's target size, the two
// camera vectors of the first pass and the targets the later passes read.
inline constexpr int32_t kPipelineTargetSizeId = 0x50495001;
inline constexpr int32_t kPipelineTargetTexelId = 0x50495002;
inline constexpr int32_t kPipelineCameraVectorIds[2] = {0x50495003, 0x50495004};
inline constexpr int32_t kPipelineTargetIds[kFirstPassTargetCount] = {0x50495010, 0x50495011, 0x50495012,
                                                                      0x50495013, 0x50495014};
inline constexpr int32_t kPipelineLightTargetId = 0x50495020;
// The weight of the extra probe data in the camera's probe query.
inline constexpr float kPipelineProbeWeight = 1.0f;

// What the first pass's items read of their renderers, by entry index; a
// null entry answers neutrally (no per-renderer values, no probe cell).
// Called from the draw jobs, on any thread: they may only read.
struct FirstPassItemServices {
    void (*itemValues)(uint32_t entry, PassItemValues* out, void* user) = nullptr;
    // Where the renderer sits among the light probes.
    void (*itemCell)(uint32_t entry, ProbeCellWeights* out, void* user) = nullptr;
    void* user = nullptr;
};

// The camera's matrices the pipeline's passes load, shared with its jobs.
class CameraStateBlock : public RefCountedObject {
public:
    explicit CameraStateBlock(MemoryLabel label) : RefCountedObject(label) {}
    float worldToCamera[16];
    float projection[16];
};

class CameraPassPipeline : public RefCountedObject {
public:
    CameraPassPipeline(Camera* camera, PassItemList* items);  // references the items and a new camera block
    ~CameraPassPipeline() override;

    GraphicsDevice* deviceContext = nullptr;
    Camera* camera;
    PassItemList* items;
    LabeledArray<PassDrawRecord> entries;    // what the first pass draws, in draw order
    LabeledArray<uint16_t> entrySlotFields;  // one per entry, or empty: slot 0
    float viewport[5] = {0, 0, 0, 0, 0};     // x, y, width, height, then its validity (1)
    uint8_t flags = 0;
    // What the light pass draws into (the first pass's target 3); null:
    // whatever is bound.
    RenderTargetTexture* lightTarget = nullptr;
    float cameraVectors[2][4] = {};
    float depthParameters[4] = {};
    CameraStateBlock* cameraState;
    JobFence cullingFence{};
    ProbeQuery probeQuery;  // the camera's, on the scene's ambient
    // The ambient the first pass's items draw with; a null probe source
    // blends occlusion from the camera's probe query.
    PassItemSources probes{};
    FirstPassItemServices itemServices{};
};

// Sort record of the render queue.
struct DrawOrderRecord {
    uint32_t materialKey;
    uint32_t itemIndex;
    int16_t sortingOrder;
    float distance;
    uint32_t secondaryKey;
    uint32_t queueKey;
};
// What the order reads of the records' DrawItems and of the sorter.
struct DrawOrderContext {
    const DrawItem* items;
    const uint32_t* batchWords;         // per item: non-zero when marked for material batching
    const uint32_t* batchKeys;          // per item (signed)
    const uint16_t* subKeys;            // per item
    const uint32_t* secondaryItemKeys;  // per item
    uint8_t distanceBuckets;
};
bool DrawOrder_Less(const DrawOrderContext* context, const DrawOrderRecord& a, const DrawOrderRecord& b);

// One visible light of the light pass: its set-up record, its prepared
// shadow map (null: none), the pass it draws with and whether it covers the
// whole screen.
struct VisibleLightEntry {
    const LightSetupRecord* record;
    ShadowMapContext* shadow;
    int32_t pass;  // of the light shader
    uint8_t fullScreen;
};
static_assert(sizeof(VisibleLightEntry) == 24);

struct LightPassList {
    uint32_t count = 0;
    const VisibleLightEntry* entries = nullptr;
    const VisibleLightEntry* extra = nullptr;  // the main directional light, drawn last
    const LightCommandBufferList* commandBuffers = nullptr;
    Shader* shader = nullptr;  // the lights' shader
};

inline constexpr int32_t kLightPassEventBegin = 6;
inline constexpr int32_t kLightPassEventEnd = 7;
inline constexpr int32_t kPipelineEventBeforeCombine = 8;
inline constexpr int32_t kPipelineEventAfterCombine = 9;
inline constexpr int kRenderStateFrameBit = 32;
inline constexpr int32_t kLightCookieId = 0x50495021;
inline constexpr int32_t kLightShadowMapId = 0x50495022;
inline constexpr int32_t kLightRangeId = 0x50495023;
// The light's range as its pass reads it is scaled by this, and full-screen
// lights draw a quad from -0.5 to 0.5 around the centre of the unit square
// with the orthographic depth range [-1, 1].
inline constexpr float kLightRangeFactor = 0.97f;
inline constexpr float kLightQuadHalf = 0.5f;
inline constexpr float kLightQuadNear = -1.0f;
inline constexpr float kLightQuadFar = 1.0f;
// Whether the pipeline writes the camera's target size (on by default).
extern uint8_t g_pipelinePerCameraConstants;

// What one run of the pipeline is given.
struct CameraPassPipelineRun {
    Camera* camera;
    PassItemList* items;
    const PassDrawRecord* records;  // the pass list: what the first pass draws
    uint32_t recordCount;
    const uint16_t* recordSlotFields;  // one per record (PassRecord_SlotIndex), or null
    const LightPassList* lights;
    uint8_t targetPasses = 0;                         // run the two target-building passes
    uint8_t commandBuffers = 0;                       // the camera's command buffers replace the combine pass
    int32_t mode = 0;                                 // 1: the first pass makes a fifth target
    RenderTargetTexture** keptFrameTarget = nullptr;  // receives the first target when given
    PassItemSources probes{};                         // what the first pass's items draw with
    FirstPassItemServices itemServices{};
};

void CameraPassPipeline_Run(const CameraPassPipelineRun* run);
// Drops one reference to the camera's render record; the last one waits for
// its culling, drops its reference on the camera state block its jobs share,
// frees its two entry lists and the record under its own label.
void CameraRenderRecord_Release(CameraPassPipeline* record);
void CameraLightPass(CameraPassPipeline* pipeline, const LightPassList* lights, GlobalRenderState* state);
// A full-screen light draws a quad through its pass; any other its volume
// (or its rectangle) through LightVolume_Draw.
void LightPass_RenderLight(CameraPassPipeline* pipeline, const VisibleLightEntry& light, Shader* shader,
                           GlobalRenderState* state);
// The passes the first pass's targets go through: A builds target 1 from
// target 0, B target 2 from A's result; the combine pass draws the light
// target into the camera's own.
void CameraTargetPassA(CameraPassPipeline* pipeline, RenderTargetTexture** targets);
void CameraTargetPassB(CameraPassPipeline* pipeline, RenderTargetTexture** targets);
void CameraCombinePass(CameraPassPipeline* pipeline, RenderTargetTexture** targets);
// The camera's own targets bound again (its texture's, else the back
// buffer's).
void CameraPassPipeline_BindCameraTargets(Camera* camera, uint32_t flags);

// Appends the records to a growable array (the collection callback of the
// pipeline's render queue).
void PipelineItems_Collect(LabeledArray<PassDrawRecord>* out, const PassDrawRecord* records, uint32_t count);

}  // namespace orrery
