/*
 * Checks markers at four levels: the ids and targets in the global list, the draw pass, the
 * vertices written for one chunk, and the stored form with damaged streams. The list tests go
 * through real components: a marker joining an active entity takes its entry, and the tests then
 * look at the list and at the marker bits in the transform tree. The list outlives each test, so
 * the fixture restarts the numbering before a test and disables its markers after it. The draw
 * tests add a recording device and a settings copy to that fixture; the vertex and transfer tests
 * need neither.
 */
#include "render/overlay/marker_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/device/recording_device.h"
#include "render/loop/render_loop_context.h"
#include "render/probes/probe_test_support.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_test_support.h"
#include "core/graphics_settings.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Entities on the nodes of one transform tree, each with a marker.
class MarkerTest : public TransformClassFixture {
protected:
    // Node 0 is the root and markers sit on nodes from 1 up. The chunk test uses nodes 1 to 130,
    // so this must stay above 130.
    static constexpr uint32_t kNodes = 140;
    void SetUp() override {
        TransformClassFixture::SetUp();
        IdentityTables_Init();
        MarkerList_Get()->lastIssuedId = 0;  // each case numbers from the first id
        tree = TransformTree_Create(kNodes, 310);
        TransformTree_AppendNodes(tree, kNodes - 1);
        // Every node but the root hangs directly under node 0, so the position Add writes is
        // relative to the root alone.
        for (uint32_t i = 0; i < kNodes; ++i) tree->parentIndices[i] = i == 0 ? -1 : 0;
    }
    void TearDown() override {
        // The order matters. Disabling takes the entries out of the global list while their
        // targets still exist, because an entry holds a plain pointer to its transform and
        // removing it clears a bit in the tree. Only then can the markers, transforms and entities
        // go, and the tree after them. Markers that a test has disabled itself get a second call
        // here.
        for (auto& m : markers) MarkerComponent_OnDisable(m.get());
        markers.clear();
        transforms.clear();
        entities.clear();
        TransformTree_Destroy(tree);
        IdentityTables_Shutdown();
        TransformClassFixture::TearDown();
    }
    // A marker on node `node` at (0, 0, -z) in view space (identity view).
    MarkerComponent* Add(uint32_t node, float z, uint32_t layer = 0) {
        tree->localTransforms[node].position = {0, 0, -z, 0};
        entities.push_back(std::make_unique<GameEntity>(310));
        entities.back()->layer = static_cast<int32_t>(layer);
        transforms.push_back(std::make_unique<TransformComponent>(310));
        // The transform joins the entity before the marker does. The marker takes its entry while
        // joining, and without a transform at that moment the entry would have no target.
        TransformComponent_BindNode(transforms.back().get(), {tree, node});
        GameEntity_AddComponent(entities.back().get(), transforms.back().get());
        markers.push_back(std::make_unique<MarkerComponent>(310));
        // Joining the active entity activates the marker, which takes its entry.
        GameEntity_AddComponent(entities.back().get(), markers.back().get());
        return markers.back().get();
    }
    TransformTree* tree = nullptr;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<TransformComponent>> transforms;
    std::vector<std::unique_ptr<MarkerComponent>> markers;
};

TEST_F(MarkerTest, IdsFollowTheLastEntryAndTheMarkerBitFollowsTheTarget) {
    MarkerComponent* a = Add(1, 10);
    MarkerComponent* b = Add(2, 10);
    EXPECT_EQ(a->entryId, 1u);
    EXPECT_EQ(b->entryId, 2u);
    EXPECT_NE(tree->systemMasks[1] & kMarkerBitTable[0], 0u);
    MarkerComponent_OnDisable(a);
    EXPECT_EQ(tree->systemMasks[1] & kMarkerBitTable[0], 0u);
    MarkerComponent* c = Add(3, 10);
    // With entry 1 removed the list holds only id 2, so the next id is 2 + 1 = 3. The removal also
    // moves b's entry to the front, which is why data[0] is b's from here on.
    EXPECT_EQ(c->entryId, 3u);
    ASSERT_EQ(MarkerList_Get()->entries.count, 2u);
    EXPECT_EQ(MarkerList_Get()->entries.data[0].id, 2u);

    // Re-targeting moves the bit.
    MarkerList_Set(MarkerList_Get(), b->entryId, transforms[2].get(), 0xFF0000FFu, 2.0f, 4u);
    // transforms[2] is the transform of the third marker, on node 3, so b's entry leaves node 2
    // and now shares its target with c's entry.
    EXPECT_EQ(tree->systemMasks[2] & kMarkerBitTable[0], 0u);
    EXPECT_NE(tree->systemMasks[3] & kMarkerBitTable[0], 0u);
    EXPECT_EQ(MarkerList_Get()->entries.data[0].color, 0xFF0000FFu);
    // An unknown id changes nothing.
    MarkerList_Set(MarkerList_Get(), 99, nullptr, 0, 0, 0);
    MarkerList_Remove(MarkerList_Get(), 99);
    EXPECT_EQ(MarkerList_Get()->entries.count, 2u);
}

