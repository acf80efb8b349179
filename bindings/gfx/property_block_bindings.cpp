/*
 * Connects script calls on a property block to the property sheet, which finds values by property
 * id and kind. Single values are copied out of or into the sheet's storage, arrays go through the
 * PropertyArray templates, and runs of blocks are tested by BlocksFit before a pointer into the
 * script's data is formed. The functions keep no state of their own: what they change lies in the
 * block they are given. One table names the entry points and serves both public functions at the
 * end.
 */
#include "bindings/gfx/property_block_bindings.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/gfx/property_entry_support.h"
#include "gfx/property_block.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Entry points take the block the script holds as their target; only a
// block the heap refuses raises a script error. There are no built-in ids on this path: every
// id names a property of the block.

PropertyBlock* PropertyBlock_CreateBlock() {
    PropertyBlock* block = PropertyBlock_Create();
    if (block == nullptr) {
        ScriptError error{};
        Script_MakeOutOfMemoryError(&error, "a property block");
        FatalError(&error);
    }
    // Reached with a real block, before the script receives the pointer.
    PropertySheet_HandToScripts(block);
    return block;
}

// Emptiness is judged by the number of property names; the value storage is not looked at.
bool PropertyBlock_IsEmpty(PropertyBlock* block) { return block->names.count == 0; }

void PropertyBlock_ClearBlock(PropertyBlock* block, uint8_t keepStorage) {
    (void)(keepStorage != 0);  // the sheet always keeps its storage for the next values
    PropertySheet_Clear(block);
}

int32_t PropertyBlock_GetInteger(PropertyBlock* block, int32_t id) {
    // Whenever the sheet copies nothing, this starting value is the answer, so it has to be set.
    // The last argument asks for one element.
    int32_t value = 0;
    PropertySheet_CopyValues(block, id, kPropertyKindInteger, &value, 1);
    return value;
}

float PropertyBlock_GetFloat(PropertyBlock* block, int32_t id) {
    // As for the integer, 0.0 is the answer when nothing is copied.
    float value = 0.0f;
    PropertySheet_CopyValues(block, id, kPropertyKindFloat, &value, 1);
    return value;
}

// The three reads below write through the pointer they are given: it needs room for four floats,
// and for the matrix sixteen.
void PropertyBlock_GetVector(PropertyBlock* block, int32_t id, float* out4) {
    PropertyBlock_ReadVector(block, id, out4);
}
void PropertyBlock_GetColor(PropertyBlock* block, int32_t id, float* out4) { PropertyBlock_ReadColor(block, id, out4); }
void PropertyBlock_GetMatrix(PropertyBlock* block, int32_t id, float* out16) {
    PropertyBlock_ReadMatrix(block, id, out16);
}

// The question is always about an id together with a kind, so each of these tests passes its own
// kind with the id.
bool PropertyBlock_HasFloat(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, kPropertyKindFloat); }
bool PropertyBlock_HasInteger(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, kPropertyKindInteger); }
bool PropertyBlock_HasTexture(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, kPropertyKindTexture); }
bool PropertyBlock_HasMatrix(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, kPropertyKindMatrix); }
bool PropertyBlock_HasVector(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, kPropertyKindVector); }
bool PropertyBlock_HasKind6(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, 6); }
bool PropertyBlock_HasKind5(PropertyBlock* b, int32_t id) { return PropertyBlock_Has(b, id, 5); }

