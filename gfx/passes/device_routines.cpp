/*
 * Helpers that mostly work on a structure the caller passes in and share nothing with each other.
 * Fixed-size ones report a full or empty state through the log, while allocating ones answer with
 * null or false. Three pieces of state are global here: the flags of the last constant
 * reservation, the counter block and the script callback. Records that take labelled memory come
 * in pairs, and the release must name the label the allocation used.
 */
#include "gfx/passes/device_routines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "objects/types/class_declaration.h"
#include "platform/clock.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint32_t kBumpGrowBytes = 0x8000;
// The limit itself is allowed: exactly 2^31 bytes pass, one more is refused.
constexpr uint64_t kCpuBufferLimit = 1ull << 31;
// Overwritten by each StageConstants_Reserve call. StageConstants_LastFlags hands out this array
// itself, so a pointer kept from it shows the newer call's flags.
uint32_t g_lastStageFlags[kStageSlotCount] = {};
std::atomic<ScriptNotifiedCallback> g_scriptNotifiedCallback{nullptr};

}  // namespace

GlobalStatsBlock g_globalStatsBlock{};

ORRERY_ENGINE_CLASS_NO_SETTINGS(ScriptNotifiedRecord, RootClassDescriptor_Get(), 3188,
                                "run-time state only: its reset puts every field back")

void StateStack64_Push(StateStack64* stack, const void* value64) {
    if (stack->count >= 16) {
        LogReport_Simple("State stack overflow: 16 states are pushed already", __FILE__, __LINE__);
        return;
    }
    std::memcpy(stack->entries[stack->count], value64, 64);
    ++stack->count;
}

void StateStack64_Pop(StateStack64* stack) {
    // An empty stack fails this test too and is logged the same way, so the unsigned count cannot
    // wrap below 0.
    if (stack->count > 1) {
        --stack->count;
        return;
    }
    LogReport_Simple("State stack underflow: the bottom state is never popped", __FILE__, __LINE__);
}

// Walks the slots in order and carves each block's constants out of the upload buffer, moving its
// offset along. Nothing is copied here: the caller gets addresses to write to. Each output array
// needs room for all seven slots.
void StageConstants_Reserve(ProgramStage* const* stages, ProgramConstantBlock** outBlocks, void** outBuffers,
                            uint8_t** outAddresses, uint32_t flag, uint32_t a, uint32_t b,
                            LinearUploadBuffer* upload) {
    (void)a;
    (void)b;
    for (int32_t i = 0; i < kStageSlotCount; ++i) {
        const ProgramStage* stage = stages[i];
        if (stage == nullptr || stage->constants == nullptr) {
            outBlocks[i] = nullptr;
            outBuffers[i] = nullptr;
            outAddresses[i] = nullptr;
            g_lastStageFlags[i] = 0;
            continue;
        }
        g_lastStageFlags[i] = i < 2 ? 0 : flag;
        // Rounds up to 16, so 20 bytes take 32. Only sizes are rounded: addresses stay on 16-byte
        // steps from wherever the offset stood at the call.
        const uint64_t size = (uint64_t(stage->constants->size) + 15) & ~uint64_t(15);
        outBlocks[i] = stage->constants;
        outBuffers[i] = stage->constants->deviceBuffer;
        // An upload buffer without room gives no address rather than one past its end.
        if (upload->base == nullptr || upload->offset + size > upload->capacity) {
            outAddresses[i] = nullptr;
            // The slot keeps its block, buffer and flag, and only the address is null. The offset
            // is not moved, so a smaller block in a later slot can still fit.
            continue;
        }
        outAddresses[i] = upload->base + upload->offset;
        upload->offset += size;
    }
}

const uint32_t* StageConstants_LastFlags() { return g_lastStageFlags; }

// Hands out the next free bytes of the current block. A failed growth returns null and leaves the
// block as it was, so earlier pointers and later small requests still work.
void* BumpBlock_Alloc(BumpBlock* block, uint32_t size) {
    const uint64_t rounded = (uint64_t(size) + 7) & ~uint64_t(7);
    if (uint64_t(block->used) + rounded > block->capacity) {
        // From a capacity of 0x8000, a request of 0x9000 gives max(0x10000, 0x9000) = 0x10000. The
        // 64-bit sum lets the next line catch a capacity that a uint32_t could not hold.
        const uint64_t capacity = std::max<uint64_t>(uint64_t(block->capacity) + kBumpGrowBytes, rounded);
        if (capacity > 0xFFFFFFFFull) return nullptr;
        auto* data = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
        if (data == nullptr) return nullptr;
        // The old block is set aside rather than reallocated, since moving it would break pointers
        // already handed out. Its unused tail is not used again.
        if (block->data != nullptr) block->retired.push_back(block->data);
        block->data = data;
        block->capacity = uint32_t(capacity);
        block->used = 0;
    }
    void* at = block->data + block->used;
    block->used += uint32_t(rounded);
    return at;
}

