/*
 * Merges the stored contributions into one probe-data block and publishes it. A build record takes
 * deep copies from the store on the calling thread, so that combining can run there or in a job
 * without touching the store. Combining appends the contributions in id order, drops points that
 * coincide with merged ones and then obtains the cells. Publishing moves the result into the
 * holder's block, frees the record and calls the completion. The record has one owner at a time:
 * the starter, the job, then the publishing step.
 */
#include "objects/scenes/probe_data_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread_queue.h"

namespace orrery {
namespace {

constexpr float kBoundsScale = 0.5f;
constexpr float kInf = INFINITY;
// A box that is not finite: the first contribution's bounds replace it.
constexpr ProbeBounds kInitialBounds = {{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};

// Doubles as the test for whether combined bounds exist yet, since the initial box fails it.
bool IsFinite(const ProbeBounds& b) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(b.center[i]) || !std::isfinite(b.extent[i])) return false;
    return true;
}

// Both boxes must be finite: the initial box would give infinity plus minus infinity, which is
// NaN. On one axis, center 0 extent 1 with center 4 extent 1 spans -1 to 5 and becomes center 2,
// extent 3.
void Unite(ProbeBounds& into, const ProbeBounds& other) {
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(into.center[i] - into.extent[i], other.center[i] - other.extent[i]);
        const float hi = std::max(into.center[i] + into.extent[i], other.center[i] + other.extent[i]);
        into.center[i] = (hi + lo) * kBoundsScale;
        into.extent[i] = (hi - lo) * kBoundsScale;
    }
}

float DistanceSquared(const ProbePosition& a, const ProbePosition& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Copies raw bytes, so T must be trivially copyable. The source must not lie inside the target,
// whose storage may move when it is resized.
template <class T>
void Append(LabeledArray<T>& to, const T* first, uint64_t n) {
    const uint64_t base = to.count;
    LabeledArray_Resize(to, base + n, false);
    if (n != 0) std::memcpy(static_cast<void*>(to.data + base), first, n * sizeof(T));
}

// Compacts in place in one pass, keeping the order. The indices must be ascending and without
// repeats, or the cursor stops matching. Five elements with indices 1 and 3 keep elements 0, 2 and
// 4.
template <class T>
void EraseIndices(LabeledArray<T>& array, const LabeledArray<int32_t>& sortedIndices) {
    uint64_t write = 0;
    uint64_t cursor = 0;
    for (uint64_t read = 0; read < array.count; ++read) {
        if (cursor < sortedIndices.count && static_cast<uint64_t>(sortedIndices[cursor]) == read) {
            ++cursor;
            continue;
        }
        array.data[write++] = array.data[read];
    }
    array.count = write;
}

void Warn(const char* what, uint64_t positions, uint64_t coefficients, uint64_t records) {
    char message[192];
    // snprintf cuts a message that does not fit and still terminates it.
    std::snprintf(message, sizeof message,
                  "Probe %s is inconsistent: %llu positions, %llu coefficient sets, %llu point records", what,
                  static_cast<unsigned long long>(positions), static_cast<unsigned long long>(coefficients),
                  static_cast<unsigned long long>(records));
    LogReport_Simple(message, __FILE__, __LINE__);
}

// Duplicates of already merged points overwrite them and leave the
// contribution; its ranges shrink and are rebased over the removed points.
void RemoveDuplicates(ProbeDataBuild* build, ProbeContribution* c, LabeledArray<CoefficientSet>& coefficients,
                      LabeledArray<PointRecord>& records) {
    LabeledArray<int32_t> duplicates;
    LabeledArray_Init(duplicates, kProbeViewLabel);
    // Just the points merged so far are compared, so points of the same contribution never count
    // as duplicates of each other.
    const LabeledArray<ProbePosition>& merged = build->combined.positions;
    for (uint64_t j = 0; j < c->positions.count; ++j) {
        for (uint64_t k = 0; k < merged.count; ++k) {
            if (DistanceSquared(c->positions[j], merged[k]) < kProbeDuplicateDistanceSquared) {
                // The later contribution's data wins, while the position merged first stays.
                build->coefficients[k] = coefficients[j];
                build->pointRecords[k] = records[j];
                LabeledArray_PushBack(duplicates, static_cast<int32_t>(j));
                // Stops at the first match, so an index is listed once, as EraseIndices requires.
                break;
            }
        }
    }
    if (duplicates.count != 0) {
        std::sort(duplicates.begin(), duplicates.end());
        uint64_t cursor = 0;
        int32_t removed = 0;
        for (ProbeRange& range : c->ranges) {
            // The end is taken in original indices before the range is rebased, because the
            // duplicates are original indices too. The 64-bit sum cannot overflow.
            const int64_t end = int64_t{range.firstIndex} + range.count;
            range.firstIndex -= removed;
            // Ranges must be in rising order for this shared cursor. Ranges (first 0, count 3) and
            // (3, 2) with duplicates 1 and 3 become (0, 2) and (2, 1), matching the three points
            // left.
            while (cursor < duplicates.count && duplicates[cursor] < end) {
                --range.count;
                ++cursor;
                ++removed;
            }
        }
        ProbeRange* kept = std::remove_if(c->ranges.begin(), c->ranges.end(),
                                          [](const ProbeRange& r) { return r.count == 0; });
        c->ranges.count = static_cast<uint64_t>(kept - c->ranges.begin());
        // No range left means nothing to merge; ProbeDataBuild_Append sees the empty list and
        // skips the contribution's points and keys.
        if (c->ranges.count == 0) {
            LabeledArray_FreeAndReset(c->positions);
            LabeledArray_FreeAndReset(coefficients);
            LabeledArray_FreeAndReset(records);
        } else {
            EraseIndices(c->positions, duplicates);
            EraseIndices(coefficients, duplicates);
            EraseIndices(records, duplicates);
        }
    }
    LabeledArray_FreeAndReset(duplicates);
}

}  // namespace

