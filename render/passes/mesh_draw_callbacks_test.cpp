/*
 * Runs mesh item registration, drawing, instancing and the per-frame side buffer against a
 * recording graphics device, then compares the recorded calls with expected keys, strides, counts
 * and bytes. Items are prepared over small generated meshes, appended to a draw list and drawn
 * directly or through a batching context. Side blocks hold the per-item state in between. Mesh
 * reference counts are followed throughout: the fixture owns one reference per mesh and each
 * registered item another. Items of the two renderer kinds share one list but have different
 * release functions, so tests must release mesh renderer items themselves before the common
 * teardown.
 */
#include "render/passes/mesh_draw_callbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "objects/identity/identity_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "render/passes/draw_batch_context.h"
#include "render/state/shader_globals.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Label under which the test meshes are created.
constexpr MemoryLabel kMeshLabel = 1;

// Positions (channel 0) and normals (channel 1) of `vertices` vertices in
// stream 0, and the given indices.
SharedVertexData* MakeMesh(uint32_t vertices, const std::vector<uint32_t>& indices, bool wide) {
    // The new mesh comes back with a reference count of 1, which belongs to the caller; the tests
    // hand it over to the fixture's `meshes` list.
    SharedVertexData* mesh = SharedVertexData_New(kMeshLabel);
    VertexChannelTable& t = mesh->channelTable;
    // A channel reads as stream, byte offset, format, dimension. The position takes bytes 0 to 11
    // and the normal bytes 12 to 23, which gives the stride of 24 set below.
    t.channels[0] = {0, 0, 0, 3};
    t.channels[1] = {0, 12, 0, 3};
    t.strides[0] = 24;
    mesh->vertexCount = vertices;
    LabeledArray_Resize(mesh->vertexBytes, uint64_t{vertices} * 24);
    // Each of the six floats of a vertex holds its own running number, so vertex v contains 6v to
    // 6v + 5. A test can tell from the values alone which vertex and channel were copied: vertex 1
    // is 6, 7, 8 and 9, 10, 11.
    for (uint32_t v = 0; v < vertices * 6; ++v) {
        const float f = float(v);
        std::memcpy(mesh->vertexBytes.data + 4 * v, &f, 4);
    }
    mesh->indexBuffer.is32Bit = wide ? 1 : 0;
    LabeledArray_Resize(mesh->indexBuffer.bytes, indices.size() * (wide ? 4 : 2));
    for (size_t i = 0; i < indices.size(); ++i) {
        if (wide)
            std::memcpy(mesh->indexBuffer.bytes.data + 4 * i, &indices[i], 4);
        else {
            // Values over 65535 would be cut here, so cases with larger indices have to ask for
            // the wide form.
            const uint16_t narrow = static_cast<uint16_t>(indices[i]);
            std::memcpy(mesh->indexBuffer.bytes.data + 2 * i, &narrow, 2);
        }
    }
    return mesh;
}

// Common set-up for the drawing tests: a recording device put in place of the current one, an item
// list, the side buffer that holds the items' blocks, and the meshes to give back at the end.
struct MeshDraw : ::testing::Test {
    RecordingGraphicsDevice device;
    // The device that was current before the test, put back in TearDown so that later tests don't
    // reach a destroyed recorder.
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    FrameSideBuffer side;
    // Holds the reference each MakeMesh returned. A mesh must be in here once: TearDown releases
    // per entry, so a second entry would take away a reference that nobody owns.
    std::vector<SharedVertexData*> meshes;

    void SetUp() override {
        previous = SetGraphicsDevice(&device);
        device.BeginFrame();  // items are drawn within the engine's frame
        LabeledArray_Init(list.items, 1);
    }
    void TearDown() override {
        // Items give back their references before the fixture drops its own, so a mesh isn't freed
        // while an item still counts on it. The loop treats the whole list as procedural items; a
        // test that adds mesh renderer items has to release them and clear their `customData`
        // first.
        for (uint32_t i = 0; i < list.items.count; ++i) ProceduralMesh_Release(&list, i);
        for (SharedVertexData* m : meshes) SharedVertexData_Release(m);
        LabeledArray_FreeAndReset(list.items);
        SetGraphicsDevice(previous);
    }
    // Registers a procedural item on the mesh and returns its index in the list. It also takes
    // over the caller's mesh reference, so the caller must not push the mesh to `meshes` again.
    // Registration adds a reference of its own, which leaves the count at 2.
    uint32_t AddItem(SharedVertexData* mesh) {
        meshes.push_back(mesh);
        DrawItem item{};
        // Sets bits 13 to 17, so that a test can see registration clear them.
        item.nodeData.nodeFlags = 0x3E000u;
        const uint32_t words[4] = {1, 2, 3, 4};
        EXPECT_TRUE(
            ProceduralMesh_RegisterItem(&item, kRendererKindProceduralMesh, 0, mesh, &side, words, 9));
        LabeledArray_PushBack(list.items, item);
        return static_cast<uint32_t>(list.items.count - 1);
    }
};