// The newest entry's id is not handed to the next marker, and a holder of the
// removed id finds nothing.
TEST_F(MarkerTest, RemovedNewestIdIsNotReused) {
    MarkerComponent* a = Add(1, 10);
    MarkerComponent* b = Add(2, 10);
    // This is id 2. Once b is disabled the last entry left is id 1, and last plus one would give 2
    // again; lastIssuedId is what prevents that.
    const uint32_t stale = b->entryId;
    MarkerComponent_OnDisable(b);
    MarkerComponent* c = Add(3, 10);
    EXPECT_EQ(a->entryId, 1u);
    EXPECT_NE(c->entryId, stale);
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), stale), nullptr);
    // Once every entry is gone the numbering still goes on.
    MarkerComponent_OnDisable(a);
    MarkerComponent_OnDisable(c);
    MarkerComponent* d = Add(4, 10);
    // The list is empty here, so the entries alone would restart the numbering at 1.
    EXPECT_GT(d->entryId, stale);
    EXPECT_NE(d->entryId, 1u);
}

// An entry with id 0 could never be set or removed again: the add is refused.
TEST_F(MarkerTest, AddPastTheLastIdAddsNoEntry) {
    MarkerComponent* a = Add(1, 10);
    // With the highest possible id in the list, adding one would wrap to 0, the value that means
    // not registered. The component's own copy is changed to match, so that the disable in
    // TearDown still finds the entry.
    MarkerList_Get()->entries.data[0].id = UINT32_MAX;
    a->entryId = UINT32_MAX;
    EXPECT_EQ(MarkerList_Add(MarkerList_Get(), kMarkerKindLight), 0u);
    EXPECT_EQ(MarkerList_Get()->entries.count, 1u);
}

TEST_F(MarkerTest, ComponentWithoutTransformHasAnEntryWithoutTarget) {
    GameEntity bare(310);
    MarkerComponent m(310);
    GameEntity_AddComponent(&bare, &m);  // activates it
    ASSERT_EQ(MarkerList_Get()->entries.count, 1u);
    EXPECT_EQ(MarkerList_Get()->entries.data[0].target, nullptr);
    EXPECT_EQ(MarkerList_Get()->entries.data[0].color, kMarkerDefaultColor);
    EXPECT_EQ(MarkerList_Get()->entries.data[0].size, kMarkerDefaultSize);
    // This marker is a local and not in the fixture's vector, so TearDown does not disable it. Its
    // entry has to leave the global list here.
    MarkerComponent_OnDisable(&m);
    EXPECT_EQ(MarkerList_Get()->entries.count, 0u);
}

TEST_F(MarkerTest, RetargetPointsTheOwnersEntriesAtTheNodeAndKeepsTheBits) {
    MarkerComponent* m = Add(1, 10);
    // The reference points into the list's own storage. It stays usable because nothing is added
    // or removed after this line until TearDown.
    MarkerEntry& entry = MarkerList_Get()->entries.data[0];
    entry.target = nullptr;  // as after the hierarchy moved its nodes
    // The target was cleared directly and not through MarkerList_Set, so node 1 still carries the
    // bit set when the marker was added. Retargeting must leave that word exactly as it is.
    const uint32_t bits = tree->systemMasks[1];
    const TransformNodeRecord records[2] = {{tree, 1}, {tree, 7}};  // node 7 has no owner
    MarkerList_RetargetTransforms(records, 2);
    EXPECT_EQ(entry.target, transforms[0].get());
    EXPECT_EQ(tree->systemMasks[1], bits);
    EXPECT_EQ(m->entryId, entry.id);
}

