#include "library/frame_loop.h"

#include <cmath>

#include "gfx/device/recording_device.h"
#include "gfx/readback_request_list.h"

#include "components/probe_grid_volume.h"
#include "core/containers/ordered_tree.h"
#include "core/rational_time.h"
#include "math/transform_change_handlers.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "physics2d/physics_world_2d.h"
#include "render/device/render_device_state.h"
#include "render/loop/frame_render_loop.h"
#include "render/overlay/screen_overlay.h"
#include "render/passes/scene_pass.h"
#include "render/overlay/splash_sequence.h"
#include "scripting/deferred_object_queue.h"
#include "objects/scheduling/update_pass_manager.h"
#include "services/hooks/engine_update_hook.h"
#include "services/frame/time_service.h"
#include "library/startup.h"

namespace orrery {
namespace {

constexpr int32_t kEveryTimedKind = -1;

LibraryFrameStats g_lastFrame;
// Frame time not yet simulated: the scene's 2D space steps by the fixed step.
double g_unsimulatedSeconds = 0.0;
// A frame far longer than the fixed step simulates this many steps and drops
// the rest, so one long frame cannot stall the loop.
constexpr int32_t kMaxFixedStepsPerFrame = 8;
// Rounding of the frame and step times must not lose a step.
constexpr double kStepTolerance = 1e-9;

// The fixed steps the frame's time covers; until a script sets the fixed
// step, the usual fiftieth of a second.
constexpr double kDefaultFixedStepSeconds = 0.02;
void StepPhysics(double seconds) {
    PhysicsWorldManager2D* physics = PhysicsWorldManager2D_Get();
    if (physics == nullptr || seconds <= 0.0) return;
    const double set = RationalTime_Seconds(TimeService_Get()->fixedStep);
    const double step = set > 0.0 ? set : kDefaultFixedStepSeconds;
    g_unsimulatedSeconds += seconds;
    int32_t steps = 0;
    while (g_unsimulatedSeconds + kStepTolerance >= step && steps < kMaxFixedStepsPerFrame) {
        PhysicsService2D_StepScene(physics, static_cast<float>(step));
        g_unsimulatedSeconds -= step;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame && g_unsimulatedSeconds >= step) g_unsimulatedSeconds = 0.0;
    if (g_unsimulatedSeconds < 0.0) g_unsimulatedSeconds = 0.0;
}

void Advance(RationalTime& clock, double seconds) {
    RationalTime_FromSecondsAtRate(&clock, RationalTime_Seconds(clock) + seconds, &kDefaultTickRate);
}

int32_t CountDue(const TimedCallbackQueue* queue, double now, int64_t frame) {
    int32_t due = 0;
    for (OrderedTreeLinks* node = OrderedTree_First(&queue->entries); node != queue->entries.head;
         node = OrderedTree_Next(node)) {
        const TimedEntry& entry = TimedQueue_EntryOf(node);
        if (now < entry.dueTime) break;
        if (entry.dueFrame <= frame) ++due;
    }
    return due;
}

}  // namespace

int32_t Library_RunFrame(double seconds) {
    TimeService* time = TimeService_Get();
    const double step = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    Advance(time->clock1, step);
    Advance(time->clock2, step);
    Advance(time->clock3, step);
    ++time->frameCounter;
    // What the frame's per-second rates (camera velocity, fades) step by.
    g_frameDeltaSeconds = static_cast<float>(step);
    // A running loop keeps the queue open; one stalled past the queue's
    // time limit lets it close until the next frame.
    DeferredObjectQueue* deferred = DeferredObjectQueue_Get();
    DeferredObjectQueue_Open(deferred, deferred->receiver);
    // Readbacks the device has finished complete before the frame's scripts
    // run; the ones completed last frame are recycled.
    ReadbackRequestList_Update();
    // The simulation's fixed steps come before the frame's own updates.
    StepPhysics(step);

    for (UpdatePassManager* manager : g_updatePassManagers)
        if (manager != nullptr) manager->RunPass();

    int32_t due = 0;
    if (TimedCallbackQueue* queue = TimedQueue_Global()) {
        due = CountDue(queue, RationalTime_Seconds(time->clock3), static_cast<int64_t>(time->frameCounter));
        TimedQueue_Run(queue, kEveryTimedKind);
    }
    EngineUpdateHook_Run();
    // What the frame's scripts moved reaches the systems watching those
    // transforms before anything is culled or drawn.
    TransformChange_DispatchHandlers(TransformChangeService_Get());
    // Probe grid volumes sample the probes the frame's renderers are lit by.
    ProbeGridVolumeManager_Update(ProbeGridVolumeManager_Get());
    // The start-up splash (finished at once unless its settings enable it).
    SplashSequence_Frame();
    RecordingGraphicsDevice* recorder = Library_RecordingDevice();
    g_lastFrame = LibraryFrameStats{};
    if (recorder != nullptr) g_lastFrame.deviceFrame = recorder->CurrentFrame();
    // The overlay image goes over the finished frame, inside the device
    // frame the cameras drew into.
    const bool began = !RenderDeviceState_Get()->frame.frameActive;
    if (began) RenderDevice_BeginFrame();
    ScenePass_TakeRecordBytes();  // what draws outside a frame built
    g_lastFrame.camerasRendered = FrameRenderLoop_Run().camerasRendered;
    g_lastFrame.drawRecordBytes = ScenePass_TakeRecordBytes();
    ScreenOverlay_Draw();
    if (began) RenderDevice_EndFrame();
    if (recorder != nullptr) g_lastFrame.drawCalls = int32_t(recorder->DrawCallCount(g_lastFrame.deviceFrame));
    return due;
}

const LibraryFrameStats& Library_LastFrameStats() { return g_lastFrame; }

bool FrameClock_Start() {
    *TimeService_Get() =
        TimeService{kDefaultTime, kDefaultTime, kDefaultTime, 0};
    g_unsimulatedSeconds = 0.0;
    return true;
}

void FrameClock_Stop() {
    *TimeService_Get() = TimeService{};
    g_unsimulatedSeconds = 0.0;
    g_lastFrame = LibraryFrameStats{};
}

}  // namespace orrery