TEST_F(MeshDraw, MissingChannelsGetDefaultsAndTheLayoutKeySaysWhich) {
    // Six indices over three vertices, so that the index count and the vertex count can't be
    // mistaken for each other in the checks.
    const uint32_t a = AddItem(MakeMesh(3, {0, 1, 2, 2, 1, 0}, false));
    EXPECT_EQ(list.items.data[a].nodeData.nodeFlags, 0u);  // bits 13-17 cleared
    ProceduralMesh_Draw(&list, a, 0xE, 0);                 // channels 1, 2 and 3
    const auto format = ExpectCall<device_call::GetVertexFormat>(device);
    // 0x100 is there in every key of these tests, 0x2 stands for the normals the mesh has, and
    // 0x50 for the two channels it lacks: 0x100 + 0x2 + 0x50 = 0x152.
    EXPECT_EQ(format.layoutKey, 0x152u);
    EXPECT_EQ(format.channelMask, 0x3u);
    // The request 0xE names channels 1, 2 and 3. The mesh has channels 0 and 1, so 0xC, channels 2
    // and 3, remain to be filled with defaults.
    EXPECT_EQ(format.defaultedMask, 0xCu);
    ExpectCallCount<device_call::BeginDynamicGeometry>(device, 1);
    const auto begin = ExpectCall<device_call::BeginDynamicGeometry>(device);
    EXPECT_EQ(begin.vertexCount, 3u);
    EXPECT_EQ(begin.indexCount, 6u);
    // Position and normal take 12 bytes each, the default tangent 16 and the default colour 4, so
    // a drawn vertex has 44 bytes against 24 in the mesh.
    EXPECT_EQ(begin.vertexStride, 12u + 12u + 16u + 4u);
    const auto end = ExpectCall<device_call::EndDynamicGeometry>(device);
    EXPECT_EQ(end.vertexCount, 3u);
    EXPECT_EQ(end.indexCount, 6u);
    // Vertex 1: its position and normal, then the default tangent and colour.
    const uint8_t* v1 = end.vertices.data() + begin.vertexStride;
    // Ten floats are the first 40 bytes of the vertex: three for the position, three for the
    // normal and four for the tangent. The colour follows as four bytes at offset 40.
    float f[10];
    std::memcpy(f, v1, sizeof(f));
    EXPECT_EQ(std::vector<float>(f, f + 10), (std::vector<float>{6, 7, 8, 9, 10, 11, 1, 0, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(v1 + 40, v1 + 44), (std::vector<uint8_t>{255, 255, 255, 255}));
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 1);
    EXPECT_EQ(ExpectCall<device_call::DrawDynamicGeometry>(device).format, format.result);
    EXPECT_EQ(ExpectCall<device_call::ApplyPropertySheet>(device).ids.size(), 2u);
}

TEST_F(MeshDraw, MissingChannelRulesAndLayoutKeys) {
    struct Case {
        // Channel masks, bit n for channel n, followed by the layout key expected from `available`
        // and `missing`.
        uint32_t available, request, missing, key;
    };
    // The request 0x20 names channel 5 yet leads to channel 4 being added: with 0x1 available,
    // 0x10 is missing and the key is 0x120. With channel 4 present (0x11) the same request adds
    // nothing, even though channel 5 itself is absent, and the key stays 0x100.
    const Case cases[] = {
        {0x3, 0xE, 0xC, 0x152},    {0x7, 0x2, 0x0, 0x106},   {0x1, 0x2, 0x2, 0x108},
        {0x1, 0x20, 0x10, 0x120},  {0x11, 0x20, 0x0, 0x100},  // texcoord 0 present: nothing added
        {0x1, 0x1000, 0x0, 0x100},                            // skin bits ask for nothing here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeshChannels_Missing(c.available, c.request), c.missing)
            << std::hex << c.available << " " << c.request;
        EXPECT_EQ(MeshChannels_LayoutKey(c.available, c.missing), c.key) << std::hex << c.available;
    }
}

TEST_F(MeshDraw, IndexCountsFollowTheIndexFormat) {
    struct Case {
        std::vector<uint32_t> indices;
        bool wide;
        uint32_t trimBytes;  // bytes dropped from the end: a partial index
        uint32_t drawn;
    };
    // The number of drawn indices is the byte count divided by the index size, without the
    // remainder. Four 16-bit indices less one byte are 7 bytes and give 3; three 32-bit indices
    // less three bytes are 9 bytes and give 2.
    const Case cases[] = {
        {std::vector<uint32_t>(3000, 1), false, 0, 3000},  // 6,000 bytes of 16-bit indices
        {std::vector<uint32_t>(1500, 1), true, 0, 1500},   // 6,000 bytes of 32-bit indices
        {{0, 1, 2, 1}, false, 1, 3},                       // 7 bytes: rounded down
        {{0, 1, 2}, true, 3, 2},
    };
    for (const Case& c : cases) {
        SharedVertexData* mesh = MakeMesh(3, c.indices, c.wide);
        // The count is in bytes, so this can leave a partial index at the end, which drawing has
        // to ignore.
        mesh->indexBuffer.bytes.count -= c.trimBytes;
        const uint32_t item = AddItem(mesh);
        ProceduralMesh_Draw(&list, item, 0x2, 0);
        EXPECT_EQ(ExpectLastCall<device_call::BeginDynamicGeometry>(device).indexCount, c.drawn);
        const auto end = ExpectLastCall<device_call::EndDynamicGeometry>(device);
        // The device receives 16-bit indices whatever the mesh stores, hence two bytes for each
        // drawn index. `end.indices` is a byte array: its elements 0 and 2 are the low bytes of
        // the first two indices, which equal the indices themselves as the values here are below
        // 256.
        EXPECT_EQ(end.indices.size(), 2u * c.drawn);
        EXPECT_EQ(end.indices.empty() ? 0u : end.indices[0], c.indices[0]);
        // The second index too: 32-bit ones are converted, not read as halves.
        EXPECT_EQ(end.indices.size() < 4 ? 0u : end.indices[2], c.indices[1]);
    }
}

TEST_F(MeshDraw, MeshesThatCannotBeDrawnSafelyAreNotDrawn) {
    struct Case {
        const char* what;
        std::vector<uint32_t> indices;
        bool wide;
        // Damages the finished mesh in one respect, so that the case fails for that reason alone;
        // null where the indices are the fault already.
        void (*spoil)(SharedVertexData*);
    };
    // The 70000 can't be held by the 16-bit indices a draw uploads, and with three vertices the
    // highest index allowed is 2. Shortening the vertex bytes by a single one leaves 71 where
    // three vertices of 24 need 72.
    const Case cases[] = {
        {"32-bit index past 65535", {0, 70000, 1}, true, nullptr},
        {"index past the vertices", {0, 1, 3}, false, nullptr},
        {"32-bit indices without data", {}, true, nullptr},
        {"no vertex channels",
         {0, 1, 2},
         false,
         [](SharedVertexData* m) {
             std::memset(m->channelTable.channels, 0, sizeof(m->channelTable.channels));
         }},
        {"vertex bytes shorter than the layout",
         {0, 1, 2},
         false,
         [](SharedVertexData* m) { m->vertexBytes.count -= 1; }},
        {"a stream number past the streams",
         {0, 1, 2},
         false,
         [](SharedVertexData* m) { m->channelTable.channels[1].stream = 9; }},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SharedVertexData* mesh = MakeMesh(3, c.indices, c.wide);
        if (c.spoil != nullptr) c.spoil(mesh);
        // AddItem expects registration to succeed even for these meshes, so for procedural items
        // the refusal has to come from the draw. The mesh renderer path differs:
        // MeshRenderer_PrepareItem turns away a mesh without channels or without index data.
        ProceduralMesh_Draw(&list, AddItem(mesh), 0xE, 0);
        // The records aren't cleared between the cases, so both lists must still be empty after
        // the last of them.
        EXPECT_TRUE(device.Calls<device_call::BeginDynamicGeometry>().empty()) << c.what;
        EXPECT_TRUE(device.Calls<device_call::DrawDynamicGeometry>().empty()) << c.what;
    }
    EXPECT_LE(log.Count(), 2u);  // each kind of fault reported once
}

TEST_F(MeshDraw, RegistrationTakesAReferenceAndItemsDrawThroughTheBatchingContext) {
    const uint32_t words[4] = {};
    DrawItem other{};
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
    // Three refusals, each with one thing wrong: the other renderer kind, the skip flag, and no
    // mesh. None may take a reference, or the mesh would outlive its owners; the count of 1 below
    // confirms it.
    EXPECT_FALSE(ProceduralMesh_RegisterItem(&other, kRendererKindMesh, 0, mesh, &side, words, 0));
    EXPECT_FALSE(ProceduralMesh_RegisterItem(&other, kRendererKindProceduralMesh, kRendererSkipFlag, mesh,
                                             &side, words, 0));
    EXPECT_FALSE(
        ProceduralMesh_RegisterItem(&other, kRendererKindProceduralMesh, 0, nullptr, &side, words, 0));
    EXPECT_EQ(mesh->refCount.load(), 1);
    const uint32_t a = AddItem(mesh);
    EXPECT_EQ(mesh->refCount.load(), 2);
    EXPECT_EQ(list.items.data[a].anchorIndexB, 0xFFFF);
    const uint32_t b = AddItem(MakeMesh(3, {0, 1, 2}, false));
    // Both items get the same batch key, so a difference in keys can't be what keeps their draws
    // apart.
    for (uint32_t i : {a, b}) list.items.data[i].batchKeys[0] = 1;

    DrawBatchContext context;
    DrawBatchContext_Init(&context, nullptr, &list, 0, 0, 0);
    context.passKey = 0x2;  // the pass asks for normals
    context.contextFlags = kContextFlagBatching;
    DrawBatchContext_AddDraw(&context, {a, 0, 0});
    DrawBatchContext_AddDraw(&context, {b, 0, 0});
    // AddDraw gathers entries, and those still pending go out with the flush; the draws are
    // counted after it. Two items give two draws, as procedural items on separate meshes aren't
    // merged.
    DrawBatchContext_FlushPending(&context);
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 2);

    ProceduralMesh_Release(&list, a);
    EXPECT_EQ(mesh->refCount.load(), 1);
    // A second release has to change nothing, because TearDown goes over the same item again. If
    // it dropped another reference, the one owned by the fixture would be lost.
    ProceduralMesh_Release(&list, a);  // released once only
    EXPECT_EQ(mesh->refCount.load(), 1);
}

