// The first pass of a camera's multi-pass path: the camera's visible items
// drawn into up to five targets of the camera's pixel size, which the later
// passes read. It makes (or reuses) the targets, binds and clears them, loads
// the camera's matrices and draws consecutive ranges of the pipeline's items
// in parallel device jobs, each through its own DrawBatchContext.
//
//   RenderTargetTexture* targets[5];
//   int32_t count = 0;
//   CameraFirstPass(pipeline, camera, targets, false, &fence, {1, 0}, &count, nullptr);
//
// Render thread; the jobs only read the pipeline and the items.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "render/passes/camera_pass_pipeline.h"
#include "render/passes/draw_batch_context.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr uint8_t kFirstPassStencilBytes[12] = {1, 0xFF, 0xCF, 0, 8, 2, 0, 0, 8, 2, 0, 0};
inline constexpr int32_t kFirstPassFloatFormat = 75;  // targets 2 and 3 with the settings' bit 4
inline constexpr uint32_t kFirstPassTargetFlagCameraKind = 64;
inline constexpr float kFirstPassClearDepth = 1.0f;
inline constexpr uint32_t kClearColorOnly = 1;
inline constexpr uint32_t kClearColorDepthStencil = 7;
inline constexpr uint32_t kRebindCameraTargets = 256;
inline constexpr int32_t kFirstPassEventBefore = 4;
inline constexpr int32_t kFirstPassEventAfter = 5;
// The render-loop slots targets 0..3 and 4 are kept in.
inline constexpr int32_t kFirstPassSlots[kFirstPassTargetCount] = {10, 11, 12, 13, 16};
inline constexpr const char* kFirstPassTargetName = "CameraFirstPassTarget";
// The depth-parameter vector: x under render path 22, y by the global
// record's field.
inline constexpr int32_t kFirstPassRenderPath = 22;
inline constexpr float kFirstPassDepthParameter = 1.0f;
inline constexpr float kFirstPassDepthParameterSet = 0.5f;
inline constexpr float kFirstPassDepthParameterUnset = 0.25f;

struct FirstPassMode {
    int32_t mode;  // 1: a fifth target
    uint8_t modeByte;
};

class FirstPassJob : public RefCountedObject, public RenderJobRecord {
public:
    FirstPassJob(const PassDrawState& caller, CameraStateBlock* cameraState);
    ~FirstPassJob() override;  // drops the camera-state reference
    PassDrawState state;
    StateObjectHandle stencilState;
    uint32_t firstItem = 0;
    uint32_t endItem = 0;
    FirstPassMode mode{};
    CameraStateBlock* cameraState;
    KeywordMask keywords = 0;  // the job's own copy of the engine's mask
};

// The colour format paired with `format` in the first pass's targets.
int32_t FirstPass_CompanionFormat(int32_t format);
// The five target formats.
void FirstPass_TargetFormats(int32_t formats[kFirstPassTargetCount]);
// Items per job: max(minimum, count / jobs + 1).
uint32_t FirstPass_ItemsPerJob(uint32_t itemCount, uint32_t jobCount, uint32_t minimum);

// Told of the camera's viewport as the pass begins: a host's frame hook,
// so the passes module installs the boundary empty.
struct CameraFirstPassHooks {
    void (*frameBegins)(const float* viewport4);
};
extern HookSlot<CameraFirstPassHooks> g_cameraFirstPassHooks;
void CameraFirstPass_InstallHooks(const CameraFirstPassHooks& hooks);
void CameraFirstPass_UninstallHooks();

void CameraFirstPass(CameraPassPipeline* pipeline, Camera* camera, RenderTargetTexture** outTargets,
                     bool useCameraTarget, JobFence* outFence, FirstPassMode mode, int32_t* outCount,
                     DeviceSurfaceRecord* depthSurface);
void FirstPass_DrawItem(RenderJobRecord* job, void* pipeline);

}  // namespace orrery
