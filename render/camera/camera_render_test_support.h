// A camera rendering on the recording device, with a pool that hands out
// textures, and a trace of the render passes' stand-ins and the camera
// events: each trace entry remembers how many device calls came before it,
// so a test reads one order across the device and the passes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/device/recording_device.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/render_loop_test_support.h"
#include "render/device/render_device_state.h"
#include "render/camera/render_pass_steps.h"
#include "services/frame/context_scope.h"
#include "render/device/global_render_state.h"
#include "services/logging/log_report.h"

namespace orrery::testing {

struct TraceEntry {
    std::string what;
    size_t deviceCalls;  // device records made before it
};

class CameraRenderFixture : public RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        Object_RegisterNewInstance(entity.get());  // the render checks its owner is live
        instance = this;
        RenderDeviceState_Reset();
        GlobalRenderState_Reset(GlobalRenderState_Get());
        ContextScope_Reset(ContextScope_Current());
        previousDevice_ = SetGraphicsDevice(&device);
        passSteps.Edit().executePass = [](PreparedRenderPass*, int32_t) { instance->Trace("pass"); };
        passSteps.Edit().depthPass = [](void*, Shader*, GlobalRenderState*) {
            instance->Trace("depth pass");
        };
        passSteps.Edit().replacementTagRender = [](void*, Shader*, const char*, GlobalRenderState*) {
            instance->Trace("tag render");
        };
        passSteps.Edit().renderScene = [](Camera*, int32_t, RenderFrameScratch*) {
            instance->Trace("scene");
        };
        commandBufferHooks.Edit().run = [](Camera*, int32_t event, void*, int32_t, GlobalRenderState*,
                                           DrawItemList*) {
            instance->Trace("event " + std::to_string(event));
        };
        // One command buffer on every event, so each event shows in the trace.
        commandBuffer_ = CommandStream_Create();
        for (int32_t event = 0; event < kCameraEventCount; ++event)
            CameraEvents_Add(&camera->commandBufferLists, event, commandBuffer_, kCameraEventAppend);
        RenderFrameScratch_Init(&scratch);
        scratch.cullingDone = 1;
    }
    void TearDown() override {
        RenderFrameScratch_Destroy(&scratch);
        Camera_ReleaseRenderTemporaries(camera);
        SetGraphicsDevice(previousDevice_);
        GlobalRenderState_Reset(GlobalRenderState_Get());
        ContextScope_Reset(ContextScope_Current());
        RenderDeviceState_Reset();
        instance = nullptr;
        Object_UnregisterInstance(entity.get());
        RenderLoopFixture::TearDown();
        CommandStream_Release(commandBuffer_);
    }

public:
    void Trace(const std::string& what) { trace.push_back({what, device.Records().size()}); }

protected:
    // Index of the first trace entry named so; -1 when absent.
    int TraceIndex(const std::string& what) const {
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].what == what) return static_cast<int>(i);
        return -1;
    }
    // Index in device.Records() of the first record of kind R at or after `from`.
    template <class R>
    int DeviceIndex(size_t from = 0) const {
        for (size_t i = from; i < device.Records().size(); ++i)
            if (std::holds_alternative<R>(device.Records()[i].call)) return static_cast<int>(i);
        return -1;
    }

    static inline CameraRenderFixture* instance = nullptr;
    RecordingGraphicsDevice device;
    RecordingPool pool;
    RenderFrameScratch scratch;
    std::vector<TraceEntry> trace;
    ScopedHooks<CameraDrawHooks> drawHooks{g_cameraDrawHooks};
    ScopedHooks<RenderPassSteps> passSteps{g_renderPassSteps};
    ScopedHooks<CameraCommandBufferHooks> commandBufferHooks{g_cameraCommandBufferHooks};

private:
    GraphicsDevice* previousDevice_ = nullptr;
    CommandStream* commandBuffer_ = nullptr;
};

}  // namespace orrery::testing
