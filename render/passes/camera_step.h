// Two steps the camera render loop runs per camera: rendering the context's
// view pair between the camera's before- and after-events (leaving the
// camera's target and projection set up), and dropping a reference to a
// per-camera render record. Render thread; the record counts are atomic
// because render jobs hold references.
//
//   CameraStepRecord step{&cameraContext, {}, nullptr};
//   CameraStep_RenderWithEvents(&step, /*singleView=*/false);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Camera;
struct GlobalRenderState;
struct RenderLoopContext;
class RenderTargetTexture;

// Events the step runs the camera's command buffers at.
inline constexpr int32_t kCameraEventBeforeSingleView = 12;
inline constexpr int32_t kCameraEventAfterSingleView = 13;
inline constexpr int32_t kCameraEventBeforeViewPair = 18;
inline constexpr int32_t kCameraEventAfterViewPair = 19;

// One half of a view pair: its signed scale says which way the view is
// handed, and the step makes the second half agree with the first.
struct CameraViewRecord {
    float handedness;
};

struct CameraStepContext {
    void* owner;
    Camera* camera;
};

struct CameraStepRecord {
    CameraStepContext* cameraContext;  // null: no camera
    void* firstSlot[4];                // handed on for the single view
    void* secondSlot;                  // handed on for the view pair
};

// The view pairs of a render-loop context: its view records and their
// rendering. They belong to a host's render loop that keeps view pairs; the
// library's keeps none, so the passes module installs this boundary with no
// hooks: the step then finds no record and renders no pair, but still runs
// its events and sets the camera's target and projection up.
struct CameraStepHooks {
    // first: the first record of the context, else the second (may be null).
    CameraViewRecord* (*viewRecord)(RenderLoopContext* context, bool first);
    void (*renderViewPair)(GlobalRenderState* state, CameraViewRecord* first, CameraViewRecord* second,
                           void* slot);
};
extern HookSlot<CameraStepHooks> g_cameraStepHooks;
void CameraStep_InstallHooks(const CameraStepHooks& hooks);
void CameraStep_UninstallHooks();
// Set: the second view record is left as it is.
extern uint8_t g_cameraStepKeepHandedness;

// Bytes the step's draw-item list starts with, so most steps never grow it.
inline constexpr uint32_t kCameraStepDrawItemBytes = 64 * 1024;
inline constexpr uint16_t kCameraStepDrawItemLabel = 77;

void CameraStep_RenderWithEvents(CameraStepRecord* step, bool singleView);

}  // namespace orrery
