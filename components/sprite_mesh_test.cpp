/*
 * Checks the sprite mesh from building to filling, with sizes small enough to work out by hand.
 * The tests build into a shared vertex block, then fill it directly or through the job system, and
 * read vertices and indices back from the raw buffers. Reference counts are checked along the way,
 * and log captures tell an oversized mesh, which is reported, from an invalid scale, which is not.
 */
#include "components/sprite_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// At 100 pixels per unit the sprite measures 1 by 1 unit, and a border of 10 is 0.1. The texture
// is twice as wide as the sprite, so u ends at 0.5.
SpriteRecord Sprite100(float border) {
    SpriteRecord s{};
    s.rect[0] = 0;
    s.rect[1] = 0;
    s.rect[2] = 100;
    s.rect[3] = 100;
    for (float& b : s.border) b = border;
    s.pivot[0] = 0.5f;
    s.pivot[1] = 0.5f;
    s.pixelsPerUnit = 100;
    s.textureWidth = 200;
    s.textureHeight = 100;
    return s;
}

// The fixture owns one reference to data. A successful build adds another through prepared, which
// TearDown releases only if it is set, since a fallback leaves it null.
class SpriteMeshTest : public ::testing::Test {
protected:
    void SetUp() override { data = SharedVertexData_New(2); }
    void TearDown() override {
        if (prepared.vertexData) SharedVertexData_Release(prepared.vertexData);
        SharedVertexData_Release(data);
    }
    const float* Position(uint32_t v) {
        uint32_t stride = 0;
        return reinterpret_cast<const float*>(
            SharedVertexData_ChannelBase(data, kVertexChannelPosition, &stride) + v * stride);
    }
    const float* Uv(uint32_t v) {
        uint32_t stride = 0;
        return reinterpret_cast<const float*>(
            SharedVertexData_ChannelBase(data, kVertexChannelTexCoord0, &stride) + v * stride);
    }
    const uint16_t* Indices() { return reinterpret_cast<const uint16_t*>(data->indexBuffer.bytes.data); }
    SharedVertexData* data = nullptr;
    SpriteTilingData prepared{};
};

TEST_F(SpriteMeshTest, SlicedSpriteGivesNineQuads) {
    const SpriteRecord sprite = Sprite100(10);
    const float target[2] = {3, 2};
    ASSERT_TRUE(SpriteSlice_BuildMesh(data, target, kSpriteDrawSliced, 0, 0, sprite, &prepared));
    EXPECT_EQ(prepared.cellCount, 9);
    EXPECT_EQ(data->vertexCount, 36u);
    EXPECT_EQ(data->indexBuffer.bytes.count, 54u * 2);
    // One reference belongs to the fixture and one to prepared.
    EXPECT_EQ(data->refCount.load(), 2);
    EXPECT_FLOAT_EQ(prepared.uvRect.z, 0.5f);  // 100 of 200 texels
    prepared.drawMode = kSpriteDrawSliced;
    SpriteSlice_FillMesh(&prepared);
    const uint16_t expected[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_EQ(0, std::memcmp(Indices(), expected, sizeof(expected)));
    EXPECT_FLOAT_EQ(Position(0)[0], -1.5f);
    EXPECT_FLOAT_EQ(Position(0)[1], -1.0f);
    // Vertex 2 is the top-right corner of the first cell, one border width in from the left edge:
    // -1.5 + 0.1.
    EXPECT_FLOAT_EQ(Position(2)[0], -1.4f);
    EXPECT_FLOAT_EQ(Position(35 - 1)[0], 1.5f);  // last cell's top-right vertex
    EXPECT_FLOAT_EQ(Uv(2)[0], 0.05f);            // 10 px of the 200-texel width
}

TEST_F(SpriteMeshTest, PlainTiledCentreHasCutLastColumnAndRow) {
    // Centre source 0.8 units; target 0.2 + 2.0 gives a centre ratio of 2.5.
    const SpriteRecord sprite = Sprite100(10);
    const float target[2] = {2.2f, 2.2f};
    ASSERT_TRUE(SpriteSlice_BuildMesh(data, target, kSpriteDrawTiled, 0, 0, sprite, &prepared));
    // Corners 1 tile each, edges 3 tiles, centre 3 × 3.
    EXPECT_EQ(data->vertexCount, 4u * (4 + 4 * 3 + 9));
    prepared.drawMode = kSpriteDrawTiled;
    SpriteSlice_FillMesh(&prepared);
    // Cells in order 0..8; the centre (id 4) starts after cells 0–3: 1 + 3 + 1 + 3 tiles.
    const uint32_t centre = 4 * (1 + 3 + 1 + 3);
    const float* first = Position(centre);
    EXPECT_FLOAT_EQ(first[0], -1.0f);  // origin -1.1 + border 0.1
    // Third tile of the first row: half width, half of the texture range.
    const uint32_t third = centre + 4 * 2;
    // With tiles 0.8 wide, the third spans 0.6 to 1.0. Its u range runs from 0.05 to 0.25, where a
    // full tile would reach 0.45.
    EXPECT_NEAR(Position(third + 1)[0] - Position(third)[0], 0.4f, 1e-6f);
    const float loU = Uv(third)[0], cutU = Uv(third + 1)[0];
    const float fullU = Uv(centre + 1)[0];
    EXPECT_NEAR(cutU - loU, 0.5f * (fullU - loU), 1e-6f);
}

TEST_F(SpriteMeshTest, TooManyVerticesFallBackToLoggedQuad) {
    SpriteRecord sprite = Sprite100(0);
    const float target[2] = {17500.0f, 0.5f};  // tiled: 17500 × 1 tiles = 70000 vertices
    LogCapture log;
    EXPECT_FALSE(SpriteSlice_BuildMesh(data, target, kSpriteDrawTiled, 0, 0, sprite, &prepared));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("70000 vertices")) << log.Entries()[0].message;
    EXPECT_TRUE(log.Contains("105000 indices"));
    EXPECT_EQ(data->vertexCount, 4u);
    // This is the index order of the fallback quad; a filled tile would start 0, 2, 1.
    const uint16_t expected[6] = {0, 1, 3, 1, 2, 3};
    EXPECT_EQ(0, std::memcmp(Indices(), expected, sizeof(expected)));
    ASSERT_EQ(data->subMeshes.count, 1u);
    EXPECT_EQ(data->subMeshes.data[0].indexCount, 6u);
    // Vertex 2 is the quad's top-right corner, at half the target size because the pivot is
    // centred.
    EXPECT_FLOAT_EQ(Position(2)[0], 17500.0f / 2.0f);
    EXPECT_FLOAT_EQ(Position(2)[1], 0.25f);
    EXPECT_EQ(data->refCount.load(), 1);  // no reference taken
}

