/*
 * Culls oriented boxes against camera planes on worker jobs and copies chosen items out as
 * entries. Scheduling picks indices by mask under the registry lock and hands one heap block to
 * the job system; slice jobs write surviving indices to their own ranges, then the completion
 * callback joins the ranges, frees the block and signals the fence. The pass carries the selection
 * in and the survivors out, so it must stay alive and untouched until that fence completes.
 * Gathering is a separate step driven by index lists.
 */
#include "render/culling/item_registry_culling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

struct ItemCullSlice {
    uint32_t first;
    uint32_t count;
    uint32_t visible;
};

// One allocation per pass: the planes, the slices and the per-slice outputs
// (each slice writes only its own range of `outputs`).
struct CullJobData {
    ItemRegistry* registry;
    ItemCullPass* pass;
    Plane planes[kItemCullMaxPlanes];
    uint32_t planeCount;
    uint32_t sliceCount;
    ItemCullSlice* slices;
    uint64_t* outputs;
    JobFence done;
};

void ItemRegistry_CullJob(void* record, uint32_t sliceIndex) {
    auto* job = static_cast<CullJobData*>(record);
    ItemRegistry* registry = job->registry;
    ItemCullSlice& slice = job->slices[sliceIndex];
    // Held across the whole slice: a push made under this lock may reallocate bounds and records,
    // so their data pointers are read inside it.
    RecursiveMutex_Lock(&registry->lock, kItemRegistrySpinCount);
    uint32_t visible = 0;
    const uint64_t* selected = job->pass->selected.data;
    for (uint32_t k = 0; k < slice.count; ++k) {
        // Survivors are packed to the front of the slice's range: in slice 1, items kept at k = 0
        // and k = 5 land in outputs[256] and outputs[257].
        const uint64_t index = selected[slice.first + k];
        if (ItemRegistry_ItemVisible(registry, index, job->planes, job->planeCount))
            job->outputs[slice.first + visible++] = index;
    }
    slice.visible = visible;
    RecursiveMutex_Unlock(&registry->lock);
}

void ItemRegistry_CullDone(void* record) {
    auto* job = static_cast<CullJobData*>(record);
    LabeledArray<uint64_t>& visible = job->pass->visible;
    visible.count = 0;
    // Walking the slices by number, whatever order they finished in, keeps the survivors in
    // selection order.
    for (uint32_t s = 0; s < job->sliceCount; ++s) {
        const ItemCullSlice& slice = job->slices[s];
        for (uint32_t k = 0; k < slice.visible; ++k)
            LabeledArray_PushBack(visible, job->outputs[slice.first + k]);
    }
    // The fence lives in the block being freed, so it is copied out first. Signalling comes last
    // because a waiter may then read or destroy the pass straight away.
    const JobFence done = job->done;
    MemoryLabel_Release(job, kItemJobLabel, __FILE__, __LINE__);
    JobFence_Signal(done);
}

}  // namespace

void ItemRegistry_Init(ItemRegistry* registry, MemoryLabel label) {
    LabeledArray_Init(registry->bounds, label);
    LabeledArray_Init(registry->records, label);
    registry->count = 0;
}

void ItemRegistry_Destroy(ItemRegistry* registry) {
    LabeledArray_FreeAndReset(registry->bounds);
    LabeledArray_FreeAndReset(registry->records);
    registry->count = 0;
}

void ItemRegistry_CopyArrays(ItemRegistry* destination, const ItemRegistry* source) {
    LabeledArray_Resize(destination->bounds, source->bounds.count);
    for (uint64_t i = 0; i < source->bounds.count; ++i) destination->bounds.data[i] = source->bounds.data[i];
    LabeledArray_Resize(destination->records, source->records.count);
    for (uint64_t i = 0; i < source->records.count; ++i)
        destination->records.data[i] = source->records.data[i];
    destination->count = source->count;
}

