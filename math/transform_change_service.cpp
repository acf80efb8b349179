#include "math/transform_change_service.h"

#include <atomic>
#include <new>

#include "core/memory/memory_label.h"
#include "core/memory/prefetch.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// How far ahead a walk over the queued trees asks for a tree, and for the
// arrays it points at.
constexpr uint64_t kQueuedTreePrefetchAhead = 48;
constexpr uint64_t kQueuedArraysPrefetchAhead = 24;

struct BatchState {
    std::atomic<uint32_t> remaining;
    JobFence done;
};

struct JobWork {
    TransformProcessFn process;
    TransformFinishFn finish;
    void* record;
    ChangedTransformEntry* entries;
    uint64_t count;
    BatchState* batch;
};

void RunWork(void* data) {
    auto* work = static_cast<JobWork*>(data);
    work->process(work->record, work->entries, work->count);
    if (work->finish) work->finish(work->record);
    if (work->entries) MemoryLabel_Release(work->entries, kTransformJobLabel, __FILE__, __LINE__);
    BatchState* batch = work->batch;
    delete work;
    if (batch->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const JobFence done = batch->done;
        delete batch;
        JobFence_Signal(done);
    }
}

// The queued nodes whose changed mask meets mask, with those bits cleared.
ChangedTransformEntry* CollectAndClear(TransformChangeService* service, uint64_t mask, uint64_t* count) {
    LabeledArray<ChangedTransformEntry> entries;
    LabeledArray_Init(entries, kTransformJobLabel);
    for (TransformTree* tree : service->queued) {
        if ((tree->changedSummary & mask) == 0) continue;
        const uint32_t nodes = tree->subtreeSizes[0];
        for (uint32_t i = 0; i < nodes; ++i) {
            const uint64_t bits = tree->changedMasks[i] & mask;
            if (bits == 0) continue;
            LabeledArray_PushBack(entries, ChangedTransformEntry{tree, i, bits});
            tree->changedMasks[i] &= ~mask;
        }
    }
    *count = entries.count;
    return entries.data;
}

void Dequeue(TransformChangeService* service, uint64_t scheduled, const JobFence& fence) {
    service->changedSinceSchedule &= ~scheduled;
    uint64_t kept = 0;
    for (TransformTree* tree : service->queued) {
        tree->pendingFence = fence;
        uint64_t summary = 0;
        const uint32_t nodes = tree->subtreeSizes[0];
        for (uint32_t i = 0; i < nodes; ++i) summary |= tree->changedMasks[i];
        tree->changedSummary = summary;
        if (summary != 0) {
            service->queued.data[kept++] = tree;
        } else {
            service->queuedSet.Erase(tree);
        }
    }
    service->queued.count = kept;
    service->pendingHierarchies = kept;
}

JobFence ScheduleBatch(TransformChangeService* service, const TransformJobRequest* requests, uint64_t count,
                       JobFence* perRequest) {
    auto* batch = new BatchState;
    batch->remaining.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    batch->done = JobFence_CreatePending();
    const JobFence done = batch->done;
    // Collect every request's entries before any job runs, so that the
    // clearing of one request's bits never races with another's job.
    JobWork** works = new JobWork*[count];
    for (uint64_t i = 0; i < count; ++i) {
        works[i] =
            new JobWork{requests[i].process, requests[i].finish, requests[i].record, nullptr, 0, batch};
        works[i]->entries = CollectAndClear(service, requests[i].mask, &works[i]->count);
    }
    for (uint64_t i = 0; i < count; ++i)
        perRequest[i] = JobQueue_Schedule(JobSystem_Global(), {RunWork}, works[i], nullptr);
    delete[] works;
    return done;
}

}  // namespace

TransformChangeService* TransformChangeService_Get() {
    static TransformChangeService* service = [] {
        auto* s = new TransformChangeService{};
        for (ShortString& name : s->bitNames) ShortString_InitWithLabel(name, kMemoryLabelString);
        LabeledArray_Init(s->queued, kTransformJobLabel);
        return s;
    }();
    return service;
}

void TransformChangeService_Reset(TransformChangeService* service) {
    service->changedSinceSchedule = 0;
    service->pendingHierarchies = 0;
    for (uint64_t& m : service->bitMasks) m = 0;
    service->allocationMask = 0;
    service->unionMask = 0;
    for (ShortString& name : service->bitNames) ShortString_Assign(name, "", 0);
    service->queued.count = 0;
    service->queuedSet.Clear();
}

