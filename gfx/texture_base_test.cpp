#include "gfx/texture_base.h"

#include <gtest/gtest.h>

#include "gfx/render_target_texture.h"
#include "gfx/textures/pixel_data_block.h"
#include "objects/types/object_factory.h"

namespace orrery {
namespace {

TEST(TextureFactories, HeaderAndDefaults) {
    EngineObject* target = RenderTargetTexture_Create(0x123, 0);
    EXPECT_EQ(target->headerWord, 0x123u | 0xFFE00000u);
    // One render texture class: the factory's is the texture the pass set-up finds.
    auto* texture = dynamic_cast<RenderTargetTexture*>(target);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(dynamic_cast<TextureBase*>(target), nullptr);
    EXPECT_STREQ(target->ClassDescriptor()->name, "RenderTexture");
    EXPECT_FALSE(texture->HasSurfaces());
    Object_DeleteVirtual(target);

    auto* image = static_cast<ImageTexture*>(ImageTexture_Create(44, 0));
    EXPECT_EQ(image->headerWord, 44u | 0xFFE00000u);
    for (void* p : image->data) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(image->state, 1);
    Object_DeleteVirtual(image);
}

// A texture keeping its texels in a shared pixel block holds one reference
// and views the block's bytes; switching blocks lets the earlier one go, and
// storage the texture made of its own since is never taken for the view.
TEST(TexturePixelBlock, TheTextureViewsTheBlockAndHoldsOneReference) {
    auto* image = static_cast<ImageTexture*>(ImageTexture_Create(44, 0));
    PixelDataBlock* first = PixelDataBlock_Create(44, 8, 4);
    PixelDataBlock* second = PixelDataBlock_Create(44, 2, 2);
    ImageTexture_AttachPixelBlock(image, first);
    EXPECT_EQ(PixelDataBlock_RefCount(first), 2u);
    EXPECT_EQ(image->CpuData(), first->data.data);
    EXPECT_EQ(image->CpuDataSize(), 32u);
    EXPECT_EQ(image->DataWidth(), 8);
    EXPECT_EQ(image->DataHeight(), 4);
    EXPECT_FALSE(image->IsReadable());
    image->readableFlag = 1;
    EXPECT_TRUE(image->IsReadable());

    ImageTexture_AttachPixelBlock(image, second);
    EXPECT_EQ(PixelDataBlock_RefCount(first), 1u);
    EXPECT_EQ(image->CpuData(), second->data.data);
    ImageTexture_AttachPixelBlock(image, nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(second), 1u);
    EXPECT_EQ(image->CpuData(), nullptr);

    // Destroying the texture drops its reference.
    ImageTexture_AttachPixelBlock(image, first);
    Object_DeleteVirtual(image);
    EXPECT_EQ(PixelDataBlock_RefCount(first), 1u);
    PixelDataBlock_Release(first);
    PixelDataBlock_Release(second);
}

}  // namespace
}  // namespace orrery
