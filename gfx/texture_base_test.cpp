#include "gfx/texture_base.h"

#include <gtest/gtest.h>

#include "objects/object_factory.h"

namespace orrery {
namespace {

TEST(TextureFactories, HeaderAndDefaults) {
    EngineObject* target = RenderTargetTexture_Create(0x123, 0);
    EXPECT_EQ(target->headerWord, 0x123u | 0xFFE00000u);
    Object_DeleteVirtual(target);

    auto* image = static_cast<ImageTexture*>(ImageTexture_Create(44, 0));
    EXPECT_EQ(image->headerWord, 44u | 0xFFE00000u);
    for (void* p : image->data)
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(image->state, 1);
    Object_DeleteVirtual(image);
}

}  // namespace
}  // namespace orrery
