/*
 * Makes, counts and registers pooled draw nodes, and separately keeps a queue of submitted
 * positions. An item starts in WorkItem_New, which picks a pool by size and raises the live count.
 * The caller then fills it in, and WorkItem_Finish puts it in its target's list or deletes it. The
 * destructor lowers the count again. The pools, the count and the queue are file-level state, so
 * WorkItemPools_Create has to run before either path is used.
 */
#include "render/work_items.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "objects/identity/engine_object.h"

namespace orrery {

namespace {

constexpr MemoryLabel kWorkItemSubmissionLabel = 83;

DrawNodePool* g_smallPool = nullptr;
DrawNodePool* g_middlePool = nullptr;
DrawNodePool* g_largePool = nullptr;
int32_t g_liveItems = 0;
LabeledArray<WorkItemSubmission> g_submissions;

// The sizes are upper limits: 336 bytes takes the small pool, 337 the middle one, and anything
// above 360 the large one. Before creation and after destruction the answer is null.
DrawNodePool* PoolFor(uint32_t itemBytes) {
    if (itemBytes <= kWorkItemBytesSmall) return g_smallPool;
    if (itemBytes <= kWorkItemBytesMiddle) return g_middlePool;
    return g_largePool;
}

}  // namespace

int32_t WorkItem::AddDrawItem(DrawNodeFrame*, DrawItemList*, const DrawNodeRenderContext*) { return -1; }

void WorkItemPools_Create(uint32_t pageSetting) {
    // The small pool stands for the whole set, so a repeated call keeps the existing pools and the
    // queue.
    if (g_smallPool != nullptr) return;
    // A pool's elements hold at least the item.
    const auto bytes = [](uint32_t size) { return std::max<uint32_t>(size, sizeof(WorkItem)); };
    g_smallPool = DrawNodePool_Create(bytes(kWorkItemBytesSmall), pageSetting);
    g_middlePool = DrawNodePool_Create(bytes(kWorkItemBytesMiddle), pageSetting);
    g_largePool = DrawNodePool_Create(bytes(kWorkItemBytesLarge), pageSetting);
    LabeledArray_Init(g_submissions, kWorkItemSubmissionLabel);
}

void WorkItemPools_Destroy() {
    for (DrawNodePool** pool : {&g_smallPool, &g_middlePool, &g_largePool}) {
        if (*pool != nullptr) DrawNodePool_Destroy(*pool);
        *pool = nullptr;
    }
    g_liveItems = 0;
    LabeledArray_FreeAndReset(g_submissions);
}

WorkItem* WorkItem_New(uint32_t itemBytes, WorkItemType type) {
    DrawNodePool* pool = PoolFor(itemBytes);
    void* memory = pool != nullptr ? DrawNodePool_Take(pool) : nullptr;
    if (memory == nullptr) return nullptr;
    auto* item = new (memory) WorkItem();
    StateBlock_Init(item);
    item->pool = pool;
    item->type = type;
    ++g_liveItems;
    return item;
}

int32_t WorkItem_LiveCount() { return g_liveItems; }

WorkItem::~WorkItem() { --g_liveItems; }

WorkItem* WorkItem_Finish(const WorkItemParams& params, WorkItem* item) {
    if (item == nullptr) return nullptr;
    // The sort key is read at this moment, so whatever it depends on must be set on the item
    // before finishing.
    if (!LookupAndRegisterChecked(DrawNodeLists_ForTarget(params.draw.targetId), item, kDrawNodeDefaultKey,
                                  item->SortKey())) {
        DrawNode_Delete(item);
        return nullptr;
    }
    return item;
}

void WorkItem_ApplyKind(WorkItem* item, const WorkItemParams& params) {
    // The old kind is cleared before the new one goes in, and three bits are kept: kind 2 gives
    // 0x10000, and kind 9 would be stored as 1. For kinds other than 2, kindObjectId keeps its
    // earlier value.
    item->flags = (item->flags & ~kWorkItemKindMask) |
                  ((static_cast<uint32_t>(params.kind) & 7u) << kWorkItemKindShift);
    if (params.kind == 2) item->kindObjectId = params.kindObject != nullptr ? params.kindObject->instanceId : 0;
}

void WorkItem_SubmitPosition(int32_t valueA, int32_t valueB, const float position[3], int32_t objectId,
                             bool immediate) {
    WorkItemSubmission submission{valueA, valueB, {position[0], position[1], position[2]}, objectId,
                                  static_cast<uint8_t>(immediate ? 1 : 0)};
    LabeledArray_PushBack(g_submissions, submission);
}

void WorkItem_SubmitNative(WorkItemRecord* record) {
    float position[3];
    // The position is the first 12 bytes of the payload; memcpy reads them without assuming that
    // the byte array is aligned for floats.
    std::memcpy(position, record->payload, sizeof(position));
    WorkItem_SubmitPosition(0, 0, position, record->objectA != nullptr ? record->objectA->instanceId : 0, false);
}

const LabeledArray<WorkItemSubmission>& WorkItem_Submissions() { return g_submissions; }

void WorkItem_ClearSubmissions() { g_submissions.count = 0; }

}  // namespace orrery
