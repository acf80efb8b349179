#include "nodes/node_view_model.h"

#include <utility>

#include "nodes/node_query.h"
#include "nodes/timed_loop.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/node_view_model.cpp";

uint64_t HashOf(TreeNodeHandle node) {
    const uint64_t word = (static_cast<uint64_t>(static_cast<uint32_t>(node.generation)) << 32) |
                          static_cast<uint32_t>(node.index);
    return (word * 0x9E3779B97F4A7C15ull) >> 17;
}

void Grow(NodeFlagMap* map) {
    LabeledArray<NodeFlagEntry> old = map->buckets;
    const uint64_t count = old.count == 0 ? 16 : 2 * old.count;
    LabeledArray_Init(map->buckets, kNodeTreeLabel);
    LabeledArray_Reserve(map->buckets, count, true);
    map->buckets.count = count;
    for (NodeFlagEntry& bucket : map->buckets) bucket = NodeFlagEntry{TreeNodeHandle_Null, 0};
    map->used = 0;
    for (const NodeFlagEntry& entry : old)
        if (!TreeNodeHandle_IsNull(entry.node)) NodeFlagMap_Insert(map, entry.node)->flags = entry.flags;
    LabeledArray_FreeAndReset(old);
}

uint32_t Apply(uint32_t flags, NodeFlagOp op, uint32_t mask) {
    switch (op) {
    case NodeFlagOp::Set:
        return flags | mask;
    case NodeFlagOp::Clear:
        return flags & ~mask;
    case NodeFlagOp::Toggle:
        return flags ^ mask;
    }
    return flags;
}

// Changes one bucket's word (made when the op can set a bit); true when it
// changed, toggles always.
bool ApplyToNode(NodeViewModel* model, TreeNodeHandle node, NodeFlagOp op, uint32_t mask) {
    NodeFlagEntry* entry = op == NodeFlagOp::Clear ? NodeFlagMap_Find(&model->flags, node)
                                                   : NodeFlagMap_Insert(&model->flags, node);
    if (entry == nullptr) return false;
    const uint32_t before = entry->flags;
    entry->flags = Apply(before, op, mask);
    return op == NodeFlagOp::Toggle || entry->flags != before;
}

bool Test(uint32_t flags, NodeFlagTest test, uint32_t mask) {
    switch (test) {
    case NodeFlagTest::AllOf:
        return (flags & mask) == mask;
    case NodeFlagTest::AnyOf:
        return (flags & mask) != 0;
    case NodeFlagTest::MissesOne:
        return (flags & mask) != mask;
    case NodeFlagTest::NoneOf:
        return (flags & mask) == 0;
    }
    return false;
}

void Begin(NodeViewModel* model, int32_t sourceVersion) {
    model->sourceVersionAtRebuildStart = sourceVersion;
    model->versionAtRebuildStart = model->version;
    model->building.items.count = 0;
    model->progressTotal = static_cast<int32_t>(model->source->current.items.count) + 1;
    model->progressDone = 1;
}

void Finish(NodeViewModel* model, int32_t sourceVersion) {
    FlatNodeList_BuildSlots(&model->building, model->source->current.slots.count);
    model->building.version = sourceVersion;
    std::swap(model->current, model->building);
    model->rowHandles.count = 0;
    for (const FlatNodeItem& item : model->current.items) LabeledArray_PushBack(model->rowHandles, item.node);
    model->progressDone = 0;
    model->progressTotal = 0;
}

}  // namespace

NodeViewModel* ViewModel_Create(uint64_t owner, FlatNodeView* source) {
    if (source == nullptr) return nullptr;
    auto* model = static_cast<NodeViewModel*>(
        AllocLabeled(LabelledAllocator_Instance(), sizeof(NodeViewModel), 8, kNodeTreeLabel, 0, kFile, __LINE__));
    if (model == nullptr) return nullptr;
    *model = NodeViewModel{};
    model->owner = owner;
    model->tree = source->tree;
    model->source = source;
    FlatNodeList_Init(&model->current);
    FlatNodeList_Init(&model->building);
    LabeledArray_Init(model->rowHandles, kNodeTreeLabel);
    LabeledArray_Init(model->flags.buckets, kNodeTreeLabel);
    HeldObject_Enter(model);
    return model;
}

