/*
 * Prepares the nodes of a camera render on jobs and gathers a snapshot for the render workers.
 * RenderFrameScratch_PrepareNodes collects nodes from the registered producers and schedules their
 * culling behind fences[0]; the completion step trims the index list and then signals that fence.
 * WorkBuffer136K_Get waits for it before copying nodes, lights and registered items into a
 * reference-counted buffer, so later changes to the scratch arrays do not reach the copy. A
 * scratch is initialised before use, and its destruction waits on its fences before freeing the
 * arrays.
 */
#include "render/loop/render_frame_scratch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"
#include "objects/scenes/probe_data_build.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {

ORRERY_HOOK_SLOT(RenderNodeCullingHooks, g_renderNodeCullingHooks, RenderNodeCulling,
                 ORRERY_HOST_HOOK_FIELD(RenderNodeCullingHooks, listener,
                                        "a host's listener told of each node culling's camera header; without it nodes are culled unobserved"))
ORRERY_HOOK_SLOT(RenderWorkLightHooks, g_renderWorkLightHooks, RenderWorkLight,
                 ORRERY_HOST_HOOK_FIELD(RenderWorkLightHooks, gather,
                                        "a host's light gathering into a work object's light lists; without it the lists stay empty"),
                 ORRERY_HOST_HOOK_FIELD(RenderWorkLightHooks, finish,
                                        "a host's finishing of the light lists it gathered; without it the light entries are copied and nothing more"))

