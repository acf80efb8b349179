/*
 * Lets scripts read and change single cells, object lists, animations and settings of a cell grid.
 * Reads look the cell up by position and fall back to a default when there is none. Most cell
 * writes return early if nothing would change, send a message, look the cell up again, store, and
 * then refresh, notify and send a second message. The grid's refreshSuppression and
 * deferralCounter are shared with the batch operations and decide whether a refresh or region
 * update happens at once. The table at the end ties the functions to the names scripts use.
 */
#include "bindings/components/grid/cell_grid_bindings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/cell_grid.h"
#include "components/grid/cell_layout.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"

namespace orrery {
namespace {

using Grid = CellGridComponent;
using Position = const CellPosition*;

// The readers pass 0 for a missing cell, entry or link, so 0 has to remain the id that stands for
// no object.
ScriptObject* ObjectResult(int32_t id) { return InstanceId_ToManagedWrapper(id); }
InstanceIdRef RefOf(ScriptObject* object) { return {CellGrid_WrapperInstanceId(&object)}; }

// ---- Cell reads ----------------------------------------------------------------------

ScriptObject* GetObjectAtCell(Grid* grid, Position position) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    return ObjectResult(cell != nullptr ? CellGrid_CellObjectId(grid, *cell) : 0);
}
ScriptObject* GetThirdObjectAtCell(Grid* grid, Position position) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    return ObjectResult(cell != nullptr ? CellGrid_ThirdObjectId(grid, *cell) : 0);
}
void GetMatrixAtCell(Grid* grid, Position position, CellMatrix* out) {
    // A cell holds an index into the palette, not the matrix itself. An index at or past the count
    // is allowed and reads as the default: with three entries, index 3 gives kCellDefaultMatrix.
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    *out = cell != nullptr && cell->matrixIndex < grid->matrixPalette.count
               ? grid->matrixPalette.data[cell->matrixIndex].value
               : kCellDefaultMatrix;
}
void GetColourAtCell(Grid* grid, Position position, CellColour* out) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    *out = cell != nullptr && cell->colourIndex < grid->colourPalette.count
               ? grid->colourPalette.data[cell->colourIndex].value
               : kCellDefaultColour;
}
uint32_t GetCellFlags(Grid* grid, Position position) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    // The mask keeps other bits of the word, such as the mode, out of the result.
    return cell != nullptr ? cell->flags & kCellFlagsMask : 0;
}
uint32_t GetCellMode(Grid* grid, Position position) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    // The mode occupies the top two bits of the flags word, so the result is 0 to 3: a word of
    // 0x80000005 gives 2.
    return cell != nullptr ? cell->flags >> 30 : 0;
}
ScriptObject* GetPlacedObject(Grid* grid, Position position) {
    // This reads the map of placed objects rather than the cells, so a position without a cell can
    // still have an answer.
    auto it = grid->placedObjects.find(*position);
    return ObjectResult(it != grid->placedObjects.end() ? it->second : 0);
}
ScriptObject* GetObjectAtPosition(Grid* grid, Position position) {
    InstanceIdRef result{0};
    return ObjectResult(CellGrid_GetObjectIdAt(grid, &result, position)->instanceId);
}

// ---- Cell writes -----------------------------------------------------------------------

void RefreshUnlessBatched(Grid* grid, Position position) {
    // A non-zero counter means a batch is open, as in CellGrid_SetObjectsAtPositions, and the
    // refresh of this one cell is skipped.
    if (grid->refreshSuppression == 0) CellGrid_RefreshCell(grid, *position);
}

