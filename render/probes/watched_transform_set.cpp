/*
 * Tracks the world positions of transforms that serve as probe anchors, and works out which probe
 * or box an anchor gives an item. An added id is resolved at once if its transform sits in a
 * hierarchy; otherwise it stays pending and each update tries it again. An update also schedules a
 * job that recomputes the positions of moved nodes, and a detach callback turns entries back to
 * pending. The job writes into the same table, so adding, removing, updating, detaching, reading
 * and destroying wait for its fence first.
 */
#include "render/probes/watched_transform_set.h"

#include <string>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_component.h"
#include "math/transform_hierarchy_callbacks.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/environment_probe.h"
#include "services/logging/format_string.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {

// The detach callback receives only node records, so it reaches the set through this pointer.
WatchedTransformSet* WatchedTransformSet_Instance = nullptr;
// Holds the no-bit value before creation, after destruction and also when no bit was free. In that
// last case positions are still taken on resolving but are not refreshed when the anchor moves.
uint32_t WatchedTransformSet_InterestBit = kWatchedTransformNoBit;
uint32_t WatchedTransformSet_CallbackBit = kWatchedTransformNoBit;

namespace {

// These are arrays and not pointers so that sizeof minus one gives the length without the
// terminator.
constexpr const char kInterestName[] = "WatchedTransformSet.ProbeAnchorPositionMoved";
constexpr const char kCallbackName[] = "WatchedTransformSet.ProbeAnchorDetached";
constexpr uint16_t kNoIndex = 0xFFFF;

void WaitForJob(WatchedTransformSet* set) {
    if (set->jobFence.job == nullptr) return;
    JobFence_Wait(JobSystem_Global(), set->jobFence, 1);
    // Clearing the fence lets later calls return at once instead of waiting on a finished job.
    set->jobFence = {};
}

// The live transform of an id that sits in a hierarchy, without loading.
TransformComponent* LiveTransform(uint32_t id) {
    auto* transform = dynamic_cast<TransformComponent*>(Object_FindByIdLocked(static_cast<int32_t>(id)));
    return transform != nullptr && transform->transform.tree != nullptr ? transform : nullptr;
}

// Marks the node so that moves and detaches are reported for it. The tree's pending work is
// completed before its masks are written. The reports name a tree and node, not an id, so nodeIds
// keeps the way back. The check against 32 keeps the shift within the 32-bit mask.
void SetBits(WatchedTransformSet* set, TransformComponent* transform, uint32_t id) {
    TransformTree* tree = transform->transform.tree;
    const uint32_t node = transform->transform.index;
    TransformTree_CompletePendingFence(tree);
    if (WatchedTransformSet_InterestBit != kWatchedTransformNoBit)
        tree->interestMasks[node] |= uint64_t{1} << WatchedTransformSet_InterestBit;
    if (WatchedTransformSet_CallbackBit < 32)
        tree->systemMasks[node] |= 1u << WatchedTransformSet_CallbackBit;
    set->nodeIds[{tree, node}] = id;
}

// Takes a tree and node because a detach record offers nothing else. The changed bit goes along
// with the interest bit, so a move already noted is not left behind for a node that is no longer
// watched.
void ClearBits(WatchedTransformSet* set, TransformTree* tree, uint32_t node) {
    TransformTree_CompletePendingFence(tree);
    if (WatchedTransformSet_InterestBit != kWatchedTransformNoBit) {
        const uint64_t bit = uint64_t{1} << WatchedTransformSet_InterestBit;
        tree->changedMasks[node] &= ~bit;
        tree->interestMasks[node] &= ~bit;
    }
    if (WatchedTransformSet_CallbackBit < 32)
        tree->systemMasks[node] &= ~(1u << WatchedTransformSet_CallbackBit);
    set->nodeIds.erase({tree, node});
}

// An id without an entry gets one at the default position; an existing entry comes back untouched,
// with its count and last position.
WatchedTransformEntry& EntryOf(WatchedTransformSet* set, uint32_t id) {
    const WatchedTransformEntry fresh{
        1,
        0,
        {kWatchedTransformDefaultPosition[0], kWatchedTransformDefaultPosition[1],
         kWatchedTransformDefaultPosition[2]}};
    return set->entries.FindOrInsert(id, fresh).bucket->value;
}

void Resolve(WatchedTransformSet* set, TransformComponent* transform, uint32_t id,
             WatchedTransformEntry& entry) {
    // This comes before the position is read because it completes the tree's pending work. The id
    // is not taken out of pendingIds here; that is left to the caller, which may be iterating over
    // them.
    SetBits(set, transform, id);
    WatchedTransform_WorldPosition(transform->transform.tree, transform->transform.index, entry.position);
    entry.pending = 0;
}

void GatherJob(void* record, ChangedTransformEntry* entries, uint64_t count) {
    WatchedTransformSet_OnTransformsChanged(static_cast<WatchedTransformSet*>(record), entries, count);
}

}  // namespace