ProbeDataBuild::ProbeDataBuild() : map(kProbeDataLabel) {
    LabeledArray_Init(coefficients, kProbeDataLabel);
    LabeledArray_Init(pointRecords, kProbeDataLabel);
    LabeledArray_Init(combined.cells, kProbeViewLabel);
    LabeledArray_Init(combined.hullVectors, kProbeViewLabel);
    // Has to start non-finite so that ProbeDataBuild_Combine takes over the first bounds instead
    // of uniting them with a box at the origin.
    combined.bounds = kInitialBounds;
    LabeledArray_Init(combined.ranges, kProbeDataLabel);
    LabeledArray_Init(combined.positions, kProbeDataLabel);
    LabeledArray_Init(ids, kProbeDataLabel);
    LabeledArray_Init(cells.cells, kProbeViewLabel);
    LabeledArray_Init(cells.hullVectors, kProbeViewLabel);
}

ProbeDataBuild::~ProbeDataBuild() {
    LabeledArray_FreeAndReset(coefficients);
    LabeledArray_FreeAndReset(pointRecords);
    LabeledArray_FreeAndReset(combined.cells);
    LabeledArray_FreeAndReset(combined.hullVectors);
    LabeledArray_FreeAndReset(combined.ranges);
    LabeledArray_FreeAndReset(combined.positions);
    PodVector_FreeStorage(&combined.keys);
    map.Destroy();
    LabeledArray_FreeAndReset(ids);
    ProbeContributionCells_Free(&cells);
}

// Clearing the source makes it test as empty afterwards, which moving alone need not guarantee.
void Callable_MoveAssign(ProbeCompletion* target, ProbeCompletion* source) {
    *target = std::move(*source);
    *source = nullptr;
}

ORRERY_HOOK_SLOT(TetraMeshHooks, g_tetraMeshHooks, TetraMesh, ORRERY_HOOK_FIELD(TetraMeshHooks, build))

void TetraMesh_Build(ProbeCombinedSet* set) {
    // With a null hook the set is left as it is; during a combine that means without cells.
    if (TetraMeshBuilder builder = g_tetraMeshHooks->build) {
        builder(set);
    }
}

void ProbeDataBuild_CopyFromStore(ProbeDataHolder* holder, ProbeDataBuild* build) {
    ProbeContributionStore* store = holder->store;
    for (auto& bucket : store->map) {
        // Copied in full, so the store may change while a job works on the build.
        ProbeContribution copy;
        ProbeContribution_CopyConstruct(&copy, &bucket.value);
        ProbeContribution& slot = ProbeContributionMap_FindOrInsert(build->map, &bucket.key);
        ProbeContribution_MoveAssign(&slot, &copy);
        // Move assignment copied the cells instead of taking them, so the temporary still owns
        // storage to free.
        ProbeContribution_Destroy(&copy);
    }
    // Stored cells fit just their own contribution's points. With several contributions merged the
    // points are laid out anew, so the cells have to be built again.
    if (store->ids.count == 1) {
        auto first = store->map.begin();
        if (first != store->map.end() && first->value.hasCells) {
            ProbeContributionCells_CopyAssign(&build->cells, &first->value.cells);
            build->hasCells = 1;
        }
    }
    LabeledArray_AssignRange(build->ids, store->ids.begin(), store->ids.end());
}

