/*
 * Keeps renderers in step with transform changes through a table of callbacks per renderer type.
 * Registering a type claims a bit in the shared transform change service, and the slot's mask
 * selects the changes that concern the type. Updates run as a batch over the types with pending
 * changes, as one job for the fixed slot, or at once for a single renderer; each takes a record
 * through its create, process, finish and after-schedule callbacks. Reading or writing bounds runs
 * the single update first. The table has to be created before types register, and destroying it
 * gives their bits back.
 */
#include "math/renderer_type_table.h"

#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "services/logging/format_string.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {

// Null before creation, after destruction and when the allocation failed. The bounds functions
// test for that and then work without updating; the functions that take a table expect a valid
// one.
RendererTypeTable* g_rendererTypeTable = nullptr;
// While nodeOf is null, CurrentNode finds no node, so bounds calls fail and matrix reads give the
// identity.
ORRERY_HOOK_SLOT(TransformNodeHooks, g_transformComponentNode, TransformNode,
                 ORRERY_HOOK_FIELD(TransformNodeHooks, nodeOf))
ORRERY_HOOK_SLOT(RendererJobSchedulerHooks, g_rendererTypeTableScheduleJobs, RendererJobScheduler,
                 ORRERY_HOOK_FIELD(RendererJobSchedulerHooks, schedule))

const char* const kRendererTypeNames[kRendererTypeCount] = {
    "RendererType0",  "RendererType1",  "RendererType2",  "RendererType3",  "RendererType4",
    "RendererType5",  "RendererType6",  "RendererType7",  "RendererType8",  "RendererType9",
    "RendererType10", "RendererType11", "RendererType12", "RendererType13", "RendererType14",
    "RendererType15", "RendererType16", "RendererType17", "RendererType18", "RendererType19",
};

namespace {

constexpr uint32_t kInterestBitLimit = 64;

// Without a bit of its own a type's records carry no type bit.
uint64_t TypeBit(const RendererTypeSlot& slot) { return slot.bit >= 0 ? uint64_t{1} << slot.bit : 0; }

// Fills the header fields that the default creators leave at 0, so it has to run after the record
// is created and before process sees it.
void Stamp(const RendererTypeTable* table, const RendererTypeSlot& slot, RendererUpdateRecord* record) {
    record->frameIndex = table->frameIndex;
    record->typeBit = TypeBit(slot);
}

void WaitAndClear(JobFence& fence) {
    if (fence.job == nullptr) return;
    // The fence is taken by reference and reset after the wait, so a second call on the same
    // stored fence returns at once.
    JobFence_Wait(JobSystem_Global(), fence, 1);
    fence = JobFence{};
}

// The renderer's transform node with its hierarchy's fence completed.
bool CurrentNode(RendererComponent* renderer, TransformNodeRef* out) {
    if (g_transformComponentNode->nodeOf == nullptr || renderer->owner == nullptr) return false;
    Component* transform = GameEntity_FindComponentInClassRange(renderer->owner, TransformClassRange);
    if (transform == nullptr) return false;
    *out = g_transformComponentNode->nodeOf(transform);
    if (out->hierarchy == nullptr) return false;
    // Callers go on to read and write the hierarchy's masks and matrices on this thread, so work
    // still pending on it has to finish first.
    WaitAndClear(out->hierarchy->pendingFence);
    return true;
}

// The slot of a renderer's type; types from 20 on are refused with an error.
RendererTypeSlot* SlotOf(RendererTypeTable* table, const RendererComponent* renderer) {
    // The low six bits can hold 0 to 63 but the table has 20 slots, so the index must be checked.
    // Flags of 0x45, for example, give type 5.
    const uint32_t type = renderer->rendererFlags & 0x3F;
    if (type < kRendererTypeCount) return &table->slots[type];
    std::string text;
    FormatString(text, "Renderer type %u is out of range (the table holds %u types)", type,
                 kRendererTypeCount);
    LogReport_Simple(text.c_str(), __FILE__, __LINE__, renderer->instanceId);
    return nullptr;
}

RendererUpdateRecord* NewHeaderRecord(void* context) {
    auto* record = static_cast<RendererUpdateRecord*>(
        MemoryLabel_Allocate(sizeof(RendererUpdateRecord), 8, kRendererRecordLabel, __FILE__, __LINE__));
    // The default creators read the context as a RendererUpdateContext, so a caller updating a
    // type registered with them has to pass one.
    record->payload = reinterpret_cast<uint64_t>(static_cast<RendererUpdateContext*>(context)->payload);
    record->frameIndex = 0;
    record->typeBit = 0;
    return record;
}
RendererUpdateRecord* DefaultCreateBatch(void* context) { return NewHeaderRecord(context); }
RendererUpdateRecord* DefaultCreateSingle(void* context, RendererComponent*) {
    return NewHeaderRecord(context);
}
// A default record holds only its header, freed by the finish step; nothing
// has to wait on the update job's fence.
void DefaultAfterSchedule(RendererUpdateRecord*, JobFence) {}
// Must use the label under which NewHeaderRecord allocated the record.
void DefaultFinish(void* record) { MemoryLabel_Release(record, kRendererRecordLabel, __FILE__, __LINE__); }

}  // namespace

