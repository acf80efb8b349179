#include "gfx/texture_base.h"

#include <gtest/gtest.h>

#include "gfx/render_target_texture.h"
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

}  // namespace
}  // namespace orrery
