/*
 * Drives whole sprites from their plain fields to what reaches the renderer, the physics shapes,
 * the atlas data and scripts. The base fixture owns one bare sprite whose placement a test sets by
 * hand; the derived fixture adds the identity tables and change tracking that Sprite_Initialize is
 * tested with. Textures and atlases are locals registered under an instance id, since sprites
 * refer to them by id, and they are unregistered before they go out of scope. Global state such as
 * the graphics device, the tracking hooks and the script runtime is swapped in and put back around
 * each use.
 */
#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "components/sprite.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/texture_base.h"
#include "image/outline/alpha_outline.h"
#include "objects/identity/change_notification.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/change_tracking.h"
#include "components/sprite_atlas.h"
#include "components/sprite_draw_data.h"
#include "math/bounds.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

// Holds one sprite made under kSpriteListLabel. TearDown runs the destructor by hand and then
// returns the memory to the same label, because the sprite came from the labelled allocator and
// not from new.
struct SpriteGeometryTest : ::testing::Test {
    Sprite* sprite = nullptr;
    void SetUp() override { sprite = Sprite_Create(kSpriteListLabel); }
    void TearDown() override {
        sprite->~Sprite();
        MemoryLabel_Release(sprite, kSpriteListLabel, __FILE__, __LINE__);
    }
    // Sets the placement fields directly, without Sprite_Initialize, so no texture is needed. The
    // offset has to agree with the pivot: it is the pivot's distance from the rect centre in
    // pixels, so a width of 64 with px 0.25 gives 64 × (0.25 − 0.5) = −16.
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
    // In the first row the centre lies opposite the pivot offset, 16 / 32 = 0.5, and the extent is
    // half the width, 32 / 32 = 1. A flip negates the centre. The symmetric row has its box from 0
    // to 1 in x, which widens to −1..1 about the pivot: centre 0, extent 1.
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

TEST_F(SpriteGeometryTest, RendererRecordGetsSymmetricLocalAndTransformedWorldBounds) {
    Place(100, 100, 100, 0.0f, 0.5f);
    RendererBoundsRecord record{};
    // Rotated a quarter turn about z, x scaled by 2, moved to (5, 6, 7); by columns.
    const float m[16] = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    std::memcpy(record.localToWorld.m, m, sizeof(m));
    // The local box is centred on the pivot, so the world centre is just the translation. The
    // quarter turn swaps the axes: the x extent is |−1| × 0.5 = 0.5 from the local y, the y extent
    // 2 × 1 = 2 from the scaled local x.
    AABB world;
    SpriteDrawData_GetRendererBounds(sprite, &record, false, false, &world);
    EXPECT_FLOAT_EQ(record.localBounds.center.x, 0.0f);
    EXPECT_FLOAT_EQ(record.localBounds.extent.x, 1.0f);
    EXPECT_FLOAT_EQ(record.localBounds.extent.y, 0.5f);
    EXPECT_FLOAT_EQ(world.center.x, 5.0f);
    EXPECT_FLOAT_EQ(world.center.y, 6.0f);
    EXPECT_FLOAT_EQ(world.center.z, 7.0f);
    EXPECT_FLOAT_EQ(world.extent.x, 0.5f);
    EXPECT_FLOAT_EQ(world.extent.y, 2.0f);
    EXPECT_FLOAT_EQ(world.extent.z, 0.0f);
}

TEST_F(SpriteGeometryTest, PhysicsShapeIndexAndPointChecks) {
    Place(100, 50, 50, 0.5f, 0.5f);
    LabeledArrayOfArrays_Resize(sprite->outlines, 2);
    const SpritePoint square[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    LabeledArray_AssignRange(sprite->outlines[0], square, square + 4);
    // The second outline gets only two points, too few for a polygon, so index 1 is in range and
    // still refused.
    LabeledArray_AssignRange(sprite->outlines[1], square, square + 2);
    LabeledArray<SpritePoint> out;
    LabeledArray_Init(out, kSpriteListLabel);
    // Below zero, the lowest int, one past the last outline, and the two-point outline. The lowest
    // int is written as a difference because 2147483648 does not fit an int, and the list needs
    // elements of one type.
    for (int32_t bad : {-1, -2147483647 - 1, 2, 1}) {
        // A new capture for each pass lets the count be checked as exactly one message per refused
        // call.
        LogCapture log;
        EXPECT_FALSE(Sprite_GetPhysicsShape(sprite, &out, bad)) << bad;
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(out.count, 0u);
    }
    ASSERT_TRUE(Sprite_GetPhysicsShape(sprite, &out, 0));
    ASSERT_EQ(out.count, 4u);
    // Points come back relative to the pivot and in units: (0 − 50) / 50 = −1 and (0 − 25) / 50 =
    // −0.5.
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
    // Kept to show that a refused override neither replaces the block nor writes to it.
    SharedVertexData* before = sprite->renderData.meshBlock;
    {
        LogCapture log;
        // The refusals in turn: five indices are not whole triangles, index 4 is past the four
        // vertices, x = 101 lies outside the 100 wide rect, and 65536 vertices are too many. The
        // last call passes an array of four points, so the count has to be refused before the
        // points are read.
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
    // Custom geometry shares the flag bit of the outline mesh.
    EXPECT_NE(sprite->renderData.renderFlags & kSpriteFlagOutlineMesh, 0u);
    // The rect centre plus the secondary offset, (-1, -1) unless cleared to (0, 0).
    EXPECT_EQ(sprite->renderData.texCoordMapping[1], 49.0f);
    VertexChannelView view;
    VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, kVertexChannelPosition, 3);
    // Vertex 3 is the corner (100, 50): less the pivot at (50, 25) and over 50 that is (1, 0.5).
    EXPECT_EQ(reinterpret_cast<const float*>(view.data)[0], 1.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(view.data)[1], 0.5f);

    EXPECT_TRUE(Sprite_OverrideGeometry(sprite, nullptr, 0, nullptr, 0));  // an empty mesh
    EXPECT_EQ(sprite->renderData.meshBlock->vertexCount, 0u);
}

TEST_F(SpriteGeometryTest, NoTextureMeansNotReadyAndZeroTexCoords) {
    EXPECT_FALSE(Sprite_PrepareForRender(sprite, false));
    // Starts at 1 so that the zeros below must have been written by the calls.
    float uv[4] = {1, 1, 1, 1};
    Sprite_GetOuterTexCoords(sprite, uv);
    EXPECT_EQ(uv[2], 0.0f);
    Sprite_GetInnerTexCoords(sprite, uv);
    EXPECT_EQ(uv[3], 0.0f);
    sprite->renderData.renderFlags |= kSpriteFlagBuildWithoutTexture;
    EXPECT_TRUE(Sprite_PrepareForRender(sprite, false));
}

// A texture whose pixels can be read: an opaque square of `side` pixels at
// (at, at) in a transparent image.
class PixelTexture : public TextureBase, public OutlineTexture {
public:
    // Clears the whole image, then sets only the alpha byte, the fourth of each pixel, inside the
    // square. For size 32 the pixel (8, 8) has its alpha at (8 × 32 + 8) × 4 + 3 = 1059. A side of
    // 0 leaves the image fully transparent; at + side must not exceed size, or the writes leave
    // the buffer.
    PixelTexture(int32_t size, int32_t at, int32_t side) : TextureBase(2), size_(size) {
        rgba_.assign(static_cast<size_t>(size * size * 4), 0);
        for (int32_t y = at; y < at + side; ++y)
            for (int32_t x = at; x < at + side; ++x) rgba_[static_cast<size_t>((y * size + x) * 4 + 3)] = 255;
    }
    int32_t DataWidth() const override { return size_; }
    int32_t DataHeight() const override { return size_; }
    int32_t Width() const override { return size_; }
    int32_t Height() const override { return size_; }
    // The caller's buffer must hold size × size × 4 bytes, 4096 for a 32 pixel image.
    bool ReadPixelsRGBA32(uint8_t* out) const override {
        std::memcpy(out, rgba_.data(), rgba_.size());
        return true;
    }

private:
    int32_t size_;
    std::vector<uint8_t> rgba_;
};

// Does not implement OutlineTexture, so there are no pixels to trace and the sprite falls back to
// the quad.
class PlainTexture : public TextureBase {
public:
    PlainTexture() : TextureBase(2) {}
};

// The tracking hooks are lambdas without captures, so the flag word and the counter they use live
// at namespace scope.
uint32_t g_spriteFlags = 0;
int g_spriteNotices = 0;

// Adds change tracking narrowed to the sprite's own class, so that registering textures does not
// add to the count. The identity tables come first and the sprite next, because its class index is
// needed for the range. TearDown switches tracking off and restores the hooks before the sprite is
// destroyed.
struct SpriteInitializeTest : SpriteGeometryTest {
    const float rect[4] = {0, 0, 32, 32};
    const float pivot[2] = {0.5f, 0.5f};
    const float border[4] = {1, 2, 3, 4};
    void SetUp() override {
        IdentityTables_Init();
        SpriteGeometryTest::SetUp();
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &g_spriteFlags; };
        hooks.dispatch = [](void*, uint32_t) { ++g_spriteNotices; };
        g_tracking.emplace(g_changeTrackingHooks, hooks);
        saved_ = ChangeTrackedClassRange;
        ChangeTrackedClassRange = {Object_ClassIndex(sprite), 1};
        ChangeTrackingEnabled = 1;
        // Reset here because the counter outlives a test and its value is compared exactly.
        g_spriteNotices = 0;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = saved_;
        g_tracking.reset();
        SpriteGeometryTest::TearDown();
    }
    ClassIndexRange saved_{};
};

TEST_F(SpriteInitializeTest, QuadForTexturesWithoutReadablePixels) {
    PlainTexture texture;
    Object_RegisterNewInstance(&texture);
    // All rows run on the same sprite. The zero and negative pixels per unit end with 16, the
    // value the first row set. Mesh types 1 and 3 set the outline flag even though the mesh is
    // only a quad.
    const struct {
        int32_t meshType;
        float ppu;
        float ppuAfter;
        bool flag6;
    } cases[] = {{0, 16, 16, false}, {1, 0, 16, true}, {2, -4, 16, false}, {3, 8, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meshType);
        const float offRect[4] = {4, 8, 32, 16};
        const float lowPivot[2] = {0.25f, 0.0f};
        Sprite_Initialize(sprite, &texture, offRect, lowPivot, c.ppu, 2, c.meshType, border, 0, false,
                          nullptr);
        EXPECT_EQ(sprite->pixelsToUnits, c.ppuAfter);
        EXPECT_EQ(sprite->offset[0], -8.0f);  // 32 × (0.25 − ½)
        EXPECT_EQ(sprite->offset[1], -8.0f);
        EXPECT_EQ(sprite->extrude, 2u);
        EXPECT_EQ(sprite->border[3], 4.0f);
        EXPECT_EQ(sprite->renderData.mainTexture, texture.instanceId);
        EXPECT_EQ((sprite->renderData.renderFlags & kSpriteFlagOutlineMesh) != 0, c.flag6);
        EXPECT_EQ(sprite->renderData.meshBlock->vertexCount, 4u);
        EXPECT_EQ(sprite->renderData.pixelRect[1], 8.0f);
        EXPECT_EQ(sprite->renderData.rectOffset[0], 0.0f);
    }
    // Each of the four Sprite_Initialize calls gives one notice.
    EXPECT_EQ(g_spriteNotices, 4);
    // The tables would otherwise go on referring to a local that is about to be destroyed.
    Object_UnregisterInstance(&texture);
}

TEST_F(SpriteInitializeTest, OutlineFittedMeshAndPhysicsShapesFromReadablePixels) {
    // The opaque square covers pixels 8 to 24 of 32, so it reaches 8 pixels either side of the
    // centre at 16, which is 8 / 16 = 0.5 units.
    PixelTexture texture(32, 8, 16);
    Object_RegisterNewInstance(&texture);
    Sprite_Initialize(sprite, &texture, rect, pivot, 16, 0, 1, border, 0, true, nullptr);
    // Read after the initialisation, which may put another block in place. The second one below
    // may do so again, so the later checks go through the sprite and not through this pointer.
    const SharedVertexData* mesh = sprite->renderData.meshBlock;
    EXPECT_NE(sprite->renderData.renderFlags & kSpriteFlagOutlineMesh, 0u);
    ASSERT_GT(mesh->indexBuffer.bytes.count, 0u);
    // Two bytes per index: the sub-mesh has to cover the index bytes exactly.
    EXPECT_EQ(mesh->subMeshes[0].indexCount * 2, mesh->indexBuffer.bytes.count);
    // The opaque square lies within ±0.5 units of the centre (16 px at 16 ppu).
    uint32_t stride = 0;
    const uint8_t* p = SharedVertexData_ChannelBase(const_cast<SharedVertexData*>(mesh), 0, &stride);
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        const float* v = reinterpret_cast<const float*>(p + i * stride);
        EXPECT_LE(std::fabs(v[0]), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(v[1]), 0.5f + 1e-4f);
    }
    ASSERT_EQ(sprite->outlines.count, 1u);
    ASSERT_GE(sprite->outlines.data[0].count, 3u);
    for (const SpritePoint& q : sprite->outlines.data[0]) EXPECT_LE(std::fabs(q.x), 0.5f + 1e-4f);

