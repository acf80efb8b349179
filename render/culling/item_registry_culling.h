// Items registered outside the scene's culling structures: a box and a
// record (orientation rows and a 64-bit camera mask) per item. Per camera,
// the items whose mask meets the camera's are culled on worker jobs, by
// moving the camera's planes into each item's frame rather than moving the
// boxes, and the survivors are gathered into entries.
//
//   JobFence fence = ItemRegistry_ScheduleCulling(&registry, cameraMask, planes, 6, &pass);
//   JobFence_Wait(JobSystem_Global(), fence, 1);   // pass.visible holds the survivors
//   ItemRegistry_Gather(&gathered, &registry, pass.visible.data, pass.visible.count, ...);
//
// Threads: items may be registered from any thread under the registry's
// lock; the cull and gather jobs take it (200 spins) while they read.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/threading/recursive_mutex.h"
#include "math/culling.h"
#include "services/jobs/job_fence.h"

namespace orrery {

inline constexpr uint32_t kItemRegistrySpinCount = 200;
inline constexpr MemoryLabel kItemBitsetLabel = 9;
inline constexpr MemoryLabel kItemJobLabel = 2;
inline constexpr uint32_t kItemCullMaxPlanes = 8;
inline constexpr uint32_t kItemCullSliceSize = 256;

// The item's axes as three rows (the fourth float of each unused) and the
// cameras that see it.
struct ItemRecord {
    float rows[3][4];
    uint64_t cameraMask;
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(ItemRecord) == 64);

// bounds[i]: the centre in world space and the half-sizes along the item's
// axes.
struct ItemRegistry {
    LabeledArray<AABB> bounds;
    LabeledArray<ItemRecord> records;
    uint64_t count = 0;
    RecursiveMutex lock;
};

void ItemRegistry_Init(ItemRegistry* registry, MemoryLabel label);
void ItemRegistry_Destroy(ItemRegistry* registry);
// The destination's box and record arrays become copies of the source's.
void ItemRegistry_CopyArrays(ItemRegistry* destination, const ItemRegistry* source);

// The plane in the item's frame about its box centre, normalised:
// n′ = (n·row0, n·row1, n·row2), d′ = n·c + d, both divided by |n′|.
Plane ItemPlane_ToItemFrame(const Plane& plane, const ItemRecord& record, const Vector3f& center);
// Whether the item's box lies inside the planes, each moved into the item's
// frame as above (unnormalised: the box test does not depend on the scale).
bool ItemRegistry_ItemVisible(const ItemRegistry* registry, uint64_t index, const Plane* planes,
                              uint32_t planeCount);

// What one camera's culling leaves: the selected items (mask test) and,
// once the fence has completed, the visible ones in selection order.
struct ItemCullPass {
    LabeledArray<uint64_t> selected;
    LabeledArray<uint64_t> visible;
};
void ItemCullPass_Init(ItemCullPass* pass);
void ItemCullPass_Destroy(ItemCullPass* pass);

// Selects by mask, then culls the selection in slices on worker jobs; the
// returned fence completes after the slices are concatenated into
// pass->visible (a null fence when nothing was selected). The planes are
// copied; at most kItemCullMaxPlanes are used.
JobFence ItemRegistry_ScheduleCulling(ItemRegistry* registry, uint64_t cameraMask, const Plane* planes,
                                      uint32_t planeCount, ItemCullPass* pass);

struct GatheredItem {
    ItemRecord record;
    AABB box;
    uint64_t index;
    uint8_t selected;
};
// Appends an entry per index (record and box copied); `selected` is the
// index's bit in the selection.
void ItemRegistry_Gather(LabeledArray<GatheredItem>* out, ItemRegistry* registry, const uint64_t* indices,
                         uint64_t count, const uint64_t* selectedIndices, uint64_t selectedCount);

// What a gather job is given; the index arrays must outlive the job.
struct ItemGatherArgs {
    LabeledArray<GatheredItem>* out;
    ItemRegistry* registry;
    const uint64_t* indices;
    uint64_t count;
    const uint64_t* selectedIndices;
    uint64_t selectedCount;
};
// A copy of the arguments under the job label, for ItemRegistry_GatherJob.
ItemGatherArgs* ItemGatherArgs_Create(const ItemGatherArgs& args);
// Job entry: ItemRegistry_Gather with the record's arguments, then the
// record is freed.
void ItemRegistry_GatherJob(void* record);

// Candidate gathered entries an object picks from, and the ordering among
// them: higher importance first, then (for weights apart by more than the
// tolerance, squared) higher weight, then the box centre nearer the object.
struct SortKey16 {
    uint64_t entryIndex;  // into the gathered entries
    float weight;
    int32_t importance;
};
static_assert(sizeof(SortKey16) == 16);
inline constexpr float kSortKeyWeightEpsilon = 1e-5f;
struct SortKeyContext {
    const GatheredItem* entries;
    Vector3f referencePoint;  // the object's position
};
bool SortKey16_Compare(const SortKeyContext* context, const SortKey16& a, const SortKey16& b);

}  // namespace orrery