namespace {

constexpr MemoryLabel kCullingLabel = 2;
constexpr MemoryLabel kWorkBufferLabel = 2;
constexpr MemoryLabel kRecordArrayLabel = 77;
// The allocation blocks' descriptor: which system their pages come from.
constexpr char kWorkBlockDescriptor[] = "render work block";

// A null job means nothing is pending. Clearing the fence afterwards makes a second wait on it
// return at once.
void WaitAndClear(JobFence& fence) {
    if (fence.job == nullptr) return;
    JobFence_Complete(JobScheduler_Global(), fence, 1);
    fence = {};
}

void WorkAllocationBlock_Init(WorkAllocationBlock* block, MemoryLabel label) {
    LabeledArray_Init(block->pages, label);
    block->label = label;
    block->descriptor = kWorkBlockDescriptor;
    // This pointer leads into the block itself, so a block cannot be copied or moved byte by byte
    // to another address.
    block->inlineArea = block->inlineStorage;
    block->cursor = 0;
    LabeledArray_Init(block->extra, kRecordArrayLabel);
    std::memset(block->table, 0, sizeof(block->table));
}

// Only the pages are separate allocations, released under the label the block was initialised
// with. The inline storage is part of the block and goes away with the buffer around it.
void WorkAllocationBlock_Destroy(WorkAllocationBlock* block) {
    for (uint8_t* page : block->pages) MemoryLabel_Release(page, block->label, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(block->pages);
    LabeledArray_FreeAndReset(block->extra);
}

// Gives back the one reference per node that WorkBuffer136K_Get took for its copy. Nodes without a
// source are skipped there too, so the counts balance.
void ReleaseNodeSources(LabeledArray<RenderNode>& nodes) {
    for (RenderNode& node : nodes)
        if (node.source != nullptr) node.source->count.fetch_sub(1, std::memory_order_acq_rel);
}

// The engine's producers: a circular list through a sentinel.
struct ProducerList {
    RenderNodeProducer sentinel;
    uint32_t count = 0;
    // With the sentinel pointing to itself, an empty list needs no special case: linking and
    // unlinking find neighbours at both ends, and a walk from sentinel.next stops immediately.
    ProducerList() {
        sentinel.next = &sentinel;
        sentinel.prev = &sentinel;
    }
};
ProducerList& Producers() {
    static ProducerList list;
    return list;
}

}  // namespace

ItemRegistry* ItemRegistry_Global() {
    // The registry is created on the first call and held through a pointer, so the destruction of
    // static objects at exit does not run its destructor.
    static ItemRegistry* registry = [] {
        auto* r = new ItemRegistry();
        ItemRegistry_Init(r, kRecordArrayLabel);
        return r;
    }();
    return registry;
}

// Links the producer directly behind the sentinel, so the walk in RenderFrameScratch_PrepareNodes
// meets the newest first: after registering A and then B it visits B, A. A non-null next marks a
// linked producer. The list has no lock, and the producer is linked in place, so it has to stay at
// its address until it is unregistered.
void RenderNodeProducer_Register(RenderNodeProducer* producer) {
    ProducerList& list = Producers();
    if (producer->next != nullptr) return;  // already registered
    producer->next = list.sentinel.next;
    producer->prev = &list.sentinel;
    list.sentinel.next->prev = producer;
    list.sentinel.next = producer;
    ++list.count;
}

void RenderNodeProducer_Unregister(RenderNodeProducer* producer) {
    if (producer->next == nullptr) return;
    producer->prev->next = producer->next;
    producer->next->prev = producer->prev;
    // Null links mark the producer as unregistered: a repeated call returns early, and it can be
    // registered again.
    producer->next = producer->prev = nullptr;
    --Producers().count;
}

uint32_t RenderNodeProducer_Count() { return Producers().count; }

// Expects raw memory and sets the fields one by one, so a field added to the struct needs its own
// line here. The count starts at 1 for the caller's reference.
RenderWorkBuffer* RenderWorkBuffer_Init(RenderWorkBuffer* buffer, MemoryLabel label) {
    buffer->label = label;
    // The memory holds no constructed object yet, so the atomic is built in place instead of being
    // assigned.
    new (&buffer->referenceCount) std::atomic<int32_t>(1);
    for (WorkAllocationBlock& block : buffer->blocks) WorkAllocationBlock_Init(&block, label);
    LabeledArray_Init(buffer->scratchIndices, kCullingLabel);
    buffer->scratchFlag = 0;
    std::memset(buffer->scratchWords, 0, sizeof(buffer->scratchWords));
    buffer->mode = kWorkBufferModeSinglePass;
    LabeledArray_Init(buffer->lightLists, kCullingLabel);
    LabeledArray_Init(buffer->nodes, kCullingLabel);
    buffer->nodeHeaderFlags[0] = buffer->nodeHeaderFlags[1] = 0;
    LabeledArray_Init(buffer->lightEntries, kCullingLabel);
    LabeledArray_Init(buffer->itemBounds, kCullingLabel);
    LabeledArray_Init(buffer->itemRecords, kCullingLabel);
    buffer->itemCount = 0;
    buffer->probeData = nullptr;
    buffer->probeFlag = 0;
    buffer->cameraItems = nullptr;
    return buffer;
}

void RenderWorkBuffer_Release(RenderWorkBuffer* buffer) {
    // fetch_sub returns the value before the subtraction, so 1 identifies the last holder. The
    // acquire-release order makes the other holders' writes visible before the destruction starts.
    if (buffer == nullptr || buffer->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    for (WorkAllocationBlock& block : buffer->blocks) WorkAllocationBlock_Destroy(&block);
    LabeledArray_FreeAndReset(buffer->scratchIndices);
    LabeledArray_FreeAndReset(buffer->lightLists);
    // This reads the node array, so it has to come before the array is freed.
    ReleaseNodeSources(buffer->nodes);
    LabeledArray_FreeAndReset(buffer->nodes);
    LabeledArray_FreeAndReset(buffer->lightEntries);
    LabeledArray_FreeAndReset(buffer->itemBounds);
    LabeledArray_FreeAndReset(buffer->itemRecords);
    if (buffer->probeData != nullptr) ProbeData_Release(buffer->probeData);
    MemoryLabel_Release(buffer, buffer->label, __FILE__, __LINE__);
}

// Overwrites the whole record without freeing anything, so a record that still owns memory goes
// through RenderFrameScratch_Destroy, which ends by calling this.
void RenderFrameScratch_Init(RenderFrameScratch* scratch) {
    *scratch = RenderFrameScratch{};
    for (EventItemList& list : scratch->eventLists) LabeledArray_Init(list.items, kCullingLabel);
    LabeledArray_Init(scratch->nodes, kCullingLabel);
    LabeledArray_Init(scratch->nodeRecords, kCullingLabel);
    LabeledArray_Init(scratch->nodeIndices, kCullingLabel);
    LabeledArray_Init(scratch->lightEntries, kCullingLabel);
    LabeledArray_Init(scratch->visibleLists, kCullingLabel);
    LabeledArray_Init(scratch->groupInputs, kCullingLabel);
    LabeledArray_Init(scratch->listHeaders, kCullingLabel);
    LabeledArray_Init(scratch->providerOutputs, kCullingLabel);
    LabeledArray_Init(scratch->results.casterSets, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverIndices, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverCorners, kCullingLabel);
    // The results point into the same record. A scratch copied to another address would still
    // refer to the visibility of the old one.
    scratch->results.scene.visibility = &scratch->visibility;
}

// Waits for all nine fences and clears them; the arrays of the scratch stay allocated.
void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch) {
    for (JobFence& fence : scratch->fences) WaitAndClear(fence);
}

void RenderFrameScratch_Destroy(RenderFrameScratch* scratch) {
    // Jobs may still read and write the nodes, indices and records, so the waiting comes before
    // any of the frees.
    RenderFrameScratch_ReleaseBuffers(scratch);
    RenderWorkBuffer_Release(scratch->work);
    scratch->work = nullptr;
    IndexBuffer_Free(&scratch->indexBuffer);
    // The records own lists of their own, so they are destroyed one by one before the array
    // holding them is freed. The visible lists and caster sets below follow the same order.
    for (NodeRecord& record : scratch->nodeRecords) NodeRecord_Destroy(record);
    LabeledArray_FreeAndReset(scratch->nodeRecords);
    LabeledArray_FreeAndReset(scratch->nodes);
    LabeledArray_FreeAndReset(scratch->nodeIndices);
    LabeledArray_FreeAndReset(scratch->lightEntries);
    for (EventItemList& list : scratch->eventLists) LabeledArray_FreeAndReset(list.items);
    CullingResults_Release(scratch->cullingResults);
    for (VisibleIndexList& list : scratch->visibleLists)
        if (list.indices != nullptr) MemoryLabel_Release(list.indices, kCullingLabel, __FILE__, __LINE__);
    for (ShadowCasterSet& set : scratch->results.casterSets) ShadowCasterSet_Release(&set);
    if (scratch->results.context != nullptr)
        MemoryLabel_Release(scratch->results.context, kCullingLabel, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(scratch->visibleLists);
    LabeledArray_FreeAndReset(scratch->groupInputs);
    LabeledArray_FreeAndReset(scratch->listHeaders);
    LabeledArray_FreeAndReset(scratch->providerOutputs);
    LabeledArray_FreeAndReset(scratch->results.casterSets);
    LabeledArray_FreeAndReset(scratch->results.receiverIndices);
    LabeledArray_FreeAndReset(scratch->results.receiverCorners);
    // Leaves an empty, initialised record with null pointers, so nothing released above can be
    // reached through it.
    RenderFrameScratch_Init(scratch);
}

// The first call decides the content: the mode, nodes, lights and items are taken then, and later
// calls return the stored buffer without refreshing it. The scratch holds the initial reference,
// which RenderFrameScratch_Destroy drops.
RenderWorkBuffer* WorkBuffer136K_Get(RenderFrameScratch* scratch) {
    if (scratch->work != nullptr) return scratch->work;
    auto* work = static_cast<RenderWorkBuffer*>(
        MemoryLabel_Allocate(kRenderWorkBufferSize, 8, kWorkBufferLabel, __FILE__, __LINE__));
    RenderWorkBuffer_Init(work, kWorkBufferLabel);
    scratch->work = work;
    work->mode = scratch->twoPassMode != 0 ? kWorkBufferModeTwoPass : kWorkBufferModeSinglePass;

    // The node jobs write the node array: they finish before it is copied.
    WaitAndClear(scratch->fences[0]);
    LabeledArray_AssignRange(work->nodes, scratch->nodes.begin(), scratch->nodes.end());
    work->nodeHeaderFlags[0] = scratch->nodeHeaderFlags[0];
    work->nodeHeaderFlags[1] = scratch->nodeHeaderFlags[1];
    // The copied nodes share their sources with the scratch, so the copy takes a reference of its
    // own on each; the last RenderWorkBuffer_Release gives them back.
    for (RenderNode& node : work->nodes)
        if (node.source != nullptr) node.source->count.fetch_add(1, std::memory_order_relaxed);

    if (scratch->lightsGathered != 0)
        g_renderWorkLightHooks.Call(&RenderWorkLightHooks::gather, scratch->lightEntries.count, work,
                                    scratch->lightValues);
    // The light entries belong to the work behind fences[1], so it has to finish before they are
    // copied. The finish hook runs after the copy and can therefore work on the buffer's own
    // entries.
    WaitAndClear(scratch->fences[1]);
    LabeledArray_AssignRange(work->lightEntries, scratch->lightEntries.begin(), scratch->lightEntries.end());
    if (scratch->lightsGathered != 0) g_renderWorkLightHooks.Call(&RenderWorkLightHooks::finish, work);

    ItemRegistry* items = ItemRegistry_Global();
    // One lock spans all three reads, so the bounds, records and count come from the same state of
    // the registry.
    RecursiveMutex_Lock(&items->lock, kItemRegistrySpinCount);
    LabeledArray_AssignRange(work->itemBounds, items->bounds.begin(), items->bounds.end());
    LabeledArray_AssignRange(work->itemRecords, items->records.begin(), items->records.end());
    work->itemCount = items->count;
    RecursiveMutex_Unlock(&items->lock);

    ProbeDataHolder* probes = ProbeDataHolder_Global();
    if (probes != nullptr && probes->data != nullptr) {
        // The buffer takes its own reference before storing the pointer, and its last release
        // drops it. Without probe data the field keeps the null set at initialisation, which that
        // release tests for.
        ProbeData_AttachShared(probes->data);
        work->probeData = probes->data;
    }
    return work;
}

void RenderFrameScratch_AttachIndices(RenderFrameScratch* scratch, const LabeledArray<uint32_t>* source) {
    // Give back a buffer attached earlier rather than dropping it.
    IndexBuffer_Free(&scratch->indexBuffer);
    // A null or empty source leaves the holder empty, with a null pointer and size and capacity 0.
    if (source == nullptr || source->count == 0) return;
    IndexBuffer_Allocate(&scratch->indexBuffer, static_cast<uint32_t>(source->count));
    std::memcpy(scratch->indexBuffer.indices, source->data, source->count * sizeof(uint32_t));
    scratch->indexBuffer.size = static_cast<uint32_t>(source->count);
}

namespace {

// Culls one contiguous share of the nodes. Multiplying before dividing makes the end of one job
// the start of the next: 40 nodes on 3 jobs give [0, 13), [13, 26) and [26, 40), with no gap or
// overlap. The jobs only read the node array and write their answers to job->visible; the nodes'
// own visible bytes change later, in RenderNodeJob_Run.
void RenderNodeJob_CullRange(void* record, uint32_t jobIndex) {
    auto* job = static_cast<RenderNodeJob*>(record);
    const uint64_t first = job->nodeCount * jobIndex / job->jobCount;
    const uint64_t end = job->nodeCount * (jobIndex + 1) / job->jobCount;
    RenderNode* nodes = job->nodes->data;
    // Worker threads read through this pointer, so the camera snapshot has to stay alive until
    // fences[0] completes. It is passed on as it is, even when null.
    const CameraCullingSnapshot* camera = job->scratch->cullingParameters;
    for (uint64_t i = first; i < end; ++i) {
        RenderNode& node = nodes[i];
        const bool seen = node.producer == nullptr || node.producer->cull == nullptr ||
                          node.producer->cull(node.producer, node, camera);
        job->visible[i] = seen ? 1u : 0u;
    }
}

void RenderNodeJob_Complete(void* record) {
    auto* job = static_cast<RenderNodeJob*>(record);
    // RenderNodeJob_Run frees the job, so the fence is copied out first. It is signalled last, so
    // that a waiter finds the index list and record indices finished.
    const JobFence done = job->done;
    RenderNodeJob_Run(job);
    JobFence_Signal(done);
}

}  // namespace

void RenderFrameScratch_PrepareNodes(RenderFrameScratch* scratch) {
    scratch->nodeJobCount = 0;
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    // With no producer and no entry in the node callback list there is nothing to gather; the node
    // and index arrays are left as they were.
    if (RenderNodeProducer_Count() == 0 && callbacks->lists[kNodeCallbackList].count == 0) {
        scratch->nodeHeaderFlags[0] = scratch->nodeHeaderFlags[1] = 0;
        return;
    }
    // Nodes of an earlier preparation may still be culled; then the nodes
    // and their records are gathered afresh.
    WaitAndClear(scratch->fences[0]);
    scratch->nodes.count = 0;
    for (NodeRecord& record : scratch->nodeRecords) NodeRecord_Destroy(record);
    // Resetting the count keeps the array's storage for this preparation. The new records start at
    // index 0 again.
    scratch->nodeRecords.count = 0;
    ProducerList& producers = Producers();
    // The link to the next producer is read after gather returns, so a producer has to stay
    // registered during its own gather.
    for (RenderNodeProducer* p = producers.sentinel.next; p != &producers.sentinel; p = p->next)
        if (p->gather != nullptr) p->gather(p, &scratch->nodes, scratch->cullingParameters);
    const uint64_t m = scratch->nodes.count;
    // Sized for every node here, so RenderNodeJob_Run can write its kept indices without growing
    // the array.
    LabeledArray_Resize(scratch->nodeIndices, m);
    for (uint64_t i = 0; i < m; ++i) scratch->nodeIndices.data[i] = static_cast<uint32_t>(i);
    if (scratch->nodeRecordsWanted != 0)
        NodeRecords_CreateForRange(scratch->nodes.data, scratch->nodeRecords, 0, m);

    // Stays zeroed when there is no camera. The listener is told in that case too, and also when
    // no nodes were gathered.
    RenderNodeJobHeader header{};
    if (const CameraCullingSnapshot* camera = scratch->cullingParameters) {
        header.position = {camera->cullPosition[0], camera->cullPosition[1], camera->cullPosition[2]};
        header.axisDot = camera->carriedVector1[0] * camera->carriedVector2[0] +
                         camera->carriedVector1[1] * camera->carriedVector2[1] +
                         camera->carriedVector1[2] * camera->carriedVector2[2];
        header.layerMask = camera->layerMask;
        header.cullingWord = camera->carriedWord1;
        header.farBeyondView = camera->farClip > camera->viewFar ? 1 : 0;
    }
    g_renderNodeCullingHooks.Call(&RenderNodeCullingHooks::listener, &header);
    // No job is scheduled here, so fences[0] stays cleared and a later wait on it returns at once.
    if (m == 0) return;

    auto* job = static_cast<RenderNodeJob*>(
        MemoryLabel_Allocate(sizeof(RenderNodeJob), 8, kCullingLabel, __FILE__, __LINE__));
    job->scratch = scratch;
    job->nodes = &scratch->nodes;
    job->nodeCount = m;
    job->visible = static_cast<uint32_t*>(
        MemoryLabel_Allocate(m * sizeof(uint32_t), 16, kCullingLabel, __FILE__, __LINE__));
    job->header = header;
    JobSystem* system = scratch->jobSystem != nullptr ? scratch->jobSystem : JobSystem_Global();
    job->jobCount = RenderNodeJob_Count(m, JobSystem_WorkerCount(system));
    job->done = JobFence_CreatePending();
    // The fence and the job count are stored in the scratch before scheduling, because the
    // completion step may free the job as soon as it has been handed over.
    scratch->fences[0] = job->done;
    scratch->nodeJobCount = job->jobCount;
    JobSystem_ScheduleParallel(system, &RenderNodeJob_CullRange, job, job->jobCount, &RenderNodeJob_Complete);
}

// Runs once, after all ranges are culled, and frees both the flags and the job, so the caller must
// not touch the job afterwards. Flags of 1, 0, 1 leave the index list as 0, 2 with count 2.
void RenderNodeJob_Run(RenderNodeJob* job) {
    RenderFrameScratch* scratch = job->scratch;
    RenderNode* nodes = job->nodes->data;
    // The index list keeps the nodes that were seen, in node order.
    uint64_t kept = 0;
    for (uint64_t i = 0; i < job->nodeCount; ++i) {
        if (job->visible[i] == 0)
            nodes[i].visible = 0;
        else
            scratch->nodeIndices.data[kept++] = static_cast<uint32_t>(i);
    }
    scratch->nodeIndices.count = kept;
    MemoryLabel_Release(job->visible, kCullingLabel, __FILE__, __LINE__);
    // A culled node loses its record: what it drew is not drawn this frame.
    if (scratch->nodeRecordsWanted != 0) {
        for (uint64_t r = 0; r < scratch->nodeRecords.count; ++r) {
            NodeRecord& record = scratch->nodeRecords.data[r];
            // Only the node's link is cut. The record stays in the array, so the indices held by
            // other nodes remain valid, and it is destroyed with the rest at the next preparation
            // or with the scratch.
            if (nodes[record.nodeIndex].visible == 0) nodes[record.nodeIndex].recordIndex = -1;
        }
    }
    MemoryLabel_Release(job, kCullingLabel, __FILE__, __LINE__);
}

// Accepts null, which lets RenderFrameScratch_Destroy call it without a test. The last reference
// ends in delete, so the object has to come from new.
void CullingResults_Release(CullingResultsRef* results) {
    if (results != nullptr && results->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete results;
}

}  // namespace orrery