void SetCellMatrix(Grid* grid, Position position, const CellMatrix* value) {
    CellGridEntry* cell = CellGrid_FindCell(grid, position);
    // A missing or locked cell returns before any message is sent, so receivers hear nothing of a
    // refused write.
    if (cell == nullptr || (cell->flags & kCellFlagMatrixLocked) != 0) return;
    uint8_t scratch[16];
    // The cell already points at the palette entry for this value, so there is nothing to store or
    // announce.
    if (cell->matrixIndex == CellMatrixPalette_Find(&grid->matrixPalette, value, scratch)) return;
    CellGrid_BeforeCellChange(grid, position, kCellChangeMatrix);
    // The message's receivers may have changed or removed the cell.
    cell = CellGrid_FindCell(grid, position);
    if (cell != nullptr && (cell->flags & kCellFlagMatrixLocked) == 0 &&
        CellMatrixPalette_Find(&grid->matrixPalette, value, scratch) != cell->matrixIndex) {
        // The cell gives up its old entry before it acquires one for the new value. An index past
        // the count belongs to no entry, so there is nothing to release for it.
        if (cell->matrixIndex < grid->matrixPalette.count)
            CellMatrixPalette_Release(&grid->matrixPalette.data[cell->matrixIndex]);
        cell->matrixIndex = CellMatrixPalette_Acquire(&grid->matrixPalette, value);
    }
    // These steps run even if the cell vanished or was locked in the meantime, so the message sent
    // before the change is followed by its counterpart in every case.
    RefreshUnlessBatched(grid, position);
    CellGrid_AfterCellChange(grid, position, kCellChangeMatrix);
    ChangeNotify_Fire(grid);
}

// Exact float compares: a NaN never matches.
uint32_t ColourIndexOf(const Grid* grid, const CellColour* value) {
    for (uint32_t i = 0; i < grid->colourPalette.count; ++i) {
        const float* c = grid->colourPalette.data[i].value.rgba;
        if (c[0] == value->rgba[0] && c[1] == value->rgba[1] && c[2] == value->rgba[2] && c[3] == value->rgba[3])
            return i;
    }
    // No match gives the count, one past the last valid index: a palette with entries 0 to 3
    // answers 4, which cannot be taken for an entry.
    return static_cast<uint32_t>(grid->colourPalette.count);
}

void SetCellColour(Grid* grid, Position position, const CellColour* value) {
    CellGridEntry* cell = CellGrid_FindCell(grid, position);
    if (cell == nullptr || (cell->flags & kCellFlagColourLocked) != 0) return;
    if (cell->colourIndex == ColourIndexOf(grid, value)) return;
    CellGrid_BeforeCellChange(grid, position, kCellChangeColour);
    // The pointer from the first lookup may no longer hold after the message, hence the second
    // lookup. Finding or making the palette entry is left to CellGrid_SetCellColour.
    if ((cell = CellGrid_FindCell(grid, position)) != nullptr) CellGrid_SetCellColour(grid, cell, value);
    RefreshUnlessBatched(grid, position);
    CellGrid_AfterCellChange(grid, position, kCellChangeColour);
    ChangeNotify_Fire(grid);
}

// Replaces the flags as a set, where AddCellFlags and RemoveCellFlags change just the bits in
// their mask.
void SetCellFlags(Grid* grid, Position position, uint32_t value) {
    CellGridEntry* cell = CellGrid_FindCell(grid, position);
    if (cell == nullptr || (cell->flags & kCellFlagsMask) == value) return;
    CellGrid_BeforeCellChange(grid, position, kCellChangeFlags);
    cell = CellGrid_FindCell(grid, position);
    if (cell != nullptr && (cell->flags & kCellFlagsMask) != value)
        cell->flags = (cell->flags & kCellModeMask) | (value & kCellScriptFlagsMask);
    RefreshUnlessBatched(grid, position);
    CellGrid_AfterCellChange(grid, position, kCellChangeFlags);
    ChangeNotify_Fire(grid);
}

// The shared tail of add flags, remove flags and set mode: the will-change
// message, the store, the notification, the refresh, the changed message.
template <class Store>
void ChangeCell(Grid* grid, Position position, uint32_t kind, Store&& store) {
    CellGrid_BeforeCellChange(grid, position, kind);
    // The store works on the flags as they stand after the message, not on those the caller
    // tested, so a receiver's own change to other bits is not overwritten with older ones.
    if (CellGridEntry* cell = CellGrid_FindCell(grid, position)) cell->flags = store(cell->flags);
    // The notification goes out ahead of the refresh here, while the matrix, colour and whole-set
    // flag writers send it last.
    ChangeNotify_Fire(grid);
    RefreshUnlessBatched(grid, position);
    CellGrid_AfterCellChange(grid, position, kind);
}

