// The transform-change service: the 64 interest bits that systems claim to
// watch transform changes, the hierarchies queued as changed, and the jobs
// that hand each claimed bit's changed nodes to the system that owns it.
//
//   TransformChangeService* s = TransformChangeService_Get();
//   TransformHierarchy_QueueChanged(s, tree);           // after marking nodes
//   TransformChangeJobs_Schedule(s, requests, n, mask, &batchFence);
//
// Threads: the main thread claims bits, queues hierarchies and schedules;
// the jobs read only the entry lists built for them. Scheduling sets each
// queued hierarchy's fence to the batch fence, so code that touches a
// hierarchy completes its fence first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "math/transform_tree.h"
#include "services/jobs/job_fence.h"

namespace orrery {

// One changed node as a refresh job receives it.
struct ChangedTransformEntry {
    TransformTree* hierarchy;
    uint32_t nodeIndex;
    uint64_t bits;
};
static_assert(sizeof(ChangedTransformEntry) == 24);

// A node of a hierarchy, as TransformChangeBits_CollectChanged lists it.
struct ChangedTransformNode {
    TransformTree* hierarchy;
    uint32_t nodeIndex;
};
static_assert(sizeof(ChangedTransformNode) == 16);

using TransformProcessFn = void (*)(void* record, ChangedTransformEntry* entries, uint64_t count);
using TransformFinishFn = void (*)(void* record);

// One type's share of a batch.
struct TransformJobRequest {
    uint64_t mask;
    TransformProcessFn process;
    TransformFinishFn finish;
    void* record;
    uint64_t zero;
    const char* name;
    JobFence fence;  // filled by the scheduler
};

// The label of the service's queue and of the jobs' work.
inline constexpr uint16_t kTransformJobLabel = 9;

struct TransformChangeService {
    uint64_t changedSinceSchedule;
    uint64_t pendingHierarchies;  // non-zero while hierarchies wait
    uint64_t bitMasks[4];         // every claimed bit is added to each
    uint64_t allocationMask;
    uint64_t unionMask;  // derived by TransformChangeBits_Refresh
    ShortString bitNames[64];
    LabeledArray<TransformTree*> queued;
    // The trees of `queued`, so that queueing a tree answers "already
    // there" without a walk over every queued tree (each change of a root
    // object queues its tree).
    PointerSet<TransformTree*> queuedSet{kTransformJobLabel};
};

TransformChangeService* TransformChangeService_Get();
// Back to no bits, no names and no queued hierarchies.
void TransformChangeService_Reset(TransformChangeService* service);

void TransformChangeBits_Refresh(TransformChangeService* service);
// Claims the lowest free bit under the name (allocated and in every mask);
// -1 when all 64 are taken.
int32_t TransformChangeBits_Claim(TransformChangeService* service, const char* name, size_t length);
// Gives a claimed bit back and sets *bit to -1 (no effect for -1).
void TransformChangeBits_Release(TransformChangeService* service, int32_t* bit);
// Appends the queued nodes whose changed mask holds the bit.
void TransformChangeBits_CollectChanged(TransformChangeService* service, int32_t bit,
                                        LabeledArray<ChangedTransformNode>* out);

void TransformHierarchy_QueueChanged(TransformChangeService* service, TransformTree* hierarchy);
// Takes a tree that goes away out of the queue (nothing when it is not queued).
void TransformHierarchy_Forget(TransformChangeService* service, TransformTree* hierarchy);
// What code that changed a hierarchy's nodes calls so the dispatcher hands
// the changes on: the hierarchy is queued (once) for the next schedule.
void Transform_NotifyChanged(TransformChangeService* dispatcher, TransformTree* hierarchy);

// Queues one job per request: each gets the queued nodes whose changed mask
// meets its mask (bits = that intersection), then process and finish run.
// The scheduled bits are cleared in the nodes; the hierarchies' fences and
// *batchFence complete when every job of the batch has finished.
void TransformChangeJobs_Schedule(TransformChangeService* service, TransformJobRequest* requests,
                                  uint64_t count, uint64_t unionMask, JobFence* batchFence);
// The same for one mask and process routine; the caller runs finish.
void TransformChangeJobs_ScheduleOne(TransformChangeService* service, uint64_t mask,
                                     TransformProcessFn process, void* record, JobFence* fence);

}  // namespace orrery