TEST_F(MeshDraw, MeshRenderersCarryTheirFlagsAndMirroringInTheLayoutKey) {
    struct Case {
        uint8_t flags[2];
        float xAxisX;  // -1 mirrors the picture
        // Bits added to the plain key 0x102: 0x200 for the first flag, 0x400 for the second, 0x800
        // for mirroring. All three together make 0xE00.
        uint32_t extra;
    };
    const Case cases[] = {{{0, 0}, 1, 0}, {{1, 0}, 1, 0x200}, {{0, 1}, 1, 0x400}, {{1, 1}, -1, 0xE00}};
    for (const Case& c : cases) {
        SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
        meshes.push_back(mesh);
        DrawItem item{};
        // Elements 0 and 5 scale x and y. A negative x with a positive y turns the picture's
        // winding round, which the key has to report.
        item.nodeData.worldMatrix.m[0] = c.xAxisX;
        item.nodeData.worldMatrix.m[5] = 1.0f;
        ASSERT_TRUE(MeshRenderer_PrepareItem(&item, 0, mesh, &side, c.flags, 0));
        LabeledArray_PushBack(list.items, item);
        const uint32_t index = static_cast<uint32_t>(list.items.count - 1);
        MeshRenderer_Draw(&list, index, 0x2, 0);
        EXPECT_EQ(ExpectLastCall<device_call::GetVertexFormat>(device).layoutKey, 0x102u | c.extra);
        EXPECT_EQ(ExpectLastCall<device_call::ApplyPropertySheet>(device).ids.size(), 4u);
        MeshRenderer_Release(&list, index);
        // The block is a mesh renderer's, but TearDown runs the procedural release over the list.
        // Clearing the pointer keeps that release from taking this block for one of its own.
        list.items.data[index].customData = nullptr;
    }
    // No channels, or 32-bit indices without data: no item.
    DrawItem item{};
    const uint8_t flags[2] = {0, 0};
    SharedVertexData* wide = MakeMesh(3, {}, true);
    meshes.push_back(wide);
    EXPECT_FALSE(MeshRenderer_PrepareItem(&item, 0, wide, &side, flags, 0));
    SharedVertexData* bare = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(bare);
    std::memset(bare->channelTable.channels, 0, sizeof(bare->channelTable.channels));
    EXPECT_FALSE(MeshRenderer_PrepareItem(&item, 0, bare, &side, flags, 0));
    // `meshes[0]` is the sound mesh of the first case, so the skip flag alone accounts for this
    // refusal.
    EXPECT_FALSE(MeshRenderer_PrepareItem(&item, kRendererSkipFlag, meshes[0], &side, flags, 0));
    EXPECT_EQ(bare->refCount.load(), 1);
}

TEST_F(MeshDraw, MaterialSlotsFallBackToTheErrorMaterial) {
    int error = 0, a = 0, b = 0;
    g_errorMaterial = &error;
    // One slot more than 130, so that the last lies beyond the 128 slots that the two mask words
    // can describe.
    std::vector<const void*> materials(131, &a);
    materials[1] = nullptr;  // missing
    materials[2] = &b;       // disabled below
    materials[130] = &b;     // past the mask: always enabled
    // One bit for each slot, set while the slot is enabled: word 0 covers slots 0 to 63 and word 1
    // slots 64 to 127.
    uint64_t mask[2] = {~0ull, ~0ull};
    mask[0] &= ~(1ull << 2);
    mask[0] &= ~(1ull << 63);  // disabled slot 63
    const MaterialSlotEntry* slots = Renderer_FillMaterials(materials.data(), 131, mask, &side);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots[0].material, &a);
    EXPECT_EQ(slots[0].index, 0);
    // Missing and disabled slots end alike. Slot 2 has a material of its own, and slot 63 checks
    // the top bit of the first mask word.
    for (int i : {1, 2, 63}) {
        EXPECT_EQ(slots[i].material, &error) << i;
        EXPECT_EQ(slots[i].index, kErrorMaterialIndex) << i;
    }
    EXPECT_EQ(slots[130].material, &b);
    // Without materials there is no list at all, so users of the result must be ready for null.
    EXPECT_EQ(Renderer_FillMaterials(materials.data(), 0, mask, &side), nullptr);
    // The global pointed at a local variable of this test and must not keep it afterwards.
    g_errorMaterial = nullptr;
}

