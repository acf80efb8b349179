/*
 * Follows one object from creation to destruction and checks its labels, its base type, its zeroed
 * words and the block counts of both labels.
 */
#include "gfx/cube_texture_like.h"

#include <gtest/gtest.h>

#include "core/memory_label.h"

namespace orrery {
namespace {

TEST(CubeTextureLike, CreateAllocatesUnderTheLabelWithSixZeroedFaceWords) {
    constexpr uint16_t kLabel = 93;
    // Counts are compared with these starting values, as other live objects may already hold
    // blocks under either label.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    const MemoryLabelStats wordsBefore = AllocatorHub_LabelStats(kCubeFaceWordsLabel);
    CubeTextureLike* object = CubeTextureLike_Create(kLabel);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 1);
    EXPECT_EQ(AllocatorHub_LabelStats(kCubeFaceWordsLabel).blocks, wordsBefore.blocks + 1);
    EXPECT_EQ(Object_Label(object), kLabel);
    EXPECT_NE(dynamic_cast<TextureBase*>(static_cast<EngineObject*>(object)), nullptr);
    // Stops the test on a wrong count, so the loop below never reads past the array.
    ASSERT_EQ(object->faceWords.count, 6u);
    EXPECT_EQ(object->faceWords.label, kCubeFaceWordsLabel);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(object->faceWords.data[i], 0u);
    CubeTextureLike_Destroy(object);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
    EXPECT_EQ(AllocatorHub_LabelStats(kCubeFaceWordsLabel).blocks, wordsBefore.blocks);
}

}  // namespace
}  // namespace orrery
