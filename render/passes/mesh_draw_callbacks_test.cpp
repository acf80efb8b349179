#include "render/passes/mesh_draw_callbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "render/passes/draw_batch_context.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kMeshLabel = 1;

// Positions (channel 0) and normals (channel 1) of `vertices` vertices in
// stream 0, and the given indices.
SharedVertexData* MakeMesh(uint32_t vertices, const std::vector<uint32_t>& indices, bool wide) {
    SharedVertexData* mesh = SharedVertexData_New(kMeshLabel);
    VertexChannelTable& t = mesh->channelTable;
    t.channels[0] = {0, 0, 0, 3};
    t.channels[1] = {0, 12, 0, 3};
    t.strides[0] = 24;
    mesh->vertexCount = vertices;
    LabeledArray_Resize(mesh->vertexBytes, uint64_t{vertices} * 24);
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
            const uint16_t narrow = static_cast<uint16_t>(indices[i]);
            std::memcpy(mesh->indexBuffer.bytes.data + 2 * i, &narrow, 2);
        }
    }
    return mesh;
}

struct MeshDraw : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    FrameSideBuffer side;
    std::vector<SharedVertexData*> meshes;

    void SetUp() override {
        previous = SetGraphicsDevice(&device);
        LabeledArray_Init(list.items, 1);
    }
    void TearDown() override {
        for (uint32_t i = 0; i < list.items.count; ++i) ProceduralMesh_Release(&list, i);
        for (SharedVertexData* m : meshes) SharedVertexData_Release(m);
        LabeledArray_FreeAndReset(list.items);
        SetGraphicsDevice(previous);
    }
    uint32_t AddItem(SharedVertexData* mesh) {
        meshes.push_back(mesh);
        DrawItem item{};
        item.nodeData.nodeFlags = 0x3E000u;
        const uint32_t words[4] = {1, 2, 3, 4};
        EXPECT_TRUE(
            ProceduralMesh_RegisterItem(&item, kRendererKindProceduralMesh, 0, mesh, &side, words, 9));
        LabeledArray_PushBack(list.items, item);
        return static_cast<uint32_t>(list.items.count - 1);
    }
};

TEST_F(MeshDraw, MissingChannelsGetDefaultsAndTheLayoutKeySaysWhich) {
    const uint32_t a = AddItem(MakeMesh(3, {0, 1, 2, 2, 1, 0}, false));
    EXPECT_EQ(list.items.data[a].nodeData.nodeFlags, 0u);  // bits 13-17 cleared
    ProceduralMesh_Draw(&list, a, 0xE, 0);                 // channels 1, 2 and 3
    const auto format = ExpectCall<device_call::GetVertexFormat>(device);
    EXPECT_EQ(format.layoutKey, 0x152u);
    EXPECT_EQ(format.channelMask, 0x3u);
    EXPECT_EQ(format.defaultedMask, 0xCu);
    ExpectCallCount<device_call::BeginDynamicGeometry>(device, 1);
    const auto begin = ExpectCall<device_call::BeginDynamicGeometry>(device);
    EXPECT_EQ(begin.vertexCount, 3u);
    EXPECT_EQ(begin.indexCount, 6u);
    EXPECT_EQ(begin.vertexStride, 12u + 12u + 16u + 4u);
    const auto end = ExpectCall<device_call::EndDynamicGeometry>(device);
    EXPECT_EQ(end.vertexCount, 3u);
    EXPECT_EQ(end.indexCount, 6u);
    // Vertex 1: its position and normal, then the default tangent and colour.
    const uint8_t* v1 = end.vertices.data() + begin.vertexStride;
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
        uint32_t available, request, missing, key;
    };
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
    const Case cases[] = {
        {std::vector<uint32_t>(3000, 1), false, 0, 3000},  // 6,000 bytes of 16-bit indices
        {std::vector<uint32_t>(1500, 1), true, 0, 1500},   // 6,000 bytes of 32-bit indices
        {{0, 1, 2, 1}, false, 1, 3},                       // 7 bytes: rounded down
        {{0, 1, 2}, true, 3, 2},
    };
    for (const Case& c : cases) {
        SharedVertexData* mesh = MakeMesh(3, c.indices, c.wide);
        mesh->indexBuffer.bytes.count -= c.trimBytes;
        const uint32_t item = AddItem(mesh);
        ProceduralMesh_Draw(&list, item, 0x2, 0);
        EXPECT_EQ(ExpectLastCall<device_call::BeginDynamicGeometry>(device).indexCount, c.drawn);
        const auto end = ExpectLastCall<device_call::EndDynamicGeometry>(device);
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
        void (*spoil)(SharedVertexData*);
    };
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
        ProceduralMesh_Draw(&list, AddItem(mesh), 0xE, 0);
        EXPECT_TRUE(device.Calls<device_call::BeginDynamicGeometry>().empty()) << c.what;
        EXPECT_TRUE(device.Calls<device_call::DrawDynamicGeometry>().empty()) << c.what;
    }
    EXPECT_LE(log.Count(), 2u);  // each kind of fault reported once
}

