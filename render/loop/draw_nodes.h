// Pools of draw nodes (per node class, fixed element size, pages rounded to
// 4096 bytes, a free list threaded through freed nodes) and the checked
// registration of a node in a draw-node list. Main thread.
//
//   DrawNodePool* pool = DrawNodePool_Create(sizeof(Node), pageSetting);
//   void* memory = DrawNodePool_Take(pool);
//   DrawNodePool_Give(pool, memory);
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "gfx/device/shared_vertex_data.h"
#include "math/culling.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/state_block.h"
#include "services/hooks/hook_registry.h"
#include "services/memory/frame_allocator.h"

namespace orrery {

inline constexpr MemoryLabel kDrawNodePoolLabel = 83;
inline constexpr uint32_t kDrawNodePageGranule = 4096;
inline constexpr uint32_t kDrawNodeAlignment = 16;

struct DrawNodePool {
    uint32_t elementSize;
    uint32_t pageSize;
    uint32_t elementsPerPage;
    std::vector<uint8_t*> pages;
    uint32_t usedInLastPage;
    void* freeHead;  // a freed node's first word holds the next
    MemoryLabel label;
};

// elementSize rounded up to the alignment; pageSetting rounded up to 4096.
DrawNodePool* DrawNodePool_Create(uint32_t elementSize, uint32_t pageSetting);
// Frees the pages and the pool.
void DrawNodePool_Destroy(DrawNodePool* pool);
// A freed node when there is one, else the next slot of the last page.
void* DrawNodePool_Take(DrawNodePool* pool);
void DrawNodePool_Give(DrawNodePool* pool, void* node);

struct DrawNodeListEntry {
    StateBlock* node;
    uint32_t sortKey;
    uint32_t shadowWord;  // top two bits: the node's shadow-casting mode
};

// Registered keys: a value of 0 lists a key with the default rule, a
// negative one marks it as admitted only while unlisted keys are refused.
struct DrawNodeList {
    DenseHashMapU32<int32_t> registrations{2};
    uint8_t allowUnlisted = 1;
    LabeledArray<DrawNodeListEntry> entries;
    LabeledArray<AABB> bounds;  // the nodes' world bounds, beside the entries
};
void DrawNodeList_Init(DrawNodeList* list);
void DrawNodeList_Destroy(DrawNodeList* list);

// Appends the node (and its world bounds) when the key is missing or 0 and
// unlisted keys are allowed, or its value is negative and they are not;
// otherwise logs and appends nothing.
bool LookupAndRegisterChecked(DrawNodeList* list, StateBlock* node, uint32_t key, uint32_t sortKey);

// ---- the node classes ---------------------------------------------------------

// Links a draw node into its source's list of nodes (circular, through the
// source's head).
struct DrawNodeLink {
    DrawNodeLink* next = nullptr;
    DrawNodeLink* prev = nullptr;
};

// What a mesh draw node reads of its mesh.
struct DrawNodeMesh {
    DrawNodeLink drawNodes;      // head of the nodes that draw it
    SharedVertexData* geometry;  // the shared geometry, referenced by every payload
    // Handed to the draw as it is: a mesh object's source (mesh_draw_source.h)
    // is drawn from the mesh's device buffers, anything else as geometry alone.
    void* second;
    DrawSharedBlock* gpuData;    // referenced by every payload; null: none
    uint32_t subMeshCount;
    AABB bounds;
    uint32_t stateBits;  // bits 0 and 1: geometry changes not yet uploaded
    uint32_t drawDataWord;
    uint32_t levelCount;                 // detail levels of the geometry
    void (*upload)(DrawNodeMesh* mesh);  // uploads the pending changes; null: none to make
};
void DrawNodeMesh_Init(DrawNodeMesh* mesh);

// What the frame hands the nodes when they add their draw items.
struct DrawNodeFrame {
    FrameAllocator* allocator;  // payloads, grown in 32768-byte steps
};
struct LightProbeData;
struct DrawNodeRenderContext {
    float selectionFactor;         // above 0: meshes with levels pick one
    const LightProbeData* probes;  // null: items keep no probe data
};

// The record a mesh draw item carries.
struct MeshDrawPayload {
    SharedVertexData* geometry;  // one reference
    void* second;
    uint64_t zeros[2];
    uint32_t drawDataWord;
    uint32_t subMeshIndex;     // the node's
    DrawSharedBlock* gpuData;  // one reference; null: none
};

// The draw callbacks of the mesh path and the detail-level choice; the
// item's release drops the payload's references and is always set. The
// render passes install the mesh draw and batch (render/passes/
// mesh_draw_callbacks.h).
struct DrawNodeCallbacks {
    DrawItemDrawCallback meshDraw = nullptr;
    DrawItemBatchCallback meshBatch = nullptr;
    DrawItemDrawCallback callbackDraw32 = nullptr;
    DrawItemDrawCallback callbackDraw40 = nullptr;
    // Picks the detail level of a mesh item; null: level 0.
    uint16_t (*levelSelector)(const DrawItem* item, float selectionFactor) = nullptr;
};
extern HookSlot<DrawNodeCallbacks> g_drawNodeCallbacks;
void DrawNodeCallbacks_InstallHooks(const DrawNodeCallbacks& hooks);
void DrawNodeCallbacks_UninstallHooks();
inline constexpr uint32_t kMeshDrawCallbackMode = 3;

// The second base of every node: its virtual table carries the draw-item
// operation and the sort key the render list stores.
class DrawNodeDrawable {
public:
    virtual ~DrawNodeDrawable() = default;
    // The new item's index, or -1 when the node draws nothing.
    virtual int32_t AddDrawItem(DrawNodeFrame* frame, DrawItemList* items,
                                const DrawNodeRenderContext* context) = 0;
    virtual uint32_t SortKey() const { return 0; }
};

// Destructor flag: the node's memory is not its pool's.
inline constexpr uint32_t kDrawNodeNotPooled = 1u << 2;

class DrawNode : public StateBlock, public DrawNodeDrawable {
public:
    ~DrawNode() override;
    DrawNodeLink link;
    DrawNodeDrawable* secondBase = this;
    uint32_t destructorFlags = 0;
    // The pool of a node class other than the three below; null for those.
    DrawNodePool* pool = nullptr;
};

class MeshDrawNode : public DrawNode {
public:
    int32_t AddDrawItem(DrawNodeFrame* frame, DrawItemList* items,
                        const DrawNodeRenderContext* context) override;
    DrawNodeMesh* source = nullptr;
    uint32_t probeAnchorId = 0;  // probe mode 2 only
};

template <uint32_t kPayloadBytes>
class CallbackDrawNode : public DrawNode {
public:
    int32_t AddDrawItem(DrawNodeFrame* frame, DrawItemList* items,
                        const DrawNodeRenderContext* context) override;
    void* source = nullptr;
    uint8_t payload[kPayloadBytes] = {};  // copied as it is
    uint32_t probeAnchorId = 0;
};
using CallbackDrawNode32 = CallbackDrawNode<32>;
using CallbackDrawNode40 = CallbackDrawNode<40>;
extern template class CallbackDrawNode<32>;
extern template class CallbackDrawNode<40>;

// The page-size setting the pools are made with at start-up.
inline constexpr uint32_t kDrawNodePageSetting = 16 * 1024;
// The three class pools, made at start-up from the page-size setting.
void DrawNodePools_Create(uint32_t pageSetting);
void DrawNodePools_Destroy();
DrawNodePool* MeshDrawNode_Pool();
DrawNodePool* CallbackDrawNode32_Pool();
DrawNodePool* CallbackDrawNode40_Pool();

// The deleting destructor: unlinks, releases the property block, and gives
// the memory back to the class's pool unless kDrawNodeNotPooled is set.
void DrawNode_Delete(DrawNode* node);
// Releases the node's property block; the pointer becomes null.
void RefBlockOwner_Destroy(StateBlock* block);

// Sets the node up in place from a draw's parameters: linked at the head of
// the mesh's nodes; a sub-mesh index not below the mesh's count becomes 0;
// custom bounds equal to the invalid bounds take the mesh's bounds.
void MeshDrawNode_Construct(MeshDrawNode* node, const DrawParameters& parameters, DrawNodeMesh* mesh,
                            int32_t subMeshIndex, const Matrix4x4f& worldMatrix,
                            const Matrix4x4f* previousMatrix);
void CallbackDrawNode32_Construct(CallbackDrawNode32* node, const DrawParameters& parameters, void* source,
                                  const uint8_t payload[32], const Matrix4x4f& worldMatrix);
void CallbackDrawNode40_Construct(CallbackDrawNode40* node, const DrawParameters& parameters, void* source,
                                  const uint8_t payload[40], const Matrix4x4f& worldMatrix);

// Render lists for draws made for a target object; the default list takes
// the rest. Main thread.
DrawNodeList* DrawNodeLists_Default();
void DrawNodeLists_Register(uint32_t targetId, DrawNodeList* list);
void DrawNodeLists_Unregister(uint32_t targetId);
// The list registered for the target, else the default list (also for 0).
DrawNodeList* DrawNodeLists_ForTarget(uint32_t targetId);
inline constexpr uint32_t kDrawNodeDefaultKey = 0;

// A pooled node for a mesh drawn with a matrix, registered in the target's
// list (the default list without a target); null when the list refused it
// (the node is deleted again).
MeshDrawNode* MeshDrawNode_Create(const Matrix4x4f& worldMatrix, DrawNodeMesh* mesh, const uint32_t* ownerId,
                                  uint32_t layer, uint32_t shadowMode, uint8_t flagByte, int32_t subMeshIndex,
                                  const uint32_t* targetId);
// Deletes every node of the list and empties it.
void DrawNodeList_Clear(DrawNodeList* list);
// The end of a frame's draws: every node of the default list and of the
// lists registered for targets is deleted.
void DrawNodeLists_ClearAll();

}  // namespace orrery