// Minimal source for the renderer records to point at: item value 0 and one part.
class Source : public RenderNodeSource {
public:
    uint32_t RenderNodeSource_GetItemValue() const override { return 0; }
    int32_t RenderNodeSource_GetPartCount() const override { return 1; }
};

TEST_F(MeshDraw, RegistrationRunsOverOneKindAndSkipsWhatCannotBeDrawn) {
    Source source;
    SharedVertexData* good = MakeMesh(3, {0, 1, 2}, false);
    SharedVertexData* wide = MakeMesh(3, {}, true);  // 32-bit indices without data
    meshes.push_back(good);
    meshes.push_back(wide);
    int a = 0;
    const void* materials[2] = {&a, nullptr};
    // Builds a record with all its mask bits set, so that only a null entry in `materials` can
    // send a slot to the error material.
    auto record = [&](uint32_t kind, uint32_t flags, SharedVertexData* mesh, uint32_t materialCount) {
        MeshRendererRecord r{};
        r.source = &source;
        r.kindWord = kind;
        r.flagsWord = flags;
        r.mesh = mesh;
        r.materials = materials;
        r.materialCount = materialCount;
        r.slotMask[0] = r.slotMask[1] = ~0ull;
        return r;
    };
    // Two runs: kind 16 in records 0 to 2 and kind 3 in records 3 and 4, with record 5 starting
    // another. Records 1, 2 and 4 are to be passed over for the skip flag, the absent mesh and the
    // absent index data. The extra 0x40 in record 3 must not alter its kind.
    const MeshRendererRecord renderers[] = {record(16, 0, good, 2),    record(16, kRendererSkipFlag, good, 0),
                                            record(16, 0, nullptr, 0), record(3 | 0x40, 0, good, 0),
                                            record(3, 0, wide, 0),     record(16, 0, good, 0)};
    // The result is the index at which the run of one kind ends, not the number of items added.
    // Starting at 0 it is 3, although one item was made; that 3 is the start for the next call,
    // which stops at 5.
    EXPECT_EQ(ProceduralMesh_AddItems(renderers, 6, 0, &list, &side), 3u);
    ASSERT_EQ(list.items.count, 1u);
    const auto* block = static_cast<const ProceduralMeshSideBlock*>(list.items.data[0].customData);
    ASSERT_EQ(block->materialCount, 2u);
    EXPECT_EQ(block->materials[0].material, &a);
    EXPECT_EQ(block->materials[1].index, kErrorMaterialIndex);
    EXPECT_EQ(MeshRenderer_AddItems(renderers, 6, 3, &list, &side), 5u);
    ASSERT_EQ(list.items.count, 2u);
    const auto* meshBlock = static_cast<const MeshRendererSideBlock*>(list.items.data[1].customData);
    EXPECT_EQ(meshBlock->materialCount, 0u);  // no materials: no list
    EXPECT_EQ(meshBlock->materials, nullptr);
    // One reference from MakeMesh and one for each of the two items; the skipped records on the
    // same mesh took none.
    EXPECT_EQ(good->refCount.load(), 3);
    MeshRenderer_Release(&list, 1);
    list.items.data[1].customData = nullptr;
}

// A kind-3 item on a mesh: the side block as registration leaves it.
uint32_t AddMeshItem(DrawItemList& list, FrameSideBuffer& side, SharedVertexData* mesh, float x = 0.0f) {
    // Unlike AddItem, this leaves the caller to put the mesh into `meshes`. The caller also has to
    // release the item with MeshRenderer_Release and clear its `customData` before the fixture's
    // teardown.
    DrawItem item{};
    item.nodeData.worldMatrix.m[0] = item.nodeData.worldMatrix.m[5] = 1.0f;
    // Element 12 is the x position, which lets a test recognise an item's row in an instanced
    // submission.
    item.nodeData.worldMatrix.m[12] = x;
    const uint8_t flags[2] = {0, 0};
    EXPECT_TRUE(MeshRenderer_PrepareItem(&item, 0, mesh, &side, flags, 0));
    LabeledArray_PushBack(list.items, item);
    return static_cast<uint32_t>(list.items.count - 1);
}
MeshRendererSideBlock* MeshSide(DrawItemList& list, uint32_t index) {
    // The cast holds for mesh renderer items alone; a procedural item's `customData` points at
    // another type.
    return static_cast<MeshRendererSideBlock*>(list.items.data[index].customData);
}

// What reaches the device between the geometry and the draw, by kind of call.
std::vector<std::string> StateCalls(const RecordingGraphicsDevice& device) {
    std::vector<std::string> calls;
    // The window opens with EndDynamicGeometry and closes at ApplyPropertySheet, so sheets or
    // keywords sent outside it don't appear. A call in the wrong place therefore shows up as a
    // missing entry.
    bool open = false;
    for (const DeviceRecordEntry& e : device.Records()) {
        if (std::holds_alternative<device_call::EndDynamicGeometry>(e.call)) open = true;
        if (std::holds_alternative<device_call::ApplyPropertySheet>(e.call)) open = false;
        if (!open) continue;
        // A sheet is named by its first property id, printed in decimal: 0x40000001 becomes "sheet
        // 1073741825".
        if (const auto* sheet = std::get_if<device_call::SetMaterialPropertySheet>(&e.call))
            calls.push_back("sheet " + std::to_string(sheet->ids.empty() ? -1 : sheet->ids[0]));
        if (const auto* keyword = std::get_if<device_call::EnableGlobalKeyword>(&e.call))
            calls.push_back("keyword " + std::to_string(keyword->slot));
    }
    return calls;
}

int g_setupCalls = 0;
// Counts its calls and sends nothing to the device, so a keyword call can't come from here.
void CountingSetup(DrawItemList*, uint32_t, uint32_t) { ++g_setupCalls; }

