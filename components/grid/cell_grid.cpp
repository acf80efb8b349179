/*
 * Stores a sparse grid of cells by position, each cell pointing by index into shared, use-counted
 * object lists and palettes. A change to a cell moves the use counts, raises the cell's stamp and
 * marks the position in changedCells, unless a batch suppresses the mark. CellGrid_CollectChanges
 * sums up the marked positions, the two ApplyChangedCells functions count them as rebuilt, and
 * ChangedCellSet_Clear empties a set for reuse. Entries that fall out of use keep their slot,
 * since other cells hold indices into the same arrays. Region updates wait in a queue that runs
 * when the last deferral ends.
 */
#include "components/grid/cell_grid.h"

#include <algorithm>
#include <cstring>

#include "core/containers/labeled_array_try.h"
#include "objects/types/class_declaration.h"
#include "services/frame/time_service.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(CellGridComponent, Component_Class(), 3670, kClassStored)

const GameMessage CellWillChangeMessage{0x6701, "OnCellWillChange"};
const GameMessage CellChangedMessage{0x6702, "OnCellChanged"};

namespace {

constexpr CellGridEntry kEmptyCell = {0, kCellNoObject, kCellNoPaletteEntry, kCellNoPaletteEntry,
                                       kCellNoPaletteEntry, 0, kCellNoObject};

// Id 0 stands for no object, so an index outside the list reads as empty.
int32_t IdAt(const LabeledArray<CellObjectUse>& list, uint32_t index) {
    return index < list.count ? list.data[index].instanceId : 0;
}

// The index of the entry holding id (one use more), an unused entry taken
// again, or a new one at the end.
uint32_t Acquire(LabeledArray<CellObjectUse>& list, int32_t id) {
    // The search does not stop at the first unused entry, because id may be in use further on.
    // With entries {2, A}, {0, 0}, {1, B}, acquiring B raises the last one to 2 and returns index
    // 2, while acquiring C takes over entry 1.
    uint32_t unused = kCellNoObject;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.data[i].useCount > 0 && list.data[i].instanceId == id) {
            ++list.data[i].useCount;
            return i;
        }
        if (list.data[i].useCount == 0 && unused == kCellNoObject) unused = i;
    }
    if (unused == kCellNoObject) {
        unused = static_cast<uint32_t>(list.count);
        LabeledArray_PushBack(list, CellObjectUse{0, 0});
    }
    list.data[unused] = {1, id};
    return unused;
}

// An index outside the list and an entry already at 0 are ignored, so a cell without an object can
// be released. The last use zeroes the id but leaves the entry in place, which keeps the other
// cells' indices right.
void Release(LabeledArray<CellObjectUse>& list, uint32_t index) {
    if (index < list.count && list.data[index].useCount > 0 && --list.data[index].useCount == 0)
        list.data[index].instanceId = 0;
}

// The first list counts every use of an object by any cell.
void ReleaseFirst(CellGridComponent* grid, int32_t id) {
    if (id == 0) return;
    for (uint32_t i = 0; i < grid->firstObjects.count; ++i)
        if (grid->firstObjects.data[i].useCount > 0 && grid->firstObjects.data[i].instanceId == id) {
            Release(grid->firstObjects, i);
            return;
        }
}

void SetCellObject(CellGridComponent* grid, CellGridEntry& cell, int32_t id) {
    const bool alternate = (cell.flags & kCellFlagAlternateList) != 0;
    LabeledArray<CellObjectUse>& list = alternate ? grid->alternateObjects : grid->secondObjects;
    uint32_t& index = alternate ? cell.altIndex : cell.objectIndex;
    // The old id has to be read before the release, which zeroes it when this was the last use.
    const int32_t old = IdAt(list, index);
    if (old == id && (id == 0 || index != kCellNoObject)) return;
    Release(list, index);
    ReleaseFirst(grid, old);
    index = kCellNoObject;
    if (id != 0) {
        // Acquiring after the release lets the new object take over a slot that was just freed.
        index = Acquire(list, id);
        Acquire(grid->firstObjects, id);
    }
    ++cell.stamp;
}