void PropertyBlock_SetInteger(PropertyBlock* block, int32_t id, int32_t value) {
    void* at = PropertySheet_FindOrAddValue(block, id, kPropertyKindInteger);
    // The sheet may return no storage, and then the value is dropped without an error. The storage
    // is untyped, so the bytes are copied instead of assigned through a cast.
    if (at != nullptr) std::memcpy(at, &value, sizeof(value));
}
void PropertyBlock_SetFloat(PropertyBlock* block, int32_t id, float value) { PropertyBlock_StoreFloat(block, id, value); }
void PropertyBlock_SetVector(PropertyBlock* block, int32_t id, const float* value4) {
    PropertyBlock_StoreVector(block, id, value4);
}
void PropertyBlock_SetColor(PropertyBlock* block, int32_t id, const float* colour4) {
    PropertyBlock_StoreColor(block, id, colour4);
}
void PropertyBlock_SetMatrix(PropertyBlock* block, int32_t id, const float* value16) {
    void* at = PropertySheet_FindOrAddValue(block, id, kPropertyKindMatrix);
    // 64 bytes are the 16 floats of 4 bytes each that the caller must supply.
    if (at != nullptr) std::memcpy(at, value16, 64);
}

void PropertyBlock_SetTexture(PropertyBlock* block, int32_t id, EngineObject* texture) {
    // The sheet receives the device handle and not the object. Null is no special case here: it
    // becomes handle 0 and is passed on like any other.
    PropertySheet_SetTextureHandle(block, id, PropertyTexture_Handle(texture));
}
ScriptObject* PropertyBlock_GetTexture(PropertyBlock* block, int32_t id) {
    // The way back from the sheet to the script: the sheet finds the engine object, and
    // ObjectResult makes the managed result of it.
    return ObjectResult(PropertySheet_GetTextureObject(block, id));
}
void PropertyBlock_SetTextureElement(PropertyBlock* block, int32_t id, EngineObject* texture, int32_t a, int32_t b) {
    PropertySheet_SetTextureElement(block, id, PropertyTexture_Handle(texture), a, b);
}

// Here n may be smaller than the array: with 8 elements, n = 3 stores the first three, n = 9
// changes nothing, and n = 0 passes the check and reaches the sheet as an empty array. In these
// calls the element type and the kind describe the same values, so they must be changed together.
void PropertyBlock_SetFloatArray(PropertyBlock* block, int32_t id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<float>(block, id, kPropertyKindFloat, array, n);
}
void PropertyBlock_SetVectorArray(PropertyBlock* block, int32_t id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<PropertyVectorElement>(block, id, kPropertyKindVector, array, n);
}
void PropertyBlock_SetMatrixArray(PropertyBlock* block, int32_t id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<PropertyMatrixElement>(block, id, kPropertyKindMatrix, array, n);
}

// Builds a view of the sheet's own storage and writes that back. When the property is absent or
// has no values, an empty view is written back, so out does not keep its earlier content.
void PropertyBlock_GetFloatArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Get<float>(block, id, kPropertyKindFloat, out);
}
void PropertyBlock_GetVectorArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Get<PropertyVectorElement>(block, id, kPropertyKindVector, out);
}
void PropertyBlock_GetMatrixArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Get<PropertyMatrixElement>(block, id, kPropertyKindMatrix, out);
}

// The array setters keep the count below a 20-bit limit, so the narrowing to a signed 32-bit
// number loses nothing for them.
int32_t PropertyBlock_GetFloatArrayCount(PropertyBlock* block, int32_t id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(block, id, kPropertyKindFloat));
}
int32_t PropertyBlock_GetVectorArrayCount(PropertyBlock* block, int32_t id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(block, id, kPropertyKindVector));
}
int32_t PropertyBlock_GetMatrixArrayCount(PropertyBlock* block, int32_t id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(block, id, kPropertyKindMatrix));
}

// Unlike the Get calls, the Fill calls copy the values into the array the script brings, sized by
// the property's element count.
void PropertyBlock_FillFloatArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Fill<float>(block, id, kPropertyKindFloat, out);
}
void PropertyBlock_FillVectorArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Fill<PropertyVectorElement>(block, id, kPropertyKindVector, out);
}
void PropertyBlock_FillMatrixArray(PropertyBlock* block, int32_t id, ScriptOutArray* out) {
    PropertyArray_Fill<PropertyMatrixElement>(block, id, kPropertyKindMatrix, out);
}