void AddCellFlags(Grid* grid, Position position, uint32_t mask) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    // Returns only when the full mask is already set. For bits inside both masks, flags 0101 with
    // mask 0100 return here, while mask 0110 goes on and stores 0111.
    if (cell == nullptr || (cell->flags & mask & kCellFlagsMask) == mask) return;
    ChangeCell(grid, position, kCellChangeFlags, [&](uint32_t f) { return f | (mask & kCellScriptFlagsMask); });
}
void RemoveCellFlags(Grid* grid, Position position, uint32_t mask) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    // Returns when none of the bits in the mask is set. For bits inside both masks, flags 0101
    // with mask 0110 go on and leave 0001.
    if (cell == nullptr || (cell->flags & mask & kCellFlagsMask) == 0) return;
    ChangeCell(grid, position, kCellChangeFlags, [&](uint32_t f) { return f & ~(mask & kCellScriptFlagsMask); });
}
void SetCellMode(Grid* grid, Position position, uint32_t mode) {
    const CellGridEntry* cell = CellGrid_FindCell(grid, position);
    if (cell == nullptr || (cell->flags >> 30) == mode) return;
    // The mode is shifted into the top two bits, which hold 0 to 3, and the masked flags are
    // carried over. A change from mode 1 to mode 2 turns the top bits from 0x40000000 into
    // 0x80000000.
    ChangeCell(grid, position, kCellChangeMode, [&](uint32_t f) { return (f & kCellFlagsMask) | (mode << 30); });
}

void PlaceObject(Grid* grid, Position position, ScriptObject* object) {
    const InstanceIdRef ref = RefOf(object);
    CellGrid_PlaceObject(grid, position, &ref);
}

// ---- Object lists ----------------------------------------------------------------------

bool Resolves(int32_t id) { return id != 0 && ResolveInstanceId(&id) != nullptr; }

// An object whose id no longer resolves is reported as absent without a search. In the list, an
// entry with a use count of zero does not count as contained.
bool ContainsObject(Grid* grid, ScriptObject* object) {
    const int32_t id = CellGrid_WrapperInstanceId(&object);
    if (!Resolves(id)) return false;
    for (const CellObjectUse& use : grid->firstObjects)
        if (use.useCount > 0 && use.instanceId == id) return true;
    return false;
}
// Counts entries, not uses. Three entries with use counts 3, 0 and 1, whose ids all resolve, give
// 2.
int32_t CountLive(const LabeledArray<CellObjectUse>& list) {
    int32_t n = 0;
    for (const CellObjectUse& use : list)
        if (use.useCount > 0 && Resolves(use.instanceId)) ++n;
    return n;
}
int32_t CountLiveFirstObjects(Grid* grid) { return CountLive(grid->firstObjects); }
int32_t CountLiveSecondObjects(Grid* grid) { return CountLive(grid->secondObjects); }
void SwapObjects(Grid* grid, ScriptObject* a, ScriptObject* b) { CellGrid_ReplaceObject(grid, RefOf(a), RefOf(b)); }

// The live objects of the list appended to the managed list.
void AppendLiveObjects(const LabeledArray<CellObjectUse>& list, ScriptObject* const* slot) {
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, *slot);
    // The objects are gathered natively first, so the managed list is extended by one call. If
    // nothing is live, that call is still made with a size of zero.
    std::vector<EngineObject*> objects;
    for (const CellObjectUse& use : list) {
        // The same rule as in CountLive: an entry needs a use count, a non-zero id and an object
        // that still resolves. The two must stay alike for a script's count and its list to agree.
        if (use.useCount == 0 || use.instanceId == 0) continue;
        int32_t id = use.instanceId;
        if (EngineObject* object = ResolveInstanceId(&id)) objects.push_back(object);
    }
    ManagedList_AppendObjects(managed, objects.data(), objects.size());
}
void CellGrid_ManagedListOperation(Grid* grid, ScriptObject* const* list) {
    AppendLiveObjects(grid->firstObjects, list);
}
void CellGrid_ManagedListOperationB(Grid* grid, ScriptObject* const* list) {
    AppendLiveObjects(grid->secondObjects, list);
}
// Puts the reference in a local slot, because the list operation takes the address of a slot and
// not the reference itself.
void ListFirstObjects(Grid* grid, ScriptObject* list) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, list);
    CellGrid_ManagedListOperation(grid, &local);
}
void ListSecondObjects(Grid* grid, ScriptObject* list) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, list);
    CellGrid_ManagedListOperationB(grid, &local);
}

