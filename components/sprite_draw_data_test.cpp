/*
 * Checks the render-side sprite data against numbers worked out by hand: quad and point building,
 * texture coordinates, device upload and renderer bounds. The fixture constructs one object for
 * each test and destroys it afterwards, so device buffers a test uploads have to be released
 * before its local devices go. The tests follow the data's own path: a builder writes the mesh
 * block and sets both dirty bytes, the coordinate update uses up meshDirty, and the upload uses up
 * uploadNeeded. Where sharing matters, a test takes a second reference on the block and checks
 * that the old contents survive.
 */
#include "components/sprite_draw_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 2;

struct SpriteDrawDataTest : ::testing::Test {
    SpriteDrawData d;
    void SetUp() override { SpriteDrawData_Construct(&d, kLabel); }
    void TearDown() override { SpriteDrawData_Destroy(&d); }

    // Looks the element up through the block the sprite holds now; channel 0 is the position and 4
    // the first texture coordinate. A build may swap the block, so a pointer from here must be
    // fetched again after it.
    const float* At(int channel, uint32_t v) {
        VertexChannelView view;
        VertexChannel_View(&view, &d.meshBlock->channelTable, d.meshBlock->vertexBytes.data, channel, v);
        return reinterpret_cast<const float*>(view.data);
    }
};

// Scale 1 and offset 0 map a position to itself before the division by the texture size. Both
// dirty bytes start set, so the first coordinate update and the first upload are not skipped.
TEST_F(SpriteDrawDataTest, FreshObjectDefaults) {
    EXPECT_EQ(d.secondaryOffset[0], -1.0f);
    EXPECT_EQ(d.secondaryOffset[1], -1.0f);
    const float mapping[4] = {1, 0, 1, 0};
    EXPECT_EQ(std::memcmp(d.texCoordMapping, mapping, sizeof(mapping)), 0);
    EXPECT_EQ(d.texCoordScale, 1.0f);
    EXPECT_EQ(d.meshDirty, 1);
    EXPECT_EQ(d.uploadNeeded, 1);
    EXPECT_EQ(d.meshBlock->refCount.load(), 1);
    EXPECT_EQ(d.memoryLabel, kLabel);
}

TEST_F(SpriteDrawDataTest, QuadAboutThePivotAndASharingOwnerKeepsItsBlock) {
    const float first[4] = {0, 0, 100, 50}, none[2] = {0, 0};
    SpriteDrawData_BuildQuad(&d, first, none, 100);
    SharedVertexData* shared = d.meshBlock;
    // With two references the next build has to take a block of its own instead of writing over
    // this one.
    SharedVertexData_AddRef(shared);  // a second owner

    const float rect[4] = {10, 20, 64, 32}, pivot[2] = {4, -2};
    SpriteDrawData_BuildQuad(&d, rect, pivot, 32);
    // The scale is the pixels per unit, the offset the pivot's place in the texture: 10 + 32 + 4 =
    // 46 and 20 + 16 − 2 = 34. Vertex 0 maps back to the rect's top-left corner: −1.125 × 32 + 46
    // = 10 and 0.5625 × 32 + 34 = 52.
    const float mapping[4] = {32, 46, 32, 34};
    EXPECT_EQ(std::memcmp(d.texCoordMapping, mapping, sizeof(mapping)), 0);
    SharedVertexData* b = d.meshBlock;
    ASSERT_NE(b, shared);
    EXPECT_EQ(VertexChannelTable_ChannelMask(b->channelTable), kSpriteRequiredChannels);
    ASSERT_EQ(b->vertexCount, 4u);
    // Corner minus pivot offset, over 32, in the order top left, top right, bottom left, bottom
    // right: (−32 − 4) / 32 = −1.125 and (16 + 2) / 32 = 0.5625.
    const float corners[4][2] = {
        {-1.125f, 0.5625f}, {0.875f, 0.5625f}, {-1.125f, -0.4375f}, {0.875f, -0.4375f}};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(At(0, k)[0], corners[k][0]) << k;
        EXPECT_EQ(At(0, k)[1], corners[k][1]) << k;
        EXPECT_EQ(At(0, k)[2], 0.0f) << k;
    }
    ASSERT_EQ(b->indexBuffer.bytes.count, 12u);
    uint16_t indices[6];
    std::memcpy(indices, b->indexBuffer.bytes.data, sizeof(indices));
    const uint16_t expected[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof(indices)), 0);
    ASSERT_EQ(b->subMeshes.count, 1u);
    EXPECT_EQ(b->subMeshes[0].indexCount, 6u);
    EXPECT_EQ(b->subMeshes[0].vertexCount, 4u);

    // The other owner still has the first quad: (±0.5, ±0.25).
    VertexChannelView old;
    VertexChannel_View(&old, &shared->channelTable, shared->vertexBytes.data, kVertexChannelPosition, 3);
    EXPECT_EQ(reinterpret_cast<const float*>(old.data)[0], 0.5f);
    EXPECT_EQ(reinterpret_cast<const float*>(old.data)[1], -0.25f);
    // The build gave up the sprite's reference on the old block, so the one left is the test's own
    // and the release below is the last.
    EXPECT_EQ(shared->refCount.load(), 1);
    EXPECT_EQ(b->refCount.load(), 1);
    SharedVertexData_Release(shared);
}

