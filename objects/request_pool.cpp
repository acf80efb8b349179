/*
 * Recycles request records through two shared stacks and decides whether a handle still names one.
 * A take pops a record, or allocates one when the stack is empty, and resets it; a release resets
 * it, raises its version and pushes it back, in that order. A handle passes three checks, each
 * needed before the next: its address is in the held-object table, its version matches, and the
 * descriptor's kind suits the record type asked for.
 */
#include "objects/request_pool.h"

#include <atomic>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/held_objects.h"

namespace orrery {
namespace {

std::atomic<RequestPool*> g_requestPoolA{nullptr};
std::atomic<RequestPool*> g_requestPoolB{nullptr};
std::atomic<uint64_t> g_requestObjectIds{0};

// Every record either pool made (and the sentinel) is entered from its
// making to its freeing, so a handle a script built around any other
// address is refused before its version is read. Both pools' records share
// one kind: their descriptors tell them apart.
constexpr HeldKind kRequestRecordHeld{"request record"};

// Version 1 forever, so the default handle (version 0) never names it.
RequestRecord* Sentinel() {
    static RequestRecord sentinel = [] {
        RequestRecord record{};
        record.version = 1;
        record.descriptor.state = kRequestStateIdle;
        return record;
    }();
    // Entered once, so a default handle passes the address check and then fails on the version, 0
    // against 1. The sentinel belongs to neither pool, so no take hands it out.
    static const bool entered = (HeldObjects_Enter(&sentinel, &kRequestRecordHeld), true);
    (void)entered;
    return &sentinel;
}

// For newly constructed descriptors only: it overwrites both arrays without freeing them. The
// labels go in first because the closing reset already works on the string and the arrays.
void InitDescriptor(RequestDescriptor* descriptor) {
    ShortString_InitWithLabel(descriptor->name, kRequestLabel);
    descriptor->results = {};
    descriptor->results.label = kRequestLabel;
    descriptor->items = {};
    descriptor->items.label = kRequestLabel;
    RequestDescriptor_Reset(descriptor);
}

void DestroyDescriptor(RequestDescriptor* descriptor) {
    LabeledArray_FreeAndReset(descriptor->items);
    LabeledArray_FreeAndReset(descriptor->results);
    ShortString_Destroy(descriptor->name);
}

// The size doubles as the type: sizeof(RequestRecord), 296, makes a pool A record, anything else a
// request object with two descriptors. The block is entered as held only after it is fully built.
void* NewRecord(size_t size) {
    void* block = MemoryLabel_Allocate(size, 16, kRequestLabel, __FILE__, __LINE__);
    if (size == sizeof(RequestRecord)) {
        auto* record = new (block) RequestRecord{};
        InitDescriptor(&record->descriptor);
    } else {
        auto* record = new (block) RequestObjectRecord{};
        InitDescriptor(&record->open);
        InitDescriptor(&record->close);
        record->objectState = 0;
    }
    HeldObjects_Enter(block, &kRequestRecordHeld);
    return block;
}

// Needs the size the block was made with, since that picks which descriptors to destroy. The
// address leaves the held table first, so later handle checks refuse it before its memory goes
// back.
void FreeRecord(void* block, size_t size) {
    HeldObjects_Leave(block);
    if (size == sizeof(RequestRecord)) {
        DestroyDescriptor(&static_cast<RequestRecord*>(block)->descriptor);
    } else {
        auto* record = static_cast<RequestObjectRecord*>(block);
        DestroyDescriptor(&record->open);
        DestroyDescriptor(&record->close);
    }
    MemoryLabel_Release(block, kRequestLabel, __FILE__, __LINE__);
}

RequestPool* CreatePool(size_t recordSize) {
    void* block = MemoryLabel_Allocate(sizeof(RequestPool), 16, kRequestLabel, __FILE__, __LINE__);
    auto* pool = new (block) RequestPool{LockFreeStack_Create(), recordSize};
    for (int32_t i = 0; i < kRequestPoolInitialRecords; ++i) LockFreeStack_Push(pool->stack, NewRecord(recordSize));
    return pool;
}

// Made on first use and published once; a thread that loses the race
// destroys the pool it built.
RequestPool* PoolOf(std::atomic<RequestPool*>& global, size_t recordSize) {
    RequestPool* pool = global.load(std::memory_order_acquire);
    if (pool != nullptr) return pool;
    RequestPool* built = CreatePool(recordSize);
    RequestPool* expected = nullptr;
    // On success this publishes the filled stack to the acquiring load above. On failure it
    // overwrites expected with the winner's pool, which is what the losing thread returns.
    if (global.compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return built;
    RequestPool_Destroy(built);
    return expected;
}

// A release raises the version that other threads read to tell a stale
// handle apart, so the raise is atomic.
void BumpVersion(uint32_t& version) { std::atomic_ref<uint32_t>(version).fetch_add(1, std::memory_order_acq_rel); }

// A pool has no upper limit: with its 32 first records all out, the next take allocates one more,
// which joins the stack when it is released.
void* Take(RequestPool* pool) {
    void* record = LockFreeStack_Pop(pool->stack);
    return record != nullptr ? record : NewRecord(pool->recordSize);
}

}  // namespace

RequestPool* RequestPool_A() { return PoolOf(g_requestPoolA, sizeof(RequestRecord)); }
RequestPool* RequestPool_B() { return PoolOf(g_requestPoolB, sizeof(RequestObjectRecord)); }

void RequestPool_Destroy(RequestPool* pool) {
    if (pool == nullptr) return;
    while (void* record = LockFreeStack_Pop(pool->stack)) FreeRecord(record, pool->recordSize);
    LockFreeStack_Destroy(pool->stack);
    MemoryLabel_Release(pool, kRequestLabel, __FILE__, __LINE__);
}

void RequestDescriptor_Reset(RequestDescriptor* descriptor) {
    ShortString_Assign(descriptor->name, "", 0);
    descriptor->state = kRequestStateIdle;
    descriptor->kind = 0;
    descriptor->option = 0;
    descriptor->completion = nullptr;
    descriptor->context = nullptr;
    descriptor->result = nullptr;
    descriptor->value = 0;
    descriptor->flag = 0;
    LabeledArray_FreeAndReset(descriptor->results);
    descriptor->parameter = 0;
    LabeledArray_FreeAndReset(descriptor->items);
    descriptor->objectId = 0;
    descriptor->dependency = JobHandle{};
    descriptor->executorWords[0] = descriptor->executorWords[1] = 0;
}

// The reset leaves version and executorArea alone: the holder copies the version into its handles,
// and the area keeps what the last holder wrote.
RequestRecord* RequestPool_TakeRecord() {
    auto* record = static_cast<RequestRecord*>(Take(RequestPool_A()));
    RequestDescriptor_Reset(&record->descriptor);
    record->items = {};
    record->fence = {};
    return record;
}

RequestObjectRecord* RequestPool_TakeObjectRecord() {
    auto* record = static_cast<RequestObjectRecord*>(Take(RequestPool_B()));
    RequestDescriptor_Reset(&record->open);
    RequestDescriptor_Reset(&record->close);
    record->objectState = 0;
    record->openFence = {};
    record->closeFence = {};
    return record;
}

// Call it once per take, with a pool A record: a second push would let two takers get the same
// one. The version rises before the push, because afterwards a new holder may already be copying
// it. From version 5 the release makes 6, and a handle {record, 5} no longer matches.
void RequestRecord_Release(RequestRecord* record) {
    RequestDescriptor_Reset(&record->descriptor);
    record->items = {};
    record->fence = {};
    BumpVersion(record->version);
    LockFreeStack_Push(RequestPool_A()->stack, record);
}

void RequestObjectRecord_Release(RequestObjectRecord* record) {
    RequestDescriptor_Reset(&record->open);
    RequestDescriptor_Reset(&record->close);
    record->objectState = 0;
    record->openFence = {};
    record->closeFence = {};
    BumpVersion(record->version);
    LockFreeStack_Push(RequestPool_B()->stack, record);
}

bool RequestHandle_IsValidHandle(const RequestHandle& handle) {
    if (!HeldObjects_IsLive(handle.record, &kRequestRecordHeld)) return false;
    // Any thread may ask while the record's holder releases it.
    uint32_t& version = static_cast<RequestRecord*>(handle.record)->version;
    return std::atomic_ref<uint32_t>(version).load(std::memory_order_acquire) == handle.version;
}

// Both record kinds keep the version at byte 8 and a descriptor at byte 16,
// whose kind says which pool the record is from.
RequestRecord* RequestHandle_Request(const RequestHandle& handle) {
    if (!RequestHandle_IsValidHandle(handle)) return nullptr;
    auto* record = static_cast<RequestRecord*>(handle.record);
    return record->descriptor.kind == kRequestKindOpen ? nullptr : record;
}

// A reset leaves open.kind at 0, so the holder has to set kRequestKindOpen before this finds the
// object; until then the answer is null even when the version matches.
RequestObjectRecord* RequestHandle_Object(const RequestHandle& handle) {
    if (!RequestHandle_IsValidHandle(handle)) return nullptr;
    auto* record = static_cast<RequestObjectRecord*>(handle.record);
    return record->open.kind == kRequestKindOpen ? record : nullptr;
}

RequestHandle RequestHandle_MakeDefault() { return {Sentinel(), 0, 0}; }

uint64_t RequestObject_NextId() {
    // fetch_add answers the old value, so the first id is 0 + 1 = 1. If the 64-bit counter wraps,
    // the draw that gives 0 is repeated. Relaxed order is enough because only uniqueness matters.
    uint64_t id = g_requestObjectIds.fetch_add(1, std::memory_order_relaxed) + 1;
    while (id == 0) id = g_requestObjectIds.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

}  // namespace orrery