// ---- Animation -------------------------------------------------------------------------

CellAnimation* FindAnimation(Grid* grid, Position position) {
    // Null means the position has no animation. The pointer leads into the grid's own map, so
    // callers look it up afresh on each call and do not keep it.
    auto it = CellGrid_FindAnimation(&grid->animations, position);
    return it != grid->animations.end() ? &it->second : nullptr;
}

int32_t GetAnimationFrameCount(Grid* grid, Position position) {
    const CellAnimation* record = FindAnimation(grid, position);
    return record != nullptr ? static_cast<int32_t>(record->frames.count) : 0;
}
int32_t GetAnimationValue(Grid* grid, Position position) {
    const CellAnimation* record = FindAnimation(grid, position);
    // Absence is -1 here, while the frame count, time and flags getters answer 0.
    return record != nullptr ? record->value : -1;
}
void SetAnimationFrame(Grid* grid, Position position, int32_t frame) {
    CellAnimation* record = FindAnimation(grid, position);
    // An empty frame list must stop here, since the modulo below would divide by zero.
    if (record == nullptr || record->frames.count == 0) return;
    // Frames past the end wrap round: frame 7 of an animation with four frames becomes 3.
    const uint64_t r = static_cast<uint64_t>(static_cast<int64_t>(frame)) % record->frames.count;
    // Restarting the clock makes the elapsed time zero, so the offset alone decides where the
    // animation stands. At a rate of 10, frame 3 gets an offset of about 0.3.
    record->startTime = CellAnimation_Now(record);
    // Without a frame rate there is no time for the frame: it starts at 0.
    const float rate = grid->frameRate;
    record->timeOffset = rate != 0.0f ? static_cast<float>(r) / rate : 0.0f;
    // Rounding in the division can leave the offset times the rate just below r, which would put
    // the animation before the frame asked for; the nudge makes up for that.
    if (static_cast<float>(r) > record->timeOffset * rate) record->timeOffset += kCellFrameNudge;
    CellGrid_AnimationChanged(grid, position);
}
float GetAnimationTime(Grid* grid, Position position) {
    const CellAnimation* record = FindAnimation(grid, position);
    // An animation that is not playing answers 0, whatever its stored offset.
    if (record == nullptr || !CellAnimation_IsPlaying(record, grid->frameRate)) return 0.0f;
    // Elapsed time is scaled by the speed and the offset is then added unscaled. Started at 10 and
    // read at 12 with speed 1.5 and offset 0.5, the result is 2 * 1.5 + 0.5 = 3.5. It is not
    // wrapped to the length of the animation.
    return static_cast<float>((CellAnimation_Now(record) - record->startTime) * static_cast<double>(record->speed) +
                              static_cast<double>(record->timeOffset));
}
void SetAnimationTime(Grid* grid, Position position, float time) {
    CellAnimation* record = FindAnimation(grid, position);
    if (record == nullptr) return;
    // The start time moves together with the offset; with the old start time, the time already
    // elapsed would be added on top of the new value.
    record->startTime = CellAnimation_Now(record);
    record->timeOffset = time;
    CellGrid_AnimationChanged(grid, position);
}
uint32_t GetAnimationFlags(Grid* grid, Position position) {
    const CellAnimation* record = FindAnimation(grid, position);
    return record != nullptr ? record->flags : 0;
}
// Animation flags send no messages before or after the change, unlike the flags of a cell; the
// notification and the refresh are the whole tail.
void AnimationFlagsTail(Grid* grid, Position position) {
    ChangeNotify_Fire(grid);
    RefreshUnlessBatched(grid, position);
}
void SetAnimationFlags(Grid* grid, Position position, uint32_t flags) {
    CellAnimation* record = FindAnimation(grid, position);
    // Setting flags the record already has returns here, so repeating a value that includes
    // kCellAnimationRestart does not restart the animation.
    if (record == nullptr || record->flags == flags) return;
    // Called before the store, while the record still shows its old flags.
    CellAnimation_FlagsChanging(record, flags);
    record->flags = flags;
    // The restart follows the store, so it works on a record that already carries the new flags.
    if ((flags & kCellAnimationRestart) != 0) CellGrid_AnimationRestart(grid, record);
    AnimationFlagsTail(grid, position);
}
void AddAnimationFlags(Grid* grid, Position position, uint32_t mask) {
    CellAnimation* record = FindAnimation(grid, position);
    // Returns when the whole mask is set already; a zero mask also ends here.
    if (record == nullptr || (record->flags & mask) == mask) return;
    CellAnimation_FlagsChanging(record, mask);
    record->flags |= mask;
    // The mask is tested, not the combined flags, so adding some other flag does not restart an
    // animation whose restart bit was set earlier.
    if ((mask & kCellAnimationRestart) != 0) CellGrid_AnimationRestart(grid, record);
    AnimationFlagsTail(grid, position);
}
void RemoveAnimationFlags(Grid* grid, Position position, uint32_t mask) {
    CellAnimation* record = FindAnimation(grid, position);
    // Nothing to clear, which includes a zero mask. There is no restart step below, since clearing
    // the bit does not ask for one.
    if (record == nullptr || (record->flags & mask) == 0) return;
    CellAnimation_FlagsChanging(record, mask);
    record->flags &= ~mask;
    AnimationFlagsTail(grid, position);
}