void ProbeDataBuild_Append(ProbeContribution* c, ProbeDataBuild* build) {
    const uint64_t n = c->positions.count;
    // Missing per-point data is filled with defaults for the merge only.
    LabeledArray<PointRecord> defaultRecords;
    LabeledArray<CoefficientSet> zeroCoefficients;
    LabeledArray_Init(defaultRecords, kProbeViewLabel);
    LabeledArray_Init(zeroCoefficients, kProbeViewLabel);
    // Defaults stand in for wholly absent data. A count that is neither zero nor n is not padded
    // but reported as inconsistent below.
    const bool useDefaultRecords = c->pointRecords.count == 0 && n != 0;
    const bool useZeroCoefficients = c->coefficients.count == 0 && n != 0;
    if (useDefaultRecords)
        LabeledArray_ConstructFilled(defaultRecords, n, kDefaultPointRecord, kProbeViewLabel);
    if (useZeroCoefficients)
        LabeledArray_ConstructFilled(zeroCoefficients, n, CoefficientSet{}, kProbeViewLabel);
    LabeledArray<PointRecord>& records = useDefaultRecords ? defaultRecords : c->pointRecords;
    LabeledArray<CoefficientSet>& coefficients = useZeroCoefficients ? zeroCoefficients : c->coefficients;

    const uint64_t merged = build->combined.positions.count;
    // RemoveDuplicates indexes coefficients and records with position indices on both sides, so it
    // runs only when all counts agree.
    const bool combinedOK = build->coefficients.count == merged && build->pointRecords.count == merged;
    const bool contributionOK = coefficients.count == n && records.count == n;
    if (combinedOK && contributionOK) RemoveDuplicates(build, c, coefficients, records);
    if (!combinedOK) Warn("data", merged, build->coefficients.count, build->pointRecords.count);
    if (!contributionOK) Warn("contribution", n, coefficients.count, records.count);

    if (c->ranges.count != 0) {
        // Read after duplicates were dropped and before positions are appended: it is the index
        // the first new point will get. With 5 points merged, a range starting at 2 ends up
        // starting at 7.
        const int32_t base = static_cast<int32_t>(build->combined.positions.count);
        Append(build->coefficients, coefficients.data, coefficients.count);
        Append(build->pointRecords, records.data, records.count);
        Append(build->combined.positions, c->positions.data, c->positions.count);
        // Marks where the new ranges begin, so that ranges of earlier contributions are not
        // shifted again.
        const uint64_t firstRange = build->combined.ranges.count;
        Append(build->combined.ranges, c->ranges.data, c->ranges.count);
        for (uint64_t i = firstRange; i < build->combined.ranges.count; ++i)
            build->combined.ranges[i].firstIndex += base;
        // For a key already present the earlier contribution's value stays, unlike coefficients
        // and records, where the later one wins.
        for (const ProbeKeyEntry* e = c->keys.begin; e != c->keys.end; ++e)
            KeyList_InsertUnique(&build->combined.keys, *e);
    }
    LabeledArray_FreeAndReset(defaultRecords);
    LabeledArray_FreeAndReset(zeroCoefficients);
}

void ProbeDataBuild_Combine(ProbeDataBuild* build) {
    // The id list, not the map's order, decides who comes first, and with it which data survives
    // among duplicates.
    for (uint32_t id : build->ids) {
        ProbeContribution& c = ProbeContributionMap_FindOrInsert(build->map, &id);
        ProbeDataBuild_Append(&c, build);
        if (IsFinite(build->combined.bounds))
            Unite(build->combined.bounds, c.bounds);
        else
            build->combined.bounds = c.bounds;
    }
    // Runs after all contributions are in, because the cells span the complete set of points.
    if (!build->hasCells) {
        TetraMesh_Build(&build->combined);
    } else {
        LabeledArray_AssignRange(build->combined.cells, build->cells.cells.begin(), build->cells.cells.end());
        LabeledArray_AssignRange(build->combined.hullVectors, build->cells.hullVectors.begin(),
                                 build->cells.hullVectors.end());
        ProbeContributionCells_Free(&build->cells);
        build->hasCells = 0;
    }
}