void TransformChangeBits_Refresh(TransformChangeService* service) {
    uint64_t all = service->allocationMask;
    for (uint64_t m : service->bitMasks) all |= m;
    service->unionMask = all;
}

void TransformChangeBits_Release(TransformChangeService* service, int32_t* bit) {
    if (*bit < 0 || *bit > 63) return;
    const uint64_t b = uint64_t{1} << *bit;
    service->allocationMask &= ~b;
    for (uint64_t& m : service->bitMasks) m &= ~b;
    ShortString_Assign(service->bitNames[*bit], "", 0);
    *bit = -1;
    TransformChangeBits_Refresh(service);
}

void TransformChangeBits_CollectChanged(TransformChangeService* service, int32_t bit,
                                        LabeledArray<ChangedTransformNode>* out) {
    if (bit < 0 || bit > 63) return;
    const uint64_t b = uint64_t{1} << bit;
    // Every queued tree is visited, and the trees lie wherever their
    // transforms were made: each is asked for some trees ahead, and its
    // arrays (once the tree itself has arrived) a few trees ahead.
    TransformTree* const* queued = service->queued.data;
    const uint64_t count = service->queued.count;
    for (uint64_t q = 0; q < count; ++q) {
        if (q + kQueuedTreePrefetchAhead < count)
            Memory_PrefetchLines(queued[q + kQueuedTreePrefetchAhead], sizeof(TransformTree));
        if (q + kQueuedArraysPrefetchAhead < count) {
            const TransformTree* ahead = queued[q + kQueuedArraysPrefetchAhead];
            __builtin_prefetch(ahead->subtreeSizes);
            __builtin_prefetch(ahead->changedMasks);
        }
        TransformTree* tree = queued[q];
        const uint32_t nodes = tree->subtreeSizes[0];
        for (uint32_t i = 0; i < nodes; ++i)
            if (tree->changedMasks[i] & b) LabeledArray_PushBack(*out, ChangedTransformNode{tree, i});
    }
}

void TransformHierarchy_QueueChanged(TransformChangeService* service, TransformTree* hierarchy) {
    service->changedSinceSchedule |= hierarchy->changedSummary;
    if (!service->queuedSet.FindOrInsert(hierarchy).inserted) return;
    LabeledArray_PushBack(service->queued, hierarchy);
    service->pendingHierarchies = service->queued.count;
}

void TransformHierarchy_Forget(TransformChangeService* service, TransformTree* hierarchy) {
    if (service->queuedSet.Erase(hierarchy) == 0) return;
    uint64_t kept = 0;
    for (TransformTree* tree : service->queued)
        if (tree != hierarchy) service->queued.data[kept++] = tree;
    service->queued.count = kept;
    service->pendingHierarchies = kept;
}

void Transform_NotifyChanged(TransformChangeService* dispatcher, TransformTree* hierarchy) {
    if (dispatcher != nullptr && hierarchy != nullptr) TransformHierarchy_QueueChanged(dispatcher, hierarchy);
}

void TransformChangeJobs_Schedule(TransformChangeService* service, TransformJobRequest* requests,
                                  uint64_t count, uint64_t unionMask, JobFence* batchFence) {
    *batchFence = JobFence{};
    if (count == 0) return;
    JobFence* fences = new JobFence[count];
    const JobFence done = ScheduleBatch(service, requests, count, fences);
    for (uint64_t i = 0; i < count; ++i) requests[i].fence = fences[i];
    delete[] fences;
    Dequeue(service, unionMask, done);
    *batchFence = done;
}

int32_t TransformChangeBits_Claim(TransformChangeService* service, const char* name, size_t length) {
    for (uint32_t b = 0; b < 64; ++b) {
        const uint64_t bit = uint64_t{1} << b;
        if ((service->allocationMask & bit) != 0) continue;
        ShortString_Assign(service->bitNames[b], name, length);
        service->allocationMask |= bit;
        for (uint64_t& mask : service->bitMasks) mask |= bit;
        TransformChangeBits_Refresh(service);
        return static_cast<int32_t>(b);
    }
    return -1;
}

void TransformChangeJobs_ScheduleOne(TransformChangeService* service, uint64_t mask,
                                     TransformProcessFn process, void* record, JobFence* fence) {
    TransformJobRequest request{mask, process, nullptr, record, 0, "", JobFence{}};
    JobFence ignored;
    const JobFence done = ScheduleBatch(service, &request, 1, &ignored);
    Dequeue(service, mask, done);
    *fence = done;
}

}  // namespace orrery
