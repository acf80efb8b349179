/*
 * Makes draw nodes, keeps them in render lists and turns them into draw items. Node memory comes
 * from one pool per node class, and a node is set up in place and then entered in the list of its
 * target or in the default list. When an item is wanted, AddDrawItem copies the node's state into
 * the item list and places its payload in frame memory; mesh payloads also hold references that
 * the item's release callback drops. Pools must be created before nodes are taken from them, and
 * nodes must be deleted before the pools go.
 */
#include "render/loop/draw_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "core/memory/memory_label.h"
#include "math/box_utils.h"
#include "render/loop/draw_item_probe.h"
#include "services/logging/log_report.h"

namespace orrery {

DrawNodePool* DrawNodePool_Create(uint32_t elementSize, uint32_t pageSetting) {
    void* memory = MemoryLabel_Allocate(sizeof(DrawNodePool), 8, kDrawNodePoolLabel, __FILE__, __LINE__);
    auto* pool = new (memory) DrawNodePool();
    // A free slot stores the pointer to the next one, so it is at least pointer sized. The size is
    // then rounded up to the alignment, which keeps consecutive slots aligned; with an alignment
    // of 16, for example, 100 would become 112.
    pool->elementSize =
        (std::max(elementSize, uint32_t{sizeof(void*)}) + kDrawNodeAlignment - 1) & ~(kDrawNodeAlignment - 1);
    // The sum is done in 64 bits so that a large setting cannot wrap. A setting of 0 rounds to 0,
    // and the maximum below then makes a page hold exactly one element.
    const uint64_t rounded =
        (uint64_t{pageSetting} + kDrawNodePageGranule - 1) / kDrawNodePageGranule * kDrawNodePageGranule;
    pool->pageSize = static_cast<uint32_t>(std::max<uint64_t>(rounded, pool->elementSize));
    pool->elementsPerPage = pool->pageSize / pool->elementSize;
    pool->usedInLastPage = pool->elementsPerPage;  // no page yet
    pool->freeHead = nullptr;
    pool->label = kDrawNodePoolLabel;
    return pool;
}

// Frees the pages without running destructors for what lies in them, so nodes still alive would
// lose their memory while lists and mesh rings point at them.
void DrawNodePool_Destroy(DrawNodePool* pool) {
    if (pool == nullptr) return;
    for (uint8_t* page : pool->pages) MemoryLabel_Release(page, pool->label, __FILE__, __LINE__);
    pool->~DrawNodePool();
    MemoryLabel_Release(pool, kDrawNodePoolLabel, __FILE__, __LINE__);
}

// Returns raw memory; the caller constructs the node in it. Slots given back are reused first, the
// latest one first, and a new page is allocated when the last page is used up.
void* DrawNodePool_Take(DrawNodePool* pool) {
    if (pool->freeHead != nullptr) {
        void* node = pool->freeHead;
        // The first bytes of a free slot hold the address of the next free slot.
        pool->freeHead = *static_cast<void**>(node);
        return node;
    }
    // A new pool starts with this count equal to the page's capacity, so the first call allocates
    // a page and pages.back() below is valid.
    if (pool->usedInLastPage == pool->elementsPerPage) {
        pool->pages.push_back(static_cast<uint8_t*>(
            MemoryLabel_Allocate(pool->pageSize, kDrawNodeAlignment, pool->label, __FILE__, __LINE__)));
        pool->usedInLastPage = 0;
    }
    return pool->pages.back() + uint64_t{pool->usedInLastPage++} * pool->elementSize;
}

// The node must already be destroyed, because the free list link overwrites its first bytes. The
// memory stays in the pool until the pool is destroyed.
void DrawNodePool_Give(DrawNodePool* pool, void* node) {
    if (node == nullptr) return;
    *static_cast<void**>(node) = pool->freeHead;
    pool->freeHead = node;
}

void DrawNodeList_Init(DrawNodeList* list) {
    LabeledArray_Init(list->entries, 2);
    LabeledArray_Init(list->bounds, 2);
}

void DrawNodeList_Destroy(DrawNodeList* list) {
    LabeledArray_FreeAndReset(list->entries);
    LabeledArray_FreeAndReset(list->bounds);
}

// Decides by the key's registration. An unlisted key and a value of 0 need allowUnlisted, a
// negative value needs it to be off, and a positive value is refused. So -1 is accepted with
// allowUnlisted 0 and refused with 1. On false the caller still owns the node.
bool LookupAndRegisterChecked(DrawNodeList* list, StateBlock* node, uint32_t key, uint32_t sortKey) {
    const auto* bucket = list->registrations.Find(key);
    const bool listed = bucket != list->registrations.End();
    const int32_t value = listed ? bucket->value : 0;
    const bool allow = list->allowUnlisted != 0;
    const bool append =
        (!listed && allow) || (listed && value == 0 && allow) || (listed && value < 0 && !allow);
    if (!append) {
        LogReport_Simple("A draw node was not added: its render list does not take it", __FILE__, __LINE__,
                         -1);
        return false;
    }
    const uint32_t shadow = (node->flags >> kStateFlagShadowShift) & 3u;
    // The two shadow bits go to the top of the word: mode 2 gives 0x80000000.
    LabeledArray_PushBack(list->entries, DrawNodeListEntry{node, sortKey, (shadow << 30)});
    // Bounds run parallel to the entries, with the same index for the same node, so both arrays
    // must grow and shrink together.
    LabeledArray_PushBack(list->bounds, node->worldBounds);
    return true;
}

// ---- the node classes ---------------------------------------------------------

namespace {

DrawNodePool* g_meshPool = nullptr;
DrawNodePool* g_callbackPool32 = nullptr;
DrawNodePool* g_callbackPool40 = nullptr;

constexpr Matrix4x4f IdentityMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// An exact comparison is enough, since it serves to recognise the invalid-bounds constant and not
// nearly equal boxes. A NaN in either box makes the result false.
bool SameBounds(const AABB& a, const AABB& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.extent.x == b.extent.x && a.extent.y == b.extent.y && a.extent.z == b.extent.z;
}

void LinkAtHead(DrawNodeLink* head, DrawNodeLink* link) {
    // A head that is still zeroed becomes a ring of one first, so the lines below need no empty
    // case.
    if (head->next == nullptr) head->next = head->prev = head;
    link->next = head->next;
    link->prev = head;
    // The old first link must be patched before head->next is overwritten, or its address would be
    // lost.
    head->next->prev = link;
    head->next = link;
}

void Unlink(DrawNodeLink* link) {
    // A null next means the link is in no ring. Resetting both pointers at the end makes a second
    // call harmless.
    if (link->next == nullptr) return;
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->next = link->prev = nullptr;
}

// Custom bounds through the matrix: the centre as a point, the extents as
// the absolute-value transform.
AABB TransformCustomBounds(const AABB& local, const Matrix4x4f& m) {
    const float* a = m.m;
    const Vector3f& c = local.center;
    const Vector3f& e = local.extent;
    AABB out;
    // The matrix is stored column by column, with the translation in elements 12 to 14.
    out.center = {a[0] * c.x + a[4] * c.y + a[8] * c.z + a[12], a[1] * c.x + a[5] * c.y + a[9] * c.z + a[13],
                  a[2] * c.x + a[6] * c.y + a[10] * c.z + a[14]};
    // Absolute values keep the half sizes positive. A quarter turn about z takes the extents (2,
    // 3, 4) to (3, 2, 4), where the signed sum would give -3 for x. The translation plays no part.
    out.extent = {std::fabs(a[0]) * e.x + std::fabs(a[4]) * e.y + std::fabs(a[8]) * e.z,
                  std::fabs(a[1]) * e.x + std::fabs(a[5]) * e.y + std::fabs(a[9]) * e.z,
                  std::fabs(a[2]) * e.x + std::fabs(a[6]) * e.y + std::fabs(a[10]) * e.z};
    return out;
}

void CopyBox(const AABB& from, CenterExtentBox* to) {
    to->center[0] = from.center.x;
    to->center[1] = from.center.y;
    to->center[2] = from.center.z;
    to->extent[0] = from.extent.x;
    to->extent[1] = from.extent.y;
    to->extent[2] = from.extent.z;
}

// The part every node class shares: an item filled from the node, its
// sorting flags and light indices cleared, no payload and no callbacks.
int32_t AddCommonItem(const DrawNode* node, DrawItemList* items) {
    DrawItem item{};
    item.nodeData.worldMatrix = node->worldMatrix;
    item.nodeData.secondMatrix = node->previousMatrix;
    CopyBox(node->worldBounds, &item.nodeData.worldBox);
    CopyBox(node->localBounds, &item.nodeData.localBox);
    // Flags of 0x38003 become 0x3. ApplyProbeBits later puts the probe and mode bits back for
    // nodes that use them.
    item.nodeData.nodeFlags = node->flags & ~(0x1Fu << 13);  // bits 13-17 cleared
    item.nodeData.layer = static_cast<uint8_t>(node->layer);
    item.nodeData.lightingIndexFirst = 0xFFFF;
    item.nodeData.lightingIndexSecond = 0xFFFF;
    item.probeIndex = 0xFFFF;
    item.anchorIndexA = item.anchorIndexB = 0xFFFF;
    item.anchorBounds = kDefaultAnchorBounds;
    item.sourceInstanceId = static_cast<int32_t>(node->ownerId);
    item.sourceValue = node->sortValue;
    // The count before the push is the new item's index, which callers use to find the stored
    // copy.
    const uint64_t index = items->items.count;
    LabeledArray_PushBack(items->items, item);
    return static_cast<int32_t>(index);
}

// Probe bits and the 2-bit mode copied in; the probe sample from the anchor.
void ApplyProbeBits(const DrawNode* node, uint32_t anchorId, const DrawNodeRenderContext* context,
                    DrawItem* item) {
    constexpr uint32_t kBits = (0x7u << kStateFlagProbeShift) | (0x3u << kStateFlagDrawModeShift);
    // Without probe or mode bits the item keeps its cleared flags and the default probe and anchor
    // values.
    if ((node->flags & kBits) == 0) return;
    item->nodeData.nodeFlags = (item->nodeData.nodeFlags & ~kBits) | (node->flags & kBits);
    // The bits are already copied here, so a caller without probes still gets them, just no probe
    // sample.
    if (context == nullptr || context->probes == nullptr) return;
    const int32_t anchor = static_cast<int32_t>(anchorId);
    uint32_t hint = 0xFFFFFFFFu;
    DrawItem_SetProbeData(&anchor, &hint, 0xFFFF, context->probes, item);
    DrawItem_ApplyReferencedSettings(&anchor, item);
}

// Counterpart of the references taken in MeshDrawNode::AddDrawItem. The pointers are nulled so
// that a second call releases nothing; the payload's memory belongs to the frame allocator and is
// not freed here.
void ReleaseMeshPayload(DrawItemList* list, uint32_t itemIndex) {
    auto* payload = static_cast<MeshDrawPayload*>(list->items.data[itemIndex].customData);
    if (payload == nullptr) return;
    if (payload->geometry != nullptr) SharedVertexData_Release(payload->geometry);
    if (payload->gpuData != nullptr) RefCounted_Release(&payload->gpuData->refHeader);
    payload->geometry = nullptr;
    payload->gpuData = nullptr;
}

// Negative or past the mesh's sub-meshes: the first.
uint16_t SubMeshOf(const DrawNodeMesh* mesh, int32_t index) {
    const uint32_t count = mesh != nullptr ? mesh->subMeshCount : 0;
    return index >= 0 && static_cast<uint32_t>(index) < count ? static_cast<uint16_t>(index) : 0;
}

// Probe bits 15-17 from the draw; the anchor only for probe mode 2.
template <class Node>
void SetProbeMode(Node* node, const DrawParameters& p) {
    // Replaces just these three bits, so the other flags set up by the state block remain.
    node->flags = (node->flags & ~(0x7u << kStateFlagProbeShift)) |
                  ((static_cast<uint32_t>(p.probeMode) & 7u) << kStateFlagProbeShift);
    if (p.probeMode == 2) node->probeAnchorId = p.probeAnchorId;
}

template <uint32_t N>
void ConstructCallbackNode(CallbackDrawNode<N>* node, const DrawParameters& p, void* source,
                           const uint8_t* payload, const Matrix4x4f& world) {
    StateBlock_Init(node);
    node->source = source;
    // The caller must supply at least N readable bytes. The node keeps its own copy, so the
    // caller's buffer may go away afterwards.
    std::memcpy(node->payload, payload, N);
    StateBlock_Apply(node, p, world, nullptr, p.customBounds, TransformCustomBounds(p.customBounds, world));
    SetProbeMode(node, p);
}

std::unordered_map<uint32_t, DrawNodeList*>& TargetLists() {
    // Being local to the function, the table is built on first use, which also holds during static
    // initialisation. It does not own the lists it points to.
    static std::unordered_map<uint32_t, DrawNodeList*> lists;
    return lists;
}

}  // namespace

// Items copy these callbacks when they are added, so a change reaches later items and not those
// already in a list.
ORRERY_HOOK_SLOT(DrawNodeCallbacks, g_drawNodeCallbacks, DrawNodeCallbacks,
                 ORRERY_HOOK_FIELD(DrawNodeCallbacks, meshDraw),
                 ORRERY_HOOK_FIELD(DrawNodeCallbacks, meshBatch),
                 ORRERY_HOST_HOOK_FIELD(DrawNodeCallbacks, callbackDraw32,
                                        "a host's draw of a 32-byte payload draw node; without it the node's item has no draw and nothing is drawn"),
                 ORRERY_HOST_HOOK_FIELD(DrawNodeCallbacks, callbackDraw40,
                                        "a host's draw of a 40-byte payload draw node; without it the node's item has no draw and nothing is drawn"),
                 ORRERY_HOST_HOOK_FIELD(DrawNodeCallbacks, levelSelector,
                                        "a host's detail-level choice for a mesh item with levels; without it every mesh item draws level 0"))

void DrawNodeMesh_Init(DrawNodeMesh* mesh) {
    *mesh = DrawNodeMesh{};
    // The empty ring points at the mesh itself, so this must follow the assignment above, and the
    // mesh must stay at its address from here on.
    mesh->drawNodes.next = mesh->drawNodes.prev = &mesh->drawNodes;
    mesh->bounds = kStateBlockInvalidBounds;
}

// Unlinking comes with destruction because the mesh's ring would otherwise keep pointing into a
// slot that the pool may hand out again.
DrawNode::~DrawNode() {
    Unlink(&link);
    RefBlockOwner_Destroy(this);
}

void RefBlockOwner_Destroy(StateBlock* block) {
    if (block->propertyBlock != nullptr) RefCounted_Release(&block->propertyBlock->refHeader);
    block->propertyBlock = nullptr;
}

void DrawNodePools_Create(uint32_t pageSetting) {
    // A repeated call keeps the existing pools and ignores the new page setting.
    if (g_meshPool != nullptr) return;
    g_meshPool = DrawNodePool_Create(sizeof(MeshDrawNode), pageSetting);
    g_callbackPool32 = DrawNodePool_Create(sizeof(CallbackDrawNode32), pageSetting);
    g_callbackPool40 = DrawNodePool_Create(sizeof(CallbackDrawNode40), pageSetting);
}

void DrawNodePools_Destroy() {
    DrawNodePool_Destroy(g_meshPool);
    DrawNodePool_Destroy(g_callbackPool32);
    DrawNodePool_Destroy(g_callbackPool40);
    // Cleared pointers let the pools be created again later and make MeshDrawNode_Create return
    // null until then.
    g_meshPool = g_callbackPool32 = g_callbackPool40 = nullptr;
}

DrawNodePool* MeshDrawNode_Pool() { return g_meshPool; }
DrawNodePool* CallbackDrawNode32_Pool() { return g_callbackPool32; }
DrawNodePool* CallbackDrawNode40_Pool() { return g_callbackPool40; }

void DrawNode_Delete(DrawNode* node) {
    if (node == nullptr) return;
    // The pool must be found before the destructor runs, because dynamic_cast needs a live object.
    // A pool stored in the node takes precedence over the one chosen by class.
    DrawNodePool* pool = node->pool != nullptr                                ? node->pool
                         : dynamic_cast<MeshDrawNode*>(node) != nullptr       ? g_meshPool
                         : dynamic_cast<CallbackDrawNode32*>(node) != nullptr ? g_callbackPool32
                         : dynamic_cast<CallbackDrawNode40*>(node) != nullptr ? g_callbackPool40
                                                                              : nullptr;
    const bool pooled = (node->destructorFlags & kDrawNodeNotPooled) == 0;
    node->~DrawNode();
    // A node marked as not pooled is destroyed, but its memory stays with whoever provided it.
    if (pooled && pool != nullptr) DrawNodePool_Give(pool, node);
}

void MeshDrawNode_Construct(MeshDrawNode* node, const DrawParameters& p, DrawNodeMesh* mesh,
                            int32_t subMeshIndex, const Matrix4x4f& worldMatrix,
                            const Matrix4x4f* previousMatrix) {
    StateBlock_Init(node);
    node->link = {};
    node->secondBase = node;
    node->source = mesh;
    // The link was emptied above, so a node that is already in a ring must not be constructed
    // again without being destroyed first.
    if (mesh != nullptr) LinkAtHead(&mesh->drawNodes, &node->link);
    node->subMeshIndex = SubMeshOf(mesh, subMeshIndex);
    AABB local, world;
    // Invalid custom bounds mean that the mesh's bounds are used. Without a mesh either, the local
    // bounds stay the invalid constant.
    if (SameBounds(p.customBounds, kStateBlockInvalidBounds)) {
        local = mesh != nullptr ? mesh->bounds : kStateBlockInvalidBounds;
        AABB_TransformCenterExtent(local, worldMatrix, &world);
    } else {
        local = p.customBounds;
        world = TransformCustomBounds(local, worldMatrix);
    }
    StateBlock_Apply(node, p, worldMatrix, previousMatrix, local, world);
    SetProbeMode(node, p);
}

// The array size in the parameter is not enforced by the language, as it is passed as a plain
// pointer; the caller must provide all 32 bytes.
void CallbackDrawNode32_Construct(CallbackDrawNode32* node, const DrawParameters& p, void* source,
                                  const uint8_t payload[32], const Matrix4x4f& worldMatrix) {
    ConstructCallbackNode(node, p, source, payload, worldMatrix);
}

void CallbackDrawNode40_Construct(CallbackDrawNode40* node, const DrawParameters& p, void* source,
                                  const uint8_t payload[40], const Matrix4x4f& worldMatrix) {
    ConstructCallbackNode(node, p, source, payload, worldMatrix);
}

int32_t MeshDrawNode::AddDrawItem(DrawNodeFrame* frame, DrawItemList* items,
                                  const DrawNodeRenderContext* context) {
    DrawNodeMesh* mesh = source;
    // Returns before anything is pushed, so a node without a mesh leaves the list unchanged.
    if (mesh == nullptr) return -1;
    // The upload runs first so that the payload below picks up the mesh's fields as they are after
    // it.
    if ((mesh->stateBits & 3u) != 0) {
        if (mesh->upload != nullptr) mesh->upload(mesh);
        mesh->stateBits &= ~3u;
    }
    const int32_t index = AddCommonItem(this, items);
    // Looked up after the push, since growing the array may move it. No further item may be pushed
    // while this reference is in use.
    DrawItem& item = items->items.data[index];
    ApplyProbeBits(this, probeAnchorId, context, &item);
    item.sourceData = mesh->drawDataWord;
    auto* payload = static_cast<MeshDrawPayload*>(
        FrameAllocator_Allocate(frame->allocator, sizeof(MeshDrawPayload), alignof(MeshDrawPayload)));
    *payload = MeshDrawPayload{};
    payload->geometry = mesh->geometry;
    // The item holds its own share, so the geometry outlasts a mesh that lets go of it before
    // drawing. Relaxed order suffices for an increment because the mesh's reference already keeps
    // the object alive.
    if (payload->geometry != nullptr) payload->geometry->refCount.fetch_add(1, std::memory_order_relaxed);
    payload->second = mesh->second;
    payload->drawDataWord = mesh->drawDataWord;
    payload->subMeshIndex = subMeshIndex;
    payload->gpuData = mesh->gpuData;
    if (payload->gpuData != nullptr) RefCounted_Retain(&payload->gpuData->refHeader);
    item.customData = payload;
    item.listLevel = 0;
    // Level 0 stays unless the mesh has several levels, the context gives a positive factor and a
    // selector is installed. The result is narrowed to a byte, so levels must fit in 0 to 255.
    if (mesh->levelCount > 1 && context != nullptr && context->selectionFactor > 0.0f &&
        g_drawNodeCallbacks->levelSelector != nullptr)
        item.listLevel =
            static_cast<uint8_t>(g_drawNodeCallbacks->levelSelector(&item, context->selectionFactor));
    item.drawCallback = g_drawNodeCallbacks->meshDraw;
    item.batchCallback = g_drawNodeCallbacks->meshBatch;
    item.releaseCallback = &ReleaseMeshPayload;
    item.callbackFlags = kMeshDrawCallbackMode;
    return index;
}

template <uint32_t N>
int32_t CallbackDrawNode<N>::AddDrawItem(DrawNodeFrame* frame, DrawItemList* items,
                                         const DrawNodeRenderContext* context) {
    const int32_t index = AddCommonItem(this, items);
    DrawItem& item = items->items.data[index];
    ApplyProbeBits(this, probeAnchorId, context, &item);
    // The payload is copied into frame memory, so the item does not depend on the node staying
    // alive.
    item.customData = FrameAllocator_CopyArray(frame->allocator, payload, N);
    item.drawCallback = N == 32 ? g_drawNodeCallbacks->callbackDraw32 : g_drawNodeCallbacks->callbackDraw40;
    item.batchCallback = nullptr;
    // The copy is plain bytes with no references taken, so there is nothing to release.
    item.releaseCallback = nullptr;
    return index;
}

// The member is defined in this source file, so both sizes are instantiated here; another size
// would need a line of its own.
template class CallbackDrawNode<32>;
template class CallbackDrawNode<40>;

DrawNodeList* DrawNodeLists_Default() {
    // Built on the first call and kept by plain pointer, so no static destructor removes it at
    // exit while nodes may still be in it.
    static DrawNodeList* list = [] {
        auto* l = new DrawNodeList();
        DrawNodeList_Init(l);
        return l;
    }();
    return list;
}

// Registering an id again replaces its list. The list is not owned and must be unregistered before
// it is destroyed.
void DrawNodeLists_Register(uint32_t targetId, DrawNodeList* list) { TargetLists()[targetId] = list; }
void DrawNodeLists_Unregister(uint32_t targetId) { TargetLists().erase(targetId); }

// Target 0 means no target, and an id that was not registered also ends up at the default list.
DrawNodeList* DrawNodeLists_ForTarget(uint32_t targetId) {
    if (targetId != 0) {
        const auto found = TargetLists().find(targetId);
        if (found != TargetLists().end()) return found->second;
    }
    return DrawNodeLists_Default();
}

// On success the list owns the node and deletes it when cleared. Null comes back when the pools do
// not exist or the list refuses the node.
MeshDrawNode* MeshDrawNode_Create(const Matrix4x4f& worldMatrix, DrawNodeMesh* mesh, const uint32_t* ownerId,
                                  uint32_t layer, uint32_t shadowMode, uint8_t flagByte, int32_t subMeshIndex,
                                  const uint32_t* targetId) {
    if (g_meshPool == nullptr) return nullptr;
    auto* node = new (DrawNodePool_Take(g_meshPool)) MeshDrawNode();
    StateBlock_Init(node);
    node->source = mesh;
    if (mesh != nullptr) LinkAtHead(&mesh->drawNodes, &node->link);
    node->subMeshIndex = SubMeshOf(mesh, subMeshIndex);
    const AABB local = mesh != nullptr ? mesh->bounds : kStateBlockInvalidBounds;
    StateBlock_Setup(node, worldMatrix, local, ownerId, layer, shadowMode, flagByte, IdentityMatrix);
    DrawNodeList* list = DrawNodeLists_ForTarget(targetId != nullptr ? *targetId : 0);
    // Registration comes after the setup because it copies the node's bounds, shadow bits and sort
    // key into the list.
    if (!LookupAndRegisterChecked(list, node, kDrawNodeDefaultKey, node->SortKey())) {
        // Deleting also takes the refused node out of the mesh's ring and returns its slot to the
        // pool.
        DrawNode_Delete(node);
        return nullptr;
    }
    return node;
}

// Deletes the nodes themselves, so a node must not be in two lists at once. The registrations
// stay, and so do the arrays, which can be filled again.
void DrawNodeList_Clear(DrawNodeList* list) {
    for (DrawNodeListEntry& entry : list->entries) DrawNode_Delete(static_cast<DrawNode*>(entry.node));
    list->entries.count = 0;
    list->bounds.count = 0;
}

// Empties the default list and the registered ones but leaves the registrations in place, so
// targets keep their lists.
void DrawNodeLists_ClearAll() {
    DrawNodeList_Clear(DrawNodeLists_Default());
    for (auto& [target, list] : TargetLists())
        if (list != nullptr) DrawNodeList_Clear(list);
}

}  // namespace orrery
