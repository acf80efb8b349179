// The per-camera render scratch record as far as the camera render path
// reads it: whether culling ran, the replacement shader of a script render,
// the render-path value handed to the scene renderer, and the culling
// results the prepared pass keeps a reference on. Culling fills it; the
// render consumes it. The record's culling lists and render lists come with
// the culling and render-pass code. Main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

class Shader;

// Culling results shared by reference count between culling jobs, the
// prepared pass and the render passes.
struct CullingResultsRef {
    std::atomic<int32_t> referenceCount{1};
    void* results = nullptr;
};

struct RenderFrameScratch {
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
// Gives the work object and the reference on the culling results back.
void RenderFrameScratch_Destroy(RenderFrameScratch* scratch);
void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch);
// The scratch record's geometry work object, created on first use.
void* WorkBuffer136K_Get(RenderFrameScratch* scratch);
// Drops one reference on the results; at zero they are freed.
void CullingResults_Release(CullingResultsRef* results);

}  // namespace orrery