// ---- Boxes and batches -----------------------------------------------------------------

void BoxFill(Grid* grid, Position position, ScriptObject* object, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const InstanceIdRef ref = RefOf(object);
    CellGrid_BoxFill(grid, position, &ref, x0, y0, x1, y1);
}
void BoxFillBounds(Grid* grid, Position position, ScriptObject* object) {
    const InstanceIdRef ref = RefOf(object);
    // The bounds are compressed before they are read, since the box below is taken from them.
    CellGrid_CompressBounds(grid);
    // Turns an origin and a size into the last cell of the box: origin -2, size 5 and step 1 give
    // 2, so the box runs from -2 to 2. The sum is made in 64 bits and clamped, because an origin
    // near the end of the 32-bit range plus a size could overflow.
    const auto upper = [](int32_t origin, int32_t size, int32_t step) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin} + size - step, INT32_MIN, INT32_MAX));
    };
    const CellPosition& o = grid->boundsOrigin;
    const CellPosition& s = grid->boundsSize;
    CellGrid_BoxFill(grid, position, &ref, o.x, o.y, upper(o.x, s.x, kCellBoundsInclusiveStep.x),
                     upper(o.y, s.y, kCellBoundsInclusiveStep.y));
}
void QueueRegionUpdate(Grid* grid, uint64_t region) {
    uint8_t scratch[16];
    // While deferralCounter is above zero the region goes into the queue; otherwise it is updated
    // before this returns.
    if (grid->deferralCounter != 0)
        RegionQueue_Add(&grid->regionQueue, scratch, region);
    else
        CellGrid_UpdateRegion(grid, region);
}
void RefreshCells(Grid* grid, const CellPosition* positions, int32_t count) {
    // A null pointer or a count of zero or less is a quiet no-op, so the grid sees only a positive
    // count.
    if (positions == nullptr || count <= 0) return;
    CellGrid_RefreshCells(grid, positions, count);
}
void SetAnimation(Grid* grid, Position position, int32_t frameCount, float speed) {
    // A false result from the grid becomes a script error that quotes the frame count asked for.
    if (!CellGrid_SetAnimation(grid, position, frameCount, speed))
        Script_RaiseRefusedCount("a cell animation of %d frames", frameCount);
}
void SwapCells(Grid* grid, Position a, Position b) {
    const CellPosition4 wa = CellPosition_Widen(*a), wb = CellPosition_Widen(*b);
    CellGrid_TwoPositionOperation(grid, &wa, &wb);
}
int32_t CollectBoxObjectIds(Grid* grid, Position a, Position b, int32_t* ids, int32_t count, ScriptObject* filter) {
    const CellPosition4 wa = CellPosition_Widen(*a), wb = CellPosition_Widen(*b);
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, filter);
    // A null buffer or a count of zero or less becomes room for zero ids, and the grid is still
    // called. This also keeps a negative count from turning into a huge unsigned one.
    const uint64_t n = ids != nullptr && count > 0 ? static_cast<uint64_t>(count) : 0;
    return CellGrid_BoxSpanOperation(grid, &wa, &wb, ids, n, ManagedWrapper_ToInstanceId(local));
}
void RefreshAndClear(Grid* grid) {
    uint8_t a = 0, b = 0, c = 0;
    CellGrid_CollectChanges(grid, &a, &b, &c);
    // The collected flags choose which steps run. Both steps read changedCells, so the set is
    // cleared after them.
    if (a != 0) CellGrid_ApplyChangedCells(grid, &grid->changedCells);
    if (b != 0) CellGrid_ApplyChangedCellsB(grid, &grid->changedCells);
    ChangedCellSet_Clear(&grid->changedCells);
}

