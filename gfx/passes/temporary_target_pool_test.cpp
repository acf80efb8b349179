// Temporaries of a given shape: what the pool refuses, what it reuses and
// what the shape arguments become in the descriptor.
#include "gfx/passes/temporary_target_pool.h"

#include <gtest/gtest.h>

#include "gfx/passes/pass_test_support.h"

namespace orrery {
namespace {

struct TempRenderTextureTest : PassFixture {
    ~TempRenderTextureTest() override { TemporaryTargetPool_Clear(); }
};

TEST_F(TempRenderTextureTest, SizesThePoolCannotServeTakeNothing) {
    const int32_t limit = device.GetCapabilities().maxTextureSize;
    const struct {
        int32_t width, height;
    } cases[] = {{0, 64}, {64, 0}, {-4, 64}, {limit + 1, 64}, {64, limit + 1}};
    const TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();
    for (const auto& c : cases) {
        EXPECT_EQ(TempRenderTexture_Acquire(c.width, c.height, 1, 90, 0, 1, 0, 1, 0, 2), nullptr)
            << c.width << " x " << c.height;
    }
    EXPECT_EQ(TemporaryTargetPool_Stats().takes, before.takes);
}

TEST_F(TempRenderTextureTest, ShapeArgumentsFillTheDescriptorAndAReleasedOneIsReused) {
    RenderTargetTexture* cube = TempRenderTexture_Acquire(512, 512, 1, 90, 8, 1, 0, 1, 0, 0, 4);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->desc.colorFormat, 0);  // no colour surface asked for
    EXPECT_EQ(cube->desc.depthFormat, 90);
    EXPECT_EQ(cube->desc.mipCount, 1);
    EXPECT_EQ(cube->desc.depthSamplingMode, 0);
    EXPECT_EQ(cube->desc.dimension, 4);

    RenderTargetTexture* flat = TempRenderTexture_Acquire(2048, 1024, 1, 93, 8, 0, 0, 1, 0, 2);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->desc.colorFormat, 8);
    EXPECT_EQ(flat->desc.width, 2048);
    EXPECT_EQ(flat->desc.height, 1024);
    TempRenderTexture_Release(flat);
    TempRenderTexture_Release(cube);
    EXPECT_EQ(TempRenderTexture_Acquire(2048, 1024, 1, 93, 8, 0, 0, 1, 0, 2), flat);
    TempRenderTexture_Release(flat);
    TempRenderTexture_Release(static_cast<RenderTargetTexture*>(nullptr));
}

// A descriptor the texture stores in another form than it was asked in (an
// sRGB request holds the format's sRGB form) still finds its texture again,
// and a different request does not take it.
TEST_F(TempRenderTextureTest, ATargetIsFoundAgainByTheDescriptorItWasAskedFor) {
    RenderTargetTextureDesc srgb = RenderTargetTextureDesc_Default();
    srgb.width = 64;
    srgb.height = 32;
    srgb.colorFormat = 8;
    srgb.flags |= kRtFlagSrgb;
    RenderTargetTexture* first = TemporaryTargetPool_Get(srgb);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->desc.colorFormat, srgb.colorFormat);  // its sRGB form
    TemporaryTargetPool_Release(first);
    RenderTargetTextureDesc linear = srgb;
    linear.flags &= ~kRtFlagSrgb;
    RenderTargetTexture* other = TemporaryTargetPool_Get(linear);
    EXPECT_NE(other, first);
    EXPECT_EQ(TemporaryTargetPool_Get(srgb), first);
    EXPECT_EQ(TemporaryTargetPool_Stats().idle, 0u);
    TemporaryTargetPool_Release(first);
    TemporaryTargetPool_Release(other);
    EXPECT_EQ(TemporaryTargetPool_Stats().idle, 2u);
}

}  // namespace
}  // namespace orrery