TEST_F(MeshDraw, DrawStateGoesToTheDeviceInOrderBeforeTheDraw) {
    // One property in each sheet, with ids that differ in the last digit, is enough to tell them
    // apart in the output of StateCalls.
    PropertySheet material(1), subA(1), subB(1);
    const float v[4] = {};
    PropertySheet_SetVector(&material, 0x40000001, v, 2);
    PropertySheet_SetVector(&subA, 0x40000002, v, 2);
    PropertySheet_SetVector(&subB, 0x40000003, v, 2);
    const PropertySheet* subSheets[2] = {&subA, &subB};
    ShaderGlobals* globals = ShaderGlobals_Get();
    // The keyword mask is global. Slot 40 is made the single enabled one for this test, and the
    // old value is written back at the end.
    const KeywordMask saved = *globals->keywords;
    *globals->keywords = KeywordMask{1} << 40;

    struct Case {
        const char* what;
        uint32_t subItem;
        int32_t keywordSlot;
        bool setup;
        std::vector<std::string> calls;
    };
    // The sheet is chosen by sub-item less base: 5 - 4 = 1 takes subB and 4 - 4 = 0 takes subA. A
    // sub-item of 6 gives 2, past the two sheets, and 3 lies below the base; both draw with the
    // material sheet alone.
    const Case cases[] = {
        {"sub-item 5 of base 4 with a switched-on keyword",
         5,
         40,
         false,
         {"sheet 1073741825", "sheet 1073741827", "keyword 40"}},
        {"a keyword that is off", 4, 41, false, {"sheet 1073741825", "sheet 1073741826"}},
        {"the custom set-up replaces the keyword", 4, 40, true, {"sheet 1073741825", "sheet 1073741826"}},
        {"a sub-item past the sheet array", 6, -1, false, {"sheet 1073741825"}},
        {"a sub-item below the base", 3, 40, false, {"sheet 1073741825", "keyword 40"}},
    };
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(mesh);
    const uint32_t index = AddMeshItem(list, side, mesh);
    // This reference points into the list's storage. It isn't used after the AddItem further down,
    // which may move the items.
    DrawItem& item = list.items.data[index];
    item.subItemBase = 4;
    // With the indexed flag the sub-item selects one of the two sheets.
    item.itemSheets = {subSheets, kDrawItemSheetsIndexed, 2};
    for (const Case& c : cases) {
        // The call count below is meant for one case, so the records of the previous one have to
        // go.
        device.ClearRecords();
        g_setupCalls = 0;
        MeshRendererSideBlock* block = MeshSide(list, index);
        block->materialSheet = &material;
        block->keywordSlot = c.keywordSlot;
        block->customSetup = c.setup ? CountingSetup : nullptr;
        MeshRenderer_Draw(&list, index, 0x2, c.subItem);
        EXPECT_EQ(StateCalls(device), c.calls) << c.what;
        EXPECT_EQ(g_setupCalls, c.setup ? 1 : 0) << c.what;
        ExpectCallCount<device_call::DrawDynamicGeometry>(device, 1);
    }
    MeshRenderer_Release(&list, index);
    list.items.data[index].customData = nullptr;

    // Procedural meshes: the item's one sheet and the keyword, no material sheet.
    const PropertySheet* one[1] = {&subB};
    const uint32_t procedural = AddItem(MakeMesh(3, {0, 1, 2}, false));
    // Without the indexed flag the sub-item plays no part: the draw below passes 9 and still gets
    // the single sheet.
    list.items.data[procedural].itemSheets = {one, 0, 1};
    static_cast<ProceduralMeshSideBlock*>(list.items.data[procedural].customData)->keywordSlot = 40;
    device.ClearRecords();
    ProceduralMesh_Draw(&list, procedural, 0x2, 9);
    EXPECT_EQ(StateCalls(device), (std::vector<std::string>{"sheet 1073741827", "keyword 40"}));
    *globals->keywords = saved;
}

TEST_F(MeshDraw, ItemPositionsSnapToTheGlobalGrid) {
    struct Case {
        float step;
        float in[3];
        float out[3];
    };
    // Each coordinate is divided by the step, rounded and multiplied again. With 0.5, -2.7 becomes
    // -5.4, then -5, then -2.5. With 2, 3 becomes 1.5, then 2, then 4, and 0.9 becomes 0.45, then
    // 0.
    const Case cases[] = {
        {0.0f, {1.3f, -2.7f, 5.0f}, {1.3f, -2.7f, 5.0f}},  // no step: untouched
        {0.5f, {1.3f, -2.7f, 5.1f}, {1.5f, -2.5f, 5.0f}},
        {2.0f, {3.0f, -3.0f, 0.9f}, {4.0f, -4.0f, 0.0f}},  // halves round away from zero
    };
    for (const Case& c : cases) {
        g_meshGridSnapStep = c.step;
        SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
        meshes.push_back(mesh);
        DrawItem item{};
        // Elements 12 to 14 are the position, and preparation changes them in the item itself.
        std::memcpy(item.nodeData.worldMatrix.m + 12, c.in, sizeof(c.in));
        const uint8_t flags[2] = {0, 0};
        ASSERT_TRUE(MeshRenderer_PrepareItem(&item, 0, mesh, &side, flags, 0));
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(item.nodeData.worldMatrix.m[12 + i], c.out[i]) << c.step;
        // This item never enters the list, so MeshRenderer_Release, which works by list index,
        // can't be used. The reference it took is given back directly, and the fixture's own
        // remains.
        SharedVertexData_Release(mesh);
    }
    // The step is global and would shift the positions of items prepared in later tests.
    g_meshGridSnapStep = 0.0f;
}

TEST(MeshStreams, MissingChannelsShareStreamsNumberedInOrderOfFirstUse) {
    struct Case {
        // Channels the mesh has, channels the draw asks for, and the number of extra streams
        // needed.
        uint32_t available, request;
        int streams;
        // {channel, stream, offset, format, dimension}
        std::vector<std::vector<int>> channels;
    };
    // Normals and tangents share one extra stream, colour and channel 12 another. Offsets are
    // fixed for each channel: a tangent alone still sits at byte 12, behind the room for a normal.
    // The request 0x2008 names channels 3 and 13 but brings in channel 12 rather than 13.
    const Case cases[] = {
        {0x1, 0x100E, 2, {{1, 1, 0, 0, 3}, {2, 1, 12, 0, 4}, {3, 2, 4, 2, 4}, {12, 2, 16, 2, 4}}},
        {0x3, 0x2008, 1, {{3, 1, 4, 2, 4}, {12, 1, 16, 2, 4}}},  // colour first: its stream is 1
        {0x1, 0x4, 1, {{2, 1, 12, 0, 4}}},
        {0x100F, 0x100F, 0, {}},  // nothing missing
        {0x1, 0x10, 0, {}},       // texture coordinates have no extra stream
    };
    for (const Case& c : cases) {
        VertexChannel out[kVertexChannelCount];
        // Filled with junk, so that the function has to mark absent channels itself; one left
        // untouched could pass for a described channel.
        std::memset(out, 0xCD, sizeof(out));
        EXPECT_EQ(MeshStreams_DescribeMissing(c.available, c.request, out), c.streams)
            << std::hex << c.request;
        std::vector<std::vector<int>> described;
        for (int ch = 0; ch < kVertexChannelCount; ++ch)
            if (VertexChannel_IsPresent(out[ch]))
                described.push_back({ch, out[ch].stream, out[ch].offset, out[ch].format, out[ch].dimension});
        EXPECT_EQ(described, c.channels) << std::hex << c.request;
    }
}

