#include <gtest/gtest.h>

#include <cstring>

#include "components/sprite.h"
#include "services/log_report.h"

namespace orrery {
namespace {

struct SpriteGeometryTest : ::testing::Test {
    Sprite* sprite = nullptr;
    void SetUp() override { sprite = Sprite_Create(kSpriteListLabel); }
    void TearDown() override {
        sprite->~Sprite();
        MemoryLabel_Release(sprite, kSpriteListLabel, __FILE__, __LINE__);
    }
    void Place(float w, float h, float ppu, float px, float py) {
        const float rect[4] = {0, 0, w, h};
        std::memcpy(sprite->rect, rect, sizeof(rect));
        sprite->pixelsToUnits = ppu;
        sprite->pivot[0] = px;
        sprite->pivot[1] = py;
        sprite->offset[0] = w * (px - 0.5f);
        sprite->offset[1] = h * (py - 0.5f);
    }
};

TEST_F(SpriteGeometryTest, LocalBoundsAboutThePivot) {
    struct Case {
        float w, h, ppu, px, py;
        bool flipX, symmetric;
        float cx, cy, ex, ey;
    };
    const Case cases[] = {
        {64, 32, 32, 0.25f, 0.5f, false, false, 0.5f, 0.0f, 1.0f, 0.5f},
        {100, 100, 100, 0.5f, 0.5f, false, false, 0.0f, 0.0f, 0.5f, 0.5f},
        {100, 100, 100, 0.0f, 0.0f, false, false, 0.5f, 0.5f, 0.5f, 0.5f},
        {100, 100, 100, 0.0f, 0.0f, true, false, -0.5f, 0.5f, 0.5f, 0.5f},
        {100, 100, 100, 0.0f, 0.5f, false, true, 0.0f, 0.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        Place(c.w, c.h, c.ppu, c.px, c.py);
        SpriteBounds b;
        Sprite_ComputeLocalBounds(sprite, &b, c.flipX, false, c.symmetric);
        EXPECT_FLOAT_EQ(b.center[0], c.cx);
        EXPECT_FLOAT_EQ(b.center[1], c.cy);
        EXPECT_FLOAT_EQ(b.extent[0], c.ex);
        EXPECT_FLOAT_EQ(b.extent[1], c.ey);
    }
}

TEST_F(SpriteGeometryTest, PhysicsShapeIndexAndPointChecks) {
    Place(100, 50, 50, 0.5f, 0.5f);
    LabeledArrayOfArrays_Resize(sprite->outlines, 2);
    const SpritePoint square[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    LabeledArray_AssignRange(sprite->outlines[0], square, square + 4);
    LabeledArray_AssignRange(sprite->outlines[1], square, square + 2);
    LabeledArray<SpritePoint> out;
    LabeledArray_Init(out, kSpriteListLabel);
    for (int32_t bad : {-1, -2147483647 - 1, 2, 1}) {
        LogCapture log;
        EXPECT_FALSE(Sprite_GetPhysicsShape(sprite, &out, bad)) << bad;
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(out.count, 0u);
    }
    ASSERT_TRUE(Sprite_GetPhysicsShape(sprite, &out, 0));
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out[0].x, -1.0f);
    EXPECT_EQ(out[0].y, -0.5f);
    EXPECT_EQ(out[2].x, 1.0f);
    LabeledArray_FreeAndReset(out);
}

TEST_F(SpriteGeometryTest, OverrideGeometryChecksThenReplacesTheMesh) {
    Place(100, 50, 50, 0.5f, 0.5f);
    const SpritePoint quad[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    const uint16_t five[5] = {0, 1, 2, 2, 1};
    const uint16_t outOfRange[3] = {0, 1, 4};
    const SpritePoint outside[3] = {{0, 0}, {101, 0}, {0, 50}};
    const uint16_t tri[6] = {0, 1, 2, 2, 1, 3};
    SharedVertexData* before = sprite->renderData.meshBlock;
    {
        LogCapture log;
        EXPECT_FALSE(Sprite_OverrideGeometry(sprite, quad, 4, five, 5));
        EXPECT_FALSE(Sprite_OverrideGeometry(sprite, quad, 4, outOfRange, 3));
        EXPECT_FALSE(Sprite_OverrideGeometry(sprite, outside, 3, tri, 3));
        EXPECT_FALSE(Sprite_OverrideGeometry(sprite, quad, 65536, tri, 6));
        EXPECT_EQ(log.Count(), 4u);
    }
    EXPECT_EQ(sprite->renderData.meshBlock, before);
    EXPECT_EQ(before->vertexCount, 0u);

    ASSERT_TRUE(Sprite_OverrideGeometry(sprite, quad, 4, tri, 6));
    SharedVertexData* d = sprite->renderData.meshBlock;
    EXPECT_EQ(d->vertexCount, 4u);
    ASSERT_EQ(d->indexBuffer.bytes.count, 12u);
    EXPECT_EQ(d->subMeshes[0].indexCount, 6u);
    EXPECT_NE(sprite->renderData.renderFlags & kSpriteFlagOutlineMesh, 0u);
    // The rect centre plus the secondary offset, (-1, -1) unless cleared to (0, 0).
    EXPECT_EQ(sprite->renderData.texCoordMapping[1], 49.0f);
    VertexChannelView view;
    VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, kVertexChannelPosition, 3);
    EXPECT_EQ(reinterpret_cast<const float*>(view.data)[0], 1.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(view.data)[1], 0.5f);

    EXPECT_TRUE(Sprite_OverrideGeometry(sprite, nullptr, 0, nullptr, 0));  // an empty mesh
    EXPECT_EQ(sprite->renderData.meshBlock->vertexCount, 0u);
}

TEST_F(SpriteGeometryTest, NoTextureMeansNotReadyAndZeroTexCoords) {
    EXPECT_FALSE(Sprite_PrepareForRender(sprite, false));
    float uv[4] = {1, 1, 1, 1};
    Sprite_GetOuterTexCoords(sprite, uv);
    EXPECT_EQ(uv[2], 0.0f);
    Sprite_GetInnerTexCoords(sprite, uv);
    EXPECT_EQ(uv[3], 0.0f);
    sprite->renderData.renderFlags |= kSpriteFlagBuildWithoutTexture;
    EXPECT_TRUE(Sprite_PrepareForRender(sprite, false));
}

}  // namespace
}  // namespace orrery
