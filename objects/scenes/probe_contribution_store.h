// Light-probe contributions and the shared probe-data block they combine into.
//
// Each loaded scene may contribute a set of probe points (positions with one
// coefficient set and one point record each, grouped in ranges, plus sorted
// keys and bounds) under a 32-bit id. The store keeps them by id; the holder
// ties the store to the current ProbeData block, which readers attach to and
// which is only ever written after ProbeDataHolder_MakeUnique (copy-on-write).
//
//   ProbeContribution& c = ProbeContributionMap_FindOrInsert(store->map, &id);
//   ProbeContribution_MoveAssign(&c, &loaded);
//   ProbeContributionStore_RemoveId(holder, id);
//
// Main thread, except the combine job, which touches only its own copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "objects/containers/int_key_dense_map.h"

namespace orrery {

inline constexpr MemoryLabel kProbeDataLabel = 92;
inline constexpr MemoryLabel kProbeViewLabel = 77;

struct ProbePosition {
    float x, y, z;
};
static_assert(sizeof(ProbePosition) == 12);

struct CoefficientSet {
    float values[27];
};
static_assert(sizeof(CoefficientSet) == 108);

// One per probe: four indices, four factors, four channel bytes.
struct PointRecord {
    int32_t index[4];
    float factor[4];
    uint8_t channel[4];
};
static_assert(sizeof(PointRecord) == 36);
inline constexpr PointRecord kDefaultPointRecord = {
    {-1, -1, -1, -1}, {1.0f, 1.0f, 1.0f, 1.0f}, {0xFF, 0xFF, 0xFF, 0xFF}};

// Consecutive positions of one contribution: 16 key bytes carried along,
// the first position and the number of positions.
struct ProbeRange {
    uint8_t key[16];
    int32_t firstIndex;
    int32_t count;
};
static_assert(sizeof(ProbeRange) == 24);

struct ProbeKeyEntry {
    uint64_t first;
    uint64_t second;
    int32_t value;
    int32_t padding;
};
static_assert(sizeof(ProbeKeyEntry) == 24);
inline bool ProbeKey_Less(const ProbeKeyEntry& a, const ProbeKeyEntry& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

// A tetrahedral cell: vertex[3] < 0 marks an outer cell (its hull face is
// vertex[0..2]); neighbour[i] lies across the face opposite vertex[i]; the
// 3x4 matrix is held by columns.
struct ProbeCell {
    int32_t vertex[4];
    int32_t neighbour[4];
    float matrix[12];
    uint32_t unstored;
};
static_assert(sizeof(ProbeCell) == 84);

struct ProbeBounds {
    float center[3];
    float extent[3];
};

// Sorted key list in standard-vector form.
struct KeyList {
    uint8_t allocatorTag = 0;
    ProbeKeyEntry* begin = nullptr;
    ProbeKeyEntry* end = nullptr;
    ProbeKeyEntry* capacityEnd = nullptr;
    size_t Size() const { return static_cast<size_t>(end - begin); }
    size_t Capacity() const { return static_cast<size_t>(capacityEnd - begin); }
};

// Storage for n entries (the list's entries are moved over).
void KeyList_Allocate(KeyList* list, size_t n);
void KeyList_CopyConstruct(KeyList* target, const KeyList* source);
void KeyList_MoveAssign(KeyList* target, KeyList* source);
struct KeyListInsertResult {
    ProbeKeyEntry* position;
    bool inserted;
};
KeyListInsertResult KeyList_InsertUnique(KeyList* list, const ProbeKeyEntry& entry);
// Count = n; new entries zero.
void KeyList_Resize(KeyList* list, size_t n);
void PodVector_FreeStorage(KeyList* list);

struct ProbeContributionCells {
    LabeledArray<ProbeCell> cells;
    LabeledArray<ProbePosition> hullVectors;
};
void ProbeContributionCells_CopyConstruct(ProbeContributionCells* target,
                                          const ProbeContributionCells* source);
void ProbeContributionCells_CopyAssign(ProbeContributionCells* target, const ProbeContributionCells* source);
void ProbeContributionCells_Free(ProbeContributionCells* cells);

struct ProbeContribution {
    LabeledArray<CoefficientSet> coefficients;
    LabeledArray<PointRecord> pointRecords;
    LabeledArray<ProbeRange> ranges;
    LabeledArray<ProbePosition> positions;
    KeyList keys;
    ProbeBounds bounds;
    ProbeContributionCells cells;
    uint8_t hasCells;
};

// Empty arrays under the label, empty keys, zero bounds, no cells.
void ProbeContribution_Construct(ProbeContribution* c, MemoryLabel label);
// A copy whose arrays keep their source's labels.
void ProbeContribution_CopyConstruct(ProbeContribution* target, const ProbeContribution* source);
void ProbeContribution_MoveConstruct(ProbeContribution* target, ProbeContribution* source);
void ProbeContribution_MoveAssign(ProbeContribution* target, ProbeContribution* source);
void ProbeContribution_Destroy(ProbeContribution* c);

// Move assignment of the probe arrays: a borrowed source is copied (and left
// empty, nothing freed); labels of different allocators copy and free; else
// the storage changes hands.
template <class T>
LabeledArray<T>& ProbeArray_MoveAssign(LabeledArray<T>& target, LabeledArray<T>& source) {
    if (&target == &source) return target;
    if (source.IsBorrowed()) {
        LabeledArray_AssignRange(target, source.begin(), source.end());
        source.data = nullptr;
        source.count = 0;
        source.capacityWord = 1;
        return target;
    }
    return LabeledArray_MoveAssign(target, source);
}

struct ProbeContributionPolicy {
    static constexpr uint16_t kLabel = kProbeDataLabel;
    static void ConstructDefault(ProbeContribution* c) { ProbeContribution_Construct(c, kProbeViewLabel); }
    static void Destroy(ProbeContribution& c) { ProbeContribution_Destroy(&c); }
};
using ProbeContributionMap = IntKeyDenseMap<ProbeContribution, 16, ProbeContributionPolicy>;

inline ProbeContributionMap::Bucket* ProbeContributionMap_Find(const ProbeContributionMap& map,
                                                               const uint32_t* id) {
    return map.Find(*id);
}
inline ProbeContribution& ProbeContributionMap_FindOrInsert(ProbeContributionMap& map, const uint32_t* id) {
    return map.FindOrInsertDefault(*id);
}
inline void ProbeContributionMap_Destroy(ProbeContributionMap& map) { map.Destroy(); }

struct ProbeSlice {
    uint64_t offsetA, countA, offsetB, countB, offsetC, countC;
    uint32_t id;
};

struct ProbeContributionStore {
    ProbeContributionStore();
    ~ProbeContributionStore();
    uint64_t totalA = 0, totalB = 0, totalC = 0;
    LabeledArray<uint32_t> ids;
    LabeledArray<ProbeSlice> slices;
    ProbeContributionMap map;
};

struct ProbeData {
    RefCountedHeader header;
    LabeledArray<CoefficientSet> coefficients;
    LabeledArray<PointRecord> pointRecords;
    LabeledArray<ProbeCell> cells;
    LabeledArray<ProbePosition> hullVectors;
    ProbeBounds bounds;
    LabeledArray<ProbeRange> ranges;
    LabeledArray<ProbePosition> positions;
    KeyList keys;
};

// A block with one reference and empty arrays.
ProbeData* ProbeData_Create(MemoryLabel label);
void ProbeData_AttachShared(ProbeData* block);
// Drops one reference; the last destroys the arrays and frees the block.
void ProbeData_Release(ProbeData* block);

struct ProbeDataHolder {
    ProbeData* data = nullptr;
    ProbeContributionStore* store = nullptr;
    DenseHashMapU32<uint32_t> useCounts{kProbeDataLabel};  // object id -> loaded scenes using it
    uint64_t pendingRebuild = 0;
};

// A holder with an empty block and an empty store.
void ProbeDataHolder_Init(ProbeDataHolder* holder);
ProbeData* ProbeDataHolder_MakeUnique(ProbeDataHolder* holder);
void ProbeDataHolder_Destroy(ProbeDataHolder* holder);
void ProbeContributionStore_RemoveId(ProbeDataHolder* holder, uint32_t id);

}  // namespace orrery
