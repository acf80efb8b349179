// The factories of the layered texture classes: the caller's label, no CPU
// block, and each class's own defaults.
#include "gfx/textures/texture_class_c.h"

#include <gtest/gtest.h>

#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "objects/types/object_factory.h"

namespace orrery {
namespace {

// Runs the same checks over a table of factories, so a new layered class needs only another row.
TEST(LayeredTextureFactories, LabelNoBlockAndClassDefaults) {
    constexpr uint16_t kLabel = 41;
    struct Case {
        EngineObject* (*create)(uint16_t, int);
        bool readable;
        // Null skips the check of the class record and its factory.
        const ClassRecord* record;  // the class's own record, whose factory makes it again
    };
    for (const Case& c : {Case{ArrayTexture_Create, false, ArrayTexture_Class()},
                          Case{CubeArrayTexture_Create, true, CubeArrayTexture_Class()},
                          Case{CubeArrayTexture_CreateEntry, true, CubeArrayTexture_Class()},
                          Case{TextureClassC_Create, false, nullptr}}) {
        auto* texture = static_cast<TextureBase*>(c.create(kLabel, 0));
        ASSERT_NE(texture, nullptr);
        if (c.record != nullptr) {
            EXPECT_EQ(texture->ClassDescriptor(), c.record);
            // Makes a second object through the record, which shows that the record leads back to
            // the same class. It is deleted at once, as the test owns what a factory returns.
            EngineObject* again = c.record->factory(kLabel, 0);
            EXPECT_EQ(again->ClassDescriptor(), c.record);
            Object_DeleteVirtual(again);
        }
        EXPECT_EQ(Object_Label(texture), kLabel);
        EXPECT_EQ(texture->CpuData(), nullptr);
        EXPECT_EQ(texture->CpuDataSize(), 0u);
        EXPECT_EQ(texture->IsReadable(), c.readable);
        // The cast succeeds only for the TextureClassC row, the one class here with these two
        // sizes; the other rows skip the block.
        if (auto* third = dynamic_cast<TextureClassC*>(texture)) {
            EXPECT_EQ(third->sizeA, 1);
            EXPECT_EQ(third->sizeB, 1);
        }
        Object_DeleteVirtual(texture);
    }
}

}  // namespace
}  // namespace orrery