Plane ItemPlane_ToItemFrame(const Plane& p, const ItemRecord& r, const Vector3f& c) {
    Plane out;
    out.a = p.a * r.rows[0][0] + p.b * r.rows[0][1] + p.c * r.rows[0][2];
    out.b = p.a * r.rows[1][0] + p.b * r.rows[1][1] + p.c * r.rows[1][2];
    out.c = p.a * r.rows[2][0] + p.b * r.rows[2][1] + p.c * r.rows[2][2];
    // The plane's value at the box centre: for x >= 5 and a centre at x = 10 it is 10 - 5 = 5,
    // however the item is turned.
    out.d = p.a * c.x + p.b * c.y + p.c * c.z + p.d;
    const float squared = out.a * out.a + out.b * out.b + out.c * out.c;
    // A zero normal has no length to divide by and is returned unscaled. Otherwise d scales with
    // the normal: 3x - 15 at x = 10 gives 15, then 15 / 3 = 5.
    if (squared > 0.0f) {
        const float inverse = 1.0f / std::sqrt(squared);
        out.a *= inverse;
        out.b *= inverse;
        out.c *= inverse;
        out.d *= inverse;
    }
    return out;
}

// Takes no lock and does not check the index, so the caller sees to both. With no planes the
// answer is true.
bool ItemRegistry_ItemVisible(const ItemRegistry* registry, uint64_t index, const Plane* planes,
                              uint32_t planeCount) {
    const AABB& box = registry->bounds.data[index];
    const ItemRecord& r = registry->records.data[index];
    const Vector3f& c = box.center;
    const Vector3f& e = box.extent;
    const uint32_t n = std::min(planeCount, kItemCullMaxPlanes);
    // Each plane moved into the item's frame and tested at once. The box
    // test is the same for any positive scale of a plane, so the planes are
    // not normalised here.
    for (uint32_t i = 0; i < n; ++i) {
        const Plane& p = planes[i];
        const float a = p.a * r.rows[0][0] + p.b * r.rows[0][1] + p.c * r.rows[0][2];
        const float b = p.a * r.rows[1][0] + p.b * r.rows[1][1] + p.c * r.rows[1][2];
        const float cc = p.a * r.rows[2][0] + p.b * r.rows[2][1] + p.c * r.rows[2][2];
        const float d = p.a * c.x + p.b * c.y + p.c * c.z + p.d;
        // The sum is the plane's value at the box corner furthest inside; below 0 the whole box is
        // outside. For x >= 5, a centre at x = 0 and a half-size of 1 along x, -5 + 1 = -4 culls
        // the box. One that just touches the plane gives 0 and stays.
        if (d + std::fabs(a) * e.x + std::fabs(b) * e.y + std::fabs(cc) * e.z < 0.0f) return false;
    }
    return true;
}

void ItemCullPass_Init(ItemCullPass* pass) {
    LabeledArray_Init(pass->selected, kItemJobLabel);
    LabeledArray_Init(pass->visible, kItemJobLabel);
}

void ItemCullPass_Destroy(ItemCullPass* pass) {
    LabeledArray_FreeAndReset(pass->selected);
    LabeledArray_FreeAndReset(pass->visible);
}

JobFence ItemRegistry_ScheduleCulling(ItemRegistry* registry, uint64_t cameraMask, const Plane* planes,
                                      uint32_t planeCount, ItemCullPass* pass) {
    pass->selected.count = 0;
    pass->visible.count = 0;
    // Locked for the mask scan alone; items registered later are not in this selection, and the
    // jobs take the lock again themselves.
    RecursiveMutex_Lock(&registry->lock, kItemRegistrySpinCount);
    for (uint64_t i = 0; i < registry->count; ++i)
        if ((registry->records.data[i].cameraMask & cameraMask) != 0)
            LabeledArray_PushBack(pass->selected, i);
    RecursiveMutex_Unlock(&registry->lock);
    const uint64_t selected = pass->selected.count;
    if (selected == 0) return {};

    // Rounds up: 666 selected items give (666 + 255) / 256 = 3 slices, of 256, 256 and 154.
    const auto sliceCount = static_cast<uint32_t>((selected + kItemCullSliceSize - 1) / kItemCullSliceSize);
    const size_t bytes =
        sizeof(CullJobData) + sliceCount * sizeof(ItemCullSlice) + selected * sizeof(uint64_t);
    auto* job = static_cast<CullJobData*>(MemoryLabel_Allocate(bytes, 8, kItemJobLabel, __FILE__, __LINE__));
    job->registry = registry;
    job->pass = pass;
    // Clamped to the size of job->planes so that the copy below fits; of 10 planes, the first 8
    // are used.
    job->planeCount = std::min(planeCount, kItemCullMaxPlanes);
    std::memcpy(job->planes, planes, job->planeCount * sizeof(Plane));
    job->sliceCount = sliceCount;
    // The 8-byte outputs first, where the block is aligned; the slices after.
    static_assert(sizeof(CullJobData) % alignof(uint64_t) == 0);
    job->outputs = reinterpret_cast<uint64_t*>(job + 1);
    job->slices = reinterpret_cast<ItemCullSlice*>(job->outputs + selected);
    for (uint32_t s = 0; s < sliceCount; ++s) {
        const uint64_t first = uint64_t{s} * kItemCullSliceSize;
        job->slices[s] = {static_cast<uint32_t>(first),
                          static_cast<uint32_t>(std::min<uint64_t>(kItemCullSliceSize, selected - first)), 0};
    }
    job->done = JobFence_CreatePending();
    // A local copy, because ItemRegistry_CullDone may free the job before the schedule call
    // returns.
    const JobFence done = job->done;
    JobSystem_ScheduleParallel(JobSystem_Global(), &ItemRegistry_CullJob, job, sliceCount,
                               &ItemRegistry_CullDone);
    return done;
}