// Creates the cell when the position is new, so even writing id 0 to an absent position leaves an
// empty cell behind; CellGrid_FindCell is the lookup that creates nothing.
CellGridEntry& CellAt(CellGridComponent* grid, const CellPosition& position) {
    return grid->cells.try_emplace(position, kEmptyCell).first->second;
}

void RefreshUnlessBatched(CellGridComponent* grid, const CellPosition& position) {
    if (grid->refreshSuppression == 0) CellGrid_RefreshCell(grid, position);
}

void SendCellMessage(CellGridComponent* grid, const GameMessage& message, const CellPosition* position,
                     uint32_t kind) {
    if (grid->owner == nullptr) return;
    // The notice lives on this stack frame and the record only points to it, so the pointer is
    // good no longer than this call.
    const CellChangeNotice notice{*position, kind};
    const CellChangeMessageRecord record{kCellChangeNoticeType, &notice, 0};
    GameEntity_SendMessage(grid->owner, message, &record);
}

void ApplyRecord(CellGridComponent* grid, CellGridEntry& cell, const CellChangeRecord& record) {
    cell.flags = record.valueWord;
    SetCellObject(grid, cell, record.instanceId);
    CellMatrix matrix;
    std::memcpy(&matrix, record.block, sizeof(matrix));
    // Released before the new one is acquired, so a matrix used by this cell alone can be replaced
    // in its own slot.
    if (cell.matrixIndex < grid->matrixPalette.count) CellMatrixPalette_Release(&grid->matrixPalette.data[cell.matrixIndex]);
    cell.matrixIndex = CellMatrixPalette_Acquire(&grid->matrixPalette, &matrix);
    const CellColour colour = {{record.values[0], record.values[1], record.values[2], 1.0f}};
    CellGrid_SetCellColour(grid, &cell, &colour);
    ++cell.stamp;
    RefreshUnlessBatched(grid, record.position);
}

// The corners may come in either order and both are inside: a.x = 5 and b.x = 2 accept x from 2 to
// 5.
bool InBox(const CellPosition& p, const CellPosition4& a, const CellPosition4& b) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y) && p.z >= std::min(a.z, b.z) && p.z <= std::max(a.z, b.z);
}

void ReleaseCell(CellGridComponent* grid, CellGridEntry& cell) {
    const int32_t id = CellGrid_CellObjectId(grid, cell);
    Release(grid->secondObjects, cell.objectIndex);
    Release(grid->alternateObjects, cell.altIndex);
    ReleaseFirst(grid, id);
    if (cell.matrixIndex < grid->matrixPalette.count)
        CellMatrixPalette_Release(&grid->matrixPalette.data[cell.matrixIndex]);
    if (cell.colourIndex < grid->colourPalette.count && grid->colourPalette.data[cell.colourIndex].useCount > 0)
        --grid->colourPalette.data[cell.colourIndex].useCount;
}

}  // namespace

CellGridComponent::CellGridComponent(uint16_t label) : Component(label), changedCells(label) {
    LabeledArray_Init(firstObjects, label);
    LabeledArray_Init(secondObjects, label);
    LabeledArray_Init(matrixPalette, label);
    LabeledArray_Init(colourPalette, label);
    LabeledArray_Init(thirdObjects, label);
    LabeledArray_Init(regionQueue, label);
    LabeledArray_Init(alternateObjects, label);
}

CellGridComponent::~CellGridComponent() {
    for (auto& [position, animation] : animations) LabeledArray_FreeAndReset(animation.frames);
    LabeledArray_FreeAndReset(firstObjects);
    LabeledArray_FreeAndReset(secondObjects);
    LabeledArray_FreeAndReset(matrixPalette);
    LabeledArray_FreeAndReset(colourPalette);
    LabeledArray_FreeAndReset(thirdObjects);
    LabeledArray_FreeAndReset(regionQueue);
    LabeledArray_FreeAndReset(alternateObjects);
}