// Vertex 0 sits at (−0.5, 0.25) and the mapping is {100, 50, 100, 25}, so on a 100 × 100 texture
// it gets (0, 50) / 100 = (0, 0.5). Mirroring swaps it to the opposite edge of the rect: u becomes
// 1, v becomes 0.
TEST_F(SpriteDrawDataTest, TexCoordsPerMirrorMode) {
    const float rect[4] = {0, 0, 100, 50}, none[2] = {0, 0}, pivot[2] = {0.5f, 0.5f};
    d.pixelRect[2] = 100;
    d.pixelRect[3] = 50;
    struct Case {
        uint32_t mode;
        float u0, v0;  // vertex 0, the top-left corner
        bool written;
    };
    // Mode 0: the rect's corners over the texture size; 1 mirrors u, 2 v.
    const Case cases[] = {{0, 0.0f, 0.5f, true},
                          {1, 1.0f, 0.5f, true},
                          {2, 0.0f, 0.0f, true},
                          {3, 1.0f, 0.0f, true},
                          {4, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Rebuilding sets meshDirty again, which the update of the previous pass cleared; without
        // it the later modes would compute nothing.
        SpriteDrawData_BuildQuad(&d, rect, none, 100);
        d.renderFlags = c.mode << kSpriteMirrorModeShift;
        d.texCoordScale = 1.0f;
        // Marks u and v of vertex 0 with a byte pattern, so that mode 4 can be seen to leave them
        // alone.
        std::memset(const_cast<float*>(At(4, 0)), 0x7F, 8);
        SpriteDrawData_UpdateTexCoordsForSize(&d, pivot, rect, true, 100, 100);
        // The update clears meshDirty even in mode 4, where no coordinate is written. uploadNeeded
        // stays set because the device buffers have yet to be made from the mesh.
        EXPECT_EQ(d.meshDirty, 0);
        EXPECT_EQ(d.uploadNeeded, 1);
        if (!c.written) {
            uint32_t word;
            std::memcpy(&word, At(4, 0), 4);
            EXPECT_EQ(word, 0x7F7F7F7Fu);
            continue;
        }
        EXPECT_FLOAT_EQ(At(4, 0)[0], c.u0);
        EXPECT_FLOAT_EQ(At(4, 0)[1], c.v0);
    }
    // Scale multiplies; flag 7 and a clean mesh write nothing.
    SpriteDrawData_BuildQuad(&d, rect, none, 100);
    d.renderFlags = 0;
    d.texCoordScale = 2.0f;
    // The height is now 50, so vertex 0 has v = (0.25 × 100 + 25) / 50 = 1, doubled to 2 by the
    // scale; vertex 3 gets u = 100 / 100 × 2 = 2.
    SpriteDrawData_UpdateTexCoordsForSize(&d, pivot, rect, true, 100, 50);
    EXPECT_FLOAT_EQ(At(4, 3)[0], 2.0f);
    EXPECT_FLOAT_EQ(At(4, 3)[1], 0.0f);
    EXPECT_FLOAT_EQ(At(4, 0)[1], 2.0f);
    d.meshDirty = 1;
    d.renderFlags = kSpriteFlagNoTexCoordUpdate;
    SpriteDrawData_UpdateTexCoordsForSize(&d, pivot, rect, true, 1, 1);
    // A skipped update keeps meshDirty, so the work is still pending when the flag is cleared or a
    // texture resolves.
    EXPECT_EQ(d.meshDirty, 1);
    d.renderFlags = 0;
    SpriteDrawData_UpdateTexCoordsForSize(&d, pivot, rect, false, 1, 1);  // no texture
    EXPECT_EQ(d.meshDirty, 1);
}

// One side of zero is enough to zero both axes: with 0 × 64 a plain division would still give
// vertex 0 a v of 50 / 64, yet 0 is expected.
TEST_F(SpriteDrawDataTest, ATextureWithoutTexelsGivesZeroSizedCoordinates) {
    const float rect[4] = {0, 0, 100, 50}, none[2] = {0, 0}, pivot[2] = {0.5f, 0.5f};
    struct Case { bool textureResolves; int32_t width, height; uint32_t mirror; };
    const Case cases[] = {{false, 0, 0, 0}, {false, 0, 0, 3}, {true, 0, 64, 1}, {true, 64, 0, 2}};
    for (const Case& c : cases) {
        SpriteDrawData_BuildQuad(&d, rect, none, 100);
        d.renderFlags = kSpriteFlagBuildWithoutTexture | (c.mirror << kSpriteMirrorModeShift);
        d.texCoordScale = 1.0f;
        SpriteDrawData_UpdateTexCoordsForSize(&d, pivot, rect, c.textureResolves, c.width, c.height);
        EXPECT_EQ(d.meshDirty, 0);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(At(4, k)[0], 0.0f) << "vertex " << k << ", mirror " << c.mirror;
            EXPECT_EQ(At(4, k)[1], 0.0f) << "vertex " << k << ", mirror " << c.mirror;
        }
    }
}