TEST_F(MeshDraw, SkinChannelsTheMeshLacksComeFromTheExtraStream) {
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(mesh);
    const uint32_t index = AddMeshItem(list, side, mesh);
    // Bit 12 does count here, whereas MeshChannels_Missing gives nothing for it. The missing
    // channel adds four bytes: 12 + 12 + 4 = 28.
    MeshRenderer_Draw(&list, index, 0x1002, 0);  // normals and skin weights
    const auto format = ExpectLastCall<device_call::GetVertexFormat>(device);
    EXPECT_EQ(format.defaultedMask, 0x1000u);
    EXPECT_EQ(ExpectLastCall<device_call::BeginDynamicGeometry>(device).vertexStride, 12u + 12u + 4u);
    // The same item drawn without the skin bit has no defaults, so the set of filled channels
    // follows each draw's request and isn't kept with the item.
    MeshRenderer_Draw(&list, index, 0x2, 0);
    EXPECT_EQ(ExpectLastCall<device_call::GetVertexFormat>(device).defaultedMask, 0u);
    MeshRenderer_Release(&list, index);
    list.items.data[index].customData = nullptr;
}

TEST_F(MeshDraw, ChannelFillWritesOneStreamRecordPerSubMeshOfTheRow) {
    SharedVertexData* mesh = MakeMesh(8, {0, 1, 2}, false);
    meshes.push_back(mesh);
    // The vertex data begins 32 bytes into the stream, so each expected offset is 32 plus the base
    // vertex times the stride of 24.
    mesh->channelTable.streamOffsets[0] = 32;
    for (uint32_t base : {0u, 5u, 9u, 2u}) {  // 9 lies past the 8 vertices
        SubMeshRecord sub{};
        sub.baseVertex = base;
        LabeledArray_PushBack56A4(mesh->subMeshes, sub);
    }
    const uint32_t index = AddMeshItem(list, side, mesh);
    const MeshRendererSideBlock* block = MeshSide(list, index);
    ASSERT_EQ(block->channelFill, MeshRenderer_FillChannels);

    struct Case {
        uint32_t first, count, capacity;
        const MeshStreamRecord* overrides;
        uint32_t overrideCount;
        std::vector<uint64_t> offsets;
    };
    const MeshStreamRecord overrides[2] = {{1000, 4, 0}, {2000, 4, 0}};
    // Base vertices 0, 5 and 2 give 32, 152 and 80. The sub-mesh with base 9 gets no record, and
    // the next one moves up without a gap. Starting at 1 with a count of 9, the row ends at the
    // last of the four sub-meshes.
    const Case cases[] = {
        {0, 4, 8, nullptr, 0, {32, 32 + 5 * 24, 32 + 2 * 24}},
        {1, 9, 8, nullptr, 0, {32 + 5 * 24, 32 + 2 * 24}},  // past the sub-meshes: clipped
        {0, 4, 1, nullptr, 0, {32}},                        // the row's room
        {0, 2, 8, overrides, 1, {1000, 32 + 5 * 24}},       // the override table where it has entries
    };
    for (const Case& c : cases) {
        // A copy, so that the overrides of a case don't reach the item's own block, which is still
        // needed for the release. The copy owns nothing and must not be released.
        MeshRendererSideBlock copy = *block;
        copy.streamOverrides = c.overrides;
        copy.streamOverrideCount = c.overrideCount;
        std::vector<MeshStreamRecord> records(c.capacity);
        // The 99 is a stale stream count that the fill has to overwrite. If it stayed, the loop
        // below would read past the records.
        MeshStreamRow row{c.first, c.count, 99, c.capacity, records.data()};
        copy.channelFill(&copy, &row);
        std::vector<uint64_t> offsets;
        for (uint32_t i = 0; i < row.streamCount; ++i) offsets.push_back(records[i].vertexDataOffset);
        EXPECT_EQ(offsets, c.offsets) << c.first << "+" << c.count;
        // Override records carry a stride of their own, 4 in this test, so the mesh's stride is
        // checked without them.
        if (row.streamCount > 0 && c.overrides == nullptr) {
            EXPECT_EQ(records[0].stride, 24u);
        }
    }
    MeshRenderer_Release(&list, index);
    list.items.data[index].customData = nullptr;
}