// Entries follow the order of `indices`: a repeated index is appended again, and one at or past
// registry->count is dropped.
void ItemRegistry_Gather(LabeledArray<GatheredItem>* out, ItemRegistry* registry, const uint64_t* indices,
                         uint64_t count, const uint64_t* selectedIndices, uint64_t selectedCount) {
    RecursiveMutex_Lock(&registry->lock, kItemRegistrySpinCount);
    if (out->count + count > out->Capacity()) LabeledArray_Reserve(*out, out->count + count, false);
    // One bit per item, rounded up to 32-bit words: 40 items take (40 + 31) / 32 = 2 words, and
    // item 33 is bit 1 of word 1. The max below keeps an empty registry from asking for zero
    // bytes.
    const uint64_t words = (registry->count + 31) / 32;
    auto* bits = static_cast<uint32_t*>(
        MemoryLabel_Allocate(std::max<uint64_t>(words, 1) * 4, 4, kItemBitsetLabel, __FILE__, __LINE__));
    std::memset(bits, 0, std::max<uint64_t>(words, 1) * 4);
    for (uint64_t k = 0; k < selectedCount; ++k)
        if (selectedIndices[k] < registry->count)
            bits[selectedIndices[k] / 32] |= 1u << (selectedIndices[k] % 32);
    for (uint64_t k = 0; k < count; ++k) {
        const uint64_t i = indices[k];
        if (i >= registry->count) continue;
        GatheredItem item{};
        item.record = registry->records.data[i];
        item.box = registry->bounds.data[i];
        item.index = i;
        item.selected = (bits[i / 32] >> (i % 32)) & 1u;
        LabeledArray_PushBack(*out, item);
    }
    MemoryLabel_Release(bits, kItemBitsetLabel, __FILE__, __LINE__);
    RecursiveMutex_Unlock(&registry->lock);
}

// Copies the struct but not what it points to, so `out` and the registry must outlive the job too.
ItemGatherArgs* ItemGatherArgs_Create(const ItemGatherArgs& args) {
    void* memory = MemoryLabel_Allocate(sizeof(ItemGatherArgs), alignof(ItemGatherArgs), kItemJobLabel,
                                        __FILE__, __LINE__);
    return new (memory) ItemGatherArgs(args);
}

// The record must come from ItemGatherArgs_Create, which allocates under the label released here,
// and it serves one run.
void ItemRegistry_GatherJob(void* record) {
    auto* args = static_cast<ItemGatherArgs*>(record);
    ItemRegistry_Gather(args->out, args->registry, args->indices, args->count, args->selectedIndices,
                        args->selectedCount);
    MemoryLabel_Release(args, kItemJobLabel, __FILE__, __LINE__);
}

namespace {

float SquaredDistance(const Vector3f& a, const Vector3f& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace

bool SortKey16_Compare(const SortKeyContext* context, const SortKey16& a, const SortKey16& b) {
    if (a.importance != b.importance) return a.importance > b.importance;
    // The tolerance applies to the squared difference, so weights tie within about 0.0032: 0.500
    // and 0.503 give 9e-6 and go on to distance, while 0.500 and 0.504 give 1.6e-5 and the heavier
    // comes first.
    const float difference = a.weight - b.weight;
    if (difference * difference > kSortKeyWeightEpsilon) return a.weight > b.weight;
    const Vector3f& p = context->referencePoint;
    return SquaredDistance(context->entries[a.entryIndex].box.center, p) <
           SquaredDistance(context->entries[b.entryIndex].box.center, p);
}

}  // namespace orrery