// Writes two corners of four floats each, so out needs room for eight: the origin in 0 to 2, the
// origin plus size in 4 to 6, and zero in 3 and 7. An origin of 1 with a size of 3 gives 1 and 4.
float* CellGridComponent::ConvertBounds(float* out, const float* origin, const float* size) const {
    for (int i = 0; i < 3; ++i) {
        out[i] = origin[i];
        out[4 + i] = origin[i] + size[i];
    }
    out[3] = out[7] = 0.0f;
    return out;
}

// ---- Cells and their objects ---------------------------------------------------

CellGridEntry* CellGrid_FindCell(CellGridComponent* grid, const CellPosition* position) {
    auto it = grid->cells.find(*position);
    return it != grid->cells.end() ? &it->second : nullptr;
}

// A cell flagged for the alternate list falls back to its second-list object while altIndex is
// outside the alternate list.
int32_t CellGrid_CellObjectId(const CellGridComponent* grid, const CellGridEntry& cell) {
    if ((cell.flags & kCellFlagAlternateList) != 0 && cell.altIndex < grid->alternateObjects.count)
        return grid->alternateObjects.data[cell.altIndex].instanceId;
    return IdAt(grid->secondObjects, cell.objectIndex);
}

int32_t CellGrid_ThirdObjectId(const CellGridComponent* grid, const CellGridEntry& cell) {
    return IdAt(grid->thirdObjects, cell.thirdIndex);
}

InstanceIdRef* CellGrid_GetObjectIdAt(CellGridComponent* grid, InstanceIdRef* result, const CellPosition* position) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    result->instanceId = cell != nullptr ? CellGrid_CellObjectId(grid, *cell) : 0;
    return result;
}

void CellGrid_SetObjectIdAt(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref) {
    SetCellObject(grid, CellAt(grid, *position), ref->instanceId);
    RefreshUnlessBatched(grid, *position);
}

void CellGrid_EndBatch(CellGridComponent* grid) {
    if (grid->refreshSuppression > 0) --grid->refreshSuppression;
    if (grid->deferralCounter > 0) --grid->deferralCounter;
    if (grid->deferralCounter != 0) return;
    // An update may queue further ones: run by index, reading the count anew.
    for (uint64_t i = 0; i < grid->regionQueue.count; ++i) CellGrid_UpdateRegion(grid, grid->regionQueue.data[i]);
    grid->regionQueue.count = 0;
}

void CellGrid_ObjectIdsOperation(CellGridComponent* grid, uint64_t first, uint64_t clear,
                                 const LabeledArray<int32_t>* ids) {
    if (clear != 0) grid->thirdObjects.count = 0;
    // A start past the end is pulled back so that no gap of unset entries appears: with 3 entries,
    // first = 10 and two ids, the ids land at 3 and 4 and the count becomes 5. A write inside the
    // list overwrites entries and does not shorten it.
    const uint64_t start = std::min<uint64_t>(first, grid->thirdObjects.count);
    const uint64_t end = start + ids->count;
    if (end > grid->thirdObjects.count) {
        if (end > grid->thirdObjects.Capacity()) LabeledArray_SetCapacity(grid->thirdObjects, end);
        grid->thirdObjects.count = end;
    }
    for (uint64_t i = 0; i < ids->count; ++i)
        grid->thirdObjects.data[start + i] = {ids->data[i] != 0 ? 1u : 0u, ids->data[i]};
}

void CellGrid_ApplyChanges(CellGridComponent* grid, const LabeledArray<CellChangeRecord>* records) {
    for (const CellChangeRecord& record : *records) ApplyRecord(grid, CellAt(grid, record.position), record);
}