    // Nothing opaque: the quad, and no shapes.
    PixelTexture empty(32, 0, 0);
    Object_RegisterNewInstance(&empty);
    Sprite_Initialize(sprite, &empty, rect, pivot, 16, 0, 1, border, 0, true, nullptr);
    // With nothing to trace the mesh is the quad again, four vertices and six 16-bit indices, and
    // the outline left by the first texture is gone.
    EXPECT_EQ(sprite->renderData.meshBlock->vertexCount, 4u);
    EXPECT_EQ(sprite->renderData.meshBlock->indexBuffer.bytes.count, 12u);
    EXPECT_NE(sprite->renderData.renderFlags & kSpriteFlagOutlineMesh, 0u);
    EXPECT_EQ(sprite->outlines.count, 0u);
    Object_UnregisterInstance(&empty);
    Object_UnregisterInstance(&texture);
}

TEST_F(SpriteInitializeTest, GpuMemoryAndTheUpToDateByte) {
    PlainTexture texture;
    Object_RegisterNewInstance(&texture);
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    Sprite_Initialize(sprite, &texture, rect, pivot, 16, 0, 0, border, 0, false, nullptr);
    EXPECT_EQ(Sprite_GetGpuMemorySize(sprite), 0u);
    ASSERT_TRUE(Sprite_PrepareForRender(sprite, true));
    // 80 bytes of vertices and 12 of indices make 92. Before the first upload there are no buffers
    // and the size is 0.
    EXPECT_EQ(Sprite_GetGpuMemorySize(sprite), 20u * 4 + 12u);  // one stream of 4 vertices, 6 indices

    // Up to date and clean: nothing rebuilt, the byte cleared.
    sprite->renderUpToDate = 1;
    ExpectCallCount<device_call::CreateBuffer>(device, 2);
    // Both dirty bytes are cleared by hand, so a rebuild in the next call could not be put down to
    // leftover work; the buffer count has to stay at two.
    sprite->renderData.uploadNeeded = 0;
    sprite->renderData.meshDirty = 0;
    ASSERT_TRUE(Sprite_PrepareForRender(sprite, true));
    EXPECT_EQ(sprite->renderUpToDate, 0);
    ExpectCallCount<device_call::CreateBuffer>(device, 2);
    // The sprite outlives the local device, so its buffers are released while the device still
    // exists.
    SpriteDrawData_ResetBuffers(&sprite->renderData);
    EXPECT_EQ(Sprite_GetGpuMemorySize(sprite), 0u);
    SetGraphicsDevice(previous);
    Object_UnregisterInstance(&texture);
}

