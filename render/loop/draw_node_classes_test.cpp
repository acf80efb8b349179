/*
 * Checks the life of draw nodes: construction in pool memory, registration in a render list, the
 * draw items they produce, and deletion. A fixture supplies one mesh whose geometry and GPU block
 * start with one reference, so the counts show what an item holds. Nodes made through Construct
 * are in no list and must be deleted by the test, while nodes that a list accepts are deleted when
 * that list is cleared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "gfx/device/shared_vertex_data.h"
#include "render/loop/draw_nodes.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The offset goes into elements 12 to 14, where the bounds transforms of the nodes expect it.
Matrix4x4f Translation(float x, float y, float z) {
    return Matrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

// The invalid custom bounds make a mesh node take its bounds from the mesh. Tests that need custom
// bounds overwrite them.
DrawParameters Parameters() {
    DrawParameters p{};
    p.layer = 4;
    p.customBounds = kStateBlockInvalidBounds;
    p.targetId = 77;
    return p;
}

// Lives outside the fixture because the upload lambda captures nothing. It keeps its value between
// tests, so a test that reads it sets it to zero first.
int g_uploads = 0;

// A mesh of three sub-meshes with shared geometry and a GPU block, and the
// node pools the render module makes at start-up.
struct DrawNodeClassesTest : ::testing::Test {
    DrawNodeMesh mesh;
    FrameAllocator allocator;
    DrawNodeFrame frame{&allocator};
    DrawItemList items;
    DrawSharedBlock* gpu = nullptr;

    void SetUp() override {
        DrawNodePools_Create(kDrawNodePageSetting);
        // This assigns a fresh mesh over the old one, so the fields below must be set after it.
        DrawNodeMesh_Init(&mesh);
        mesh.geometry = SharedVertexData_New(2);
        gpu = new DrawSharedBlock(2);
        mesh.gpuData = gpu;
        mesh.subMeshCount = 3;
        mesh.bounds = {{0, 1, 0}, {1, 1, 1}};
        mesh.drawDataWord = 0xABCD;
        mesh.upload = [](DrawNodeMesh*) { ++g_uploads; };
        LabeledArray_Init(items.items, 2);
    }
    void TearDown() override {
        DrawItemList_Clear(&items, false);
        // The nodes live in pool pages, so they have to be deleted before the pools are destroyed.
        // Deleting them also takes them out of the mesh's ring.
        DrawNodeList_Clear(DrawNodeLists_Default());
        SharedVertexData_Release(mesh.geometry);
        RefCounted_Release(&gpu->refHeader);
        DrawNodePools_Destroy();
    }
    MeshDrawNode* Construct(const DrawParameters& p, int32_t subMesh) {
        auto* node = new (DrawNodePool_Take(MeshDrawNode_Pool())) MeshDrawNode();
        MeshDrawNode_Construct(node, p, &mesh, subMesh, Translation(10, 0, 0), nullptr);
        return node;
    }
};

TEST_F(DrawNodeClassesTest, ConstructClampsTheSubMeshAndChoosesTheBounds) {
    const struct {
        int32_t subMesh;
        uint16_t stored;
    } cases[] = {{2, 2}, {3, 0}, {-1, 0}};
    // The mesh has three sub-meshes, so 2 is the last valid index, and both 3 and -1 fall back to
    // 0.
    for (const auto& c : cases) {
        MeshDrawNode* node = Construct(Parameters(), c.subMesh);
        EXPECT_EQ(node->subMeshIndex, c.stored) << c.subMesh;
        DrawNode_Delete(node);
    }
    // Invalid custom bounds: the mesh's, through the matrix.
    MeshDrawNode* node = Construct(Parameters(), 0);
    EXPECT_EQ(node->localBounds.center.y, 1.0f);
    EXPECT_EQ(node->worldBounds.center.x, 10.0f);
    EXPECT_EQ(node->ownerId, 77u);
    EXPECT_EQ(mesh.drawNodes.next, &node->link);  // linked at the head

    // Custom bounds: the centre moved, the extents through |matrix|.
    DrawParameters custom = Parameters();
    custom.customBounds = {{1, 0, 0}, {2, 3, 4}};
    custom.probeMode = 2;
    custom.probeAnchorId = 91;
    MeshDrawNode* second = Construct(custom, 0);
    // The centre x of 1 moves by 10 to 11. A pure translation leaves the extents as they were, so
    // z stays 4.
    EXPECT_EQ(second->worldBounds.center.x, 11.0f);
    EXPECT_EQ(second->worldBounds.extent.z, 4.0f);
    EXPECT_EQ((second->flags >> kStateFlagProbeShift) & 7u, 2u);
    EXPECT_EQ(second->probeAnchorId, 91u);
    EXPECT_EQ(mesh.drawNodes.next, &second->link);

    // Deleting unlinks, drops the property block and gives the memory back to the pool.
    SharedBlock256 properties(2);
    properties.keyWord = 3;
    SharedBlock256_AssignIfChanged(second, &properties, 2);
    SharedBlock256* held = second->propertyBlock;
    // The extra reference keeps the block readable after the node is gone. A count of one
    // afterwards shows that the node gave up exactly its own.
    RefCounted_Retain(&held->refHeader);
    DrawNode_Delete(second);
    EXPECT_EQ(held->refHeader.count.load(), 1u);
    RefCounted_Release(&held->refHeader);
    EXPECT_EQ(mesh.drawNodes.next, &node->link);
    // The freed slot is now the first that the pool will hand out again.
    EXPECT_EQ(MeshDrawNode_Pool()->freeHead, static_cast<void*>(second));
    DrawNode_Delete(node);
    EXPECT_EQ(mesh.drawNodes.next, &mesh.drawNodes);
}

TEST_F(DrawNodeClassesTest, CreateRegistersInTheTargetsListOrTheDefault) {
    const uint32_t owner = 5, noTarget = 0, target = 9;
    MeshDrawNode* node = MeshDrawNode_Create(Translation(0, 2, 0), &mesh, &owner, 40, 1, 0, 5, &noTarget);
    ASSERT_NE(node, nullptr);
    // The default list is used because the target id is 0. Sub-mesh 5 does not exist and becomes
    // 0, and the mesh's centre y of 1 moves by 2 to 3.
    EXPECT_EQ(node->layer, 0u);  // above 31
    EXPECT_EQ(node->subMeshIndex, 0u);
    ASSERT_EQ(DrawNodeLists_Default()->entries.count, 1u);
    EXPECT_EQ(DrawNodeLists_Default()->bounds[0].center.y, 3.0f);

    DrawNodeList own;
    DrawNodeList_Init(&own);
    DrawNodeLists_Register(target, &own);
    EXPECT_NE(MeshDrawNode_Create(Translation(0, 0, 0), &mesh, &owner, 3, 0, 0, 1, &target), nullptr);
    EXPECT_EQ(own.entries.count, 1u);
    // A list that takes no unlisted keys refuses the node: it is deleted again.
    own.allowUnlisted = 0;
    {
        LogCapture log;
        EXPECT_EQ(MeshDrawNode_Create(Translation(0, 0, 0), &mesh, &owner, 3, 0, 0, 1, &target), nullptr);
        EXPECT_TRUE(log.Contains("its render list does not take it"));
    }
    EXPECT_EQ(own.entries.count, 1u);
    // Destroying a list frees its arrays but not its nodes, so it is cleared first. It is
    // unregistered before that too, because the target table keeps a plain pointer to it.
    DrawNodeList_Clear(&own);
    DrawNodeLists_Unregister(target);
    DrawNodeList_Destroy(&own);
}

TEST_F(DrawNodeClassesTest, MeshItemsReferenceTheGeometryUntilReleased) {
    MeshDrawNode* node = Construct(Parameters(), 1);
    // Either of the two low bits asks for an upload, which has to run once before the item is
    // filled.
    mesh.stateBits = 2;  // changes pending
    g_uploads = 0;
    const int32_t index = node->AddDrawItem(&frame, &items, nullptr);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(g_uploads, 1);
    EXPECT_EQ(mesh.stateBits, 0u);
    const DrawItem& item = items.items[0];
    EXPECT_EQ(item.nodeData.lightingIndexFirst, 0xFFFF);
    EXPECT_EQ(item.nodeData.nodeFlags & (0x1Fu << 13), 0u);
    EXPECT_EQ(item.sourceData, 0xABCDu);
    EXPECT_EQ(item.callbackFlags, kMeshDrawCallbackMode);
    const auto* payload = static_cast<const MeshDrawPayload*>(item.customData);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->geometry, mesh.geometry);
    EXPECT_EQ(mesh.geometry->refCount.load(), 2);
    EXPECT_EQ(gpu->refHeader.count.load(), 2);
    DrawItemList_Clear(&items, true);  // the release callback drops both
    EXPECT_EQ(mesh.geometry->refCount.load(), 1);
    EXPECT_EQ(gpu->refHeader.count.load(), 1);

    // Without a mesh there is nothing to draw.
    node->source = nullptr;
    EXPECT_EQ(node->AddDrawItem(&frame, &items, nullptr), -1);
    DrawNode_Delete(node);
}

TEST_F(DrawNodeClassesTest, CallbackItemsCarryACopyOfTheirPayload) {
    uint8_t payload[40];
    for (int i = 0; i < 40; ++i) payload[i] = static_cast<uint8_t>(i * 3);
    auto* node32 = new (DrawNodePool_Take(CallbackDrawNode32_Pool())) CallbackDrawNode32();
    auto* node40 = new (DrawNodePool_Take(CallbackDrawNode40_Pool())) CallbackDrawNode40();
    DrawParameters p = Parameters();
    // Callback nodes have no mesh to borrow bounds from, so real custom bounds are needed here.
    p.customBounds = {{0, 0, 0}, {1, 1, 1}};
    p.probeMode = 1;
    CallbackDrawNode32_Construct(node32, p, &mesh, payload, Translation(0, 0, 1));
    CallbackDrawNode40_Construct(node40, p, &mesh, payload, Translation(0, 0, 1));
    EXPECT_EQ(node40->worldBounds.center.z, 1.0f);
    // The order matters: index 0 is the 32-byte node and index 1 the 40-byte one, which the
    // comparison below relies on.
    for (DrawNode* node : {static_cast<DrawNode*>(node32), static_cast<DrawNode*>(node40)}) {
        const int32_t index = node->AddDrawItem(&frame, &items, nullptr);
        const DrawItem& item = items.items[static_cast<size_t>(index)];
        EXPECT_NE(item.customData, static_cast<void*>(payload));
        EXPECT_EQ(std::memcmp(item.customData, payload, index == 0 ? 32 : 40), 0);
        EXPECT_EQ((item.nodeData.nodeFlags >> 15) & 7u, 1u);  // probe bits copied
        EXPECT_EQ(item.releaseCallback, nullptr);
    }
    DrawNode_Delete(node32);
    DrawNode_Delete(node40);
}

}  // namespace
}  // namespace orrery
