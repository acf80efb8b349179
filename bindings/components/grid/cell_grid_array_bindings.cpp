/*
 * Carries arrays between scripts and the cell grid in both directions. On the way in, managed
 * objects become instance ids and managed change records become native ones in temporary arrays; a
 * pending error is raised once the conversion has ended, and the grid is called after that. On the
 * way out, the grid collects ids and these are turned into managed objects. The temporaries are
 * freed by explicit calls, so a new return path has to free them too.
 */
#include "bindings/components/grid/cell_grid_array_bindings.h"

#include <cstring>

#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

const ScriptArgDescriptor kCellGridObjectElement = {"objects", "Orrery", "Orrery", "Object"};

namespace {

// Frees both arrays of a conversion and raises the error the check filled.
template <class T>
void RaiseIfPending(const ScriptError& error, LabeledArray<T>& converted) {
    // With no error pending the array is left as it is for the caller. Otherwise it is freed
    // before the raise, because the callers' own clean-up comes later in their code.
    if (!ScriptError_IsPending(error)) return;
    LabeledArray_FreeAndReset(converted);
    FatalError(&error);
}

void Apply(CellGridComponent* grid, const LabeledArray<CellChangeRecord>* records, uint8_t flag) {
    // The byte is compared with 0, so 2 selects the first operation just as 1 does.
    if (flag != 0)
        CellGrid_ApplyChanges(grid, records);
    else
        CellGrid_ApplyChangesAlt(grid, records);
}

}  // namespace

// The slot pointer itself is dereferenced and must not be null, though the reference in it may be.
int32_t CellGrid_WrapperInstanceId(ScriptObject* const* slot) {
    ScriptObject* wrapper = nullptr;
    ScriptSlot_Store(&wrapper, *slot);
    return ManagedWrapper_ToInstanceId(wrapper);
}

void ScriptCellObjectArray_ToIds(LabeledArray<int32_t>* ids, ScriptObject* const* objects) {
    LabeledArray<int32_t> converted;
    LabeledArray_Init(converted, kBindingTempLabel);
    ScriptError error{};
    ManagedObjectArray_ToInstanceIds(&converted, objects, &error, &ScriptValue_Validate, &kCellGridObjectElement);
    // The caller's array is first touched below this line, so a rejected element leaves it as it
    // was. It also need not be initialised beforehand.
    RaiseIfPending(error, converted);
    LabeledArray_Init(*ids, kBindingTempLabel);
    LabeledArray_MoveAssign4(ids, &converted);
    LabeledArray_Free(converted);
}

// Copies field by field because the two layouts differ: the managed record holds an object
// reference where the native one holds an instance id, and the managed padding is not carried
// over. The lengths of the last two copies come from the destination's arrays.
void CellChangeRecord_FromScript(CellChangeRecord* destination, const ScriptCellChange* source) {
    std::memcpy(&destination->position, &source->position, sizeof(CellPosition));
    destination->instanceId = CellGrid_WrapperInstanceId(&source->object);
    destination->valueWord = source->valueWord;
    std::memcpy(destination->values, source->values, sizeof(destination->values));
    std::memcpy(destination->block, source->block, sizeof(destination->block));
}

// A true result means the element was rejected: the conversion loop stops on it.
bool ScriptCellChange_Validate(const ScriptCellChange* element, ScriptError* error) {
    return ScriptValue_Validate(&element->object, error, &kCellGridObjectElement);
}

void ScriptCellChangeArray_ToRecords(LabeledArray<CellChangeRecord>* out, ScriptObject* const* slot,
                                     ScriptError* error) {
    LabeledArray<CellChangeRecord> records;
    LabeledArray_Init(records, kBindingTempLabel);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    // The size passed is that of the managed record, 104 bytes, not the 96 bytes of the native
    // one.
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ScriptCellChange));
    if (length != 0) {
        // Room for the full length is requested at once, so the growth test in the loop matters
        // only if the capacity comes out smaller.
        LabeledArray_Realloc96A4(&records, length);
        const auto* elements = reinterpret_cast<const ScriptCellChange*>(ScriptArray_Data(array));
        for (uint32_t i = 0; i < length; ++i) {
            // Records converted before the rejected one stay in the list. With three elements of
            // which the second is rejected, i = 0 is stored, i = 1 breaks, and out receives one
            // record along with the filled error.
            if (ScriptCellChange_Validate(&elements[i], error)) break;
            if (records.count == records.Capacity()) LabeledArray_Grow96(&records);
            CellChangeRecord* record = &records.data[records.count++];
            // The storage is fresh, so it is zeroed first and a field that the conversion does not
            // assign reads as zero.
            std::memset(static_cast<void*>(record), 0, sizeof(*record));
            CellChangeRecord_FromScript(record, &elements[i]);
        }
    }
    LabeledArray_MoveAssign96(out, &records);
    LabeledArray_Free(records);
}