// The kind of the id's property, -1 when the block has none.
int32_t PropertyBlock_IntegerOperation(PropertyBlock* block, int32_t id) {
    return PropertySheet_IntegerOperation(block, &id);
}

// The source is const, so the first block is the one that can change.
void PropertyBlock_ForwardA(PropertyBlock* block, const PropertyBlock* source) {
    PropertySheet_OperationA(block, source);
}

void PropertyBlock_ForwardB(PropertyBlock* block) { PropertySheet_OperationB(block); }

constexpr const char kTooManyBlocksText[] =
    "Too many blocks for one property: %d of %d blocks read from %d of an array of %d (limit %u elements).";

void LogTooManyBlocks(int32_t start, int32_t n, int32_t c, int32_t length) {
    std::string text;
    // The text names the values in another order than the parameters. For start 2, n 10, c 4 and
    // length 5 it reads "4 of 10 blocks read from 2 of an array of 5".
    FormatString(text, kTooManyBlocksText, c, n, start, length, kPropertyBlockCountLimit);
    LogReport_OfKind(text.c_str(), __FILE__, 322, kLogKindValueWarning, 0);
}

// c blocks are read from the array at start into a property of n blocks.
// Nothing happens for c = 0. A block count past the descriptor's element
// limit, or blocks that lie outside the script's array, are logged and
// change nothing.
bool BlocksFit(int32_t start, int32_t n, int32_t c, int32_t length, uint64_t elementsPerBlock) {
    // Comes first, so a call that reads no blocks stays silent even when start or n is out of
    // range.
    if (c == 0) return false;
    // The sign is tested before the cast, which would turn a negative n into a huge number. The
    // limit on n alone comes before the product, so the multiplication cannot overflow 64 bits. At
    // 27 elements per block, n = 100 counts as 2700 against the limit.
    const bool countFits = n >= 0 && static_cast<uint64_t>(n) < kPropertyBlockCountLimit &&
                           static_cast<uint64_t>(n) * elementsPerBlock < kPropertyBlockCountLimit;
    // The sum is made in 64 bits: start 2147483647 with c = 1 would overflow an int, but here
    // gives 2147483648 and is refused. For a length of 5, start 2 with c = 3 just fits and c = 4
    // does not.
    const bool readFits = c > 0 && start >= 0 && int64_t{start} + c <= length;
    if (countFits && readFits) return true;
    LogTooManyBlocks(start, n, c, length);
    return false;
}

void PropertyBlock_SetCoefficientBlocks(PropertyBlock* block, const ScriptArraySpan* array, int32_t start,
                                        int32_t n, int32_t c) {
    LabeledArray<CoefficientBlock> view;
    LabeledArray_InitView(array, &view);
    // Copies the whole array, not just the part from start on, so start indexes the copy as it
    // would the array. The copy lives until the function returns and so covers the sheet call.
    const std::vector<CoefficientBlock> copy(view.begin(), view.end());
    if (!BlocksFit(start, n, c, static_cast<int32_t>(copy.size()), 27)) return;
    // The offset is applied after the check, so the pointer and the c blocks behind it lie inside
    // the copy.
    PropertySheet_SetBlocks108(block, copy.data() + start, static_cast<uint32_t>(c), static_cast<uint32_t>(n));
}

void PropertyBlock_SetVectorBlocks(PropertyBlock* block, const ScriptArraySpan* array, int32_t start, int32_t n,
                                   int32_t c) {
    LabeledArray<PropertyVectorElement> view;
    LabeledArray_InitView(array, &view);
    if (!BlocksFit(start, n, c, static_cast<int32_t>(view.count), 1)) return;
    // Past the check c is at least 1 and start + c is within the length, so the element at start
    // exists. An empty array fails the check for every c above 0 and is never indexed.
    PropertySheet_SetBlocks16(block, view.data[start].v, static_cast<uint32_t>(c), static_cast<uint32_t>(n));
}

