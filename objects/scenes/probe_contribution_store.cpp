/*
 * Keeps probe contributions by 32-bit id and manages the reference-counted block that their merged
 * result lives in. Arrays are copied and moved through helpers that carry the source's label
 * along, because storage goes back under the label it was allocated with. A contribution enters
 * the map by move assignment, which takes its arrays and keys but copies its cells. Removing an id
 * drops its list entry, map entry and slice together and closes the gap in the later offsets. Code
 * that writes the shared block first calls ProbeDataHolder_MakeUnique, which clones the block
 * while another reference exists.
 */
#include "objects/scenes/probe_contribution_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"
#include "services/logging/process_exit.h"

namespace orrery {
namespace {

constexpr size_t kKeyListAlignment = 16;
constexpr size_t kKeyListMaximum = 0x7FFFFFFF;

// Initialises the target without freeing anything, so the target must not own storage yet. The
// label is set first because the assignment that follows fills an array already bound to it.
template <class T>
void CopyArray(LabeledArray<T>& target, const LabeledArray<T>& source) {
    LabeledArray_Init(target, source.label);
    LabeledArray_AssignRange(target, source.begin(), source.end());
}

template <class T>
void InitArray(LabeledArray<T>& array, MemoryLabel label) {
    LabeledArray_Init(array, label);
}

}  // namespace

// ---- key list ----------------------------------------------------------------------

void KeyList_Allocate(KeyList* list, size_t n) {
    // The limit counts entries, not bytes. Exceeding it ends the process, so callers get no
    // failure to check for.
    if (n > kKeyListMaximum) {
        LogReport_Simple("key list too long", __FILE__, __LINE__);
        Process_FatalExit();
    }
    // Also serves to shrink: with 5 entries and n = 3 the first 3 stay and the rest are dropped.
    // With n = 0 the old storage is freed and all three pointers become null.
    const size_t size = list->Size();
    auto* storage =
        n == 0 ? nullptr
               : static_cast<ProbeKeyEntry*>(MemoryLabel_Allocate(
                     n * sizeof(ProbeKeyEntry), kKeyListAlignment, kProbeDataLabel, __FILE__, __LINE__));
    const size_t kept = std::min(size, n);
    // The old entries must be copied before their storage is released below. Either pointer may be
    // null when nothing is kept, hence the test.
    if (kept != 0) std::memcpy(storage, list->begin, kept * sizeof(ProbeKeyEntry));
    if (list->begin != nullptr) MemoryLabel_Release(list->begin, kProbeDataLabel, __FILE__, __LINE__);
    list->begin = storage;
    list->end = storage + kept;
    list->capacityEnd = storage + n;
}

// Overwrites the target without freeing, so it must hold no storage. The copy's capacity is
// exactly the source's size; spare room is not carried over.
void KeyList_CopyConstruct(KeyList* target, const KeyList* source) {
    *target = KeyList{};
    target->allocatorTag = source->allocatorTag;
    const size_t n = source->Size();
    if (n == 0) return;
    KeyList_Allocate(target, n);
    std::memcpy(target->begin, source->begin, n * sizeof(ProbeKeyEntry));
    // KeyList_Allocate saw an empty target and left end at begin, so the size has to be set here.
    target->end = target->begin + n;
}

void KeyList_MoveAssign(KeyList* target, KeyList* source) {
    // Without this test a self-assignment would free the entries and then null the list.
    if (target == source) return;
    PodVector_FreeStorage(target);
    target->begin = source->begin;
    target->end = source->end;
    target->capacityEnd = source->capacityEnd;
    // Nulling the source leaves one owner, so freeing both lists later releases the storage once.
    source->begin = source->end = source->capacityEnd = nullptr;
}

KeyListInsertResult KeyList_InsertUnique(KeyList* list, const ProbeKeyEntry& entry) {
    ProbeKeyEntry* at = std::lower_bound(list->begin, list->end, entry, ProbeKey_Less);
    // The search finds the first entry not less than the new one. If the new one is not less than
    // it either, both key halves are equal; value takes no part, so the stored value stays and the
    // caller gets its position.
    if (at != list->end && !ProbeKey_Less(entry, *at)) return {at, false};
    // Growing moves the entries and would leave the pointer dangling, so the place is kept as an
    // index. Capacity goes 0, 1, 2, 4, 8.
    const size_t index = static_cast<size_t>(at - list->begin);
    if (list->end == list->capacityEnd)
        KeyList_Allocate(list, list->Capacity() == 0 ? 1 : 2 * list->Capacity());
    at = list->begin + index;
    // Shifts the tail up by one and moves zero bytes when the entry belongs at the end.
    std::memmove(at + 1, at, static_cast<size_t>(list->end - at) * sizeof(ProbeKeyEntry));
    *at = entry;
    ++list->end;
    return {at, true};
}

void KeyList_Resize(KeyList* list, size_t n) {
    const size_t size = list->Size();
    // Growth at least doubles: capacity 4 and n = 5 give 8, n = 20 gives 20. A smaller n keeps the
    // storage and just moves end back.
    if (n > list->Capacity()) KeyList_Allocate(list, std::max(n, 2 * list->Capacity()));
    // Must run before end moves, since size marks where the uninitialised entries start.
    if (n > size) std::memset(static_cast<void*>(list->begin + size), 0, (n - size) * sizeof(ProbeKeyEntry));
    list->end = list->begin + n;
}

void PodVector_FreeStorage(KeyList* list) {
    if (list->begin != nullptr) MemoryLabel_Release(list->begin, kProbeDataLabel, __FILE__, __LINE__);
    list->begin = list->end = list->capacityEnd = nullptr;
}

// ---- contributions -------------------------------------------------------------------

void ProbeContributionCells_CopyConstruct(ProbeContributionCells* target,
                                          const ProbeContributionCells* source) {
    CopyArray(target->cells, source->cells);
    CopyArray(target->hullVectors, source->hullVectors);
}

// Both arrays already have to be initialised, as the assignment reuses the target;
// ProbeContributionCells_CopyConstruct is the one for raw memory.
void ProbeContributionCells_CopyAssign(ProbeContributionCells* target, const ProbeContributionCells* source) {
    if (target == source) return;
    LabeledArray_AssignRange(target->cells, source->cells.begin(), source->cells.end());
    LabeledArray_AssignRange(target->hullVectors, source->hullVectors.begin(), source->hullVectors.end());
}

void ProbeContributionCells_Free(ProbeContributionCells* cells) {
    LabeledArray_FreeAndReset(cells->cells);
    LabeledArray_FreeAndReset(cells->hullVectors);
}

// Works on raw memory. The placement new zeroes bounds and hasCells and nulls the key pointers
// before the arrays get their label.
void ProbeContribution_Construct(ProbeContribution* c, MemoryLabel label) {
    new (c) ProbeContribution{};
    InitArray(c->coefficients, label);
    InitArray(c->pointRecords, label);
    InitArray(c->ranges, label);
    InitArray(c->positions, label);
    InitArray(c->cells.cells, label);
    InitArray(c->cells.hullVectors, label);
}

void ProbeContribution_CopyConstruct(ProbeContribution* target, const ProbeContribution* source) {
    new (target) ProbeContribution{};
    CopyArray(target->coefficients, source->coefficients);
    CopyArray(target->pointRecords, source->pointRecords);
    CopyArray(target->ranges, source->ranges);
    CopyArray(target->positions, source->positions);
    KeyList_CopyConstruct(&target->keys, &source->keys);
    target->bounds = source->bounds;
    // Cells without the flag count as absent, so the copy gets empty arrays rather than whatever
    // the source's hold.
    if (source->hasCells) {
        ProbeContributionCells_CopyConstruct(&target->cells, &source->cells);
    } else {
        InitArray(target->cells.cells, kProbeViewLabel);
        InitArray(target->cells.hullVectors, kProbeViewLabel);
    }
    target->hasCells = source->hasCells;
}

void ProbeContribution_MoveConstruct(ProbeContribution* target, ProbeContribution* source) {
    // Builds an empty target first because move assignment needs initialised arrays. Each probe
    // array then takes its source's label, so the labels match and owned storage can change hands
    // instead of being copied.
    ProbeContribution_Construct(target, source->coefficients.label);
    target->coefficients.label = source->coefficients.label;
    target->pointRecords.label = source->pointRecords.label;
    target->ranges.label = source->ranges.label;
    target->positions.label = source->positions.label;
    ProbeContribution_MoveAssign(target, source);
}

void ProbeContribution_MoveAssign(ProbeContribution* target, ProbeContribution* source) {
    if (target == source) return;
    ProbeArray_MoveAssign(target->coefficients, source->coefficients);
    ProbeArray_MoveAssign(target->pointRecords, source->pointRecords);
    ProbeArray_MoveAssign(target->ranges, source->ranges);
    ProbeArray_MoveAssign(target->positions, source->positions);
    KeyList_MoveAssign(&target->keys, &source->keys);
    target->bounds = source->bounds;
    // Cells are copied, so the source keeps its own and must still be destroyed. A source without
    // cells clears the target's, so that cells of earlier points do not outlive them.
    if (source->hasCells) {
        ProbeContributionCells_CopyAssign(&target->cells, &source->cells);
        target->hasCells = 1;
    } else if (target->hasCells) {
        ProbeContributionCells_Free(&target->cells);
        target->hasCells = 0;
    }
}

void ProbeContribution_Destroy(ProbeContribution* c) {
    ProbeContributionCells_Free(&c->cells);
    c->hasCells = 0;
    PodVector_FreeStorage(&c->keys);
    LabeledArray_FreeAndReset(c->coefficients);
    LabeledArray_FreeAndReset(c->pointRecords);
    LabeledArray_FreeAndReset(c->ranges);
    LabeledArray_FreeAndReset(c->positions);
}

// ---- store, block, holder ------------------------------------------------------------

ProbeContributionStore::ProbeContributionStore() {
    LabeledArray_Init(ids, kProbeDataLabel);
    LabeledArray_Init(slices, kProbeDataLabel);
}

ProbeContributionStore::~ProbeContributionStore() {
    map.Destroy();
    LabeledArray_FreeAndReset(slices);
    LabeledArray_FreeAndReset(ids);
}

ProbeData* ProbeData_Create(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(ProbeData), alignof(ProbeData), label, __FILE__, __LINE__);
    auto* block = new (memory) ProbeData{};
    block->header.label = label;
    // Relaxed is enough because no other thread can know the block yet.
    block->header.count.store(1, std::memory_order_relaxed);
    InitArray(block->coefficients, label);
    InitArray(block->pointRecords, label);
    InitArray(block->cells, kProbeViewLabel);
    InitArray(block->hullVectors, kProbeViewLabel);
    InitArray(block->ranges, label);
    InitArray(block->positions, label);
    return block;
}