TEST_F(MeshDraw, CheckedRegistrationSendsRenderersWithInvalidMaterialsToTheInvalidPath) {
    using testing::g_circle;
    using testing::g_sound;
    using testing::MakeObject;
    using testing::TestObject;
    // The tables have to exist before an object is registered, and they are shut down after the
    // objects are destroyed.
    IdentityTables_Init();
    std::vector<EngineObject*> objects;
    TestObject* circle = MakeObject(&g_circle);
    TestObject* sound = MakeObject(&g_sound);
    for (TestObject* o : {circle, sound}) {
        Object_RegisterNewInstance(o);
        objects.push_back(o);
    }
    Source source;
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(mesh);
    // An id of 0 counts as valid, as does the id of an object whose class lies in the range. The
    // other two lists fail in different ways: a registered object of a class outside the range,
    // and an id that belongs to no object.
    const int32_t valid[2] = {0, circle->instanceId};
    const int32_t wrongClass[1] = {sound->instanceId};
    const int32_t missing[1] = {4242};
    auto record = [&](uint32_t kind, const int32_t* ids, uint32_t n) {
        MeshRendererRecord r{};
        r.source = &source;
        r.kindWord = kind;
        r.mesh = mesh;
        r.materialIds = ids;
        r.materialCount = n;
        return r;
    };
    const MeshRendererRecord renderers[] = {record(16, valid, 2), record(16, wrongClass, 1),
                                            record(16, missing, 1), record(3, valid, 2),
                                            record(3, missing, 1)};
    std::vector<const MeshRendererRecord*> invalid;
    // `user` is the `invalid` vector below; the callback collects the refused records in the order
    // they arrive.
    const InvalidItemPath path{[](void* user, const MeshRendererRecord* r) {
                                   static_cast<std::vector<const MeshRendererRecord*>*>(user)->push_back(r);
                               },
                               &invalid};
    const ClassRange shapes{1, 2};
    // A refused record doesn't end the run: the result is 3 with one item added, and records 1 and
    // 2 went to the callback instead of the list.
    EXPECT_EQ(ProceduralMesh_AddItemsChecked(renderers, 5, 0, &list, &side, shapes, path), 3u);
    EXPECT_EQ(list.items.count, 1u);
    EXPECT_EQ(MeshRenderer_AddItemsChecked(renderers, 5, 3, &list, &side, shapes, path), 5u);
    EXPECT_EQ(list.items.count, 2u);
    EXPECT_EQ(invalid, (std::vector<const MeshRendererRecord*>{&renderers[1], &renderers[2], &renderers[4]}));
    // The unchecked form takes every renderer.
    EXPECT_EQ(ProceduralMesh_AddItems(renderers, 5, 0, &list, &side), 3u);
    // The two items from the checked calls and three more from the unchecked one.
    EXPECT_EQ(list.items.count, 5u);
    // Item 1 is the one mesh renderer item in the list; the procedural ones around it are left to
    // TearDown.
    MeshRenderer_Release(&list, 1);
    list.items.data[1].customData = nullptr;
    for (EngineObject* o : objects) Object_Destroy(o);
    IdentityTables_Shutdown();
}

TEST(InstancedSubmissionBudget, FollowsTheContextCount) {
    // The expected budgets are 32,000 divided by the context count, with the count held between 1
    // and 8: 32,000 / 4 = 8,000, and 100 contexts get the same 4,000 as 8.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 32000}, {1, 32000}, {4, 8000}, {8, 4000}, {100, 4000}};
    for (auto [n, budget] : cases) EXPECT_EQ(MeshRenderer_InstancedBudget(n), budget) << n;
}

// Fixture for lists that hold mesh renderer items alone; its teardown must not meet a procedural
// item.
struct MeshInstancing : MeshDraw {
    std::vector<uint32_t> ItemsOnMesh(SharedVertexData* mesh, int n) {
        std::vector<uint32_t> indices;
        // The x position is the item's place within this call, so the second item on a mesh has x
        // = 1.
        for (int i = 0; i < n; ++i) indices.push_back(AddMeshItem(list, side, mesh, float(indices.size())));
        return indices;
    }
    void TearDown() override {
        // Mesh renderer items are released first and their pointers cleared. The base teardown
        // comes last, since it runs the procedural release over the same list and then frees the
        // list itself.
        for (uint32_t i = 0; i < list.items.count; ++i) MeshRenderer_Release(&list, i);
        for (uint32_t i = 0; i < list.items.count; ++i) list.items.data[i].customData = nullptr;
        MeshDraw::TearDown();
    }
};

