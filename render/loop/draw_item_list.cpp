/*
 * Empties a draw-item list for reuse and passes its pending records to the installed handler. A
 * clear releases block references first, because array entries lie in the arena it resets later,
 * and runs the clean-ups last. Pending records follow their own path through add and flush.
 */
#include "render/loop/draw_item_list.h"

namespace orrery {

ORRERY_HOOK_SLOT(PendingRecordsHooks, g_pendingRecordsHooks, PendingRecords,
                 ORRERY_HOOK_FIELD(PendingRecordsHooks, handler))

namespace {

void ReleaseEntry(void* object) {
    if (object == nullptr) return;
    RefCounted_Release(&static_cast<DrawSharedBlock*>(object)->refHeader);
}

void ReleaseEntries(const SharedBlockRef* entries, int32_t count) {
    if (entries == nullptr) return;
    for (int32_t j = 0; j < count; ++j) ReleaseEntry(entries[j].block);
}

}  // namespace

void DrawItemList_Clear(DrawItemList* list, bool keepStorage) {
    for (uint64_t i = 0; i < list->items.count; ++i) {
        // The callback may look at the list; read the item after it returns.
        if (DrawItemCallback release = list->items.data[i].releaseCallback)
            release(list, static_cast<uint32_t>(i));
        const DrawItem& item = list->items.data[i];
        if (item.sharedRef.block != nullptr) {
            // A block with first count 5 stores 10 here, while an array stores 1.
            // DrawItem_SetSharedBlocks does not set partCount, so whoever attaches an array must
            // set it to match, or references are missed.
            if ((item.sharedRef.firstCountWord & 1u) == 0)
                ReleaseEntry(item.sharedRef.block);
            else
                ReleaseEntries(static_cast<const SharedBlockRef*>(item.sharedRef.block), item.partCount);
        }
        if (item.partCount != 0) ReleaseEntries(item.partRefs, item.partCount);
    }
    if (!keepStorage) {
        LabeledArray_FreeAndReset(list->items);
    }
    list->items.count = 0;
    ScratchArena_Reset(&list->arena);
    list->arenaMark = 0;
    // The arena is already reset, so a clean-up's argument must not point into it.
    for (DrawItemListCleanup& cleanup : list->cleanups) {
        if (cleanup.callback == nullptr) continue;
        cleanup.callback(cleanup.argument);
        cleanup.callback = nullptr;
        cleanup.argument = nullptr;
    }
}

void DrawItemList_AddPending(DrawItemList* list, const PendingDrawRecord& record) {
    LabeledArray_PushBack(list->pending, record);
}

void DrawItemList_FlushPending(DrawItemList* list) {
    if (list->pending.count == 0) return;
    // The handler reads the list's own storage, freed right after, so it must copy what it keeps.
    PendingRecords_Process(list->pending.data, list->pending.count);
    LabeledArray_FreeAndReset(list->pending);
}

void PendingRecords_Process(const PendingDrawRecord* records, uint64_t count) {
    g_pendingRecordsHooks.Call(&PendingRecordsHooks::handler, records, count);
}

}  // namespace orrery
