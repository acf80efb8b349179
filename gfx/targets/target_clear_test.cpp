// Clears of the bound targets on the recording device: the native path and
// its scissor handling, the drawn path with the clear shader, the clear quad
// and the whole-texture clear.
#include "gfx/targets/target_clear.h"

#include <gtest/gtest.h>

#include "gfx/passes/pass_test_support.h"
#include "gfx/render_target_texture.h"

namespace orrery {
namespace {

using device_call::ClearAll;
using device_call::DisableScissor;
using device_call::ImmBegin;
using device_call::SetRenderTargets;
using device_call::SetScissorRect;

// Two 256x128 colour surfaces and an eight-pass clear shader, registered under the name the drawn
// path looks up. The destructor body runs before the members are destroyed, so the shader leaves
// the registry while it is still alive.
struct ClearFixture : PassFixture {
    DeviceSurfaceRecord colors[2];
    Shader clearShader{1};
    ClearFixture() {
        for (DeviceSurfaceRecord& c : colors) {
            c.width = c.liveWidth = 256;
            c.height = c.liveHeight = 128;
        }
        clearShader.name = kClearShaderName;
        Shader_SetPasses(&clearShader, 8);
        Shader_Register(&clearShader);
    }
    ~ClearFixture() override { Shader_Unregister(&clearShader); }
    // Binds the first count colour surfaces with the device's default depth surface; count must
    // not exceed 2, the length of colors. At mip 1 the 256x128 surfaces offer 128x64 texels, and a
    // viewport is judged against that size.
    void Bind(int32_t count, int32_t mip, int32_t slice = 0) {
        RenderTargetSetup setup;
        setup.colorCount = count;
        for (int32_t i = 0; i < count; ++i) setup.colorSurfaces[i] = &colors[i];
        setup.depthSurface = device.GetDefaultDepthSurface();
        setup.mipLevel = mip;
        setup.depthSlice = slice;
        GraphicsDevice_SetRenderTargets(&device, setup);
    }
};

using TargetClearTest = ClearFixture;

// The recorded calls are filtered down to scissor and clear calls, so both their number and their
// order are pinned. A 128x64 viewport at mip 1 is the whole target and needs no scissor even with
// nativeClearsAlways at 0; the 50x50 viewport needs that capability to stay on the native path.
TEST_F(TargetClearTest, NativeClearUsesTheScissorOnlyForAPartialViewportAndRestoresItExactly) {
    struct Case {
        const char* name;
        uint8_t nativeAlways;
        DeviceViewport viewport;
        bool scissorBefore;
        std::vector<std::string> calls;  // scissor and clear calls in order
    };
    const float color[4] = {0.5f, 0, 0, 1};
    for (const Case& c : {Case{"whole target at mip 1", 0, {0, 0, 128, 64}, false, {"ClearAll"}},
                          Case{"partial, scissor was off",
                               1,
                               {10, 10, 50, 50},
                               false,
                               {"SetScissorRect", "ClearAll", "DisableScissor"}},
                          Case{"partial, scissor was on",
                               1,
                               {10, 10, 50, 50},
                               true,
                               {"SetScissorRect", "ClearAll", "SetScissorRect"}}}) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.nativeClearsAlways = c.nativeAlways; });
        Bind(1, 1);
        // Set before ClearRecords so that this call is not in the list compared below; otherwise
        // the third case would show two leading SetScissorRect calls.
        if (c.scissorBefore) device.SetScissorRect({1, 2, 3, 4});
        device.SetViewport(c.viewport);
        device.ClearRecords();
        Target_Clear(kClearColor | kClearDepth, color, 1, -1, 1.0f, 0);
        std::vector<std::string> calls;
        for (const std::string& name : CallNames(device))
            if (name == "SetScissorRect" || name == "DisableScissor" || name == "ClearAll")
                calls.push_back(name);
        EXPECT_EQ(calls, c.calls) << c.name;
        if (calls.size() == 3) {
            EXPECT_EQ(ExpectCall<SetScissorRect>(device, 0).rect, c.viewport) << c.name;
        }
        EXPECT_EQ(device.IsScissorEnabled(), c.scissorBefore) << c.name;
        if (c.scissorBefore) {
            EXPECT_EQ(device.GetScissorRect(), (DeviceViewport{1, 2, 3, 4})) << c.name;
        }
        const ClearAll clear = ExpectLastCall<ClearAll>(device);
        EXPECT_EQ(clear.flags, kClearColor | kClearDepth);
        EXPECT_FLOAT_EQ(clear.color[0], 0.5f);
        // The device is shared by the cases, so a scissor left on here would carry over into the
        // next one.
        if (c.scissorBefore) device.DisableScissor();
    }
}

