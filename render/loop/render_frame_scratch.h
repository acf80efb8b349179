// The render scratch record of one camera render: what culling the camera
// produced (its culling results, the group inputs and visible lists, the
// culling context for shadows), whether culling ran, the replacement shader
// of a script render, the render-path value handed to the scene renderer and
// the shared culling results the prepared pass keeps a reference on. Camera
// culling fills it; the camera render consumes it. One record per render
// (stereo renders keep one per eye), on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/scenes/probe_contribution_store.h"
#include "render/culling/culling_context.h"
#include "render/culling/light_cull_set.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/culling/item_registry_culling.h"
#include "render/loop/render_frame_nodes.h"
#include "services/hooks/hook_registry.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class Shader;

// Culling results shared by reference count between culling jobs, the
// prepared pass and the render passes.
struct CullingResultsRef {
    std::atomic<int32_t> referenceCount{1};
    void* results = nullptr;
};

// A visible-list header the renderer side fills per group.
struct CullingListHeader {
    void* items;
    uint64_t count;
};

struct JobSystem;
struct PassItemList;
struct RenderWorkBuffer;

inline constexpr uint32_t kFrameScratchFenceCount = 9;
inline constexpr uint32_t kNodeCallbackList = 90;  // asked for nodes even without producers

struct RenderFrameScratch {
    // fences[0]: the node preparation jobs; fences[1]: the light gathering.
    JobFence fences[kFrameScratchFenceCount];
    EventItemList eventLists[kFrameEventListCount];  // list i feeds global group list i
    LabeledArray<RenderNode> nodes;
    uint8_t nodeHeaderFlags[2];  // cleared when there is nothing to prepare
    LabeledArray<NodeRecord> nodeRecords;
    LabeledArray<uint32_t> nodeIndices;
    LabeledArray<LightCullEntry> lightEntries;  // copied into the work object
    uint8_t nodeRecordsWanted;
    uint8_t twoPassMode;     // work object mode 15 instead of 11
    uint8_t lightsGathered;  // the work object gets the light lists
    float lightValues[3];    // handed to the light gathering
    const CameraCullingSnapshot* cullingParameters;
    FrameIndexBuffer indexBuffer;
    JobSystem* jobSystem;   // null: the engine's pool
    uint32_t nodeJobCount;  // jobs of the last node preparation
    CullingResults results;
    SceneVisibility visibility;
    LabeledArray<VisibleIndexList> visibleLists;  // one per group
    LabeledArray<RendererGroup> groupInputs;      // what each group's culling reads
    LabeledArray<CullingListHeader> listHeaders;
    LabeledArray<uint64_t> providerOutputs;  // three words per culling provider
    uint64_t occlusionHandle;                // the occlusion service's handle for the frame, 0 none
    const void* requestData[2];
    void* occlusionData;
    void* sceneData;
    uint8_t shadowCulling;
    uint8_t option3;
    uint8_t option4;
    uint8_t extraFlag;
    uint8_t occlusionFlag;
    int32_t replacementTagId;
    uint8_t cullingDone = 0;
    Shader* replacementShader = nullptr;
    uint8_t replacementShaderBlocksDepth = 0;  // the replacement's shader-record flag is clear
    uint8_t shadowDepthNeeded = 0;
    int32_t renderPath = 0;
    CullingResultsRef* cullingResults = nullptr;
    void (*cullCallback)(void*) = nullptr;
    void* cullUserWord = nullptr;
    RenderWorkBuffer* work = nullptr;  // made on first use, shared by reference count
};

// One block allocated from a fixed-size inline area first.
struct WorkAllocationBlock {
    LabeledArray<uint8_t*> pages;
    MemoryLabel label;
    const void* descriptor;
    uint8_t* inlineArea;
    uint64_t cursor;
    uint8_t inlineStorage[64 * 1024];  // blocks carved from it align themselves
    LabeledArray<uint64_t> extra;
    uint64_t table[4];
};

inline constexpr size_t kRenderWorkBufferSize = 136256;
inline constexpr int32_t kWorkBufferModeSinglePass = 11;
inline constexpr int32_t kWorkBufferModeTwoPass = 15;

// What the render workers read of one camera render: a copy of its nodes,
// its lights and the registered items, and a reference on the shared probe
// data. Referenced by the scratch and by each worker that still reads it;
// the last release destroys it.
struct RenderWorkBuffer {
    MemoryLabel label;
    std::atomic<int32_t> referenceCount;
    WorkAllocationBlock blocks[2];
    LabeledArray<uint32_t> scratchIndices;
    uint8_t scratchFlag;
    uint64_t scratchWords[3];
    int32_t mode;  // 11, or 15 for two-pass renders
    LabeledArray<uint32_t> lightLists;
    LabeledArray<RenderNode> nodes;
    uint8_t nodeHeaderFlags[2];
    LabeledArray<LightCullEntry> lightEntries;
    // The registered items' arrays (the registry's lock stays with it).
    LabeledArray<AABB> itemBounds;
    LabeledArray<ItemRecord> itemRecords;
    uint64_t itemCount;
    ProbeData* probeData;  // referenced; null until set
    uint8_t probeFlag;
    // The camera's draw items, built by the render passes once per camera
    // render before its extra textures and released by them when the render
    // ends; null outside a camera render.
    PassItemList* cameraItems;
};
static_assert(sizeof(RenderWorkBuffer) <= kRenderWorkBufferSize);
static_assert(alignof(RenderWorkBuffer) <= 8);  // allocated with alignment 8