void RendererTypeTable_Create() {
    auto* table =
        static_cast<RendererTypeTable*>(AllocLabeled(LabelledAllocator_Instance(), sizeof(RendererTypeTable),
                                                     16, kRendererTypeTableLabel, 0, __FILE__, __LINE__));
    g_rendererTypeTable = table;
    if (table == nullptr) return;
    new (table) RendererTypeTable{};
    // 0 is a valid bit index, so the zeroed slots need -1 to mean that they hold no bit.
    for (RendererTypeSlot& slot : table->slots) slot.bit = -1;
}

void RendererTypeTable_Destroy() {
    RendererTypeTable* table = g_rendererTypeTable;
    if (table != nullptr) {
        TransformChangeService* service = TransformChangeService_Get();
        // The bits belong to the service, which outlives the table, so they are given back while
        // the slots can still be read.
        for (RendererTypeSlot& slot : table->slots)
            if (slot.registered) TransformChangeBits_Release(service, &slot.bit);
        MemoryLabel_Release(table, kRendererTypeTableLabel, __FILE__, __LINE__);
    }
    g_rendererTypeTable = nullptr;
}

void RendererTypeTable_RegisterType(RendererTypeTable* table, uint32_t type, uint64_t extraMask,
                                    RendererProcessFn process, RendererFinishFn finish,
                                    CreateBatchRecordFn createBatchRecord,
                                    CreateSingleRecordFn createSingleRecord, AfterScheduleFn afterSchedule) {
    if (type >= kRendererTypeCount) {
        std::string text;
        FormatString(text, "Renderer type %u is out of range (the table holds %u types)", type,
                     kRendererTypeCount);
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
        return;
    }
    RendererTypeSlot& slot = table->slots[type];
    slot.process = process;
    slot.finish = finish;
    slot.createBatchRecord = createBatchRecord;
    slot.createSingleRecord = createSingleRecord;
    slot.afterSchedule = afterSchedule;

    TransformChangeService* service = TransformChangeService_Get();
    int32_t bit = -1;
    // Takes the lowest free bit: with 0, 1 and 3 in use, the new type gets bit 2.
    for (uint32_t b = 0; b < kInterestBitLimit; ++b)
        if ((service->allocationMask & (uint64_t{1} << b)) == 0) {
            bit = static_cast<int32_t>(b);
            break;
        }
    // Running out of bits is logged but the type is still registered. It then follows the changes
    // in extraMask, and single updates never take the shortcut for current renderers.
    if (bit < 0) {
        std::string text;
        FormatString(text, "Cannot register renderer type %s: all %u transform interest bits are in use",
                     kRendererTypeNames[type], kInterestBitLimit);
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
    } else {
        const char* name = kRendererTypeNames[type];
        ShortString_Assign(service->bitNames[bit], name, CStr_Length(name));
        const uint64_t b = uint64_t{1} << bit;
        service->allocationMask |= b;
        for (uint64_t& m : service->bitMasks) m |= b;
        TransformChangeBits_Refresh(service);
    }
    slot.bit = bit;
    // TypeBit reads slot.bit, so the bit has to be stored first. With bit 2 and an extraMask of
    // 0b001 the mask becomes 0b101.
    slot.mask = extraMask | TypeBit(slot);
    slot.registered = 1;
    // Copied after the refresh, once the new bit has been handed to the service;
    // RendererTypeTable_MarkTransformDirty limits what it marks to this copy.
    table->interestMask = service->unionMask;
}

void RendererTypeTable_RegisterTypeDefault(RendererTypeTable* table, uint32_t type, uint64_t extraMask,
                                           RendererProcessFn process) {
    // DefaultFinish frees what the two default creators allocate, so these callbacks have to be
    // replaced together.
    RendererTypeTable_RegisterType(table, type, extraMask, process, DefaultFinish, DefaultCreateBatch,
                                   DefaultCreateSingle, DefaultAfterSchedule);
}