TEST_F(MeshDraw, RegistrationTakesAReferenceAndItemsDrawThroughTheBatchingContext) {
    const uint32_t words[4] = {};
    DrawItem other{};
    SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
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
    for (uint32_t i : {a, b}) list.items.data[i].batchKeys[0] = 1;

    DrawBatchContext context;
    DrawBatchContext_Init(&context, nullptr, &list, 0, 0, 0);
    context.passKey = 0x2;  // the pass asks for normals
    context.contextFlags = kContextFlagBatching;
    DrawBatchContext_AddDraw(&context, {a, 0, 0});
    DrawBatchContext_AddDraw(&context, {b, 0, 0});
    DrawBatchContext_FlushPending(&context);
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 2);

    ProceduralMesh_Release(&list, a);
    EXPECT_EQ(mesh->refCount.load(), 1);
    ProceduralMesh_Release(&list, a);  // released once only
    EXPECT_EQ(mesh->refCount.load(), 1);
}

TEST_F(MeshDraw, MeshRenderersCarryTheirFlagsAndMirroringInTheLayoutKey) {
    struct Case {
        uint8_t flags[2];
        float xAxisX;  // -1 mirrors the picture
        uint32_t extra;
    };
    const Case cases[] = {{{0, 0}, 1, 0}, {{1, 0}, 1, 0x200}, {{0, 1}, 1, 0x400}, {{1, 1}, -1, 0xE00}};
    for (const Case& c : cases) {
        SharedVertexData* mesh = MakeMesh(3, {0, 1, 2}, false);
        meshes.push_back(mesh);
        DrawItem item{};
        item.nodeData.worldMatrix.m[0] = c.xAxisX;
        item.nodeData.worldMatrix.m[5] = 1.0f;
        ASSERT_TRUE(MeshRenderer_PrepareItem(&item, 0, mesh, &side, c.flags, 0));
        LabeledArray_PushBack(list.items, item);
        const uint32_t index = static_cast<uint32_t>(list.items.count - 1);
        MeshRenderer_Draw(&list, index, 0x2, 0);
        EXPECT_EQ(ExpectLastCall<device_call::GetVertexFormat>(device).layoutKey, 0x102u | c.extra);
        EXPECT_EQ(ExpectLastCall<device_call::ApplyPropertySheet>(device).ids.size(), 4u);
        MeshRenderer_Release(&list, index);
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
    EXPECT_FALSE(MeshRenderer_PrepareItem(&item, kRendererSkipFlag, meshes[0], &side, flags, 0));
    EXPECT_EQ(bare->refCount.load(), 1);
}

TEST_F(MeshDraw, MaterialSlotsFallBackToTheErrorMaterial) {
    int error = 0, a = 0, b = 0;
    g_errorMaterial = &error;
    std::vector<const void*> materials(131, &a);
    materials[1] = nullptr;  // missing
    materials[2] = &b;       // disabled below
    materials[130] = &b;     // past the mask: always enabled
    uint64_t mask[2] = {~0ull, ~0ull};
    mask[0] &= ~(1ull << 2);
    mask[0] &= ~(1ull << 63);  // disabled slot 63
    const MaterialSlotEntry* slots = Renderer_FillMaterials(materials.data(), 131, mask, &side);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots[0].material, &a);
    EXPECT_EQ(slots[0].index, 0);
    for (int i : {1, 2, 63}) {
        EXPECT_EQ(slots[i].material, &error) << i;
        EXPECT_EQ(slots[i].index, kErrorMaterialIndex) << i;
    }
    EXPECT_EQ(slots[130].material, &b);
    EXPECT_EQ(Renderer_FillMaterials(materials.data(), 0, mask, &side), nullptr);
    g_errorMaterial = nullptr;
}

TEST(FrameSideBuffer, BlocksNeverMoveAndChunksAreAtLeast32KiB) {
    FrameSideBuffer buffer;
    void* first = buffer.Reserve(64);
    std::memset(first, 0xAB, 64);
    for (int i = 0; i < 1000; ++i) buffer.Reserve(200);
    EXPECT_EQ(static_cast<uint8_t*>(first)[63], 0xAB);
    EXPECT_EQ(buffer.ChunkCount(), 7u);  // 64 + 1000 x 200 bytes in 32 KiB chunks
    void* big = buffer.Reserve(0x9000);
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(buffer.ChunkCount(), 8u);
}

}  // namespace
}  // namespace orrery