// ---- Linked object, bounds, colour and frame rate ---------------------------------------

ScriptObject* CellGrid_GetLinkedObject(Grid* grid) {
    return ObjectResult(grid->linkedObject != nullptr ? grid->linkedObject->instanceId : 0);
}
void CellGrid_GetLocalBounds(Grid* grid, float* out) {
    const float origin[4] = {static_cast<float>(grid->boundsOrigin.x), static_cast<float>(grid->boundsOrigin.y),
                             static_cast<float>(grid->boundsOrigin.z), 0.0f};
    const float size[4] = {static_cast<float>(grid->boundsSize.x), static_cast<float>(grid->boundsSize.y),
                           static_cast<float>(grid->boundsSize.z), 0.0f};
    float area[8];
    // The result is read through the returned pointer, not from area directly. It holds two groups
    // of four floats, and the fourth of each, at indices 3 and 7, is left out, so out must have
    // room for six.
    const float* pq = grid->ConvertBounds(area, origin, size);
    const float result[6] = {pq[0], pq[1], pq[2], pq[4], pq[5], pq[6]};
    std::memcpy(out, result, sizeof(result));
}
void CellGrid_SetFrameRate(Grid* grid, float rate) {
    // Stored and notified without a comparison, even when the rate is unchanged. Zero is accepted,
    // and SetAnimationFrame avoids dividing by it.
    grid->frameRate = rate;
    ChangeNotify_Fire(grid);
}
void CellGrid_GetColour(Grid* grid, float* out) { std::memcpy(out, grid->colour, sizeof(grid->colour)); }
void CellGrid_SetColour(Grid* grid, const float* colour) {
    // Exact compares: a NaN never equals, so it always stores.
    if (colour[0] == grid->colour[0] && colour[1] == grid->colour[1] && colour[2] == grid->colour[2] &&
        colour[3] == grid->colour[3])
        return;
    // The store precedes both calls below, so whatever they reach reads the new colour.
    std::memcpy(grid->colour, colour, sizeof(grid->colour));
    ChangeNotify_Fire(grid);
    CellLayout_SendChanged(grid, kCellGridColourChanged);
}
void CellGrid_GetBoundsOrigin(Grid* grid, CellPosition* out) { *out = grid->boundsOrigin; }

