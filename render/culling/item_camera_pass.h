// The per-camera step of the registered items: the group lists that sort a
// pass's entries into the forced list and 64 bucket lists, and
// ItemRegistry_RenderForCamera, which prepares the pass's nodes, culls and
// gathers its items and hands the pass on.
//
//   ItemCameraPass pass;
//   ItemCameraPass_Init(&pass, &registry);
//   pass.cameraMask = camera mask; pass.planes = frustum planes; pass.cullingFlag = 1;
//   ItemRegistry_RenderForCamera(&pass);   // pass.gathered holds the survivors
//   ItemCameraPass_Destroy(&pass);
//
// Main thread; the culling and the group lists run on worker jobs.
#pragma once

#include <cstdint>

#include "core/containers/callback_list.h"
#include "core/containers/labeled_array.h"
#include "render/culling/item_registry_culling.h"
#include "services/jobs/job_fence.h"

namespace orrery {

struct RenderFrameScratch;

inline constexpr uint32_t kItemGroupsPerWorker = 16;
inline constexpr uint32_t kItemBucketCount = 64;
inline constexpr uint32_t kItemEntryForced = 1u << 28;
inline constexpr uint32_t kItemPassDefaultModeOneCount = 5;

// What an entry of the pass draws for; the low 6 bits of bucketWord name its
// bucket.
struct ItemPassObject {
    uint32_t bucketWord;
};
struct ItemPassEntry {
    uint32_t flags;  // bit 28: always drawn
    ItemPassObject* object;
};

// A stretch of the pass's entries handled as one group.
struct ItemGroupRange {
    uint32_t first;
    uint32_t count;
};
// One worker's lists, one per group it handles.
struct ItemGroupWorker {
    LabeledArray<uint32_t> lists[kItemGroupsPerWorker];
};

// The request the pass makes of the graphics service when render sources
// exist.
struct ItemPassRequest {
    float scale;     // 1 / |extentA + extentB|
    uint32_t count;  // at least 1
    Matrix4x4f matrix;
    uint32_t flags;
    void* handles[2];
};

struct ItemCameraPass;
// What the render loop and the graphics service do for a pass; any may be
// null, which skips that step.
struct ItemPassServices {
    void (*setupCamera)(ItemCameraPass* pass) = nullptr;
    // The global buffer provider's handle of the pass.
    void* (*lookupBuffer)(ItemCameraPass* pass) = nullptr;
    void* (*request)(ItemCameraPass* pass, const ItemPassRequest& request) = nullptr;
    void (*notify)(ItemCameraPass* pass) = nullptr;
    void (*linkComponent)(void* component) = nullptr;  // to the shared render state
    void (*handToQueue)(ItemCameraPass* pass) = nullptr;
    void (*releaseBuffer)(void* buffer) = nullptr;
};

struct ItemCameraPass {
    ItemRegistry* registry;
    uint64_t cameraMask;
    Plane planes[kItemCullMaxPlanes];
    uint32_t planeCount;
    ItemCullPass cull;
    LabeledArray<GatheredItem> gathered;
    RenderFrameScratch* scratch;  // null: no node preparation
    uint8_t updateFlag;
    uint8_t cullingFlag;
    uint8_t keepBuffersFlag;
    uint8_t releaseBeforeUpdate;  // the graphics settings ask for the buffers back first
    int32_t mode;
    int32_t countSetting;
    Vector3f extentA;
    Vector3f extentB;
    uint32_t requestFlags;
    JobFence fences[2];
    void* buffers[2];  // pooled GPU buffers
    void* requestResult;
    const ItemPassServices* services;

    // The entries the groups sort, the groups' ranges and offsets, and one
    // worker record per 16 groups.
    LabeledArray<ItemPassEntry> entries;
    LabeledArray<ItemGroupRange> groups;
    LabeledArray<uint32_t> groupOffsets;
    LabeledArray<ItemGroupWorker> workers;
    uint8_t enabledBuckets[kItemBucketCount];
    uint8_t callbackListsInUse[kGlobalCallbackListCount];
    LabeledArray<ItemPassObject*> forced;
    LabeledArray<ItemPassObject*> buckets[kItemBucketCount];
    LabeledArray<void*> components;  // re-linked at the end of the step
};

void ItemCameraPass_Init(ItemCameraPass* pass, ItemRegistry* registry);
void ItemCameraPass_Destroy(ItemCameraPass* pass);

// Offsets of the groups (exclusive prefix sums of their counts), then which
// global callback lists have entries.
void GroupLists_Prepare(ItemCameraPass* pass);
// Positions of group g whose entry is forced or whose bucket is enabled.
void GroupLists_Build(ItemCameraPass* pass, uint32_t group);
// The workers' lists into the forced and bucket lists; the worker records
// are freed.
void GroupLists_Merge(ItemCameraPass* pass);
// Waits for the pass's fences and gives its two pooled buffers back.
void ItemPass_ReleaseBuffers(ItemCameraPass* pass);

// The per-camera step: camera set-up and group lists, node preparation and
// culling, gathering, the graphics request when render sources exist, the
// notification, then the components re-linked and the pass handed to the
// render queue.
void ItemRegistry_RenderForCamera(ItemCameraPass* pass);

}  // namespace orrery
