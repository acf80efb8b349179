// The draw items one camera render, shadow pass or capture gathers, with the
// scratch memory and deferred work they need. Every user empties its list
// with DrawItemList_Clear when the pass is done: each item gives back the
// blocks it references, each registered clean-up runs once, and the list can
// be refilled. Owned by one thread; only the block counts change atomically.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/loop/draw_item.h"
#include "services/memory/scratch_arena.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct PendingDrawRecord {
    uint64_t words[2];
};
static_assert(sizeof(PendingDrawRecord) == 16);

struct DrawItemListCleanup {
    void (*callback)(void* argument);  // null: a free entry
    void* argument;
};

inline constexpr int kDrawItemListCleanupCount = 119;

struct DrawItemList {
    LabeledArray<DrawItem> items;
    ScratchArena arena;
    uint64_t arenaMark = 0;
    LabeledArray<PendingDrawRecord> pending;
    DrawItemListCleanup cleanups[kDrawItemListCleanupCount] = {};
};

// Releases every item's references, frees the item storage (kept when
// keepStorage), resets the arena and runs each clean-up once. `pending` stays.
void DrawItemList_Clear(DrawItemList* list, bool keepStorage);
void DrawItemList_AddPending(DrawItemList* list, const PendingDrawRecord& record);
// Hands the pending batch to PendingRecords_Process and empties it.
void DrawItemList_FlushPending(DrawItemList* list);

// The engine's consumer of pending batches; the render passes that own the
// records install it, and a batch with no consumer is dropped.
using PendingRecordsHandler = void (*)(const PendingDrawRecord* records, uint64_t count);
struct PendingRecordsHooks {
    PendingRecordsHandler handler = nullptr;
};
extern HookSlot<PendingRecordsHooks> g_pendingRecordsHooks;
void PendingRecords_InstallHooks(const PendingRecordsHooks& hooks);
void PendingRecords_UninstallHooks();
void PendingRecords_Process(const PendingDrawRecord* records, uint64_t count);

}  // namespace orrery