// The viewport covers 100x100 of 256x128, and the pass number is the flag value itself: colour 1
// plus stencil 4 gives pass 5. The four vertices make one quad, and the state toggle must be off
// afterwards.
TEST_F(TargetClearTest, PartialViewportWithoutNativeCapabilityDrawsThePassOfTheFlags) {
    Bind(1, 0);
    device.SetViewport({0, 0, 100, 100});
    device.ClearRecords();
    Target_Clear(kClearColor | kClearStencil, nullptr, 1, -1, 0.5f, 0);
    ExpectCallCount<ClearAll>(device, 0);
    EXPECT_EQ(ExpectCall<ImmBegin>(device).programKey, clearShader.passes.states[5]);
    ExpectCallCount<device_call::ImmVertex3>(device, 4);
    EXPECT_FALSE(device.GetStateToggle());
}

// The viewport covers the whole 256x128 target, so its size gives no reason to draw; the
// capability, the stereo mode and the shader decide the outcome.
TEST_F(TargetClearTest, ForcedOrStereoClearsAreDrawnAndASevenPassShaderDrawsNothing) {
    Bind(1, 0);
    device.SetViewport({0, 0, 256, 128});
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.forceDrawnClears = 1; });
    device.ClearRecords();
    Target_Clear(kClearColor, nullptr, 1, -1, 1.0f, 0);
    ExpectCallCount<ImmBegin>(device, 1);

    // Forcing is switched off first so that the stereo mode alone accounts for the quad, drawn
    // inside one stereo pass.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.forceDrawnClears = 0; });
    device.SetStereoMode(1);
    device.ClearRecords();
    Target_Clear(kClearColor, nullptr, 1, -1, 1.0f, 0);
    ExpectCallCount<ImmBegin>(device, 1);
    ExpectCallCount<device_call::BeginStereoPass>(device, 1);
    ExpectCallCount<device_call::EndStereoPass>(device, 1);

    // Stereo stays on, so the clear still takes the drawn path; with seven passes instead of eight
    // no quad may begin.
    Shader_SetPasses(&clearShader, 7);
    device.ClearRecords();
    Target_Clear(kClearColor, nullptr, 1, -1, 1.0f, 0);
    ExpectCallCount<ImmBegin>(device, 0);
}

TEST_F(TargetClearTest, DrawnClearOfTwoSurfacesBindsEachAloneThenBothAgain) {
    Bind(2, 0);
    device.SetViewport({0, 0, 8, 8});
    // Set after Bind, so that the first bind recorded by the clear is the one expected to carry
    // the action.
    colors[0].pendingLoadAction = 2;
    device.ClearRecords();
    Target_ClearByDrawing(kClearColor, nullptr, 2, -1, 1.0f, 0);
    ExpectCallCount<ImmBegin>(device, 2);
    const auto binds = device.Calls<SetRenderTargets>();
    ASSERT_EQ(binds.size(), 3u);
    EXPECT_EQ(binds[0].colorCount, 1);
    EXPECT_EQ(binds[0].colors[0].loadAction, 2);  // the surface's pending action travels with it
    EXPECT_EQ(colors[0].pendingLoadAction, 0);    // and is taken from a surface that is not transient
    EXPECT_EQ(binds[2].colorCount, 2);
    EXPECT_EQ(device.GetViewport(), (DeviceViewport{0, 0, 8, 8}));
}

