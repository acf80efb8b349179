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

#include "core/labeled_array.h"
#include "render/culling/shadow_caster_culling.h"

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

struct RenderFrameScratch {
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
    void* work = nullptr;  // the geometry work object, made on first use
};

void RenderFrameScratch_Init(RenderFrameScratch* scratch);
// Frees what culling allocated, gives the work object and the reference on
// the shared culling results back; the record can be initialised again.
void RenderFrameScratch_Destroy(RenderFrameScratch* scratch);
void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch);
// The scratch record's geometry work object, created on first use.
void* WorkBuffer136K_Get(RenderFrameScratch* scratch);
// Drops one reference on the results; at zero they are freed.
void CullingResults_Release(CullingResultsRef* results);

}  // namespace orrery