TEST_F(MeshInstancing, EntriesOnOneMeshBecomeRowsOfOneCombinedItem) {
    SharedVertexData* a = MakeMesh(3, {0, 1, 2}, false);
    SharedVertexData* b = MakeMesh(4, {0, 1, 2}, false);
    meshes.push_back(a);
    meshes.push_back(b);
    std::vector<uint32_t> items = ItemsOnMesh(a, 3);
    items.push_back(ItemsOnMesh(b, 1)[0]);
    list.items.data[items[1]].nodeData.worldMatrix.m[0] = -1.0f;  // mirrors
    list.items.data[items[2]].transformByte = 7;
    std::vector<DrawBatchEntry> entries;
    for (uint32_t i : items) entries.push_back({i, 0, 0});
    // The same mesh and item as the first entry, but sub-item 1, which can't share a combined item
    // with sub-item 0.
    entries.push_back({items[0], 1, 0});  // another sub-mesh: its own combined item
    MeshRenderer_DrawBatch(&list, entries.data(), uint32_t(entries.size()), 0x2, nullptr);

    ExpectCallCount<device_call::SubmitInstanced>(device, 1);
    const auto s = ExpectCall<device_call::SubmitInstanced>(device);
    EXPECT_TRUE(s.result);
    EXPECT_EQ(s.record.itemCount, 3u);
    EXPECT_EQ(s.record.rowCount, 5u);
    EXPECT_EQ(s.record.budget, 32000u);
    // The key has no mirror bit although the second item is mirrored. In an instanced submission
    // mirroring travels with the row, so mirrored and plain items can stay in one combined item.
    EXPECT_EQ(s.record.layoutKey, 0x102u);
    EXPECT_EQ(s.rowCounts, (std::vector<uint32_t>{3, 1, 1}));
    EXPECT_EQ(s.subItems, (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(s.vertexCounts, (std::vector<uint32_t>{3, 4, 3}));
    // One value for each row: the second has the mirror flag, the third the item's transform byte
    // of 7.
    EXPECT_EQ(s.rowFlags, (std::vector<uint32_t>{0, kInstancedRowMirrored, 7, 0, 0}));
    // Three floats for each row, so element 3 is the x of the second row.
    EXPECT_EQ(s.rowOrigins[3], 1.0f);  // the second row is the second item's matrix
    // The submission's references are given back once it went out.
    EXPECT_EQ(a->refCount.load(), 4);
    EXPECT_EQ(b->refCount.load(), 2);
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 0);
}

TEST_F(MeshInstancing, SubmissionsSplitAtTheirItemRowAndBudgetLimits) {
    SharedVertexData* shared = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(shared);
    const uint32_t one = ItemsOnMesh(shared, 1)[0];
    std::vector<uint32_t> distinct;
    // One mesh more than a submission can take, each with its own item, so that no two entries can
    // be combined.
    for (uint32_t i = 0; i < kInstancedMaxItems + 1; ++i) {
        SharedVertexData* m = MakeMesh(3, {0, 1, 2}, false);
        meshes.push_back(m);
        distinct.push_back(ItemsOnMesh(m, 1)[0]);
    }
    struct Case {
        const char* what;
        std::vector<DrawBatchEntry> entries;
        uint32_t contextCount;
        std::vector<uint32_t> rowsPerSubmission;
        std::vector<uint32_t> itemsPerSubmission;
    };
    std::vector<DrawBatchEntry> many(100, DrawBatchEntry{one, 0, 0});
    std::vector<DrawBatchEntry> overBudget(4001, DrawBatchEntry{one, 0, 0});
    std::vector<DrawBatchEntry> meshesPastTheLimit;
    for (uint32_t i : distinct) meshesPastTheLimit.push_back({i, 0, 0});
    // 100 rows fill one combined item with 93 and a second with 7. The 4,001 rows meet the budget
    // of 32,000 / 8 = 4,000: 43 full items hold 3,999 rows, a 44th holds one, and the last row
    // goes into a submission of its own.
    const Case cases[] = {
        {"93 rows fill an item", many, 0, {100}, {2}},
        {"89 meshes take two submissions", meshesPastTheLimit, 0, {88, 1}, {88, 1}},
        {"4,000 rows with a count of 8", overBudget, 8, {4000, 1}, {44, 1}},
    };
    for (const Case& c : cases) {
        device.ClearRecords();
        BatchDrawFlags flags{};
        flags.instancedCount = c.contextCount;
        MeshRenderer_DrawInstanced(&list, c.entries.data(), uint32_t(c.entries.size()), 0x2, &flags);
        std::vector<uint32_t> rows, items;
        for (const auto& s : device.Calls<device_call::SubmitInstanced>()) {
            EXPECT_TRUE(s.result) << c.what;
            rows.push_back(s.record.rowCount);
            items.push_back(s.record.itemCount);
        }
        EXPECT_EQ(rows, c.rowsPerSubmission) << c.what;
        EXPECT_EQ(items, c.itemsPerSubmission) << c.what;
    }
    // The mesh's one item and the fixture; thousands of rows have left no reference behind.
    EXPECT_EQ(shared->refCount.load(), 2);
}

TEST_F(MeshInstancing, PerInstanceVectorsOfAnInstancedBatchAreNotReadAsEntries) {
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
    meshes.push_back(mesh);
    const std::vector<uint32_t> items = ItemsOnMesh(mesh, 3);
    for (uint32_t i : items) {
        // Equal batch keys and the mesh renderer kind let the three items gather into one batch
        // that goes down the instanced path.
        list.items.data[i].batchKeys[0] = 1;
        list.items.data[i].nodeData.nodeFlags = kRendererKindMesh;
    }
    DrawBatchContext context;
    DrawBatchContext_Init(&context, nullptr, &list, 0, 0, 0);
    context.passKey = 0x2;
    context.contextFlags = kContextFlagBatching;
    context.instancing.instancingId = 4;
    context.perInstanceFlags = kPerInstanceAmbient | kPerInstanceSlot47;
    context.instancedTextureCount = 4;
    for (uint32_t i : items) DrawBatchContext_AddDraw(&context, {i, 0, 0});
    // The vectors lie in the same pending array as the entries, right behind the first one, so
    // whoever reads the array has to step over them.
    ASSERT_EQ(context.pending.count, 3u + 8u);  // the first entry, its 8 vectors, two more
    DrawBatchContext_FlushPending(&context);
    const auto s = ExpectCall<device_call::SubmitInstanced>(device);
    // Taking all eleven pending slots for entries would give 11 rows here. The budget of 8,000
    // matches a context count of 4.
    EXPECT_EQ(s.record.rowCount, 3u);
    EXPECT_EQ(s.record.instancingId, 4);
    EXPECT_EQ(s.record.budget, 8000u);
}

TEST(FrameSideBuffer, BlocksNeverMoveAndChunksAreAtLeast32KiB) {
    FrameSideBuffer buffer;
    void* first = buffer.Reserve(64);
    std::memset(first, 0xAB, 64);
    for (int i = 0; i < 1000; ++i) buffer.Reserve(200);
    // The last byte of the first block, read through the old pointer after a thousand further
    // reservations: items keep raw pointers to their side blocks, so growing must not move them.
    EXPECT_EQ(static_cast<uint8_t*>(first)[63], 0xAB);
    // A chunk of 32,768 bytes holds 163 blocks of 200, beside the 64-byte block in the first. Six
    // chunks take 978 blocks, and the remaining 22 need a seventh.
    EXPECT_EQ(buffer.ChunkCount(), 7u);  // 64 + 1000 x 200 bytes in 32 KiB chunks
    // 0x9000 is 36,864 bytes, more than a normal chunk, so the block gets a larger one.
    void* big = buffer.Reserve(0x9000);
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(buffer.ChunkCount(), 8u);
}

// The next frame refills the buffer in the memory the last one left: its
// chunks become one of their total capacity, handed out zeroed again from
// the start, and as much as before needs no further chunk.
TEST(FrameSideBuffer, RewindKeepsOneChunkOfTheTotalForTheNextFrame) {
    FrameSideBuffer buffer;
    // Rewinding a buffer that was never used allocates nothing.
    buffer.Rewind();
    EXPECT_EQ(buffer.ChunkCount(), 0u);
    // The blocks are filled with a value other than zero, so the zero check after the rewind can't
    // pass on memory that was clean to begin with.
    for (int i = 0; i < 1000; ++i) std::memset(buffer.Reserve(200), 0xCD, 200);
    EXPECT_EQ(buffer.UsedBytes(), 200000u);
    ASSERT_EQ(buffer.ChunkCount(), 7u);
    buffer.Rewind();
    EXPECT_EQ(buffer.ChunkCount(), 1u);
    EXPECT_EQ(buffer.UsedBytes(), 0u);
    const auto* first = static_cast<const uint8_t*>(buffer.Reserve(200));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(first[i], 0) << i;
    for (int i = 1; i < 1000; ++i) buffer.Reserve(200);
    // The seven chunks had 7 x 32,768 = 229,376 bytes, so one chunk of that size takes the 200,000
    // without another.
    EXPECT_EQ(buffer.ChunkCount(), 1u);
    EXPECT_EQ(buffer.UsedBytes(), 200000u);
    // One chunk is kept as it is.
    buffer.Rewind();
    EXPECT_EQ(buffer.ChunkCount(), 1u);
    // The same address as in the round before: the chunk was neither replaced nor moved, and
    // handing out began at its start again.
    EXPECT_EQ(static_cast<const uint8_t*>(buffer.Reserve(8)), first);
}

}  // namespace
}  // namespace orrery