// Selected surfaces are bound alone and one more bind puts the full set back: index 1 of two gives
// one quad and two binds. Index 5 matches nothing, so the flags go from 3 to 2 and depth is drawn
// once per surface, two quads and three binds. Index 40 also falls back to depth, but with no
// rebinding at all.
TEST_F(TargetClearTest, DrawnClearOfOneColourIndexDrawsOnlyThatSurface) {
    struct Case {
        const char* name;
        int32_t bound;
        int32_t colorIndex;
        uint32_t expectedPass;  // the clear shader's pass drawn
        int32_t expectedQuads;
        int32_t expectedBinds;  // each selected surface alone, then all again
        int32_t firstBound;     // the surface bound alone first, -1: none
    };
    for (const Case& c : {
             Case{"second of two", 2, 1, kClearColor | kClearDepth, 1, 2, 1},
             Case{"the only surface, drawn alone", 1, 0, kClearColor | kClearDepth, 1, 2, 0},
             Case{"an index nothing is bound at", 2, 5, kClearDepth, 2, 3, 0},
             Case{"an index past every mask", 1, 40, kClearDepth, 1, 0, -1},
         }) {
        Bind(c.bound, 0);
        device.SetViewport({0, 0, 8, 8});
        // The pending load actions tell the surfaces apart in the binds.
        colors[0].pendingLoadAction = 0;
        // Both actions are written anew for each case because a drawn clear takes the pending
        // action from a surface it binds.
        colors[1].pendingLoadAction = 2;
        device.ClearRecords();
        Target_ClearByDrawing(kClearColor | kClearDepth, nullptr, c.bound, -1, 1.0f, 0, nullptr,
                              c.colorIndex);
        const auto quads = device.Calls<ImmBegin>();
        ASSERT_EQ(int32_t(quads.size()), c.expectedQuads) << c.name;
        // Program keys are 0x100 plus the pass: 0x103 for colour with depth, 0x102 for depth
        // alone.
        for (const auto& q : quads) EXPECT_EQ(q.programKey, 0x100u + c.expectedPass) << c.name;
        const auto binds = device.Calls<SetRenderTargets>();
        ASSERT_EQ(int32_t(binds.size()), c.expectedBinds) << c.name;
        if (c.firstBound >= 0) {
            EXPECT_EQ(binds.front().colorCount, 1) << c.name;
            EXPECT_EQ(binds.front().colors[0].loadAction, c.firstBound == 1 ? 2 : 0) << c.name;
            EXPECT_EQ(binds.back().colorCount, c.bound) << c.name;
        }
    }
}

// The third case fixes B at 1/4096, since 0.5 becomes 1 - 0.5 - 0.5/4096. Depth 1 would come out
// as -1/4096 and is raised to 0; depth -1 would come out above 2 and is lowered to 1.
TEST_F(TargetClearTest, ClearQuadDepthIsClampedIntoTheUnitRange) {
    struct Case {
        float depth, z;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{0.5f, 0.5f - 0.5f / 4096}, Case{-1.0f, 1.0f}}) {
        device.ClearRecords();
        ClearQuad_DrawImmediate(&device, 3, nullptr, c.depth);
        const auto vertices = device.Calls<device_call::ImmVertex3>();
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_FLOAT_EQ(vertices[2].position[0], 1.0f);
        EXPECT_FLOAT_EQ(vertices[2].position[1], 1.0f);
        for (const auto& v : vertices) EXPECT_FLOAT_EQ(v.position[2], c.z) << c.depth;
    }
}

// Dimension 5 is the 2D array and is cleared with slice -1, while dimension 2 clears slice 0.
// Flags 7 are colour 1, depth 2 and stencil 4 together. The first bind is the texture's own
// surface, the second restores colors[0], and the viewport must come back too.
TEST_F(TargetClearTest, ClearAllBindsAnUnboundTextureAndRebindsWhatWasBound) {
    for (int32_t dimension : {2, 5}) {
        RenderTargetTexture texture(1);
        RenderTargetTexture_SetWidth(&texture, 16);
        RenderTargetTexture_SetHeight(&texture, 16);
        RenderTargetTexture_SetDimension(&texture, dimension);
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&texture));
        Bind(1, 0);
        device.SetViewport({1, 2, 30, 40});
        device.ClearRecords();
        RenderTargetTexture_ClearAll(&texture);
        const auto binds = device.Calls<SetRenderTargets>();
        ASSERT_EQ(binds.size(), 2u);
        EXPECT_EQ(binds[0].colors[0].texture, texture.colorSurface->nativeHandle);
        const ClearAll clear = ExpectCall<ClearAll>(device);
        EXPECT_EQ(clear.flags, 7u);
        EXPECT_EQ(clear.slice, dimension == 5 ? -1 : 0);
        EXPECT_EQ(device.GetViewport(), (DeviceViewport{1, 2, 30, 40}));
        EXPECT_EQ(device.GetColorTarget(0), &colors[0]);

        // Bound already: cleared in place.
        device.ClearRecords();
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.colorSurfaces[0] = texture.colorSurface.get();
        setup.depthSurface = texture.depthSurface.get();
        GraphicsDevice_SetRenderTargets(&device, setup);
        RenderTargetTexture_ClearAll(&texture);
        // The one bind counted is the test's own call above; the clear must add none.
        ExpectCallCount<SetRenderTargets>(device, 1);
        ExpectCallCount<ClearAll>(device, 1);
    }
}

}  // namespace
}  // namespace orrery
