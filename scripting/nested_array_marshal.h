// Nested arrays across the runtime boundary: managed arrays of arrays bound
// as native views, native jagged and keyed lists built as new managed arrays
// (arrays of arrays, and arrays of managed structs holding arrays), and the
// write-back of such lists into a managed struct array a script passed in.
//
// Managed struct layouts (16 bytes, 32 for JaggedQuad; references 8 bytes):
//   TaggedArray        {int[] at 0; i32 at 8}
//   KeyedArray         {i32 key at 0; int[] at 8}
//   FlaggedKeyedArray  {i32 key at 0; u8 flag at 4; int[] at 8}
//   KeyedArray16       {i32 at 0; i32 at 4; Record16[] at 8}
//   NestedKeyedArray   {i32 key at 0; u8 flag at 4; FlaggedKeyedArray[] at 8}
//   JaggedPair         {int[][] at 0; IntPair[] at 8}
//   JaggedQuad         {int[][] at 0, 8, 16; IntPair[] at 24}
// Writing into a managed array never goes past its length, whatever the
// native count. Every managed store goes through GcWriteBarrier.
#pragma once

#include <cstdint>

#include "scripting/nested_arrays.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The managed classes these conversions create, found by name.
inline constexpr char kNestedArrayClassImage[] = "Orrery";
inline constexpr char kNestedArrayClassNamespace[] = "Orrery.Text";
inline constexpr char kInt32ArrayClassName[] = "Int32Array";  // element class of int[][]
inline constexpr char kIntPairClassName[] = "IntPair";         // 8-byte pair elements
inline constexpr char kRecord16ClassName[] = "Record16";       // 16-byte record elements
inline constexpr char kTaggedArrayClassName[] = "TaggedArray";
inline constexpr char kKeyedArrayClassName[] = "KeyedArray";
inline constexpr char kKeyedArrayAltClassName[] = "KeyedArrayB";
inline constexpr char kFlaggedKeyedArrayClassName[] = "FlaggedKeyedArray";
inline constexpr char kKeyedArray16ClassName[] = "KeyedArray16";
inline constexpr char kNestedKeyedArrayClassName[] = "NestedKeyedArray";
inline constexpr char kJaggedPairClassName[] = "JaggedPair";
inline constexpr char kJaggedQuadClassName[] = "JaggedQuad";

inline constexpr uint32_t kManagedNestedStructSize = 16;
inline constexpr uint32_t kManagedJaggedQuadSize = 32;

// The named class of this module's managed types; a class the runtime does
// not know raises an error into the script instead of creating a broken array.
ScriptClass* NestedArray_FindClass(const char* name);

// The target (its label kept) receives one inner array per managed inner
// array, each a view of the managed elements when the target's allocator is
// the temporary one, else an owned copy. Stops at the first element the
// check rejects (a null inner array), leaving that error in *error; the
// arrays bound so far stay.
void JaggedArray_BindNative(Int32ArrayArray* target, ScriptObject* const* slot, ScriptError* error);

// New managed int[][]: one inner array per source element, empty ones as
// empty arrays.
void JaggedArray_ToManaged(ScriptObject** resultSlot, const Int32ArrayArray* source);
ScriptObject** KeyedArrayArray_ToManaged(ScriptObject** resultSlot, const LabeledArray<FlaggedKeyedArray>* source);
ScriptObject** NestedKeyedArrayArray_ToManaged(ScriptObject** resultSlot,
                                               const LabeledArray<NestedKeyedArray>* source);
ScriptObject** KeyedArray16Array_ToManaged(ScriptObject** resultSlot, const LabeledArray<KeyedArray16>* source);
// Fills the existing managed KeyedArray16 array, at most its length.
void KeyedArray16Array_WriteManaged(ScriptObject* managed, const LabeledArray<KeyedArray16>* source);

// The in/out state of one call passing a managed array of structs.
template <class T>
struct StructArrayFrame {
    LabeledArray<T> native;    // the results
    ScriptObject* managed;     // the array they go back into
    ScriptObject* other;       // untouched by the finish
    LabeledArray<T> staging;   // the converted input
};
static_assert(sizeof(StructArrayFrame<KeyedArray>) == 32 + 16 + 32);

// The script's managed struct array into the frame: managed names the
// array, staging gets one native element per managed one, inner arrays bound
// as views of the managed elements (a null inner array is empty). Stops at
// the first inner list of a jagged member that the check rejects, leaving
// the error in *error; native starts empty.
void StructArrayFrame_Bind(StructArrayFrame<KeyedArray16>* frame, ScriptObject* const* slot, ScriptError* error);
void StructArrayFrame_Bind(StructArrayFrame<JaggedQuad>* frame, ScriptObject* const* slot, ScriptError* error);
void StructArrayFrame_Bind(StructArrayFrame<JaggedPair>* frame, ScriptObject* const* slot, ScriptError* error);
void StructArrayFrame_Bind(StructArrayFrame<TaggedArray>* frame, ScriptObject* const* slot, ScriptError* error);
void StructArrayFrame_Bind(StructArrayFrame<KeyedArray>* frame, ScriptObject* const* slot, ScriptError* error);

// Each native element i written into managed element i (never past the
// managed array's length): array fields as new managed arrays, plain fields
// copied; then staging and native destroyed with the kind's destroy.
void StructArrayFrame_Finish(StructArrayFrame<KeyedArray16>* frame);
void StructArrayFrame_Finish(StructArrayFrame<JaggedQuad>* frame);
void StructArrayFrame_Finish(StructArrayFrame<JaggedPair>* frame);
void StructArrayFrame_Finish(StructArrayFrame<TaggedArray>* frame);
void StructArrayFrame_Finish(StructArrayFrame<KeyedArray>* frame);

}  // namespace orrery
