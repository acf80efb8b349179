/*
 * Keeps two global pools of reusable records, one for each record type, behind templates that a
 * PoolSite points at the right global. Acquire finds or builds the pool, pops a record or
 * allocates another, and resets it; Release resets the record, raises its generation and pushes it
 * back. The first thread to publish a pool wins, and others that built one at the same moment tear
 * theirs down. Records, pools and relabelled texts use label 62, and storage must be freed under
 * its old label before that label changes.
 */
#include "core/memory/fixed_pool.h"

#include <atomic>
#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// These numbers are passed to the allocator calls as the line argument, in place of __LINE__.
constexpr int kRecordBuildLine = 16;
constexpr int kRecordExtraLine = 32;
constexpr int kRecordFreeLine = 67;

std::atomic<FixedPool*> g_pool{nullptr};
std::atomic<FixedPool*> g_pool2{nullptr};

// Empties a text for reuse and gives it the pool's label. Heap storage that
// was allocated under another label is released under that label first: the
// storage must go back with the label it was allocated with.
void ResetText(ShortString& text) { ShortString_Assign(text, "", 0); }
// Relabelling heap storage throws its contents away, so callers empty the text first. A text that
// is not in heap mode, or already has the label, just has the field written.
void RelabelText(ShortString& text, uint16_t label) {
    if (text.Mode() == ShortStringMode::Heap && text.label != label) {
        ShortString_Destroy(text);
        ShortString_InitWithLabel(text, label);
    }
    text.label = label;
}

void DestroyBlock(PoolBlock& block) {
    LabeledArray_Free(block.items);
    ShortString_Destroy(block.text);
}

// Frees what the record owns but not the record itself, which DestroyPool releases. The overloads
// let the templates pick the right version from the record type.
void DestroyRecord(PoolRecord* record) {
    LabeledArray_Free(record->data);
    DestroyBlock(record->block);
}

void DestroyRecord(PoolRecord2* record) {
    DestroyBlock(record->second);
    DestroyBlock(record->first);
}

void ConstructRecord(PoolRecord* record) { PoolRecord_Construct(record); }
void ConstructRecord(PoolRecord2* record) { PoolRecord2_Construct(record); }
void ResetRecord(PoolRecord* record) { PoolRecord_Reset(record); }
void ResetRecord(PoolRecord2* record) { PoolRecord2_Reset(record); }

// The two pools differ in record type, global pointer and source lines.
struct PoolSite {
    std::atomic<FixedPool*>* global;
    int poolAllocLine;
    int poolLoserFreeLine;
    int poolDestroyLine;
};
constexpr PoolSite kPool1{&g_pool, 84, 87, 76};
constexpr PoolSite kPool2{&g_pool2, 98, 101, 77};

template <class Record>
Record* NewRecord(const FixedPool* pool, int line) {
    auto* record =
        static_cast<Record*>(MemoryLabel_Allocate(sizeof(Record), 16, pool->label, __FILE__, line));
    // The constructors do not set the link or the user words, so this is what makes a new record's
    // user words start at zero.
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
    ConstructRecord(record);
    return record;
}

template <class Record>
void DestroyPool(FixedPool* pool, int poolLine) {
    if (pool->stack != nullptr) {
        // Records that callers still hold are not on the stack, so they outlive the pool and stay
        // allocated.
        while (auto* record = static_cast<Record*>(LockFreeStack_Pop(pool->stack))) {
            DestroyRecord(record);
            MemoryLabel_Release(record, pool->label, __FILE__, kRecordFreeLine);
        }
        LockFreeStack_Destroy(pool->stack);
    }
    MemoryLabel_Release(pool, kFixedPoolLabel, __FILE__, poolLine);
}

template <class Record>
FixedPool* PoolFor(const PoolSite& site) {
    // The acquire load pairs with the publishing exchange below, so a thread that sees the pointer
    // also sees the stack and its 32 records.
    if (FixedPool* pool = site.global->load(std::memory_order_acquire)) return pool;
    auto* pool = static_cast<FixedPool*>(
        MemoryLabel_Allocate(sizeof(FixedPool), 16, kFixedPoolLabel, __FILE__, site.poolAllocLine));
    pool->label = kFixedPoolLabel;
    pool->stack = LockFreeStack_Create();
    for (int i = 0; i < kFixedPoolInitialRecords; ++i)
        LockFreeStack_Push(pool->stack, NewRecord<Record>(pool, kRecordBuildLine));
    FixedPool* expected = nullptr;
    // On failure the exchange writes the winner's pointer into expected, which is returned once
    // our own pool is gone.
    if (site.global->compare_exchange_strong(expected, pool, std::memory_order_acq_rel)) return pool;
    // Another thread installed its pool first: ours goes at once.
    DestroyPool<Record>(pool, site.poolLoserFreeLine);
    return expected;
}