// Unlike in CellGrid_ApplyChanges, records for positions without a cell are skipped and create
// nothing.
void CellGrid_ApplyChangesAlt(CellGridComponent* grid, const LabeledArray<CellChangeRecord>* records) {
    for (const CellChangeRecord& record : *records)
        if (CellGridEntry* cell = CellGrid_FindCell(grid, &record.position)) ApplyRecord(grid, *cell, record);
}

void CellGrid_CollectObjectIds(CellGridComponent* grid, LabeledArray<int32_t>* ids, const CellPosition4* a,
                               const CellPosition4* b) {
    for (const auto& [position, cell] : grid->cells) {
        if (!InBox(position, *a, *b)) continue;
        const int32_t id = CellGrid_CellObjectId(grid, cell);
        if (id != 0) LabeledArray_PushBack(*ids, id);
    }
}

// ---- Palettes ---------------------------------------------------------------------

uint32_t CellMatrixPalette_Find(const LabeledArray<CellMatrixEntry>* palette, const CellMatrix* value, void*) {
    // The values are compared byte by byte, and unused entries are passed over even when their old
    // value matches. The palette's count stands for not found.
    for (uint32_t i = 0; i < palette->count; ++i)
        if (palette->data[i].useCount > 0 && std::memcmp(&palette->data[i].value, value, sizeof(CellMatrix)) == 0)
            return i;
    return static_cast<uint32_t>(palette->count);
}

uint16_t CellMatrixPalette_Acquire(LabeledArray<CellMatrixEntry>* palette, const CellMatrix* value) {
    uint32_t i = CellMatrixPalette_Find(palette, value, nullptr);
    if (i == palette->count) {
        for (i = 0; i < palette->count && palette->data[i].useCount > 0; ++i) {
        }
        if (i == palette->count) LabeledArray_PushBack(*palette, CellMatrixEntry{});
        palette->data[i] = {0, *value};
    }
    ++palette->data[i].useCount;
    return static_cast<uint16_t>(i);
}

void CellMatrixPalette_Release(CellMatrixEntry* entry) {
    if (entry->useCount > 0) --entry->useCount;
}

void CellGrid_SetCellColour(CellGridComponent* grid, CellGridEntry* cell, const CellColour* value) {
    LabeledArray<CellColourEntry>& palette = grid->colourPalette;
    // The old use is given back first so its slot can serve again. If the cell was the sole user
    // of slot 0 and no used entry matches the new colour, slot 0 is overwritten and the palette
    // does not grow.
    if (cell->colourIndex < palette.count && palette.data[cell->colourIndex].useCount > 0)
        --palette.data[cell->colourIndex].useCount;
    uint32_t found = static_cast<uint32_t>(palette.count), unused = found;
    for (uint32_t i = 0; i < palette.count; ++i) {
        if (palette.data[i].useCount > 0 && std::memcmp(&palette.data[i].value, value, sizeof(CellColour)) == 0) {
            found = i;
            break;
        }
        if (palette.data[i].useCount == 0 && unused == palette.count) unused = i;
    }
    if (found == palette.count) {
        found = unused;
        if (found == palette.count) LabeledArray_PushBack(palette, CellColourEntry{});
        palette.data[found] = {0, *value};
    }
    ++palette.data[found].useCount;
    cell->colourIndex = static_cast<uint16_t>(found);
    ++cell->stamp;
}

// ---- Change announcements and refresh -----------------------------------------------

void CellGrid_BeforeCellChange(CellGridComponent* grid, const CellPosition* position, uint32_t kind) {
    SendCellMessage(grid, CellWillChangeMessage, position, kind);
}

void CellGrid_AfterCellChange(CellGridComponent* grid, const CellPosition* position, uint32_t kind) {
    SendCellMessage(grid, CellChangedMessage, position, kind);
}

// changedCells is a set, so a position marked many times is kept once. The position need not hold
// a cell: CellGrid_ClearCell marks one it has just emptied.
void CellGrid_RefreshCell(CellGridComponent* grid, CellPosition position) {
    grid->changedCells.FindOrInsert(position);
}

