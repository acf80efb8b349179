/*
 * Runs one camera's pass from set-up to hand-over, with two strands of work on jobs. fences[0]
 * covers the culling, whose results are gathered on the calling thread; fences[1] covers the group
 * jobs, which write entry positions into one list per group. Those lists are merged into the
 * forced and bucket lists only after fences[1] has been waited for. Waiting also clears a fence,
 * so a null job means nothing is in flight, and later steps rely on that.
 */
#include "render/culling/item_camera_pass.h"

#include <cmath>
#include <cstring>
#include <new>

#include "render/loop/render_frame_scratch.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Clearing the fence makes repeated waits cheap and harmless: the release at the end of the pass
// finds both fences null and returns at once. The gathering step also reads a null job as no
// culling to collect.
void WaitAndClear(JobFence& fence) {
    if (fence.job == nullptr) return;
    JobFence_Complete(JobScheduler_Global(), fence, 1);
    fence = {};
}

// Group 17 maps to worker 1, list 1. Since no two groups share a list, the group jobs can append
// without locking.
LabeledArray<uint32_t>& GroupList(ItemCameraPass* pass, uint32_t group) {
    return pass->workers.data[group / kItemGroupsPerWorker].lists[group % kItemGroupsPerWorker];
}

// An entry without an object is in no bucket. The mask keeps the index within the 64 flags.
bool BucketEnabled(const ItemCameraPass* pass, const ItemPassEntry& entry) {
    return entry.object != nullptr && pass->enabledBuckets[entry.object->bucketWord & 63u] != 0;
}

// The lists go first, because their headers live in the storage of the workers array.
void FreeWorkers(ItemCameraPass* pass) {
    for (ItemGroupWorker& worker : pass->workers)
        for (LabeledArray<uint32_t>& list : worker.lists) LabeledArray_FreeAndReset(list);
    LabeledArray_FreeAndReset(pass->workers);
}

// One heap record shared by all group calls of a schedule; it has to live until GroupJobsDone
// releases it.
struct GroupJob {
    ItemCameraPass* pass;
    JobFence done;
};
void BuildGroupJob(void* record, uint32_t group) {
    GroupLists_Build(static_cast<GroupJob*>(record)->pass, group);
}
void GroupJobsDone(void* record) {
    auto* job = static_cast<GroupJob*>(record);
    // The fence is copied out because the release frees the record that holds it. Signalling comes
    // last, so a waiter resumes only when this job has nothing left to do.
    const JobFence done = job->done;
    MemoryLabel_Release(job, kItemJobLabel, __FILE__, __LINE__);
    JobFence_Signal(done);
}

// Builds the group lists on worker jobs behind fences[1].
void ScheduleGroupLists(ItemCameraPass* pass) {
    const auto groupCount = static_cast<uint32_t>(pass->groups.count);
    FreeWorkers(pass);
    LabeledArray_Init(pass->workers, kItemJobLabel);
    // With no groups no fence is set and no worker exists, so the later wait and merge have
    // nothing to do.
    if (groupCount == 0) return;
    // Rounds up, so 18 groups take two workers and the second one uses only its first two lists.
    const uint32_t workerCount = (groupCount + kItemGroupsPerWorker - 1) / kItemGroupsPerWorker;
    LabeledArray_Resize(pass->workers, workerCount);
    for (ItemGroupWorker& worker : pass->workers)
        for (LabeledArray<uint32_t>& list : worker.lists) {
            // Constructs each list in place, so nothing reads or frees what the resized storage
            // happened to hold.
            new (&list) LabeledArray<uint32_t>();
            LabeledArray_Init(list, kItemJobLabel);
        }
    auto* job =
        static_cast<GroupJob*>(MemoryLabel_Allocate(sizeof(GroupJob), 8, kItemJobLabel, __FILE__, __LINE__));
    job->pass = pass;
    job->done = JobFence_CreatePending();
    // The fence is stored before scheduling, because the jobs may finish and free the record at
    // any moment afterwards.
    pass->fences[1] = job->done;
    JobSystem_ScheduleParallel(JobSystem_Global(), &BuildGroupJob, job, groupCount, &GroupJobsDone);
}