void CellGrid_SetObjectsAtPositions(CellGridComponent* grid, ScriptArraySpan positions, ScriptObject* objects) {
    // The view is checked before anything is allocated: a bad span raises
    // with nothing to free.
    LabeledArray<CellPosition> view;
    LabeledArray_InitView(&positions, &view);
    LabeledArray<int32_t> ids;
    ScriptCellObjectArray_ToIds(&ids, &objects);
    // Both conversions are finished before the counters go up, so a raise in them cannot leave the
    // grid in batch state. Other grid functions test these counters for zero before refreshing a
    // cell or updating a region at once. No return may come between here and CellGrid_EndBatch.
    ++grid->deferralCounter;
    ++grid->refreshSuppression;
    // Positions and objects are paired by index and the shorter list decides: five positions with
    // three objects set the first three cells and leave the other two alone.
    const uint64_t n = view.count < ids.count ? view.count : ids.count;
    for (uint64_t i = 0; i < n; ++i) {
        const InstanceIdRef ref{ids.data[i]};
        CellGrid_SetObjectIdAt(grid, &view.data[i], &ref);
    }
    CellGrid_EndBatch(grid);
    LabeledArray_FreeAndReset(view);
    LabeledArray_FreeAndReset(ids);
}

void CellGrid_SetObjectAtPosition(CellGridComponent* grid, const CellPosition* position, ScriptObject* object) {
    // A null object gives id 0, which is passed on to the grid like any other id.
    const InstanceIdRef ref{CellGrid_WrapperInstanceId(&object)};
    CellGrid_SetObjectIdAt(grid, position, &ref);
}

void CellGrid_ObjectArrayOperation(CellGridComponent* grid, uint64_t first, uint64_t second, ScriptObject* objects) {
    LabeledArray<int32_t> ids;
    ScriptCellObjectArray_ToIds(&ids, &objects);
    CellGrid_ObjectIdsOperation(grid, first, second, &ids);
    LabeledArray_FreeAndReset(ids);
}

void CellGrid_ApplyChangeRecords(CellGridComponent* grid, ScriptObject* records, uint8_t flag) {
    LabeledArray<CellChangeRecord> converted;
    LabeledArray_Init(converted, kBindingTempLabel);
    ScriptError error{};
    ScriptCellChangeArray_ToRecords(&converted, &records, &error);
    // The second array is made after this line, so a raise has just one array to free.
    RaiseIfPending(error, converted);
    LabeledArray<CellChangeRecord> moved;
    LabeledArray_Init(moved, kBindingTempLabel);
    LabeledArray_MoveAssign96(&moved, &converted);
    Apply(grid, &moved, flag);
    LabeledArray_FreeAndReset(moved);
    LabeledArray_FreeAndReset(converted);
}

// Wraps the record in an array of one, so that single and multiple changes go through the same two
// grid operations.
void CellGrid_ApplyChangeRecord(CellGridComponent* grid, const ScriptCellChange* record, uint8_t flag) {
    LabeledArray<CellChangeRecord> one;
    LabeledArray_Init(one, kBindingTempLabel);
    LabeledArray_Realloc96A4(&one, 1);
    std::memset(static_cast<void*>(one.data), 0, sizeof(CellChangeRecord));
    CellChangeRecord_FromScript(one.data, record);
    // Setting the capacity does not set the count, so it is set by hand, once the slot has been
    // zeroed and filled.
    one.count = 1;
    Apply(grid, &one, flag);
    LabeledArray_FreeAndReset(one);
}

ScriptObject* CellGrid_ObjectsBetweenPositions(CellGridComponent* grid, const CellPosition* a, const CellPosition* b) {
    // The corners are widened but not sorted; they reach the grid in the order given.
    const CellPosition4 from = CellPosition_Widen(*a), to = CellPosition_Widen(*b);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    CellGrid_CollectObjectIds(grid, &ids, &from, &to);
    ScriptObject* result = nullptr;
    InstanceIdArray_ToManagedObjects_C(&result, &ids);
    LabeledArray_FreeAndReset(ids);
    return result;
}

int32_t CellGrid_FillObjectsBetweenPositions(CellGridComponent* grid, const CellPosition* a, const CellPosition* b,
                                             ScriptObject* objects) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, objects);
    // The length is checked before the ids array exists, so at this point there is nothing to
    // free.
    const uint32_t capacity = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    const CellPosition4 from = CellPosition_Widen(*a), to = CellPosition_Widen(*b);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    CellGrid_CollectObjectIds(grid, &ids, &from, &to);
    // Ids past the array's length are dropped.
    InstanceIdArray_ToManagedObjectsInPlace(&array, &ids);
    // The result is the number of ids that fit: six ids and an array of length four give 4, two
    // ids give 2.
    const uint64_t written = ids.count < capacity ? ids.count : capacity;
    LabeledArray_FreeAndReset(ids);
    return static_cast<int32_t>(written);
}

namespace {

// Argument indices count from zero with the grid as argument 0, so 1 is the span of positions and
// 2 the object array.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT_WITH(CellGrid_SetObjectsAtPositions, ArrayArgument<1, CellPosition>{},
                            ArrayArgument<2, EngineObject*>{}),
    ORRERY_ENTRY_POINT(CellGrid_SetObjectAtPosition),
    ORRERY_ENTRY_POINT(CellGrid_ObjectArrayOperation),
    ORRERY_ENTRY_POINT(CellGrid_ApplyChangeRecords),
    ORRERY_ENTRY_POINT(CellGrid_ApplyChangeRecord),
    ORRERY_ENTRY_POINT(CellGrid_ObjectsBetweenPositions),
    ORRERY_ENTRY_POINT(CellGrid_FillObjectsBetweenPositions),
};

}  // namespace

BindingTable CellGridArrayBindings_Bindings() { return kBindings; }

void CellGridArrayBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
