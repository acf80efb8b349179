#include "render/loop/state_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

Matrix4x4f Translation(float x, float y, float z, float sx = 1.0f) {
    Matrix4x4f m{};
    m.m[0] = sx;
    m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

TEST(StateBlock, Defaults) {
    StateBlock b;
    StateBlock_Init(&b);
    EXPECT_EQ(b.flags, 0xC440054Eu);
    EXPECT_EQ(b.sortOffset, -4096);
    EXPECT_EQ(b.packed, 0x80008000u);
    EXPECT_EQ(b.slot, 0xFFFF);
    EXPECT_EQ(b.index, -1);
    EXPECT_EQ(b.renderingLayerMask, 1u);
    EXPECT_EQ(b.propertyBlock, nullptr);
}

TEST(StateBlock, SetupStoresLayerFlagsMatricesAndBounds) {
    const AABB local{{1, 0, 0}, {1, 2, 3}};
    const struct {
        uint32_t layer, layerAfter;
        uint32_t shadowMode;
        uint8_t flagByte;
        uint32_t expectedFlags;
    } cases[] = {
        // 0xC440054E: shadow bits 6–7 replaced, bits 8, 9, 11 cleared, then (byte & 0xF5 | 0x14) << 8.
        {31, 31, 2, 0x00, (0xC440054Eu & ~0x3C0u & ~0xB00u) | 0x80u | 0x1400u},
        {32, 0, 7, 0x01, (0xC440054Eu & ~0x3C0u & ~0xB00u) | 0xC0u | 0x1500u},
        {5, 5, 0, 0xE0, (0xC440054Eu & ~0x3C0u & ~0xB00u) | 0xF400u},
    };
    for (const auto& c : cases) {
        StateBlock b;
        StateBlock_Init(&b);
        const uint32_t owner = 77;
        StateBlock_Setup(&b, Translation(10, 0, 0, -2), local, &owner, c.layer, c.shadowMode, c.flagByte,
                         Translation(9, 0, 0));
        EXPECT_EQ(b.layer, c.layerAfter);
        EXPECT_EQ(b.flags, c.expectedFlags) << std::hex << b.flags;
        EXPECT_EQ(b.ownerId, 77u);
        EXPECT_EQ(b.mirrored, 1);  // x scaled by -2
        EXPECT_EQ(b.previousMatrix.m[12], 9.0f);
        EXPECT_FLOAT_EQ(b.worldBounds.center.x, 8.0f);  // 10 − 2 × 1
        EXPECT_FLOAT_EQ(b.worldBounds.extent.x, 2.0f);
    }
}

TEST(StateBlock, NonFiniteBoundsAreLoggedAndNeverDrawn) {
    StateBlock b;
    StateBlock_Init(&b);
    const uint32_t owner = 0;
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    StateBlock_Setup(&b, Translation(0, 0, 0), {{inf, 0, 0}, {1, 1, 1}}, &owner, 0, 0, 0,
                     Translation(0, 0, 0));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(b.worldBounds.extent.x, kStateBlockInvalidBounds.extent.x);
    EXPECT_EQ(b.localBounds.extent.z, kStateBlockInvalidBounds.extent.z);
}

TEST(StateBlock, ApplyTakesTheDrawsParametersAndMotion) {
    const AABB local{{0, 0, 0}, {1, 1, 1}};
    const AABB world{{5, 5, 5}, {2, 2, 2}};
    const Matrix4x4f previous = Translation(3, 0, 0);
    const struct {
        int32_t motionMode;
        bool withPrevious;
        uint32_t motionBits;
        float previousX;
    } cases[] = {{1, false, 3, 0.0f}, {1, true, 1, 3.0f}, {0, false, 0, -1.0f}, {2, true, 2, -1.0f}};
    for (const auto& c : cases) {
        StateBlock b;
        StateBlock_Init(&b);
        b.previousMatrix.m[12] = -1.0f;  // kept unless the motion mode is 1
        DrawParameters p{};
        p.layer = 40;
        p.renderingLayerMask = 6;
        p.motionMode = c.motionMode;
        p.drawMode = 2;
        p.targetId = 9;
        p.shadowMode = 1;
        p.receiveShadows = 1;
        p.sortValue = 123;
        StateBlock_Apply(&b, p, Translation(1, 1, 1), c.withPrevious ? &previous : nullptr, local, world);
        EXPECT_EQ((b.flags >> kStateFlagMotionShift) & 3u, c.motionBits) << c.motionMode;
        EXPECT_EQ(b.previousMatrix.m[12], c.previousX) << c.motionMode;
        EXPECT_EQ(b.layer, 0u);
        EXPECT_EQ(b.ownerId, 9u);
        EXPECT_EQ((b.flags >> kStateFlagDrawModeShift) & 3u, 2u);
        EXPECT_EQ((b.flags >> kStateFlagShadowShift) & 3u, 1u);
        EXPECT_NE(b.flags & kStateFlagReceiveShadows, 0u);
        EXPECT_NE(b.flags & kStateFlagBit12, 0u);
        EXPECT_EQ(b.flags & kStateFlagBit9, 0u);
        EXPECT_EQ(b.worldBounds.center.x, 5.0f);  // as given
        EXPECT_EQ(b.sortValue, 123u);
        EXPECT_EQ(b.renderingLayerMask, 6u);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(SharedBlock256, AssignCopiesOnlyAChangedKeyAndUnsharesFirst) {
    SharedBlock256* source =
        new (MemoryLabel_Allocate(sizeof(SharedBlock256), 8, 2, __FILE__, __LINE__)) SharedBlock256(2);
    source->keyWord = 7;
    source->values[10] = 0x5A;
    StateBlock node;
    StateBlock_Init(&node);

    // No block yet: one is made and filled.
    SharedBlock256_AssignIfChanged(&node, source, 2);
    ASSERT_NE(node.propertyBlock, nullptr);
    ASSERT_NE(node.propertyBlock, source);
    EXPECT_EQ(node.propertyBlock->keyWord, 7u);
    EXPECT_EQ(node.propertyBlock->values[10], 0x5A);

    // The same key: left untouched, even while shared.
    SharedBlock256* shared = node.propertyBlock;
    RefCounted_Retain(&shared->refHeader);
    source->values[10] = 0x11;
    SharedBlock256_AssignIfChanged(&node, source, 2);
    EXPECT_EQ(node.propertyBlock, shared);
    EXPECT_EQ(shared->values[10], 0x5A);

    // Another key while shared: the node gets its own copy, the other holder keeps its block.
    source->keyWord = 8;
    SharedBlock256_AssignIfChanged(&node, source, 2);
    EXPECT_NE(node.propertyBlock, shared);
    EXPECT_EQ(node.propertyBlock->values[10], 0x11);
    EXPECT_EQ(shared->keyWord, 7u);
    EXPECT_EQ(shared->refHeader.count.load(), 1u);

    SharedBlock256_AssignIfChanged(&node, nullptr, 2);  // nothing to copy: unchanged
    EXPECT_EQ(node.propertyBlock->keyWord, 8u);
    RefCounted_Release(&shared->refHeader);
    RefCounted_Release(&node.propertyBlock->refHeader);
    RefCounted_Release(&source->refHeader);
}

}  // namespace
}  // namespace orrery