TEST_F(SpriteDrawDataTest, SetPositionsAboutThePivotKeepsTheSharedBlock) {
    const float rect[4] = {0, 0, 100, 50}, none[2] = {0, 0};
    SpriteDrawData_BuildQuad(&d, rect, none, 100);
    SharedVertexData* shared = d.meshBlock;
    SharedVertexData_AddRef(shared);
    // Five x, y pairs in pixels from the rect's corner. The pivot lies at (50, 25), so at 50
    // pixels per unit the first becomes (−50, −25) / 50 = (−1, −0.5) and the last, on the pivot,
    // (0, 0).
    const float points[10] = {0, 0, 100, 0, 100, 50, 0, 50, 50, 25};
    const float size[2] = {100, 50}, pivot[2] = {0.5f, 0.5f};
    SpriteDrawData_SetPositions(&d, points, 5, size, pivot, 50);
    ASSERT_EQ(d.meshBlock->vertexCount, 5u);
    EXPECT_EQ(At(0, 0)[0], -1.0f);
    EXPECT_EQ(At(0, 0)[1], -0.5f);
    EXPECT_EQ(At(0, 4)[0], 0.0f);
    EXPECT_EQ(At(0, 2)[1], 0.5f);
    EXPECT_EQ(d.meshBlock->subMeshes[0].vertexCount, 5u);
    EXPECT_EQ(shared->vertexCount, 4u);
    EXPECT_EQ(shared->subMeshes[0].vertexCount, 4u);
    SharedVertexData_Release(shared);
}