float Length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void ItemCameraPass_Init(ItemCameraPass* pass, ItemRegistry* registry) {
    // Zeroing sets the fences, buffers, flags and services to their idle state and has to come
    // before the array set-ups, which it would wipe. Calling this on a pass in use would lose its
    // arrays. The registry is only borrowed; Destroy leaves it alone.
    std::memset(static_cast<void*>(pass), 0, sizeof(*pass));
    pass->registry = registry;
    ItemCullPass_Init(&pass->cull);
    LabeledArray_Init(pass->gathered, kItemJobLabel);
    LabeledArray_Init(pass->entries, kItemJobLabel);
    LabeledArray_Init(pass->groups, kItemJobLabel);
    LabeledArray_Init(pass->groupOffsets, kItemJobLabel);
    LabeledArray_Init(pass->workers, kItemJobLabel);
    LabeledArray_Init(pass->forced, kItemJobLabel);
    for (LabeledArray<ItemPassObject*>& bucket : pass->buckets) LabeledArray_Init(bucket, kItemJobLabel);
    LabeledArray_Init(pass->components, kItemJobLabel);
}

void ItemCameraPass_Destroy(ItemCameraPass* pass) {
    // Waits for both fences first, so no job still writes to the arrays freed below.
    ItemPass_ReleaseBuffers(pass);
    ItemCullPass_Destroy(&pass->cull);
    LabeledArray_FreeAndReset(pass->gathered);
    LabeledArray_FreeAndReset(pass->entries);
    LabeledArray_FreeAndReset(pass->groups);
    LabeledArray_FreeAndReset(pass->groupOffsets);
    FreeWorkers(pass);
    LabeledArray_FreeAndReset(pass->forced);
    for (LabeledArray<ItemPassObject*>& bucket : pass->buckets) LabeledArray_FreeAndReset(bucket);
    LabeledArray_FreeAndReset(pass->components);
}

void GroupLists_Prepare(ItemCameraPass* pass) {
    // Counts of 3, 0 and 3 give the offsets 0, 3 and 3; the total is not stored.
    LabeledArray_Resize(pass->groupOffsets, pass->groups.count);
    uint32_t offset = 0;
    for (uint64_t g = 0; g < pass->groups.count; ++g) {
        pass->groupOffsets.data[g] = offset;
        offset += pass->groups.data[g].count;
    }
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    for (size_t i = 0; i < kGlobalCallbackListCount; ++i)
        pass->callbackListsInUse[i] = callbacks->lists[i].count != 0 ? 1 : 0;
}

// Runs on worker threads and reads the groups, entries and enabled buckets without a lock, so
// these must not change until fences[1] has been waited for.
void GroupLists_Build(ItemCameraPass* pass, uint32_t group) {
    const ItemGroupRange range = pass->groups.data[group];
    LabeledArray<uint32_t>& list = GroupList(pass, group);
    // The second bound cuts off a range that runs past the end of the entries.
    for (uint32_t i = range.first; i < range.first + range.count && i < pass->entries.count; ++i) {
        const ItemPassEntry& entry = pass->entries.data[i];
        if ((entry.flags & kItemEntryForced) != 0 || BucketEnabled(pass, entry))
            LabeledArray_PushBack(list, i);
    }
}

// Walks workers, groups and positions in order, so the result does not depend on which job
// finished first. Needs the group jobs to be done.
void GroupLists_Merge(ItemCameraPass* pass) {
    for (ItemGroupWorker& worker : pass->workers)
        for (LabeledArray<uint32_t>& list : worker.lists)
            for (uint32_t position : list) {
                const ItemPassEntry& entry = pass->entries.data[position];
                if ((entry.flags & kItemEntryForced) != 0) LabeledArray_PushBack(pass->forced, entry.object);
                // Not an else: a forced entry whose bucket is enabled goes into both lists.
                if (BucketEnabled(pass, entry))
                    LabeledArray_PushBack(pass->buckets[entry.object->bucketWord & 63u], entry.object);
            }
    FreeWorkers(pass);
    LabeledArray_Init(pass->workers, kItemJobLabel);
}