// Starts from the node's local position and, for each ancestor up to the root's negative parent
// index, scales, rotates and then translates it. A child at x = 1 under an unrotated parent at x =
// 10 with scale 2 ends at 1 * 2 + 10 = 12. The node's own rotation and scale play no part.
void WatchedTransform_WorldPosition(const TransformTree* tree, uint32_t node, float out[3]) {
    const Float4& local = tree->localTransforms[node].position;
    Vector3f p{local.x, local.y, local.z};
    for (int32_t parent = tree->parentIndices[node]; parent >= 0; parent = tree->parentIndices[parent]) {
        const LocalTransform& t = tree->localTransforms[parent];
        Vector3f scaled{p.x * t.scale.x, p.y * t.scale.y, p.z * t.scale.z};
        const Quaternionf q{t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w};
        Quaternion_RotateVector(&p, &q, &scaled);
        p = {p.x + t.position.x, p.y + t.position.y, p.z + t.position.z};
    }
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

WatchedTransformSet* WatchedTransformSet_Create() {
    if (WatchedTransformSet_Instance != nullptr) return WatchedTransformSet_Instance;
    void* memory =
        MemoryLabel_Allocate(sizeof(WatchedTransformSet), 8, kWatchedTransformSetLabel, __FILE__, __LINE__);
    auto* set = new (memory) WatchedTransformSet();
    WatchedTransformSet_Instance = set;
    const int32_t bit =
        TransformChangeBits_Claim(TransformChangeService_Get(), kInterestName, sizeof(kInterestName) - 1);
    // Running out of bits is logged but not fatal: the set is still created and the detach
    // callback still registered.
    if (bit < 0) {
        std::string message;
        FormatString(message, "Cannot watch probe anchors: all %d transform interest bits are in use", 64);
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
    }
    WatchedTransformSet_InterestBit = bit < 0 ? kWatchedTransformNoBit : static_cast<uint32_t>(bit);
    WatchedTransformSet_CallbackBit = *TransformHierarchyCallbacks_Register(
        kCallbackName, sizeof(kCallbackName) - 1, &WatchedTransformSet_OnTransformsDetached);
    set->jobFence = {};
    return set;
}

void WatchedTransformSet_Destroy() {
    WatchedTransformSet* set = WatchedTransformSet_Instance;
    if (set == nullptr) return;
    // The job holds a raw pointer to the set, so it has to finish before the bits are given back
    // and the memory is released.
    WaitForJob(set);
    if (WatchedTransformSet_InterestBit != kWatchedTransformNoBit) {
        int32_t bit = static_cast<int32_t>(WatchedTransformSet_InterestBit);
        TransformChangeBits_Release(TransformChangeService_Get(), &bit);
    }
    TransformHierarchyCallbacks_Unregister(WatchedTransformSet_CallbackBit);
    WatchedTransformSet_InterestBit = kWatchedTransformNoBit;
    WatchedTransformSet_CallbackBit = kWatchedTransformNoBit;
    // The object was built with placement new in labelled memory, so its destructor is called by
    // hand and the memory returned under the same label.
    set->~WatchedTransformSet();
    MemoryLabel_Release(set, kWatchedTransformSetLabel, __FILE__, __LINE__);
    WatchedTransformSet_Instance = nullptr;
}

void WatchedTransformSet_Add(WatchedTransformSet* set, const uint32_t* id) {
    if (*id == 0) return;
    WaitForJob(set);
    WatchedTransformEntry& entry = EntryOf(set, *id);
    // Only the first reference has to find the transform; later ones just raise the count.
    if (entry.referenceCount == 0) {
        if (TransformComponent* transform = LiveTransform(*id)) {
            Resolve(set, transform, *id, entry);
        } else {
            entry.pending = 1;
            set->pendingIds.FindOrInsert(*id);
        }
    }
    ++entry.referenceCount;
}

void WatchedTransformSet_Remove(WatchedTransformSet* set, const uint32_t* id) {
    if (*id == 0) return;
    WaitForJob(set);
    auto* bucket = set->entries.Find(*id);
    if (bucket == set->entries.End()) return;  // callers pair removes with adds
    WatchedTransformEntry& entry = bucket->value;
    // Only the last reference takes the entry out. A pending entry has no marked node, so leaving
    // the pending set is enough; a resolved one has its bits cleared if the transform can still be
    // found.
    if (entry.referenceCount > 1) {
        --entry.referenceCount;
        return;
    }
    if (entry.pending != 0) {
        set->pendingIds.Erase(*id);
    } else if (TransformComponent* transform = LiveTransform(*id)) {
        ClearBits(set, transform->transform.tree, transform->transform.index);
    }
    set->entries.EraseBucket(bucket);
}

void WatchedTransformSet_Update(WatchedTransformSet* set) {
    WaitForJob(set);
    // Resolved ids are collected and erased after the loop, because erasing inside it would change
    // the set being iterated.
    std::vector<uint32_t> resolved;
    for (const auto& bucket : set->pendingIds) {
        const uint32_t id = bucket.key;
        TransformComponent* transform = LiveTransform(id);
        // An id whose transform is still not in a hierarchy stays pending for the next update.
        if (transform == nullptr) continue;
        Resolve(set, transform, id, EntryOf(set, id));
        resolved.push_back(id);
    }
    for (uint32_t id : resolved) set->pendingIds.Erase(id);
    if (WatchedTransformSet_InterestBit == kWatchedTransformNoBit) return;
    // The fence is kept in the set for later calls to wait on. As an update itself starts with
    // that wait, two of these jobs never overlap.
    TransformChangeJobs_ScheduleOne(TransformChangeService_Get(),
                                    uint64_t{1} << WatchedTransformSet_InterestBit, &GatherJob, set,
                                    &set->jobFence);
}

// Runs as the job's body, so it must not wait for the fence, which would mean waiting for itself.
// It only overwrites positions of existing entries and skips nodes that the set does not know.
void WatchedTransformSet_OnTransformsChanged(WatchedTransformSet* set, const ChangedTransformEntry* records,
                                             uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        const auto found = set->nodeIds.find({records[i].hierarchy, records[i].nodeIndex});
        if (found == set->nodeIds.end()) continue;
        auto* bucket = set->entries.Find(found->second);
        if (bucket == set->entries.End()) continue;
        WatchedTransform_WorldPosition(records[i].hierarchy, records[i].nodeIndex, bucket->value.position);
    }
}