// Adds what a draw needs: a recording device in place of the current one, an open frame, and
// render settings that name a marker material. The settings are a copy with one field changed, so
// the current record itself is not edited.
class MarkerDrawTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        previous = SetGraphicsDevice(&device);
        device.BeginFrame();  // markers are drawn within the engine's frame
        // Registration comes first because the settings below refer to the material by its
        // instance id.
        Object_RegisterNewInstance(&material);
        saved = RenderSettings_Current();
        settings = saved;
        settings.markerMaterialId = material.instanceId;
        g_globalRenderSettings = &settings;
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        g_globalRenderSettings = nullptr;
        SetGraphicsDevice(previous);
        MarkerTest::TearDown();
    }
    // Gives the number of vertices written for each chunk, in draw order, as every chunk fills one
    // dynamic vertex block. Two markers in one chunk give a single 42, which is 2 * 21. The
    // recorder keeps earlier draws, so the list grows over a test.
    std::vector<uint32_t> ChunkVertices() {
        std::vector<uint32_t> counts;
        for (const auto& r : device.Calls<device_call::UnlockDynamicVertices>()) counts.push_back(r.written);
        return counts;
    }
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    GameEntity material{310};
    RenderSettingsRecord saved, settings;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

TEST_F(MarkerDrawTest, VisibleMarkersGoInChunksOfSixtyFour) {
    for (uint32_t i = 1; i <= 130; ++i) Add(i, 20);
    MarkerList_Draw(MarkerList_Get(), nullptr, 0, identity);
    // 130 markers split into 64 + 64 + 2. At 21 vertices each, that is 1344, 1344 and 42.
    EXPECT_EQ(ChunkVertices(), (std::vector<uint32_t>{1344, 1344, 42}));
    const auto locks = device.Calls<device_call::LockDynamicVertices>();
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_EQ(locks[0].stride, 24u);
    EXPECT_EQ(device.Calls<device_call::SetViewMatrix>().size(), 1u);  // given back
}

TEST_F(MarkerDrawTest, NearBehindAndMaskedMarkersAreSkipped) {
    Add(1, 20);     // drawn
    Add(2, 4);      // within its own size (5) of the camera
    Add(3, -10);    // behind
    Add(4, 20, 3);  // layer 3
    // No current camera: every layer counts; the suppression word stops all.
    MarkerDrawContext suppressed{1};
    MarkerList_Draw(MarkerList_Get(), &suppressed, 0, identity);
    EXPECT_TRUE(ChunkVertices().empty());
    MarkerList_Draw(MarkerList_Get(), nullptr, 0, identity);
    // The 42 vertices are two markers: the plain one at distance 20 and the one on layer 3. The
    // marker at distance 4 is closer than its size of 5, and the one added with -10 lies at z =
    // +10, behind a view that looks down negative z.
    EXPECT_EQ(ChunkVertices(), (std::vector<uint32_t>{42}));
    // Without the material nothing is drawn.
    settings.markerMaterialId = 0;
    MarkerList_Draw(MarkerList_Get(), nullptr, 0, identity);
    // The one block is the one recorded by the draw before; a draw without a material adds none.
    EXPECT_EQ(ChunkVertices().size(), 1u);
}

