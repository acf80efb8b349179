// The render scratch record of one camera render: what culling the camera
// produced (its culling results, the group inputs and visible lists, the
// culling context for shadows) and the request's options the render path
// reads. Camera culling fills it; the camera render reads it. One record per
// render (stereo renders keep one per eye), on the main thread.
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "render/culling/shadow_caster_culling.h"

namespace orrery {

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
    uint8_t cullingDone;
    int32_t renderingPath;
    void* replacementShader;
    int32_t replacementTagId;
};

void RenderFrameScratch_Init(RenderFrameScratch* scratch);
// Frees what culling allocated; the record can be initialised again.
void RenderFrameScratch_Destroy(RenderFrameScratch* scratch);

}  // namespace orrery