TEST_F(SpriteInitializeTest, AtlasRefreshFindsTheAtlasByKeyCopiesItsEntryAndTagsOnce) {
    SpriteAtlas atlas(2);
    Object_RegisterNewInstance(&atlas);
    const SpriteKey key{{1, 2, 3, 4}, 5};
    SpriteAtlasEntry entry{};
    LabeledArray_Init(entry.namedReferences, 2);
    // Values unlike the sprite's defaults, so that each one found on the sprite later must have
    // come from this entry.
    entry.mainTexture = 77;
    entry.pixelRect[2] = 12.0f;
    entry.texCoordScale = 0.5f;
    entry.renderFlags = kSpriteFlagOutlineMesh;
    SpriteAtlas_SetEntry(&atlas, key, entry);
    SpriteAtlasRegistry_Register(SpriteAtlasRegistry_Global(), key, &atlas);
    sprite->renderKey = key;
    SpriteDrawData& d = sprite->renderData;

    // Without resolving, an unset reference finds nothing.
    d.meshDirty = d.uploadNeeded = 0;
    Sprite_RefreshAtlasDataAndTag(sprite, kSpriteRefreshNoResolve);
    EXPECT_EQ(sprite->atlasRef, 0);
    EXPECT_EQ(d.mainTexture, 0);
    EXPECT_EQ(d.meshDirty, 0);
    // The tag is given even when no atlas is found, and the later refresh must keep it.
    const uint32_t tag = sprite->atlasTag;
    EXPECT_NE(tag, 0u);

    Sprite_RefreshAtlasDataAndTag(sprite, 0);
    // The sprite had no atlas reference, so this refresh found the atlas through the registry
    // under the sprite's key and stored its instance id.
    EXPECT_EQ(sprite->atlasRef, atlas.instanceId);
    EXPECT_EQ(d.mainTexture, 77);
    EXPECT_EQ(d.pixelRect[2], 12.0f);
    EXPECT_EQ(d.texCoordScale, 0.5f);
    EXPECT_EQ(d.renderFlags, kSpriteFlagOutlineMesh);
    EXPECT_EQ(d.meshDirty, 1);
    EXPECT_EQ(d.uploadNeeded, 1);
    EXPECT_EQ(sprite->atlasTag, tag);  // assigned once

    // A sprite of another key gets nothing from the atlas, but a tag of its own.
    Sprite* other = Sprite_Create(kSpriteListLabel);
    other->renderKey = {{9, 9, 9, 9}, 0};
    // The reference is set directly to leave the registry out of it: the atlas is found, but it
    // has no entry under this key, so the main texture stays 0.
    other->atlasRef = atlas.instanceId;
    Sprite_RefreshAtlasDataAndTag(other, 0);
    EXPECT_EQ(other->renderData.mainTexture, 0);
    EXPECT_NE(other->atlasTag, 0u);
    EXPECT_NE(other->atlasTag, tag);
    other->~Sprite();
    MemoryLabel_Release(other, kSpriteListLabel, __FILE__, __LINE__);
    OwningArray_Destroy(entry.namedReferences);
    Object_UnregisterInstance(&atlas);
}