void ItemPass_ReleaseBuffers(ItemCameraPass* pass) {
    WaitAndClear(pass->fences[0]);
    WaitAndClear(pass->fences[1]);
    for (void*& buffer : pass->buffers) {
        if (buffer != nullptr && pass->services != nullptr && pass->services->releaseBuffer != nullptr)
            pass->services->releaseBuffer(buffer);
        // An emptied slot keeps a second release from giving the same buffer back twice.
        buffer = nullptr;
    }
}

void ItemRegistry_RenderForCamera(ItemCameraPass* pass) {
    // A pass without services uses this all-null table, so each step needs to check only its own
    // callback.
    static const ItemPassServices kNone{};
    const ItemPassServices& services = pass->services != nullptr ? *pass->services : kNone;

    // 1. Camera data, then the group lists on their jobs.
    if (services.setupCamera != nullptr) services.setupCamera(pass);
    GroupLists_Prepare(pass);
    ScheduleGroupLists(pass);

    // 2. Nodes and culling.
    if (pass->updateFlag != 0) {
        // This also waits for the group lists scheduled just above.
        if (pass->releaseBeforeUpdate != 0) ItemPass_ReleaseBuffers(pass);
        if (pass->scratch != nullptr) RenderFrameScratch_PrepareNodes(pass->scratch);
    }
    if (pass->cullingFlag != 0 && pass->registry != nullptr) {
        // A culling run still in flight writes to the same cull results, so it has to end before
        // the next is scheduled.
        WaitAndClear(pass->fences[0]);
        pass->fences[0] = ItemRegistry_ScheduleCulling(pass->registry, pass->cameraMask, pass->planes,
                                                       pass->planeCount, &pass->cull);
    }

    // 3. The culled items, gathered in culling order.
    if (pass->fences[0].job != nullptr) {
        // The visible and selected lists are complete only after this wait. When no culling is in
        // flight the block is skipped and gathered keeps its contents.
        WaitAndClear(pass->fences[0]);
        pass->gathered.count = 0;
        ItemRegistry_Gather(&pass->gathered, pass->registry, pass->cull.visible.data,
                            pass->cull.visible.count, pass->cull.selected.data, pass->cull.selected.count);
    }

    // 4. The graphics request, only while render sources exist.
    if (RenderNodeProducer_Count() != 0) {
        if (pass->keepBuffersFlag != 0) {
            WaitAndClear(pass->fences[1]);
            if (services.lookupBuffer != nullptr) pass->buffers[0] = services.lookupBuffer(pass);
        }
        ItemPassRequest request{};
        const Vector3f sum{pass->extentA.x + pass->extentB.x, pass->extentA.y + pass->extentB.y,
                           pass->extentA.z + pass->extentB.z};
        const float length = Length(sum);
        // Summed extents of (3, 4, 0) have length 5 and give 0.2; a zero sum gives 0 instead of a
        // division by zero.
        request.scale = length > 0.0f ? 1.0f / length : 0.0f;
        const int32_t count =
            pass->mode == 1 ? static_cast<int32_t>(kItemPassDefaultModeOneCount) : pass->countSetting;
        // The comparison is made while the value is signed. A setting of -3 becomes 1, where a
        // direct cast would give a huge count.
        request.count = count < 1 ? 1u : static_cast<uint32_t>(count);
        request.matrix = Matrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        request.flags = pass->requestFlags;
        request.handles[0] = pass->buffers[0];
        request.handles[1] = pass->buffers[1];
        if (services.request != nullptr) pass->requestResult = services.request(pass, request);
    }

    // 5. Results out, the group lists merged, the buffers back.
    WaitAndClear(pass->fences[0]);
    // The merge reads and then frees the workers' lists, so the group jobs have to be finished
    // here.
    WaitAndClear(pass->fences[1]);
    GroupLists_Merge(pass);
    // Called after the merge and before the release, so the callback still finds the sorted lists
    // and the buffers in place.
    if (services.notify != nullptr) services.notify(pass);
    ItemPass_ReleaseBuffers(pass);

    // 6. Components back onto the shared render state; the pass to the queue.
    if (services.linkComponent != nullptr)
        for (void* component : pass->components) services.linkComponent(component);
    if (services.handToQueue != nullptr) services.handToQueue(pass);
}

}  // namespace orrery
