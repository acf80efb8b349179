/*
 * Keeps the live groups in a gapless slot table, strings the ones awaiting a rebuild on a circular
 * list, and writes position and key of the top-level groups into summaries indexed by slot. Groups
 * append themselves when enabled and leave through DrawOrderGroupRegistry_Remove, which renumbers
 * one other group to close the gap. The installed hook runs the update, which empties the dirty
 * list before it writes summaries, because rebuilding settles which groups are nested.
 */
#include "objects/entities/draw_order_group_registry.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/entities/entity_hierarchy.h"
#include "services/hooks/engine_update_hook.h"

namespace orrery {

DrawOrderGroupRegistry* g_drawOrderGroupRegistry = nullptr;
float g_drawOrderSummaryTriple[3] = {0.0f, 0.0f, 0.0f};

// A null next pointer marks a node that is in no list, so unlinking twice does nothing. Both
// pointers are cleared to keep that mark true.
void DrawOrderDirtyList_Unlink(DrawOrderDirtyLink* node) {
    if (node->next == nullptr) return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
}

// The node must not be linked already. An empty list needs no special case: the sentinel is then
// its own tail, so its next pointer is set as well.
void DrawOrderDirtyList_PushTail(DrawOrderDirtyLink* sentinel, DrawOrderDirtyLink* node) {
    DrawOrderDirtyLink* tail = sentinel->prev;
    node->prev = tail;
    node->next = sentinel;
    tail->next = node;
    sentinel->prev = node;
}

void DrawOrderGroupRegistry_Create() {
    void* memory =
        AllocLabeled(LabelledAllocator_Instance(), sizeof(DrawOrderGroupRegistry),
                     alignof(DrawOrderGroupRegistry), kDrawOrderRegistryLabel, 0, __FILE__, __LINE__);
    // Without memory the global stays null and no hook is installed; groups enabled afterwards get
    // no slot.
    if (memory == nullptr) return;
    auto* registry = new (memory) DrawOrderGroupRegistry();
    LabeledArray_Init(registry->groups, kDrawOrderArraysLabel);
    LabeledArray_Init(registry->summaries, kDrawOrderArraysLabel);
    // A sentinel linked to itself is the empty list that the push and the update loop rely on.
    registry->dirtyList.next = &registry->dirtyList;
    registry->dirtyList.prev = &registry->dirtyList;
    g_drawOrderGroupRegistry = registry;
    EngineUpdate_InstallHooks({DrawOrderGroupRegistry_UpdateHook});
}

void DrawOrderGroupRegistry_Destroy() {
    EngineUpdate_UninstallHooks();
    DrawOrderGroupRegistry* registry = g_drawOrderGroupRegistry;
    if (registry == nullptr) return;
    LabeledArray_FreeAndReset(registry->groups);
    LabeledArray_FreeAndReset(registry->summaries);
    registry->~DrawOrderGroupRegistry();
    MemoryLabel_Release(registry, kDrawOrderRegistryLabel, __FILE__, __LINE__);
    g_drawOrderGroupRegistry = nullptr;
}

void DrawOrderGroupRegistry_UpdateHook() {
    if (g_drawOrderGroupRegistry != nullptr) DrawOrderGroupRegistry_Update(g_drawOrderGroupRegistry);
}

void DrawOrderGroupRegistry_Update(DrawOrderGroupRegistry* registry) {
    if (registry->groups.empty()) return;
    DrawOrderDirtyLink* sentinel = &registry->dirtyList;
    for (DrawOrderDirtyLink* node = sentinel->prev; node != sentinel;) {
        // Processing unlinks the node and clears its pointers, so the next one to visit is read
        // beforehand.
        DrawOrderDirtyLink* previous = node->prev;
        DrawOrderGroup_ProcessDirty(node->owner);
        node = previous;
    }
    const uint64_t count = registry->groups.count;
    LabeledArray_Resize(registry->summaries, count);
    for (uint64_t slot = 0; slot < count; ++slot) {
        DrawOrderGroup* group = registry->groups[slot];
        // Records of nested groups are not written, so only those of groups without a parent slot
        // are current.
        if (group->ParentSlot() != kDrawOrderNoSlot) continue;
        GroupSummaryRecord& record = registry->summaries[slot];
        float position[3] = {0.0f, 0.0f, 0.0f};
        Component* transform = Entity_Transform(group->owner);
        if (transform != nullptr && g_entityHierarchy->worldPosition != nullptr)
            g_entityHierarchy->worldPosition(transform, position);
        record.x = position[0];
        record.y = position[1];
        record.z = position[2];
        for (int i = 0; i < 3; ++i) record.shared[i] = g_drawOrderSummaryTriple[i];
        record.key = group->Key();
    }
}

// Moves the last group into the freed slot. With A, B and C in slots 0 to 2, removing A puts C in
// slot 0; removing C moves nothing.
void DrawOrderGroupRegistry_Remove(DrawOrderGroupRegistry* registry, DrawOrderGroup* group) {
    const uint32_t slot = group->slot;
    if (slot == kDrawOrderNoSlot || slot >= registry->groups.count) return;
    const uint64_t last = registry->groups.count - 1;
    DrawOrderGroup* moved = registry->groups[last];
    registry->groups[slot] = moved;
    registry->groups.count = last;
    if (slot != last) {
        moved->slot = slot;
        if (DrawOrderGroup_IsLive(moved)) {
            // Members still name the moved group by its old slot, so the new one is written to
            // them at once, and queueing restores the nested slots and order at the next update.
            DrawOrderGroup_AssignMembers(moved);
            DrawOrderGroup_Queue(moved);
        }
    }
    group->slot = kDrawOrderNoSlot;
}

void DrawOrderGroupRegistry_CopySummaries(const DrawOrderGroupRegistry* registry,
                                          LabeledArray<GroupSummaryRecord>& out) {
    LabeledArray_AssignRange(out, registry->summaries.begin(), registry->summaries.end());
}

DrawOrderGroup* DrawOrderGroupRegistry_FindBySlot(const DrawOrderGroupRegistry* registry, uint32_t slot) {
    if (registry == nullptr || slot == kDrawOrderNoSlot || slot >= registry->groups.count) return nullptr;
    return registry->groups[slot];
}

}  // namespace orrery