// Two entries give their script name as text, because the functions here are called
// PropertyBlock_CreateBlock and PropertyBlock_ClearBlock while scripts use the shorter names.
const BindingEntry kBindings[] = {
    Binding("PropertyBlock_Create", &PropertyBlock_CreateBlock),
    ORRERY_ENTRY_POINT(PropertyBlock_IsEmpty),
    Binding("PropertyBlock_Clear", &PropertyBlock_ClearBlock),
    ORRERY_ENTRY_POINT(PropertyBlock_GetInteger),
    ORRERY_ENTRY_POINT(PropertyBlock_GetFloat),
    ORRERY_ENTRY_POINT(PropertyBlock_GetVector),
    ORRERY_ENTRY_POINT(PropertyBlock_GetColor),
    ORRERY_ENTRY_POINT(PropertyBlock_GetMatrix),
    ORRERY_ENTRY_POINT(PropertyBlock_HasFloat),
    ORRERY_ENTRY_POINT(PropertyBlock_HasInteger),
    ORRERY_ENTRY_POINT(PropertyBlock_HasTexture),
    ORRERY_ENTRY_POINT(PropertyBlock_HasMatrix),
    ORRERY_ENTRY_POINT(PropertyBlock_HasVector),
    ORRERY_ENTRY_POINT(PropertyBlock_HasKind6),
    ORRERY_ENTRY_POINT(PropertyBlock_HasKind5),
    ORRERY_ENTRY_POINT(PropertyBlock_SetInteger),
    ORRERY_ENTRY_POINT(PropertyBlock_SetFloat),
    ORRERY_ENTRY_POINT(PropertyBlock_SetVector),
    ORRERY_ENTRY_POINT(PropertyBlock_SetColor),
    ORRERY_ENTRY_POINT(PropertyBlock_SetMatrix),
    ORRERY_ENTRY_POINT(PropertyBlock_SetTexture),
    ORRERY_ENTRY_POINT(PropertyBlock_GetTexture),
    ORRERY_ENTRY_POINT(PropertyBlock_SetTextureElement),
    ORRERY_ENTRY_POINT(PropertyBlock_SetFloatArray),
    ORRERY_ENTRY_POINT(PropertyBlock_SetVectorArray),
    ORRERY_ENTRY_POINT(PropertyBlock_SetMatrixArray),
    ORRERY_ENTRY_POINT(PropertyBlock_GetFloatArray),
    ORRERY_ENTRY_POINT(PropertyBlock_GetVectorArray),
    ORRERY_ENTRY_POINT(PropertyBlock_GetMatrixArray),
    ORRERY_ENTRY_POINT(PropertyBlock_GetFloatArrayCount),
    ORRERY_ENTRY_POINT(PropertyBlock_GetVectorArrayCount),
    ORRERY_ENTRY_POINT(PropertyBlock_GetMatrixArrayCount),
    ORRERY_ENTRY_POINT(PropertyBlock_FillFloatArray),
    ORRERY_ENTRY_POINT(PropertyBlock_FillVectorArray),
    ORRERY_ENTRY_POINT(PropertyBlock_FillMatrixArray),
    ORRERY_ENTRY_POINT(PropertyBlock_IntegerOperation),
    ORRERY_ENTRY_POINT(PropertyBlock_ForwardA),
    ORRERY_ENTRY_POINT(PropertyBlock_ForwardB),
    ORRERY_ENTRY_POINT(PropertyBlock_SetCoefficientBlocks),
    ORRERY_ENTRY_POINT(PropertyBlock_SetVectorBlocks),
};

}  // namespace

// The table and the registration use the same array, so an entry added there reaches both.
BindingTable PropertyBlock_Bindings() { return kBindings; }

void PropertyBlock_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