// Ends the life of every pointer BumpBlock_Alloc gave out, from retired blocks as well as the
// current one. The block is left empty and can be used again.
void BumpBlock_Free(BumpBlock* block) {
    for (uint8_t* old : block->retired) std::free(old);
    block->retired.clear();
    std::free(block->data);
    *block = BumpBlock{};
}

void RenderRecord_InitDefaults(RenderRecordDefaults* record, uint16_t label) {
    // The header keeps only the low 12 bits of the label, while fields[2] keeps it whole: 0x1234
    // gives 0xFFE00234 here and 0x1234 there.
    record->headerWord = 0xFFE00000u | (label & 0xFFFu);
    for (uint64_t& v : record->ones) v = ~0ull;
    const int32_t fields[6] = {1, 2, int32_t(label), -1, 2, 1};
    std::memcpy(record->fields, fields, sizeof fields);
    for (uint64_t& v : record->zeros) v = 0;
}

double Ticks_ElapsedMilliseconds(int64_t startTicks) {
    const uint64_t elapsed = uint64_t(Platform_QueryCounter()) - uint64_t(startTicks);
    // Converting before multiplying by 1000 keeps a long span from overflowing the integer.
    return double(elapsed) * 1000.0 / double(Platform_CounterFrequency());
}

// Fills in the description first and takes storage last. A refusal therefore leaves a described
// record with an empty array, which CpuBufferRecord_Free still accepts. Null settings3 leaves the
// settings already in the record.
bool CpuBufferRecord_Init(CpuBufferRecord* record, uint16_t label, const uint32_t* settings3, int32_t kind,
                          uint64_t count, uint64_t stride, bool allocate, bool fill) {
    record->label = label;
    record->refCount = 1;
    LabeledArray_Init(record->bytes, label);
    if (settings3 != nullptr) std::memcpy(record->settings, settings3, sizeof record->settings);
    record->kind = kind;
    record->count = count;
    record->stride = stride;
    if (!allocate) return true;
    const uint64_t bytes = kind == 1 ? count : count * stride;
    // The division catches a wrapped product, which could look small enough for the limit: 2^40 x
    // 2^40 wraps to 0, and 0 / 2^40 is not 2^40. A zero stride skips it, as it would divide by
    // zero.
    if ((kind != 1 && stride != 0 && bytes / stride != count) || bytes > kCpuBufferLimit) {
        LogReport_Simple(("CPU buffer of " + std::to_string(count) + " x " + std::to_string(stride) +
                          " bytes is too large")
                             .c_str(),
                         __FILE__, __LINE__);
        return false;
    }
    LabeledArray_Resize(record->bytes, bytes);
    if (fill && bytes != 0) std::memset(record->bytes.data, 0xCD, size_t(bytes));
    return true;
}

void CpuBufferRecord_Free(CpuBufferRecord* record) { LabeledArray_Free(record->bytes); }