// The render loop's light gathering into a work object's light lists: the
// light count, the work object and the scratch's three light values, then
// the finishing step once the light entries are copied. Only a host that
// marks its scratch records lights-gathered gives them: absent, the lists
// stay empty.
struct RenderWorkLightHooks {
    void (*gather)(uint64_t lightCount, RenderWorkBuffer* work, const float values[3]) = nullptr;
    void (*finish)(RenderWorkBuffer* work) = nullptr;
};
extern HookSlot<RenderWorkLightHooks> g_renderWorkLightHooks;
void RenderWorkLight_InstallHooks(const RenderWorkLightHooks& hooks);
void RenderWorkLight_UninstallHooks();

RenderWorkBuffer* RenderWorkBuffer_Init(RenderWorkBuffer* buffer, MemoryLabel label);
// Drops one reference; the last one destroys the object, giving back the
// references it holds on the node sources and the probe data.
void RenderWorkBuffer_Release(RenderWorkBuffer* buffer);

// The registered items every camera render copies into its work object.
ItemRegistry* ItemRegistry_Global();

// A producer of render nodes outside the scene's renderers, linked into one
// global circular list while it is registered. `gather` appends its nodes
// for the camera (main thread); `cull` answers whether one of them is seen
// (worker threads; null: always).
struct RenderNodeProducer {
    RenderNodeProducer* next = nullptr;
    RenderNodeProducer* prev = nullptr;
    void (*gather)(RenderNodeProducer* self, LabeledArray<RenderNode>* nodes,
                   const CameraCullingSnapshot* camera) = nullptr;
    bool (*cull)(RenderNodeProducer* self, const RenderNode& node,
                 const CameraCullingSnapshot* camera) = nullptr;
};
void RenderNodeProducer_Register(RenderNodeProducer* producer);
void RenderNodeProducer_Unregister(RenderNodeProducer* producer);
uint32_t RenderNodeProducer_Count();

// What the node jobs read of the camera, copied once.
struct RenderNodeJobHeader {
    Vector3f position;
    float axisDot;  // of the camera's two carried axes
    uint32_t layerMask;
    uint32_t cullingWord;
    uint8_t farBeyondView;  // the far clip lies beyond the view's far distance
};
// Told of each node culling job: a host's observer (a profiler, a debug
// view); the render module installs the boundary empty.
struct RenderNodeCullingHooks {
    void (*listener)(const RenderNodeJobHeader* header);
};
extern HookSlot<RenderNodeCullingHooks> g_renderNodeCullingHooks;
void RenderNodeCulling_InstallHooks(const RenderNodeCullingHooks& hooks);
void RenderNodeCulling_UninstallHooks();

struct RenderNodeJob {
    RenderFrameScratch* scratch;
    LabeledArray<RenderNode>* nodes;
    uint64_t nodeCount;
    uint32_t* visible;  // per node: 1 seen, 0 culled; each job writes its own range
    uint32_t jobCount;
    RenderNodeJobHeader header;
    JobFence done;
};
// Gathers the producers' nodes, makes their records and culls them on
// min(⌈m / 16⌉, 2 × workers + 2, 16) jobs behind fences[0].
void RenderFrameScratch_PrepareNodes(RenderFrameScratch* scratch);
// The end of the node jobs: culled nodes lose their visible byte and their
// record, the index list keeps the seen nodes in order, and the job's memory
// is freed.
void RenderNodeJob_Run(RenderNodeJob* job);

void RenderFrameScratch_Init(RenderFrameScratch* scratch);
// Frees what culling allocated, gives the work object and the reference on
// the shared culling results back; the record can be initialised again.
void RenderFrameScratch_Destroy(RenderFrameScratch* scratch);
void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch);
// The scratch's work object, created and filled on first use; later calls
// answer the same object.
RenderWorkBuffer* WorkBuffer136K_Get(RenderFrameScratch* scratch);
// Clears the five index words; with a source, the index buffer is sized and
// filled from it.
void RenderFrameScratch_AttachIndices(RenderFrameScratch* scratch, const LabeledArray<uint32_t>* source);
// Drops one reference on the results; at zero they are freed.
void CullingResults_Release(CullingResultsRef* results);

}  // namespace orrery