// One call of the write barrier: the field written to and the reference stored there.
struct BarrierStore {
    void* slot;
    ScriptObject* value;
};
std::vector<BarrierStore> g_stores;
std::vector<std::string> g_strings;

// Replaces the runtime's string constructor and the write barrier with recorders, so the
// conversion runs without a script runtime. Both are saved first and put back at the end, since
// they are global.
TEST(NamedRecordScript, NamesGoThroughTheRuntimeAndTheWriteBarrier) {
    const ScriptRuntimeApi savedRuntime = g_scriptRuntime;
    const GcWriteBarrierFn savedBarrier = GcWriteBarrier;
    g_stores.clear();
    g_strings.clear();
    g_scriptRuntime.ScriptRuntime_NewStringCStr = [](const char* text) {
        g_strings.emplace_back(text);
        // Hands out made-up object addresses that are compared and not dereferenced. The text is
        // added before the size is read, so the first string is 0x1000, not null, and the second
        // 0x2000.
        return reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(0x1000 * g_strings.size()));
    };
    // Records the call and also does the store, as the converter relies on the barrier for it;
    // otherwise the fields of the zeroed record would stay null.
    GcWriteBarrier = [](ScriptObject*, void* slot, ScriptObject* value) {
        g_stores.push_back({slot, value});
        *static_cast<ScriptObject**>(slot) = value;
    };
    SpriteBone bone{};
    // The names are set up before they are assigned and destroyed by hand at the end; the lengths
    // 3 and 4 leave out the terminator.
    ShortString_InitEmptyLabel75(bone.name);
    ShortString_InitEmptyLabel75(bone.parentName);
    ShortString_Assign(bone.name, "hip", 3);
    ShortString_Assign(bone.parentName, "root", 4);
    bone.position[2] = 3.0f;
    bone.rotation[3] = 1.0f;
    bone.length = 2.5f;
    bone.parentId = -1;
    bone.color = 0xFF00FF00u;
    NamedRecordScript out{};
    NamedRecord_ToScript(&bone, &out);
    EXPECT_EQ(g_strings, (std::vector<std::string>{"hip", "root"}));
    // Two stores, one for each name: the object references go through the barrier, while the
    // numbers are plain copies and must not show up here.
    ASSERT_EQ(g_stores.size(), 2u);
    EXPECT_EQ(g_stores[0].slot, &out.name);
    EXPECT_EQ(g_stores[1].slot, &out.parentName);
    EXPECT_EQ(out.parentName, reinterpret_cast<ScriptObject*>(uintptr_t{0x2000}));
    EXPECT_EQ(out.position[2], 3.0f);
    EXPECT_EQ(out.rotation[3], 1.0f);
    EXPECT_EQ(out.length, 2.5f);
    EXPECT_EQ(out.parentId, -1);
    EXPECT_EQ(out.color, 0xFF00FF00u);
    ShortString_Destroy(bone.name);
    ShortString_Destroy(bone.parentName);
    g_scriptRuntime = savedRuntime;
    GcWriteBarrier = savedBarrier;
}

}  // namespace
}  // namespace orrery
