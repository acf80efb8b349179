#include "library/frame_loop.h"

#include <cmath>

#include "gfx/device/recording_device.h"
#include "gfx/readback_request_list.h"

#include "components/probe_grid_volume.h"
#include "core/containers/ordered_tree.h"
#include "core/rational_time.h"
#include "math/transform_change_handlers.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "render/device/render_device_state.h"
#include "render/loop/frame_render_loop.h"
#include "render/overlay/screen_overlay.h"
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
    g_lastFrame.camerasRendered = FrameRenderLoop_Run().camerasRendered;
    ScreenOverlay_Draw();
    if (began) RenderDevice_EndFrame();
    if (recorder != nullptr) g_lastFrame.drawCalls = int32_t(recorder->DrawCallCount(g_lastFrame.deviceFrame));
    return due;
}

const LibraryFrameStats& Library_LastFrameStats() { return g_lastFrame; }

bool FrameClock_Start() {
    *TimeService_Get() =
        TimeService{kDefaultTime, kDefaultTime, kDefaultTime, 0};
    return true;
}

void FrameClock_Stop() {
    *TimeService_Get() = TimeService{};
    g_lastFrame = LibraryFrameStats{};
}

}  // namespace orrery