// ORRERY_ENTRY_POINT takes the function's own name, while Binding is given the script name as text
// because the local functions lack the prefix. Argument indices count from zero with the grid as
// 0: NullAddress<1> is the positions of RefreshCells, ArrayCount<1, 2> pairs them with their
// count, and NullAddress<3> is the id buffer of CollectBoxObjectIds.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(CellGrid_GetLinkedObject),
    ORRERY_ENTRY_POINT(CellGrid_GetLocalBounds),
    ORRERY_ENTRY_POINT(CellGrid_SetFrameRate),
    ORRERY_ENTRY_POINT(CellGrid_GetColour),
    ORRERY_ENTRY_POINT(CellGrid_SetColour),
    ORRERY_ENTRY_POINT(CellGrid_GetBoundsOrigin),
    Binding("CellGrid_GetObjectAtCell", &GetObjectAtCell),
    Binding("CellGrid_GetThirdObjectAtCell", &GetThirdObjectAtCell),
    Binding("CellGrid_GetMatrixAtCell", &GetMatrixAtCell),
    Binding("CellGrid_GetColourAtCell", &GetColourAtCell),
    Binding("CellGrid_GetCellFlags", &GetCellFlags),
    Binding("CellGrid_GetCellMode", &GetCellMode),
    Binding("CellGrid_GetPlacedObject", &GetPlacedObject),
    Binding("CellGrid_GetObjectAtPosition", &GetObjectAtPosition),
    Binding("CellGrid_SetCellMatrix", &SetCellMatrix),
    Binding("CellGrid_SetCellColour", &SetCellColour),
    Binding("CellGrid_SetCellFlags", &SetCellFlags),
    Binding("CellGrid_AddCellFlags", &AddCellFlags),
    Binding("CellGrid_RemoveCellFlags", &RemoveCellFlags),
    Binding("CellGrid_SetCellMode", &SetCellMode),
    Binding("CellGrid_PlaceObject", &PlaceObject),
    Binding("CellGrid_ContainsObject", &ContainsObject),
    Binding("CellGrid_CountLiveFirstObjects", &CountLiveFirstObjects),
    Binding("CellGrid_CountLiveSecondObjects", &CountLiveSecondObjects),
    Binding("CellGrid_SwapObjects", &SwapObjects),
    Binding("CellGrid_ListFirstObjects", &ListFirstObjects),
    Binding("CellGrid_ListSecondObjects", &ListSecondObjects),
    Binding("CellGrid_GetAnimationFrameCount", &GetAnimationFrameCount),
    Binding("CellGrid_GetAnimationValue", &GetAnimationValue),
    Binding("CellGrid_SetAnimationFrame", &SetAnimationFrame),
    Binding("CellGrid_GetAnimationTime", &GetAnimationTime),
    Binding("CellGrid_SetAnimationTime", &SetAnimationTime),
    Binding("CellGrid_GetAnimationFlags", &GetAnimationFlags),
    Binding("CellGrid_SetAnimationFlags", &SetAnimationFlags),
    Binding("CellGrid_AddAnimationFlags", &AddAnimationFlags),
    Binding("CellGrid_RemoveAnimationFlags", &RemoveAnimationFlags),
    Binding("CellGrid_BoxFill", &BoxFill),
    Binding("CellGrid_BoxFillBounds", &BoxFillBounds),
    Binding("CellGrid_QueueRegionUpdate", &QueueRegionUpdate),
    Binding("CellGrid_RefreshCells", &RefreshCells, NullAddress<1>{}, ArrayCount<1, 2>{}),
    Binding("CellGrid_SwapCells", &SwapCells),
    Binding("CellGrid_CollectBoxObjectIds", &CollectBoxObjectIds, NullAddress<3>{}),
    Binding("CellGrid_RefreshAndClear", &RefreshAndClear),
    // Straight into the grid's own operations.
    Binding("CellGrid_ClearCell", &CellGrid_ClearCell),
    Binding("CellGrid_ClearAll", &CellGrid_ClearAll),
    Binding("CellGrid_CompressBounds", &CellGrid_CompressBounds),
    Binding("CellGrid_SetAnimation", &SetAnimation),
    Binding("CellGrid_SetThirdObjectAt", &CellGrid_SetThirdObjectAt),
    Binding("CellGrid_RefreshAll", &CellGrid_RefreshAll),
};

}  // namespace

// Uses the same array that the registration below passes on, so a new entry is added in one place.
BindingTable CellGridBindings_Bindings() { return kBindings; }

void CellGridBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
