// The one registry of live draw-order groups: a dense slot table, the list
// of groups whose order must be recomputed, and one summary per slot for the
// render loop. Created at start-up, destroyed at shutdown; main thread only.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/draw_order_group.h"

namespace orrery {

struct GroupSummaryRecord {
    float x, y, z;    // world position of the group's entity transform
    float shared[3];  // g_drawOrderSummaryTriple at the last update
    uint32_t key;
};
static_assert(sizeof(GroupSummaryRecord) == 28);

// Engine data copied into every summary at each update.
extern float g_drawOrderSummaryTriple[3];

inline constexpr MemoryLabel kDrawOrderRegistryLabel = 16;
inline constexpr MemoryLabel kDrawOrderArraysLabel = 77;

struct DrawOrderGroupRegistry {
    LabeledArray<DrawOrderGroup*> groups;  // slot = index; no holes
    LabeledArray<GroupSummaryRecord> summaries;
    DrawOrderDirtyLink dirtyList;  // sentinel of a circular list; owner null
};

// Null before start-up and after shutdown.
extern DrawOrderGroupRegistry* g_drawOrderGroupRegistry;

// Start-up: the registry, and its update installed as the engine update hook.
void DrawOrderGroupRegistry_Create();
// Shutdown: clears the hook and frees the registry (not the groups).
void DrawOrderGroupRegistry_Destroy();
void DrawOrderGroupRegistry_UpdateHook();
// Rebuilds the queued trees (last queued first) and refreshes the summaries
// of the top-level groups.
void DrawOrderGroupRegistry_Update(DrawOrderGroupRegistry* registry);
// Gives the group's slot up: the last group moves into it.
void DrawOrderGroupRegistry_Remove(DrawOrderGroupRegistry* registry, DrawOrderGroup* group);
void DrawOrderGroupRegistry_CopySummaries(const DrawOrderGroupRegistry* registry,
                                          LabeledArray<GroupSummaryRecord>& out);
// The group in a slot below the count; null for anything else.
DrawOrderGroup* DrawOrderGroupRegistry_FindBySlot(const DrawOrderGroupRegistry* registry, uint32_t slot);

// The dirty list.
void DrawOrderDirtyList_Unlink(DrawOrderDirtyLink* node);
void DrawOrderDirtyList_PushTail(DrawOrderDirtyLink* sentinel, DrawOrderDirtyLink* node);

}  // namespace orrery
