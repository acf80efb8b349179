// Fixtures of the pass tests: a recording device installed as the global
// device, a scriptable target and a shader with a given number of passes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/material.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

// A target over one colour surface that answers the pass queries from fields.
class FakePassTarget final : public RenderTargetObject {
public:
    // Live size and declared size start out equal; a test that needs them to differ changes
    // `surface` afterwards.
    FakePassTarget(uint16_t width = 64, uint16_t height = 32) {
        surface.width = surface.liveWidth = width;
        surface.height = surface.liveHeight = height;
    }
    int32_t GetWidth() override { return surface.width; }
    int32_t GetHeight() override { return surface.height; }
    bool hasOwnViewport() override { return false; }
    void prepareForBinding() override {}
    bool ensureCreated() override { return true; }
    void fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mipLevel, int32_t cubeFace,
                               int32_t depthSlice, uint32_t flags) override {
        DeviceSurfaceRecord* color = &surface;
        BindRenderTargetsFull(setup, 1, &color, nullptr, mipLevel, cubeFace, depthSlice, flags);
    }
    bool wantsOrientationFlag() override { return false; }
    int32_t GetStereoKind() override { return stereoKind; }
    int32_t GetSliceCount() override { return slices; }
    int32_t GetDimension() override { return dimension; }
    const DeviceSurfaceRecord* GetColorSurface() override { return &surface; }
    void SetViewport(const DeviceViewport& viewport) override { viewports.push_back(viewport); }

    DeviceSurfaceRecord surface;
    // With the device in a stereo mode, StereoPassSetup_Begin turns kind 2 into mode 1 when
    // `slices` is 1 and into mode 2 when it is 2.
    int32_t stereoKind = 0;
    int32_t slices = 1;
    int32_t dimension = 2;
    std::vector<DeviceViewport> viewports;
};

// Stores `count` as given, but fills states and kinds only up to kMaterialPassLimit. Each filled
// pass gets a state value of its own: 0x100 for pass 0, 0x101 for pass 1.
inline void Shader_SetPasses(Shader* shader, int32_t count) {
    shader->passes.count = count;
    for (int32_t i = 0; i < count && i < kMaterialPassLimit; ++i) {
        shader->passes.states[i] = 0x100u + uint32_t(i);
        shader->passKinds[i] = 0;
    }
}

struct PassFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    // Members initialise in declaration order, so `device` is complete before it is installed
    // here.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    XrDevice* previousXr = g_xrDevice;
    Shader shader{1};
    PassFixture() {
        device.BeginFrame();  // passes draw within the engine's frame
        IdentityTables_Init();
        shader.name = "Hidden/PassTest";
        Shader_SetPasses(&shader, 2);
    }
    // A derived fixture's destructor runs before this one, so its clean-up still sees the
    // recording device. The previous device is put back before the members are destroyed, so the
    // global does not outlive `device`.
    ~PassFixture() override {
        if (shader.instanceId != 0) Object_UnregisterInstance(&shader);
        g_xrDevice = previousXr;
        SetGraphicsDevice(previous);
    }
};

}  // namespace orrery