void RendererTypeTable_ScheduleUpdates(RendererTypeTable* table, void* context) {
    TransformChangeService* service = TransformChangeService_Get();
    LabeledArray<TransformJobRequest> requests;
    LabeledArray<RendererUpdateRecord*> records;
    LabeledArray<AfterScheduleFn> afterSchedules;
    LabeledArray_Init(requests, kMemoryLabelTemp);
    LabeledArray_Init(records, kMemoryLabelTemp);
    LabeledArray_Init(afterSchedules, kMemoryLabelTemp);
    // The three arrays run in parallel: index i is the same type's request, record and
    // after-schedule callback, so a skipped type must add to none of them.
    uint64_t unionMask = 0;
    for (uint32_t type = 0; type < kRendererTypeCount; ++type) {
        const RendererTypeSlot& slot = table->slots[type];
        // The test comes before the record is created, since a record without a request would
        // never reach its finish step. A mask of 0b101 against changes of 0b100 shares a bit and
        // is scheduled.
        if (!slot.registered || (slot.mask & service->changedSinceSchedule) == 0 ||
            service->pendingHierarchies == 0)
            continue;
        RendererUpdateRecord* record = slot.createBatchRecord(context);
        Stamp(table, slot, record);
        LabeledArray_PushBack(records, record);
        unionMask |= slot.mask;
        LabeledArray_PushBack(requests, TransformJobRequest{slot.mask, slot.process, slot.finish, record, 0,
                                                            kRendererTypeNames[type], JobFence{}});
        LabeledArray_PushBack(afterSchedules, slot.afterSchedule);
    }
    if (requests.count != 0) {
        JobFence batch{};
        g_rendererTypeTableScheduleJobs->schedule(service, requests.data, requests.count, unionMask, &batch);
        // Each callback receives its own request's fence, before the wait on the whole batch, so
        // it can still tie other work to that fence.
        for (uint64_t i = 0; i < requests.count; ++i)
            afterSchedules.data[i](records.data[i], requests.data[i].fence);
        // The wait comes before the arrays are freed, because the requests must outlive the jobs
        // made from them.
        WaitAndClear(batch);
    }
    LabeledArray_FreeAndReset(afterSchedules);
    LabeledArray_FreeAndReset(records);
    LabeledArray_FreeAndReset(requests);
}

void RendererTypeTable_ScheduleFixedSlot(RendererTypeTable* table, void* context) {
    // Unlike the batch, this slot runs whenever it is registered, whether or not changes are
    // pending.
    const RendererTypeSlot& slot = table->slots[kRendererFixedSlot];
    if (!slot.registered) return;
    RendererUpdateRecord* record = slot.createBatchRecord(context);
    Stamp(table, slot, record);
    JobFence fence{};
    TransformChangeJobs_ScheduleOne(TransformChangeService_Get(), slot.mask, slot.process, record, &fence);
    // process must be done with the record before finish runs, as finish may free it.
    WaitAndClear(fence);
    slot.finish(record);
    // The record may already be gone here, as it is with DefaultFinish, so an after-schedule
    // callback must not read a record its finish step frees. The empty fence says that nothing is
    // left to wait for.
    slot.afterSchedule(record, JobFence{});
}

void RendererTypeTable_Register(RendererTypeTable* table, RendererComponent* renderer, void* context) {
    RendererTypeSlot* slot = SlotOf(table, renderer);
    if (slot == nullptr) return;
    TransformNodeRef node{};
    if (slot->registered && CurrentNode(renderer, &node)) {
        const uint64_t interest = node.hierarchy->interestMasks[node.nodeIndex];
        const uint64_t changed = node.hierarchy->changedMasks[node.nodeIndex];
        // A renderer is current when its node already carries the type's interest bit and no
        // change falls within the slot's mask. With a mask of 0b101, a change of 0b010 concerns
        // other types and returns here.
        if ((interest & TypeBit(*slot)) != 0 && (changed & slot->mask) == 0) return;  // already current
    }
    // An unregistered type gets this far too, since it just skips the shortcut; its null creator
    // ends the call.
    if (slot->createSingleRecord == nullptr) return;
    RendererUpdateRecord* record = slot->createSingleRecord(context, renderer);
    Stamp(table, *slot, record);
    if (renderer->sceneListIndex == -1) record->payload = 0;
    // Without a node the entry keeps a null hierarchy, so process callbacks have to cope with one.
    ChangedTransformEntry entry{nullptr, 0, TypeBit(*slot)};
    if (CurrentNode(renderer, &node)) {
        uint64_t& changed = node.hierarchy->changedMasks[node.nodeIndex];
        // Clears this type's changes and leaves the rest for other types: changed 0b1110 with mask
        // 0b0110 hands over 0b0110 and keeps 0b1000. The type bit is added to the entry so that it
        // is set even when nothing had changed.
        const uint64_t bits = changed & slot->mask;
        changed &= ~bits;
        entry = ChangedTransformEntry{node.hierarchy, node.nodeIndex, bits | TypeBit(*slot)};
    }
    slot->process(record, &entry, 1);
    slot->finish(record);
    slot->afterSchedule(record, JobFence{});
}

