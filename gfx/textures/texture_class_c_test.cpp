// The factories of the layered texture classes: the caller's label, no CPU
// block, and each class's own defaults.
#include "gfx/textures/texture_class_c.h"

#include <gtest/gtest.h>

#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "objects/object_factory.h"

namespace orrery {
namespace {

TEST(LayeredTextureFactories, LabelNoBlockAndClassDefaults) {
    constexpr uint16_t kLabel = 41;
    struct Case {
        EngineObject* (*create)(uint16_t, int);
        bool readable;
    };
    for (const Case& c : {Case{ArrayTexture_Create, false}, Case{CubeArrayTexture_Create, true},
                          Case{TextureClassC_Create, false}}) {
        auto* texture = static_cast<TextureBase*>(c.create(kLabel, 0));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Object_Label(texture), kLabel);
        EXPECT_EQ(texture->CpuData(), nullptr);
        EXPECT_EQ(texture->CpuDataSize(), 0u);
        EXPECT_EQ(texture->IsReadable(), c.readable);
        if (auto* third = dynamic_cast<TextureClassC*>(texture)) {
            EXPECT_EQ(third->sizeA, 1);
            EXPECT_EQ(third->sizeB, 1);
        }
        Object_DeleteVirtual(texture);
    }
}

}  // namespace
}  // namespace orrery