void CellGrid_RefreshCells(CellGridComponent* grid, const CellPosition* positions, int32_t count) {
    for (int32_t i = 0; i < count; ++i) CellGrid_RefreshCell(grid, positions[i]);
}

void CellGrid_CollectChanges(CellGridComponent* grid, uint8_t* a, uint8_t* b, uint8_t* c) {
    *a = 0;
    *b = 0;
    // A marked position without a cell counts as a non-alternate change, so removing a cell still
    // sets a.
    for (const auto& bucket : grid->changedCells) {
        const CellGridEntry* cell = CellGrid_FindCell(grid, &bucket.key);
        if (cell != nullptr && (cell->flags & kCellFlagAlternateList) != 0)
            *b = 1;
        else
            *a = 1;
    }
    *c = grid->regionQueue.count != 0 ? 1 : 0;
}

void CellGrid_ApplyChangedCells(CellGridComponent* grid, ChangedCellSet* set) {
    // Together with CellGrid_ApplyChangedCellsB this counts each marked position exactly once:
    // positions without a cell fall here, flagged cells there. Neither function empties the set.
    for (const auto& bucket : *set) {
        const CellGridEntry* cell = CellGrid_FindCell(grid, &bucket.key);
        if (cell == nullptr || (cell->flags & kCellFlagAlternateList) == 0) ++grid->rebuiltCells;
    }
}

void CellGrid_ApplyChangedCellsB(CellGridComponent* grid, ChangedCellSet* set) {
    for (const auto& bucket : *set) {
        const CellGridEntry* cell = CellGrid_FindCell(grid, &bucket.key);
        if (cell != nullptr && (cell->flags & kCellFlagAlternateList) != 0) ++grid->rebuiltCells;
    }
}

void ChangedCellSet_Clear(ChangedCellSet* set) {
    if (!set->IsEmptyArray())
        for (DenseSetBucket<CellPosition>* b = set->buckets, *e = set->End(); b != e; ++b) b->hash = kDenseHashEmpty;
    set->count = 0;
    // The free count restarts at two thirds of the buckets: 64 buckets give 128 / 3 = 42. The
    // product is taken in 64 bits so that doubling cannot overflow.
    set->free = static_cast<uint32_t>(2 * static_cast<uint64_t>(set->BucketCount()) / 3);
}

// ---- Animation ------------------------------------------------------------------------

CellAnimationMap::iterator CellGrid_FindAnimation(CellAnimationMap* animations, const CellPosition* position) {
    return animations->find(*position);
}

bool CellGrid_SetAnimation(CellGridComponent* grid, const CellPosition* position, int32_t frameCount, float speed) {
    auto [it, inserted] = grid->animations.try_emplace(*position);
    CellAnimation& record = it->second;
    if (inserted) LabeledArray_Init(record.frames, grid->firstObjects.label);
    const uint64_t n = frameCount > 0 ? static_cast<uint64_t>(frameCount) : 0;
    // Room is reserved before the timing is written, so a failed reservation leaves the speed and
    // times of an existing record as they were and takes a new record out again.
    if (!LabeledArray_TryReserve(record.frames, n)) {
        if (inserted) grid->animations.erase(it);
        return false;
    }
    LabeledArray_Resize(record.frames, n);
    for (uint64_t i = 0; i < n; ++i) record.frames.data[i] = static_cast<int32_t>(i);
    record.speed = speed;
    record.flags = 0;
    record.startTime = CellAnimation_Now(&record);
    record.timeOffset = 0.0f;
    record.value = 0;
    CellGrid_AnimationChanged(grid, position);
    return true;
}

double CellAnimation_Now(const CellAnimation*) { return Time_SecondsSinceStart(); }

bool CellAnimation_IsPlaying(const CellAnimation* record, float frameRate) {
    return record->frames.count != 0 && frameRate > 0.0f && (record->flags & kCellAnimationPaused) == 0;
}