void RendererTypeTable_MarkTransformDirty(RendererTypeTable* table, RendererComponent* renderer) {
    TransformNodeRef node{};
    if (!CurrentNode(renderer, &node)) return;
    TransformTree* tree = node.hierarchy;
    // Bits that the node has no interest in, or that lie outside the table's mask, are dropped
    // here.
    const uint64_t bits = tree->interestMasks[node.nodeIndex] & table->interestMask;
    tree->changedMasks[node.nodeIndex] |= bits;
    tree->changedSummary |= bits;
    // The tree is queued after its masks are set, so it does not enter the queue without the
    // change it is queued for.
    TransformHierarchy_QueueChanged(TransformChangeService_Get(), tree);
}

namespace {

// The reads log from the lines scripts know them by: 1142 for block A (0),
// 1134 for block B (1).
constexpr int32_t kBoundsReadLogLines[2] = {1142, 1134};

bool BringBoundsUpToDate(RendererComponent* renderer, int32_t block, int32_t logLine) {
    if (block < 0 || block > 1) return false;
    TransformNodeRef node{};
    if (!CurrentNode(renderer, &node)) {
        std::string text;
        FormatString(text, "Renderer %d has no transform hierarchy; its bounds are not available",
                     renderer->instanceId);
        LogReport_Simple(text.c_str(), __FILE__, logLine, renderer->instanceId);
        return false;
    }
    // Without a table the bounds are used as they stand and the call still succeeds.
    if (g_rendererTypeTable != nullptr) {
        // A context on the stack is enough because the single update finishes with its record
        // before it returns.
        RendererUpdateContext context{nullptr};
        RendererTypeTable_Register(g_rendererTypeTable, renderer, &context);
    }
    return true;
}

}  // namespace

bool RendererComponent_GetBounds(RendererComponent* renderer, int32_t block, float* out) {
    // The range is checked here as well because the log line is looked up before the call: block 2
    // would read past the two entries.
    if (block < 0 || block > 1 || !BringBoundsUpToDate(renderer, block, kBoundsReadLogLines[block])) return false;
    std::memcpy(out, renderer->bounds[block], sizeof renderer->bounds[block]);
    return true;
}

bool RendererComponent_SetBounds(RendererComponent* renderer, int32_t block, const float* values) {
    // The pending update runs before the copy; run afterwards, it could overwrite the new values.
    if (!BringBoundsUpToDate(renderer, block, __LINE__)) return false;
    std::memcpy(renderer->bounds[block], values, sizeof renderer->bounds[block]);
    ChangeNotify_Fire(renderer);
    // Marked after the values are stored, so an update that picks up the change finds the new
    // bounds.
    if (g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, renderer);
    return true;
}

bool RendererComponent_GetMatrix(RendererComponent* renderer, bool worldToLocal, Matrix4x4f* out) {
    TransformNodeRef node{};
    if (!CurrentNode(renderer, &node)) {
        *out = Matrix4x4f{};
        // Steps of 5 hit elements 0, 5, 10 and 15, the diagonal, so a failed call still leaves an
        // identity matrix in out.
        for (int i = 0; i < 4; ++i) out->m[5 * i] = 1.0f;
        return false;
    }
    const TransformHandle handle{node.hierarchy, node.nodeIndex};
    Matrix4x4f m{};
    if (worldToLocal)
        TransformTree_WorldToLocalMatrix(handle, &m);
    else
        TransformTree_WorldMatrix(handle, &m);
    // The tree's matrix goes through a zeroed local and reaches out in its completed form.
    Matrix4x4_CompleteAffine(m, out);
    return true;
}

}  // namespace orrery