void ViewModel_Destroy(NodeViewModel* model) {
    if (model == nullptr) return;
    HeldObject_Leave(model);
    if (model->owner != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        ScriptRuntimeApi_FreeHandle(static_cast<ManagedHandle>(model->owner));
    ViewModel_DestroyQuery(model);
    FlatNodeList_Free(&model->current);
    FlatNodeList_Free(&model->building);
    LabeledArray_FreeAndReset(model->rowHandles);
    LabeledArray_FreeAndReset(model->flags.buckets);
    MemoryLabel_Release(model, kNodeTreeLabel, kFile, __LINE__);
}

NodeViewQuery ViewModel_Query(const NodeViewModel* model) {
    return NodeViewQuery{&model->current, model->tree, NodeViewKind::Model};
}

int32_t ViewModel_GetRowIndex(const NodeViewModel* model, TreeNodeHandle node, NodeError* error) {
    if (TreeNodeHandle_IsNull(node)) {
        NodeError_Set(error, kNodeErrorNullNode);
        return -1;
    }
    return FlatNodeList_Position(&model->current, node);
}

bool ViewModel_HasRow(const NodeViewModel* model, TreeNodeHandle node, NodeError* error) {
    const int32_t row = ViewModel_GetRowIndex(model, node, error);
    return row >= 0 && static_cast<uint64_t>(row) < model->rowHandles.count;
}

bool ViewModel_IsRebuilding(const NodeViewModel* model) { return model->progressDone != 0; }

bool ViewModel_NeedsUpdate(const NodeViewModel* model) {
    return model->progressDone != 0 || model->version != model->versionAtRebuildStart ||
           model->current.version != model->source->current.version;
}

bool ViewModel_HasPendingWork(const NodeViewModel* model) {
    return model->pendingWords[0] != 0 || model->pendingWords[1] != 0 || model->pendingWords[2] != 0;
}

float ViewModel_GetProgress(const NodeViewModel* model) {
    const int32_t left = model->progressTotal - model->progressDone;
    if (model->progressDone != 0 && left > 0)
        return ProgressScale * static_cast<float>(model->progressDone) / static_cast<float>(left);
    return ProgressScale;
}

bool ViewModel_RebuildStep(NodeViewModel* model) {
    const int32_t sourceVersion = model->source->current.version;
    if (model->progressDone == 0) {
        if (!ViewModel_NeedsUpdate(model)) return false;
        Begin(model, sourceVersion);
        return true;
    }
    if (model->version != model->versionAtRebuildStart || sourceVersion != model->sourceVersionAtRebuildStart ||
        model->batching != 0) {
        model->progressDone = 0;
        model->progressTotal = 0;
        model->rebuildWordA = 0;
        model->rebuildWordB = 0;
        // While the model batches a restart only waits: the rebuild resumes
        // once batching ends, and an update loop is never kept spinning.
        if (model->batching != 0) return false;
        Begin(model, sourceVersion);
        return true;
    }
    if (model->progressDone < model->progressTotal) {
        const LabeledArray<FlatNodeItem>& items = model->source->current.items;
        for (int32_t done = 0; done < kViewModelStepItems && model->progressDone < model->progressTotal; ++done) {
            const uint64_t next = static_cast<uint64_t>(model->progressDone - 1);
            if (next < items.count) LabeledArray_PushBack(model->building.items, items.data[next]);
            ++model->progressDone;
        }
        return true;
    }
    Finish(model, sourceVersion);
    return false;
}

void ViewModel_Update(NodeViewModel* model) {
    while (ViewModel_RebuildStep(model)) {
    }
}

bool ViewModel_UpdateFor(NodeViewModel* model, double budget) {
    return TimedLoop_Run(budget, [&] { return ViewModel_RebuildStep(model); });
}

NodeFlagEntry* NodeFlagMap_Find(NodeFlagMap* map, TreeNodeHandle node) {
    return const_cast<NodeFlagEntry*>(NodeFlagMap_Find(static_cast<const NodeFlagMap*>(map), node));
}

const NodeFlagEntry* NodeFlagMap_Find(const NodeFlagMap* map, TreeNodeHandle node) {
    if (map->buckets.count == 0 || TreeNodeHandle_IsNull(node)) return nullptr;
    const uint64_t mask = map->buckets.count - 1;
    for (uint64_t i = HashOf(node) & mask, probes = 0; probes < map->buckets.count; i = (i + 1) & mask, ++probes) {
        const NodeFlagEntry& bucket = map->buckets.data[i];
        if (bucket.node == node) return &bucket;
        if (TreeNodeHandle_IsNull(bucket.node)) return nullptr;
    }
    return nullptr;
}

NodeFlagEntry* NodeFlagMap_Insert(NodeFlagMap* map, TreeNodeHandle node) {
    if (TreeNodeHandle_IsNull(node)) return nullptr;
    if (NodeFlagEntry* found = NodeFlagMap_Find(map, node)) return found;
    if (4 * (map->used + 1) > 3 * map->buckets.count) Grow(map);
    const uint64_t mask = map->buckets.count - 1;
    uint64_t i = HashOf(node) & mask;
    while (!TreeNodeHandle_IsNull(map->buckets.data[i].node)) i = (i + 1) & mask;
    map->buckets.data[i] = NodeFlagEntry{node, 0};
    ++map->used;
    return &map->buckets.data[i];
}

void NodeFlagMap_Clear(NodeFlagMap* map) {
    for (NodeFlagEntry& bucket : map->buckets) bucket = NodeFlagEntry{TreeNodeHandle_Null, 0};
    map->used = 0;
}

bool ViewModel_IsLiveBucket(const NodeViewModel* model, const NodeFlagEntry& entry) {
    return !TreeNodeHandle_IsNull(entry.node) && entry.node != model->tree->root &&
           FlatNodeList_IsValid(&model->current, entry.node);
}

bool ViewModel_ApplyFlagsAll(NodeViewModel* model, NodeFlagOp op, uint32_t mask) {
    bool changed = false;
    for (NodeFlagEntry& bucket : model->flags.buckets) {
        if (!ViewModel_IsLiveBucket(model, bucket)) continue;
        const uint32_t before = bucket.flags;
        bucket.flags = Apply(before, op, mask);
        changed = changed || op == NodeFlagOp::Toggle || bucket.flags != before;
    }
    return changed;
}

bool ViewModel_ApplyFlags(NodeViewModel* model, TreeNodeHandle node, NodeFlagOp op, uint32_t mask, int32_t mode,
                          NodeError* error) {
    if (mode != 0 && mode != 1) return false;
    if (TreeNodeHandle_IsNull(node)) {
        NodeError_Set(error, kNodeErrorNullNode);
        return false;
    }
    if (node == model->tree->root) return false;
    const int32_t position = FlatNodeList_Position(&model->current, node);
    if (position < 0 || static_cast<uint64_t>(position) >= model->current.items.count) {
        NodeError_SetWithValues(error, kNodeErrorInvalidHandle, node.index, node.generation);
        return false;
    }
    bool changed = ApplyToNode(model, node, op, mask);
    if (mode == 1) {
        const int32_t end = position + model->current.items.data[position].subtreeSize;
        for (int32_t i = position + 1; i < end && static_cast<uint64_t>(i) < model->current.items.count; ++i)
            changed = ApplyToNode(model, model->current.items.data[i].node, op, mask) || changed;
    }
    return changed;
}

int32_t ViewModel_ApplyFlagsRows(NodeViewModel* model, std::span<const int32_t> rows, NodeFlagOp op, uint32_t mask) {
    int32_t count = 0;
    for (const int32_t row : rows) {
        TreeNodeHandle node = TreeNodeHandle_Null;
        if (row >= 0 && static_cast<uint64_t>(row) < model->rowHandles.count) {
            node = model->rowHandles.data[row];
        } else {
            NodeError_Warn(kNodeErrorRowRange, row, static_cast<int32_t>(model->rowHandles.count));
        }
        if (TreeNodeHandle_IsNull(node)) continue;
        if (ViewModel_ApplyFlags(model, node, op, mask, 0, nullptr)) ++count;
    }
    return count;
}

void ViewModel_ChangeRule(NodeViewModel* model, bool changed, uint32_t mask) {
    if (!changed) return;
    if (model->batching != 0) {
        model->pendingFlags |= mask;
        return;
    }
    model->version = NodeVersion_Next(model->version);
    if (model->owner != 0) ViewModel_SendChange(model, mask);
}

void ViewModel_SendChange(NodeViewModel* model, uint32_t mask) {
    ++model->changesSent;
    model->lastChangeMask = mask;
}

bool ViewModel_AnyBucket(const NodeViewModel* model, NodeFlagTest test, uint32_t mask) {
    for (const NodeFlagEntry& bucket : model->flags.buckets)
        if (ViewModel_IsLiveBucket(model, bucket) && Test(bucket.flags, test, mask)) return true;
    return false;
}

bool ViewModel_HasAnyFlag(const NodeViewModel* model, TreeNodeHandle node, uint32_t mask, NodeError* error) {
    if (TreeNodeHandle_IsNull(node)) {
        NodeError_Set(error, kNodeErrorNullNode);
        return false;
    }
    if (node == model->tree->root) return (RootNodeFlags & mask) != 0;
    const NodeFlagEntry* entry = NodeFlagMap_Find(&model->flags, node);
    if (!FlatNodeList_IsValid(&model->current, node) || entry == nullptr) {
        NodeError_SetWithValues(error, kNodeErrorInvalidHandle, node.index, node.generation);
        return false;
    }
    return (entry->flags & mask) != 0;
}

void ViewModel_CaptureState(const NodeViewModel* model, NodeViewState* state) {
    state->stateWordA = model->stateWordA;
    state->stateWordB = model->stateWordB;
    state->entries.count = 0;
    for (const NodeFlagEntry& bucket : model->flags.buckets)
        if (ViewModel_IsLiveBucket(model, bucket))
            LabeledArray_PushBack(state->entries, NodeViewStateEntry{bucket.node, bucket.flags, 0});
}

void ViewModel_ApplyState(NodeViewModel* model, const NodeViewState& state) {
    NodeFlagMap_Clear(&model->flags);
    for (const NodeViewStateEntry& entry : state.entries)
        if (NodeFlagEntry* bucket = NodeFlagMap_Insert(&model->flags, entry.node)) bucket->flags = entry.flags;
    model->stateWordA = state.stateWordA;
    model->stateWordB = state.stateWordB;
    model->version = NodeVersion_Next(model->version);
}

}  // namespace orrery