// An expectLogs of -1 accepts either outcome, so those cases only have to run through. A bad scale
// falls back with no log because nothing was counted, while the oversized tiling logs once.
TEST_F(SpriteMeshTest, BadRecordsFallBackWithoutWritingPastBuffers) {
    struct Case {
        const char* name;
        float ppu, border, target, expectLogs;
    } cases[] = {
        {"zero pixels per unit", 0, 10, 2, 0},
        {"negative pixels per unit", -100, 10, 2, 0},
        {"borders larger than the rectangle", 100, 80, 2, -1},
        {"NaN size", 100, 10, std::numeric_limits<float>::quiet_NaN(), -1},
        {"tiling too fine", 100, 0, 1e9f, 1},
    };
    for (const Case& c : cases) {
        SpriteRecord sprite = Sprite100(c.border);
        sprite.pixelsPerUnit = c.ppu;
        const float target[2] = {c.target, c.target};
        LogCapture log;
        const bool full = SpriteSlice_BuildMesh(data, target, kSpriteDrawTiled, 0, 0, sprite, &prepared);
        if (c.expectLogs >= 0) {
            EXPECT_FALSE(full) << c.name;
            EXPECT_EQ(log.Count(), static_cast<size_t>(c.expectLogs)) << c.name;
            EXPECT_EQ(data->vertexCount, 4u) << c.name;
        }
        if (full) {
            SpriteSlice_FillMesh(&prepared);
            // The next build wipes prepared without releasing it, so the reference is dropped here
            // or it would leak.
            SharedVertexData_Release(prepared.vertexData);
            prepared.vertexData = nullptr;
        }
    }
}

TEST_F(SpriteMeshTest, FillStopsAtCapacityShortfall) {
    const SpriteRecord sprite = Sprite100(10);
    const float target[2] = {3, 2};
    ASSERT_TRUE(SpriteSlice_BuildMesh(data, target, kSpriteDrawSliced, 0, 0, sprite, &prepared));
    // Two quads take 8 vertices and the third would need 12, which exceeds 10. The pattern is
    // written after the resize so that it marks the buffer the fill will use.
    SharedVertexData_SetVertexCount(data, 10);  // room for two quads only
    std::memset(data->vertexBytes.data, 0xAB, data->vertexBytes.count);
    LogCapture log;
    prepared.drawMode = kSpriteDrawSliced;
    SpriteSlice_FillMesh(&prepared);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("12 vertices"));
    // Vertices 4 and 7 are the lower and upper left corners of the second quad, so they share x.
    EXPECT_FLOAT_EQ(Position(7)[0], Position(4)[0]);  // second quad written
    uint8_t tail[40];
    std::memcpy(tail, Position(8), sizeof(tail));
    for (uint8_t b : tail) EXPECT_EQ(b, 0xAB);  // the third quad was not started
}

TEST_F(SpriteMeshTest, ScheduledFillRunsOnTheJobSystem) {
    const SpriteRecord sprite = Sprite100(10);
    const float target[2] = {2.2f, 2.2f};
    ASSERT_TRUE(SpriteSlice_BuildMesh(data, target, kSpriteDrawTiled, 0, 0, sprite, &prepared));
    JobSystem* jobs = JobSystem_Create(2);
    EXPECT_TRUE(SpriteSlice_ScheduleFill(jobs, kSpriteDrawTiled, nullptr, prepared));
    JobSystem_WaitIdle(jobs);
    JobSystem_Destroy(jobs);
    // The fixture and prepared still hold theirs. Waiting for idle comes first, as the job drops
    // its reference only after filling.
    EXPECT_EQ(data->refCount.load(), 2);  // the job's own reference is gone
    ASSERT_EQ(data->subMeshes.count, 1u);
    EXPECT_EQ(data->subMeshes.data[0].vertexCount, data->vertexCount);
    EXPECT_EQ(data->subMeshes.data[0].indexCount, data->indexBuffer.bytes.count / 2);
    const uint16_t* idx = Indices();
    // The mesh has 25 quads, so the last one starts at index 144 and vertex 96.
    EXPECT_EQ(idx[6 * 24 + 0], 4 * 24);  // the last quad's indices
    EXPECT_EQ(idx[6 * 24 + 1], 4 * 24 + 2);
}

}  // namespace
}  // namespace orrery