// The entry keeps its reference count and last position while it is pending, so holders need not
// add it again; a later update resolves it once the transform is in a hierarchy.
void WatchedTransformSet_OnTransformsDetached(const ChangedTransformNode* records, uint64_t count) {
    WatchedTransformSet* set = WatchedTransformSet_Instance;
    if (set == nullptr) return;
    WaitForJob(set);
    for (uint64_t i = 0; i < count; ++i) {
        const auto found = set->nodeIds.find({records[i].hierarchy, records[i].nodeIndex});
        if (found == set->nodeIds.end()) continue;
        // Copied out first, since clearing the bits erases the map element that `found` points to.
        const uint32_t id = found->second;
        ClearBits(set, records[i].hierarchy, records[i].nodeIndex);
        EntryOf(set, id).pending = 1;
        set->pendingIds.FindOrInsert(id);
    }
}

// An unknown transform yields the default position and a detached one its last known position. The
// transform itself must not be null.
float* WatchedTransformSet_GetPosition(WatchedTransformSet* set, float out[3],
                                       const TransformComponent* transform) {
    WaitForJob(set);
    const auto* bucket = set->entries.Find(static_cast<uint32_t>(transform->instanceId));
    const float* from =
        bucket != set->entries.End() ? bucket->value.position : kWatchedTransformDefaultPosition;
    for (int i = 0; i < 3; ++i) out[i] = from[i];
    return out;
}

ORRERY_HOOK_SLOT(WatchedProbeHooks, g_watchedProbeHooks, WatchedProbe,
                 ORRERY_HOST_HOOK_FIELD(WatchedProbeHooks, anchorBounds,
                                        "a host's bounds for its bounds component; without it an item keeps its own extents about the anchor"))

bool WatchedProbe_AnchorBounds(const GameEntity* owner, const float position[3], AABB* out) {
    // Without the bounds service the item keeps its own extents.
    if (g_watchedProbeHooks->anchorBounds == nullptr) return false;
    // The first component the service accepts wins. Its box is taken as relative to the anchor:
    // only the centre is shifted, with no rotation or scale applied.
    for (const ComponentEntry& e : owner->components) {
        if (e.component == nullptr || !g_watchedProbeHooks->anchorBounds(e.component, out)) continue;
        out->center = {out->center.x + position[0], out->center.y + position[1], out->center.z + position[2]};
        return true;
    }
    return false;
}

// A returned probe means `out` is the item's own box; null means `out` is a box placed at the
// anchor. The second index stays at none on every path, and a null anchor goes straight to the
// last step.
Component* WatchedTransformSet_ResolveProbeBounds(const TransformComponent* anchor, const float position[3],
                                                  const AABB& itemBounds, AABB* out, uint16_t* indexA,
                                                  uint16_t* indexB) {
    *indexA = kNoIndex;
    *indexB = kNoIndex;
    const GameEntity* owner = anchor != nullptr ? anchor->owner : nullptr;
    if (owner != nullptr) {
        // 1. The first environment probe, when it is a cube probe with a
        //    record; a probe keeps no second index.
        for (const ComponentEntry& e : owner->components) {
            // The cast also gives null for an empty component entry, which is skipped the same
            // way.
            auto* probe = dynamic_cast<EnvironmentProbe*>(e.component);
            if (probe == nullptr) continue;
            // If the first probe fails this test the search stops, so a second probe on the entity
            // is not considered and the bounds service is asked next.
            if (probe->captureType == 0 && probe->recordIndex != kProbeRecordIndexNone) {
                *out = itemBounds;
                *indexA = static_cast<uint16_t>(probe->recordIndex & 0xFFFF);
                return probe;
            }
            break;
        }
        // 2. The first bounds component, through the anchor bounds service.
        if (WatchedProbe_AnchorBounds(owner, position, out)) return nullptr;
    }
    // 3. The item's extents about the anchor.
    out->center = {position[0], position[1], position[2]};
    out->extent = itemBounds.extent;
    return nullptr;
}

}  // namespace orrery