// Must run before the new flags are stored, as it compares them with the record's current ones to
// notice the start of a pause.
void CellAnimation_FlagsChanging(CellAnimation* record, uint32_t flags) {
    // Pausing keeps the time reached so far; resuming continues from it.
    const bool pausing = (flags & kCellAnimationPaused) != 0 && (record->flags & kCellAnimationPaused) == 0;
    if (!pausing) return;
    const double now = CellAnimation_Now(record);
    // Folds the elapsed time into the offset at the record's speed: started at 10 with speed 2 and
    // offset 1, a pause at 13 gives (13 - 10) * 2 + 1 = 7.
    record->timeOffset = static_cast<float>((now - record->startTime) * record->speed + record->timeOffset);
    record->startTime = now;
}

void CellGrid_AnimationChanged(CellGridComponent* grid, const CellPosition* position) {
    CellGrid_RefreshCell(grid, *position);
}

void CellGrid_AnimationRestart(CellGridComponent*, CellAnimation* record) {
    record->startTime = CellAnimation_Now(record);
    record->timeOffset = 0.0f;
}

// ---- Boxes, regions and pairs -----------------------------------------------------------

void CellGrid_CompressBounds(CellGridComponent* grid) {
    // Setting and clearing cells leave the stored box alone; it is worked out anew here from every
    // cell.
    if (grid->cells.empty()) {
        grid->boundsOrigin = {0, 0, 0};
        grid->boundsSize = {0, 0, 0};
        return;
    }
    CellPosition lo = grid->cells.begin()->first, hi = lo;
    for (const auto& [p, cell] : grid->cells) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // A box spanning the whole integer range has a size past 32 bits: it
    // saturates.
    const auto extent = [](int32_t low, int32_t high) {
        // Both ends count, so cells from -2 to 3 give a size of 6. The subtraction runs in 64 bits
        // because high - low can exceed the 32-bit range.
        return static_cast<int32_t>(std::min<int64_t>(int64_t{high} - low + 1, INT32_MAX));
    };
    grid->boundsOrigin = lo;
    grid->boundsSize = {extent(lo.x, hi.x), extent(lo.y, hi.y), extent(lo.z, hi.z)};
}

void CellGrid_BoxFill(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref, int32_t x0,
                      int32_t y0, int32_t x1, int32_t y1) {
    if (x1 < x0 || y1 < y0) return;
    const int64_t width = int64_t{x1} - x0 + 1, height = int64_t{y1} - y0 + 1;
    // Each side is checked before the product, which could otherwise overflow 64 bits with sides
    // near 2^32. The box is filled whole or not at all.
    if (width > kCellBoxFillLimit || height > kCellBoxFillLimit || width * height > kCellBoxFillLimit) {
        LogReport_Simple("Box fill covers too many cells; nothing was filled.", __FILE__, __LINE__,
                         grid->instanceId);
        return;
    }
    // The counters are 64 bits wide because a 32-bit one could not step past an end at INT32_MAX.
    // x and y are absolute, and position supplies only z.
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) {
            const CellPosition at{static_cast<int32_t>(x), static_cast<int32_t>(y), position->z};
            CellGrid_SetObjectIdAt(grid, &at, ref);
        }
}

void RegionQueue_Add(LabeledArray<uint64_t>* queue, void*, uint64_t region) { LabeledArray_PushBack(*queue, region); }

void CellGrid_UpdateRegion(CellGridComponent* grid, uint64_t region) {
    grid->lastRegion = region;
    ++grid->regionUpdates;
}