// Matches on target and callback together, so the same target with another callback stays. The
// flagged count is lowered before the erase, while the entry can still be read.
void OrderedPairList_RemoveAll(OrderedPairLists* lists, const void* target, void (*callback)(void*)) {
    for (std::vector<OrderedPairEntry>* list : {&lists->first, &lists->second}) {
        for (auto it = list->begin(); it != list->end();) {
            if (it->target == target && it->callback == callback) {
                if (it->flag != 0) --lists->flaggedCount;
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void OrderedPairList_Insert(OrderedPairLists* lists, const OrderedPairEntry& entry, TargetRankFn rank) {
    // Removing the pair first keeps it unique across both lists, so an insert with a new order or
    // flag moves the entry instead of doubling it.
    OrderedPairList_RemoveAll(lists, entry.target, entry.callback);
    if (entry.flag != 0) ++lists->flaggedCount;
    if (entry.order == 0) {
        lists->first.push_back(entry);
        return;
    }
    std::vector<OrderedPairEntry>& list = lists->second;
    const int32_t ownRank = rank != nullptr ? rank(entry.target) : 0;
    // After the last entry of a lower order, or of an equal order whose
    // target ranks not above the new one.
    size_t at = 0;
    // The second list stays sorted by order, then rank, so the last match marks the spot. With
    // (order 2), (order 5, rank 2) present, a new (order 5, rank 1) passes only the first and
    // lands at index 1. Ranks are asked for again at each insert, so a target's rank must not
    // change while it is listed.
    for (size_t i = 0; i < list.size(); ++i) {
        const OrderedPairEntry& e = list[i];
        const bool before = e.order < entry.order ||
                            (e.order == entry.order && (rank != nullptr ? rank(e.target) : 0) <= ownRank);
        if (before) at = i + 1;
    }
    list.insert(list.begin() + std::ptrdiff_t(at), entry);
}

void** TypedSlot_Get(void* (&slots)[7], int32_t type) {
    switch (type) {
        case 1:
            return &slots[1];
        case 3:
            return &slots[2];
        case 5:
            return &slots[3];
        case 4:
            return &slots[4];
        case 6:
            return &slots[5];
        case 7:
            return &slots[6];
        default:
            return &slots[0];
    }
}

ThreeArrayRecord* ThreeArrayRecord_New() {
    void* memory = MemoryLabel_Allocate(sizeof(ThreeArrayRecord), alignof(ThreeArrayRecord), kThreeArrayRecordLabel,
                                        __FILE__, __LINE__);
    auto* record = new (memory) ThreeArrayRecord;
    for (LabeledArray<uint32_t>& array : record->arrays) LabeledArray_Init(array, kThreeArrayRecordLabel);
    return record;
}

// The arrays' storage goes before the record that holds them. The explicit destructor call pairs
// with the placement new in ThreeArrayRecord_New.
void ThreeArrayRecord_Delete(ThreeArrayRecord* record) {
    if (record == nullptr) return;
    for (LabeledArray<uint32_t>& array : record->arrays) LabeledArray_FreeAndReset(array);
    record->~ThreeArrayRecord();
    MemoryLabel_Release(record, kThreeArrayRecordLabel, __FILE__, __LINE__);
}

// The cursor borrows the owner's list pointer and does not keep the owner. A null owner gives a
// cursor with a null list.
BindingCursor* BindingCursor_Create(const BindingListOwner* owner) {
    void* memory = MemoryLabel_Allocate(sizeof(BindingCursor), alignof(BindingCursor), kBindingCursorLabel, __FILE__,
                                        __LINE__);
    if (memory == nullptr) return nullptr;
    return new (memory) BindingCursor{owner != nullptr ? owner->list : nullptr, -1, 0};
}

void BindingCursor_Free(BindingCursor* cursor) {
    if (cursor != nullptr) MemoryLabel_Release(cursor, kBindingCursorLabel, __FILE__, __LINE__);
}

void GlobalStatsBlock_Clear() { g_globalStatsBlock = GlobalStatsBlock{}; }

ScriptNotifiedRecord::ScriptNotifiedRecord(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(first, label);
    LabeledArray_Init(second, label);
}

ScriptNotifiedRecord::~ScriptNotifiedRecord() {
    LabeledArray_FreeAndReset(first);
    LabeledArray_FreeAndReset(second);
}

void ScriptNotified_SetScriptCallback(ScriptNotifiedCallback callback) {
    // The release store pairs with the acquire load in ScriptNotified_Reset, so whatever the
    // installer wrote beforehand is visible to the callback. One callback serves all records.
    g_scriptNotifiedCallback.store(callback, std::memory_order_release);
}

void ScriptNotified_Reset(ScriptNotifiedRecord* record) {
    if (record == nullptr) return;
    for (int32_t& count : record->counts) count = 1;
    LabeledArray_FreeAndReset(record->first);
    LabeledArray_FreeAndReset(record->second);
    record->id = -1;
    record->scale = kScriptNotifiedDefaultScale;
    for (uint32_t& word : record->words) word = 0;
    // Runs last, so the listener sees the record already reset. The pointer is loaded once into a
    // local, so clearing it from another thread between the test and the call cannot lead to a
    // null call.
    if (ScriptNotifiedCallback callback = g_scriptNotifiedCallback.load(std::memory_order_acquire)) callback(record);
}

}  // namespace orrery