// The caller must reach the block through a reference that is still held; a count that has fallen
// to zero cannot be revived.
void ProbeData_AttachShared(ProbeData* block) { block->header.count.fetch_add(1, std::memory_order_relaxed); }

namespace {
// The plain key vector first, then the six arrays in reverse order.
void ProbeData_DestroyArrays(ProbeData* block) {
    PodVector_FreeStorage(&block->keys);
    LabeledArray_FreeAndReset(block->positions);
    LabeledArray_FreeAndReset(block->ranges);
    LabeledArray_FreeAndReset(block->hullVectors);
    LabeledArray_FreeAndReset(block->cells);
    LabeledArray_FreeAndReset(block->pointRecords);
    LabeledArray_FreeAndReset(block->coefficients);
}
}  // namespace

void ProbeData_Release(ProbeData* block) {
    // fetch_sub returns the count before the drop, so 1 means this was the last reference.
    // Acquire-release makes the other holders' accesses happen before the destruction.
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The label lives inside the block, so it is read before the destructor runs.
    const MemoryLabel label = block->header.label;
    ProbeData_DestroyArrays(block);
    block->~ProbeData();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

void ProbeDataHolder_Init(ProbeDataHolder* holder) {
    holder->data = ProbeData_Create(kProbeDataLabel);
    void* memory = MemoryLabel_Allocate(sizeof(ProbeContributionStore), alignof(ProbeContributionStore),
                                        kProbeDataLabel, __FILE__, __LINE__);
    holder->store = new (memory) ProbeContributionStore();
}

ProbeData* ProbeDataHolder_MakeUnique(ProbeDataHolder* holder) {
    ProbeData* old = holder->data;
    // The acquire load pairs with the release half of ProbeData_Release: once the count reads 1,
    // accesses by former readers are finished and the block may be written in place.
    if (old->header.count.load(std::memory_order_acquire) == 1) return old;
    ProbeData* copy = ProbeData_Create(old->header.label);
    CopyArray(copy->coefficients, old->coefficients);
    CopyArray(copy->pointRecords, old->pointRecords);
    CopyArray(copy->cells, old->cells);
    CopyArray(copy->hullVectors, old->hullVectors);
    copy->bounds = old->bounds;
    CopyArray(copy->ranges, old->ranges);
    CopyArray(copy->positions, old->positions);
    KeyList_CopyConstruct(&copy->keys, &old->keys);
    // Comes after the last copy: if the readers let go in the meantime, this drop frees the old
    // block. Callers must go on with the returned pointer.
    ProbeData_Release(old);
    holder->data = copy;
    return copy;
}

void ProbeDataHolder_Destroy(ProbeDataHolder* holder) {
    // Null members are skipped and freed ones set to null, so destroying a holder twice does
    // nothing the second time.
    if (holder->store != nullptr) {
        holder->store->~ProbeContributionStore();
        MemoryLabel_Release(holder->store, kProbeDataLabel, __FILE__, __LINE__);
        holder->store = nullptr;
    }
    if (holder->data != nullptr) {
        const MemoryLabel label = holder->data->header.label;
        ProbeData_DestroyArrays(holder->data);
        holder->data->~ProbeData();
        MemoryLabel_Release(holder->data, label, __FILE__, __LINE__);
        holder->data = nullptr;
    }
}

// Unknown ids change nothing. An id without a slice still leaves the id list and the map, but
// totals and offsets stay.
void ProbeContributionStore_RemoveId(ProbeDataHolder* holder, uint32_t id) {
    ProbeContributionStore* store = holder->store;
    uint32_t* end = std::remove(store->ids.begin(), store->ids.end(), id);
    store->ids.count = static_cast<uint64_t>(end - store->ids.begin());
    store->map.Remove(id);
    ProbeSlice* slice = std::find_if(store->slices.begin(), store->slices.end(),
                                     [id](const ProbeSlice& s) { return s.id == id; });
    if (slice == store->slices.end()) return;
    // Copied by value, because the memmove below overwrites this slot while its counts are still
    // needed.
    const ProbeSlice removed = *slice;
    store->totalA -= removed.countA;
    store->totalB -= removed.countB;
    store->totalC -= removed.countC;
    std::memmove(slice, slice + 1, static_cast<size_t>(store->slices.end() - slice - 1) * sizeof(ProbeSlice));
    --store->slices.count;
    // After the memmove, slice points at the first later entry. With A counts 1, 4, 7 the offsets
    // are 0, 1, 5; removing the middle one moves the last from 5 to 1, so the slices stay
    // contiguous.
    for (ProbeSlice* s = slice; s != store->slices.end(); ++s) {
        s->offsetA -= removed.countA;
        s->offsetB -= removed.countB;
        s->offsetC -= removed.countC;
    }
}

}  // namespace orrery
