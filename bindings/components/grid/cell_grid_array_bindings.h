// Scripts change many cells of a cell grid at once: a span of positions with
// a managed array of engine objects, or a managed array of change records;
// and read back the objects of the cells between two positions. Each entry
// point converts the managed arrays into native arrays of instance ids or
// change records (label 1), calls the grid once and frees what it made; an
// element the check rejects is raised after that clean-up, before the grid
// sees anything. The grid arrives as its native object. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "components/grid/cell_grid.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {

// The managed change record as it lies in a managed array: 104 bytes.
struct ScriptCellChange {
    CellPosition position;
    uint32_t padding;
    ScriptObject* object;  // may be null
    uint32_t valueWord;
    float values[3];
    uint8_t block[64];
};
static_assert(sizeof(ScriptCellChange) == 104);
static_assert(offsetof(ScriptCellChange, object) == 16);
static_assert(offsetof(ScriptCellChange, valueWord) == 24);
static_assert(offsetof(ScriptCellChange, values) == 28);
static_assert(offsetof(ScriptCellChange, block) == 40);

// The one descriptor every object element of these arrays is checked against.
extern const ScriptArgDescriptor kCellGridObjectElement;

// The instance id of the wrapper's native object (0 for null or a wrapper
// whose object is gone).
int32_t CellGrid_WrapperInstanceId(ScriptObject* const* slot);
// The ids of the managed object array's elements, moved into a fresh label-1
// array for the grid; raises (with nothing left allocated) when an element
// fails its check.
void ScriptCellObjectArray_ToIds(LabeledArray<int32_t>* ids, ScriptObject* const* objects);
void CellChangeRecord_FromScript(CellChangeRecord* destination, const ScriptCellChange* source);
// The element check of a change record: its object reference as the object
// elements are checked.
bool ScriptCellChange_Validate(const ScriptCellChange* element, ScriptError* error);

// Set-capacity, grow and move of the 96-byte record arrays.
inline void LabeledArray_Realloc96A4(LabeledArray<CellChangeRecord>* array, uint64_t n) {
    LabeledArray_SetCapacity(*array, n);
}
inline void LabeledArray_Grow96(LabeledArray<CellChangeRecord>* array) { LabeledArray_Grow(*array); }
inline LabeledArray<CellChangeRecord>* LabeledArray_MoveAssign96(LabeledArray<CellChangeRecord>* destination,
                                                                 LabeledArray<CellChangeRecord>* source) {
    return &LabeledArray_MoveAssign(*destination, *source);
}

// Native records of the managed array's elements, read within its count; an
// element the check rejects ends the list (the error, when filled, is left
// for the caller to raise once it has freed the result).
void ScriptCellChangeArray_ToRecords(LabeledArray<CellChangeRecord>* out, ScriptObject* const* slot,
                                     ScriptError* error);

// Entry points.
void CellGrid_SetObjectsAtPositions(CellGridComponent* grid, ScriptArraySpan positions, ScriptObject* objects);
void CellGrid_SetObjectAtPosition(CellGridComponent* grid, const CellPosition* position, ScriptObject* object);
void CellGrid_ObjectArrayOperation(CellGridComponent* grid, uint64_t first, uint64_t second, ScriptObject* objects);
void CellGrid_ApplyChangeRecords(CellGridComponent* grid, ScriptObject* records, uint8_t flag);
void CellGrid_ApplyChangeRecord(CellGridComponent* grid, const ScriptCellChange* record, uint8_t flag);
ScriptObject* CellGrid_ObjectsBetweenPositions(CellGridComponent* grid, const CellPosition* a, const CellPosition* b);
int32_t CellGrid_FillObjectsBetweenPositions(CellGridComponent* grid, const CellPosition* a, const CellPosition* b,
                                             ScriptObject* objects);

BindingTable CellGridArrayBindings_Bindings();
void CellGridArrayBindings_RegisterBindings();

}  // namespace orrery