// Takes ownership of the record and frees it; the caller must not use it afterwards.
void ProbeDataBuild_Publish(void* record) {
    auto* build = static_cast<ProbeDataBuild*>(record);
    // Readers attached to the current block keep it unchanged, as the new data then goes into a
    // clone.
    ProbeData* block = ProbeDataHolder_MakeUnique(build->holder);
    ProbeArray_MoveAssign(block->coefficients, build->coefficients);
    ProbeArray_MoveAssign(block->pointRecords, build->pointRecords);
    LabeledArray_AssignRange(block->cells, build->combined.cells.begin(), build->combined.cells.end());
    LabeledArray_AssignRange(block->hullVectors, build->combined.hullVectors.begin(),
                             build->combined.hullVectors.end());
    block->bounds = build->combined.bounds;
    ProbeArray_MoveAssign(block->ranges, build->combined.ranges);
    ProbeArray_MoveAssign(block->positions, build->combined.positions);
    KeyList_MoveAssign(&block->keys, &build->combined.keys);
    // Taken out of the record first, because the record is freed before the call. The completion
    // thus finds the new block in place and may start another build.
    ProbeCompletion completion;
    Callable_MoveAssign(&completion, &build->completion);
    build->~ProbeDataBuild();
    MemoryLabel_Release(build, kProbeDataLabel, __FILE__, __LINE__);
    // A build started without a completion just publishes.
    if (completion) completion();
}

// Posting hands the record over to the main thread, which may free it at once, so nothing may
// touch it after that.
void ProbeDataBuild_CombineJob(void* record) {
    ProbeDataBuild_Combine(static_cast<ProbeDataBuild*>(record));
    MainThreadQueue_Post(JobSystem_Global(), ProbeDataBuild_Publish, record);
}

// With async 0 the block is published and the completion has run before this returns; otherwise
// both happen later. The holder must outlive the build, since publishing writes through it.
void ProbeDataHolder_Build(ProbeDataHolder* holder, int async, ProbeCompletion completion) {
    void* memory = MemoryLabel_Allocate(sizeof(ProbeDataBuild), alignof(ProbeDataBuild), kProbeDataLabel,
                                        __FILE__, __LINE__);
    auto* build = new (memory) ProbeDataBuild();
    build->holder = holder;
    Callable_MoveAssign(&build->completion, &completion);
    // Done here rather than in the job, so the store is read on the calling thread alone.
    ProbeDataBuild_CopyFromStore(holder, build);
    if (async != 0) {
        JobQueue_Schedule(JobSystem_Global(), JobDescriptor{ProbeDataBuild_CombineJob}, build, nullptr);
    } else {
        ProbeDataBuild_Combine(build);
        ProbeDataBuild_Publish(build);
    }
}

ProbeDataHolder* ProbeDataHolder_Global() {
    // A static initialiser runs once, on the first call, even if several threads arrive together.
    static ProbeDataHolder* holder = [] {
        auto* h = new (MemoryLabel_Allocate(sizeof(ProbeDataHolder), alignof(ProbeDataHolder),
                                            kProbeDataLabel, __FILE__, __LINE__)) ProbeDataHolder();
        ProbeDataHolder_Init(h);
        return h;
    }();
    return holder;
}

// Drops one use of the object's contribution. With a count of 2 the first call leaves 1 and
// returns; the second reaches 0 and removes the id from the store.
void ProbeDataHolder_AttachObject(ProbeDataHolder* holder, const EngineObject* object, int /*flag*/) {
    if (object == nullptr) return;
    const uint32_t id = static_cast<uint32_t>(object->instanceId);
    auto* entry = holder->useCounts.Find(id);
    // Objects without a use count are ignored.
    if (entry == holder->useCounts.End()) return;
    if (--entry->value != 0) return;
    holder->useCounts.Erase(id);
    ProbeContributionStore_RemoveId(holder, id);
    // With no contribution left an empty result is published right away. Otherwise the rebuild is
    // just flagged, so the current block keeps the removed points until a later build.
    if (holder->store->ids.count == 0)
        ProbeDataHolder_Build(holder, 0, nullptr);
    else
        holder->pendingRebuild = 1;
}

}  // namespace orrery