TEST_F(SpriteDrawDataTest, UploadMakesOneVertexBufferPerStreamAndAnIndexBufferOnThisThreadsDevice) {
    RecordingGraphicsDevice global, own;
    GraphicsDevice* previous = SetGraphicsDevice(&global);
    GraphicsDevice* previousOwn = SetThreadGraphicsDevice(&own);
    const float rect[4] = {0, 0, 100, 50}, none[2] = {0, 0};
    SpriteDrawData_BuildQuad(&d, rect, none, 100);
    Mesh_SetVertexChannel(d.meshBlock, kVertexChannelSkinWeights, nullptr);  // a second stream
    SpriteDrawData_Upload(&d);
    EXPECT_EQ(d.uploadNeeded, 0);
    ExpectCallCount<device_call::CreateBuffer>(own, 3);
    ExpectCallCount<device_call::CreateBuffer>(global, 0);
    const auto s0 = ExpectCall<device_call::CreateBuffer>(own, 0);
    EXPECT_EQ(s0.usage, kDeviceBufferKindVertices);
    // Stream 0 holds three position floats and two coordinate floats, 20 bytes a vertex; the skin
    // weights take 32 bytes in a stream of their own.
    EXPECT_EQ(s0.size, 20u * 4);
    const auto s1 = ExpectCall<device_call::CreateBuffer>(own, 1);
    EXPECT_EQ(s1.usage, kDeviceBufferKindVertices);
    EXPECT_EQ(s1.size, 32u * 4);
    const auto ib = ExpectCall<device_call::CreateBuffer>(own, 2);
    EXPECT_EQ(ib.usage, kDeviceBufferKindIndices);
    EXPECT_EQ(ib.size, 12u);
    ExpectCallCount<device_call::UpdateBuffer>(own, 3);
    EXPECT_NE(d.vertexLayout, 0u);
    SpriteDrawData_Upload(&d);  // clean: nothing
    ExpectCallCount<device_call::CreateBuffer>(own, 3);

    // The buffers go back to the device that made them.
    SpriteDrawData_ResetBuffers(&d);
    ExpectCallCount<device_call::DestroyBuffer>(own, 3);

    // Without indices, without a thread device: the global one, no index buffer.
    SetThreadGraphicsDevice(previousOwn);
    d.meshBlock->indexBuffer.bytes.count = 0;
    // The reset above set uploadNeeded again, so this upload runs without a rebuild. The block
    // still has two streams, hence two buffers.
    SpriteDrawData_Upload(&d);
    ExpectCallCount<device_call::CreateBuffer>(global, 2);
    for (const auto& call : global.Calls<device_call::CreateBuffer>())
        EXPECT_EQ(call.usage, kDeviceBufferKindVertices);
    EXPECT_TRUE(d.indexBuffer.IsNull());
    // Both devices are locals and TearDown runs after they are gone, so the buffers must be
    // released here.
    SpriteDrawData_ResetBuffers(&d);
    SetGraphicsDevice(previous);
}

TEST(SpriteDrawDataBounds, PivotFormMirrorsAndTransforms) {
    const AABB local{{0, 0, 0}, {1, 0.5f, 0}};
    Matrix4x4f m{};
    m.m[0] = -2;  // mirrored x, scaled
    m.m[5] = 1;
    m.m[10] = 1;
    m.m[12] = 10;
    m.m[15] = 1;
    struct Case {
        bool flipX;
        float cx, ex, cy, ey;
    };
    const float pivot[2] = {0.25f, 1.0f};
    // Unflipped x: centre (2 × 0.25 − 1) × 1 = −0.5, extent 1 × (0.25 + 0.5) = 0.75; the flip uses
    // pivot 0.75 and only turns the centre's sign. The world extent takes the absolute scale, so
    // −2 still gives 1.5.
    const Case cases[] = {{false, -0.5f, 0.75f, 0.5f, 0.5f}, {true, 0.5f, 0.75f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        AABB l, w;
        SpriteDrawData_GetRendererBounds(local, pivot, c.flipX, false, m, &l, &w);
        EXPECT_FLOAT_EQ(l.center.x, c.cx);
        EXPECT_FLOAT_EQ(l.extent.x, c.ex);
        EXPECT_FLOAT_EQ(l.center.y, c.cy);
        EXPECT_FLOAT_EQ(l.extent.y, c.ey * 1.0f);
        EXPECT_FLOAT_EQ(w.center.x, 10 - 2 * c.cx);
        EXPECT_FLOAT_EQ(w.extent.x, 2 * c.ex);
    }
}

}  // namespace
}  // namespace orrery