TEST(MarkerVertices, SevenTrianglesAroundTheCentreInLinearColour) {
    MarkerChunk chunk{};
    chunk.count = 1;
    // The colour has red in its low byte: red 0xC0, green 0x40, blue 0x80, alpha 0xFF. The view
    // position puts the marker 3 units in front of the camera, with size 2.
    chunk.entries[0] = MarkerEntry{nullptr, {0, 0, -3}, {0, 0, -3}, 0xFF8040C0u, 2.0f, 1, 1, 0};
    std::vector<MarkerVertex> out(kMarkerVerticesPerEntry);
    GraphicsSettingsObject linear;
    linear.colorSpace = kColorSpaceLinear;
    // The settings object is a local installed globally, so it is taken out again right after the
    // one call that reads it.
    GlobalSettings_Install(&linear);
    MarkerChunk_WriteVertices(&chunk, out.data());
    GlobalSettings_Install(nullptr);
    // The 21 vertices are seven triangles of three. The first vertex of each is the shared centre
    // at uv (0.5, 0.5), and the other two lie on the border of the uv square.
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(out[t * 3].uv[0], 0.5f);
        EXPECT_EQ(out[t * 3].uv[1], 0.5f);
        EXPECT_EQ(out[t * 3].position[2], -3.0f);
        for (int k = 1; k < 3; ++k) {
            const float* uv = out[t * 3 + k].uv;
            EXPECT_TRUE(uv[0] == 0.0f || uv[0] == 1.0f || uv[1] == 0.0f || uv[1] == 1.0f);
        }
    }
    // Within twice its size the colour is not faded; red 0xC0 linearised.
    const uint32_t c = out[0].color;
    // The distance of 3 is below twice the size, 2 * 2 = 4, so alpha keeps its full 0xFF.
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_EQ(c & 0xFFu, static_cast<uint32_t>(Srgb_ToLinear(0xC0 / 255.0f) * 255.0f + 0.5f));
}

TEST(MarkerTransfer, ColourStructThenSizeAndEveryDamagedStreamReadsSafely) {
    IdentityTables_Init();
    MarkerComponent m(310);
    m.color = 0x11223344u;
    m.size = 2.5f;
    WriterFixture w;
    MarkerComponent_TransferBinaryWrite(&m, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_GE(bytes.size(), 8u);
    uint32_t color = 0;
    float size = 0;
    // Colour and size are the last two fields and take four bytes each, so they are found from the
    // end, whatever length the base component's part has.
    std::memcpy(&color, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&size, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(size, 2.5f);

    SchemaTree tree;
    SchemaTreeWriter sw;
    // The schema describes the fields by name and version. The checked reader below uses it to
    // interpret the bytes.
    SchemaTreeWriter_Open(&sw, &tree, 0);
    SchemaTree_ClassRoot(&sw, kMarkerComponentTypeName, &m, [&] { MarkerComponent_TransferSchema(&m, &sw); });
    const SchemaNode* colorNode = nullptr;
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (SchemaTree_Name(tree, tree.nodes.data[i].fieldNameOffset) == std::string("color"))
            colorNode = &tree.nodes.data[i];
    ASSERT_NE(colorNode, nullptr);
    EXPECT_EQ(colorNode->version, kMarkerColorVersion);

    // Read back through both readers, then every cut and every bit flip.
    {
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        MarkerComponent read(310);
        CheckedFieldReader_ClassRoot(&r, kMarkerComponentTypeName, &read,
                                     [&] { MarkerComponent_TransferChecked(&read, &r); });
        EXPECT_EQ(read.color, 0x11223344u);
        EXPECT_EQ(read.size, 2.5f);
    }
    // For n bytes, the values 0 to n - 1 cut the stream to that length and the next 8n flip one
    // bit each. With n = 20, cut 37 gives byte (37 - 20) / 8 = 2 and bit 37 % 8 = 5. The last
    // value, 9n, wraps round to byte 0 through the modulo.
    for (size_t cut = 0; cut <= bytes.size() * 9; ++cut) {
        std::vector<uint8_t> damaged = bytes;
        if (cut < bytes.size())
            damaged.resize(cut);
        else
            damaged[(cut - bytes.size()) / 8 % bytes.size()] ^= static_cast<uint8_t>(1u << (cut % 8));
        ReaderFixture r(damaged, 4);
        MarkerComponent binary(310);
        MarkerComponent_TransferBinaryRead(&binary, &r.reader);
        // Only the data is damaged; the schema stays intact. No values are compared, since a
        // flipped bit can still decode to a valid colour or size: a round passes when both readers
        // return.
        MemoryBlockSource source(damaged);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        MarkerComponent read(310);
        CheckedFieldReader_ClassRoot(&checked, kMarkerComponentTypeName, &read,
                                     [&] { MarkerComponent_TransferChecked(&read, &checked); });
    }
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
