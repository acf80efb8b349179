// The render loop's pool is the one the passes borrow from: what the render
// loop gives back, a pass's next take of the same shape reuses.
#include "render/loop/render_texture_pool.h"

#include <gtest/gtest.h>

#include "gfx/passes/pass_test_support.h"
#include "gfx/passes/temporary_target_pool.h"

namespace orrery {
namespace {

struct RenderTexturePoolTest : PassFixture {
    ~RenderTexturePoolTest() override { TemporaryTargetPool_Clear(); }
};

TEST_F(RenderTexturePoolTest, TexturesComeFromAndGoBackToTheSharedPool) {
    RenderTargetTexture* bySize = RenderTexturePool_AcquireBySize(256, 128, 1, 93, 8, 0, 0, 1, 0, 2);
    ASSERT_NE(bySize, nullptr);
    EXPECT_EQ(bySize->desc.width, 256);
    EXPECT_EQ(bySize->desc.depthFormat, 93);
    const TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();
    RenderTexturePool_Return(bySize);
    EXPECT_EQ(TemporaryTargetPool_Stats().returns, before.returns + 1);
    EXPECT_EQ(TempRenderTexture_Acquire(256, 128, 1, 93, 8, 0, 0, 1, 0, 2), bySize);
    TempRenderTexture_Release(bySize);

    // A description of width and height -1 is the display's size.
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    desc.width = desc.height = -1;
    desc.colorFormat = 8;
    RenderTargetTexture* screen = RenderTexturePool_Acquire(desc);
    ASSERT_NE(screen, nullptr);
    const DeviceSurfaceRecord* display = device.GetDefaultColorSurface();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(screen->desc.width, display->width);
    EXPECT_EQ(screen->desc.height, display->height);
    RenderTexturePool_Return(screen);

    // Too large for the device: nothing is taken.
    EXPECT_EQ(RenderTexturePool_AcquireBySize(device.GetCapabilities().maxTextureSize + 1, 8, 1, 93, 8, 0, 0,
                                              1, 0, 2),
              nullptr);
}

}  // namespace
}  // namespace orrery