template <class Record>
Record* Acquire(const PoolSite& site) {
    FixedPool* pool = PoolFor<Record>(site);
    auto* record = static_cast<Record*>(LockFreeStack_Pop(pool->stack));
    if (record == nullptr) record = NewRecord<Record>(pool, kRecordExtraLine);
    // This reset matters for a new PoolRecord too: its constructor leaves the data array under
    // label 77 and the text under 75, and the reset moves both to 62.
    ResetRecord(record);
    return record;
}

template <class Record>
void Release(const PoolSite& site, Record* record) {
    ResetRecord(record);
    // Raise the generation before the push, because afterwards another thread may already hold the
    // record.
    ++record->generation;
    // If the pool was destroyed in the meantime, PoolFor builds a new one and the record joins it.
    LockFreeStack_Push(PoolFor<Record>(site)->stack, record);
}

template <class Record>
void DestroyGlobal(const PoolSite& site) {
    // The exchange lets one caller take the pointer, and a later acquire starts again with a new
    // pool.
    if (FixedPool* pool = site.global->exchange(nullptr)) DestroyPool<Record>(pool, site.poolDestroyLine);
}

}  // namespace

void PoolBlock_Construct(PoolBlock* block) {
    ShortString_InitWithLabel(block->text, kPoolBlockTextLabel);
    LabeledArray_Init(block->items, kPoolItemsLabel);
    block->kind = 0;
    block->parameter = 0;
    std::memset(block->words, 0, sizeof block->words);
    std::memset(block->quads, 0, sizeof block->quads);
    block->half = 0;
    std::memset(block->more, 0, sizeof block->more);
    block->tail = 0;
    block->pair[0] = block->pair[1] = 0;
    // The reset assigns to the text and frees the array, so both must be initialised first. It
    // also changes kind from 0 to 3.
    PoolBlock_Reset(block, 0);
}

void PoolBlock_Reset(PoolBlock* block, uint32_t parameter) {
    ResetText(block->text);
    block->kind = kPoolBlockKindReset;
    block->parameter = parameter;
    std::memset(block->words, 0, sizeof block->words);
    std::memset(block->quads, 0, sizeof block->quads);
    block->half = 0;
    std::memset(block->more, 0, sizeof block->more);
    LabeledArray_FreeAndReset(block->items);
    block->tail = 0;
    block->pair[0] = block->pair[1] = 0;
}

void PoolRecord_Construct(PoolRecord* record) {
    record->generation = 0;
    PoolBlock_Construct(&record->block);
    LabeledArray_Init(record->data, kPoolItemsLabel);
    record->constructedPair = {};
    record->resetPair = {};
}

void PoolRecord_Reset(PoolRecord* record) {
    // Free the array before its label is overwritten with 62. The block's items array, by
    // contrast, keeps label 77.
    LabeledArray_Free(record->data);
    record->data.data = nullptr;
    record->data.label = kFixedPoolLabel;
    record->data.count = 0;
    record->data.capacityWord = 1;
    record->resetPair = {};
    PoolBlock_Reset(&record->block, 0);
    RelabelText(record->block.text, kFixedPoolLabel);
}

void PoolRecord2_Construct(PoolRecord2* record) {
    record->generation = 0;
    PoolBlock_Construct(&record->first);
    PoolBlock_Construct(&record->second);
    record->word = 0;
    record->pairs[0] = record->pairs[1] = {};
    // Unlike PoolRecord_Construct, this ends with the full reset, so both texts already carry
    // label 62 when the record is first pushed.
    PoolRecord2_Reset(record);
}

void PoolRecord2_Reset(PoolRecord2* record) {
    record->pairs[0] = record->pairs[1] = {};
    PoolBlock_Reset(&record->first, 0);
    RelabelText(record->first.text, kFixedPoolLabel);
    PoolBlock_Reset(&record->second, 0);
    record->word = 0;
    RelabelText(record->second.text, kFixedPoolLabel);
}

PoolRecord* FixedPool_Acquire() { return Acquire<PoolRecord>(kPool1); }
PoolRecord2* FixedPool2_Acquire() { return Acquire<PoolRecord2>(kPool2); }
void FixedPool_Release(PoolRecord** holder) { Release(kPool1, *holder); }
void FixedPool2_Release(PoolRecord2** holder) { Release(kPool2, *holder); }

void FixedPool_Destroy() {
    DestroyGlobal<PoolRecord>(kPool1);
    DestroyGlobal<PoolRecord2>(kPool2);
}

FixedPool* FixedPool_Get() { return g_pool.load(std::memory_order_acquire); }
FixedPool* FixedPool2_Get() { return g_pool2.load(std::memory_order_acquire); }

}  // namespace orrery