void CellGrid_TwoPositionOperation(CellGridComponent* grid, const CellPosition4* a, const CellPosition4* b) {
    const CellPosition pa{a->x, a->y, a->z}, pb{b->x, b->y, b->z};
    if (pa == pb) return;
    // Both cells are taken out before either goes back: inserting under a key still in use would
    // fail and lose the moved cell. If only one position holds a cell, this moves it to the other.
    // The use counts stay as they are, since the entries themselves do not change.
    auto na = grid->cells.extract(pa);
    auto nb = grid->cells.extract(pb);
    if (!na.empty()) {
        na.key() = pb;
        grid->cells.insert(std::move(na));
    }
    if (!nb.empty()) {
        nb.key() = pa;
        grid->cells.insert(std::move(nb));
    }
    RefreshUnlessBatched(grid, pa);
    RefreshUnlessBatched(grid, pb);
}

int32_t CellGrid_BoxSpanOperation(CellGridComponent* grid, const CellPosition4* a, const CellPosition4* b,
                                  int32_t* span, uint64_t count, int32_t filterId) {
    uint64_t matched = 0;
    for (const auto& [position, cell] : grid->cells) {
        if (!InBox(position, *a, *b)) continue;
        const int32_t id = CellGrid_CellObjectId(grid, cell);
        if (filterId != 0 && id != filterId) continue;
        // Matches past count are still counted but not written, so 5 matches with room for 3 write
        // 3 ids and return 5. A null span gives the count alone.
        if (span != nullptr && matched < count) span[matched] = id;
        ++matched;
    }
    return static_cast<int32_t>(std::min<uint64_t>(matched, INT32_MAX));
}

void CellGrid_ReplaceObject(CellGridComponent* grid, InstanceIdRef a, InstanceIdRef b) {
    if (a.instanceId == b.instanceId) return;
    // Id 0 is never matched as a, so empty cells stay empty; b with id 0 takes the object away but
    // keeps the cell. SetCellObject adds and removes no cells, so the loop can go on after each
    // change.
    for (auto& [position, cell] : grid->cells)
        if (CellGrid_CellObjectId(grid, cell) == a.instanceId && a.instanceId != 0) {
            SetCellObject(grid, cell, b.instanceId);
            RefreshUnlessBatched(grid, position);
        }
}

void CellGrid_ClearCell(CellGridComponent* grid, const CellPosition* position) {
    auto it = grid->cells.find(*position);
    if (it == grid->cells.end()) return;
    ReleaseCell(grid, it->second);
    grid->cells.erase(it);
    // The position is read after the erase, so the caller must not pass a pointer to the key of
    // the erased cell.
    RefreshUnlessBatched(grid, *position);
}

void CellGrid_ClearAll(CellGridComponent* grid) {
    while (!grid->cells.empty()) {
        // A copy, because the key itself goes away inside CellGrid_ClearCell.
        const CellPosition at = grid->cells.begin()->first;
        CellGrid_ClearCell(grid, &at);
    }
    for (auto& [position, animation] : grid->animations) LabeledArray_FreeAndReset(animation.frames);
    grid->animations.clear();
    grid->placedObjects.clear();
}

void CellGrid_PlaceObject(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref) {
    // Placed objects live in their own map, apart from the cells: no use count, stamp or refresh
    // mark changes. Id 0 removes the entry.
    if (ref->instanceId == 0)
        grid->placedObjects.erase(*position);
    else
        grid->placedObjects[*position] = ref->instanceId;
}

void CellGrid_SetThirdObjectAt(CellGridComponent* grid, const CellPosition* position, uint32_t index) {
    CellGridEntry& cell = CellAt(grid, *position);
    cell.thirdIndex = index < grid->thirdObjects.count ? static_cast<uint16_t>(index) : kCellNoPaletteEntry;
    ++cell.stamp;
    RefreshUnlessBatched(grid, *position);
}

// An alternate of 0 marks every cell, other values just the flagged ones. It marks them even while
// refreshSuppression is above 0.
void CellGrid_RefreshAll(CellGridComponent* grid, uint8_t alternate) {
    for (const auto& [position, cell] : grid->cells)
        if (alternate == 0 || (cell.flags & kCellFlagAlternateList) != 0) CellGrid_RefreshCell(grid, position);
}

}  // namespace orrery
