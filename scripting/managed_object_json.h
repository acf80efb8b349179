// Managed objects as JSON value trees, and managed objects filled from JSON
// text. The walk reaches a managed object's data only through the runtime's
// field reflection (ScriptRuntimeApi_ClassNextField), so it sees what the
// runtime declares: each instance field becomes a member of the same name.
//
//   ManagedJsonContext context(kMemoryLabelTemp);
//   ManagedObjectJson_Write(context, object, ScriptRuntimeApi_ObjectClass(object), 0);
//   LabeledArray<char> text; LabeledArray_Init(text, kMemoryLabelTemp);
//   ManagedJson_WriteText(context.root, false, text);     // {"a":1}
//
// How field types map to JSON:
//   Boolean                         true / false
//   SByte Byte Int16 UInt16 Char
//   Int32 UInt32 Int64 UInt64       integer numbers
//   Single Double                   numbers; NaN and infinities have no JSON
//                                   number, they are written as null and
//                                   read back from null as NaN
//   String                          text; a null string is null
//   one-dimensional arrays          arrays of their elements; null is null
//   classes                         nested objects; null is null
//   value types                     nested objects of their fields
// Pointer-sized fields (IntPtr, UIntPtr: native addresses) and arrays of
// more than one dimension are left out both ways.
//
// Hostile graphs stay bounded: an object already on the path being written
// (a cycle), a value nested deeper than kManagedJsonMaxDepth, and every value
// after the first kManagedJsonMaxValues are written as null. Filling refuses
// text nested deeper than kManagedJsonMaxDepth inside the fields it fills.
//
// Filling overwrites only the fields whose members are present; other members
// are ignored. A class field with an object in the text keeps the object the
// field holds and fills it, or creates one of the field's class; arrays and
// strings are made new. Every failure (text that is not JSON, a member of the
// wrong JSON type, a number outside the field's range, a class the runtime
// cannot create) is a script error written to the error pair, never a raise:
// the caller raises after freeing what it holds.
//
// Runs on the script thread; every managed reference is stored through
// GcWriteBarrier and what is being filled stays reachable from the object
// passed in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/json_value_writer.h"

namespace orrery {

// The serialization context: value blocks come from a pool of 16 KiB chunks
// over the engine allocator and go back all at once with the context.
inline constexpr size_t kManagedJsonChunkSize = 0x4000;
using ManagedJsonPool = rapidjson::MemoryPoolAllocator<JsonAllocator>;
using ManagedJsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, ManagedJsonPool>;
static_assert(sizeof(ManagedJsonValue) == 24);

inline constexpr int kManagedJsonMaxDepth = 64;
inline constexpr size_t kManagedJsonMaxValues = size_t{1} << 20;
// The indenting writer's indent, and the bytes its level stack starts with.
inline constexpr unsigned kManagedJsonIndent = 4;
inline constexpr size_t kManagedJsonLevelStackBytes = 512;

struct ManagedJsonContext {
    explicit ManagedJsonContext(MemoryLabel label);
    ManagedJsonContext(const ManagedJsonContext&) = delete;
    ManagedJsonContext& operator=(const ManagedJsonContext&) = delete;

    MemoryLabel label;
    ManagedJsonPool pool;
    ManagedJsonValue root;  // starts as an empty object
};

// Writes the fields of object (of class klass) as members of context.root.
// No flags are defined yet; pass 0.
void ManagedObjectJson_Write(ManagedJsonContext& context, ScriptObject* object, ScriptClass* klass,
                             uint32_t flags);

// Appends the JSON text of value to out: compact, or indented by four spaces.
void ManagedJson_WriteText(const ManagedJsonValue& value, bool pretty, LabeledArray<char>& out);

// Parses length bytes of UTF-8 JSON text and fills target from its root
// object; a null target is created from klass first, a null klass is the
// target's own class. Answers the filled object, or null with *error set.
ScriptObject* ManagedObjectJson_ParseAndFill(const char* text, size_t length, ScriptObject* target,
                                             ScriptClass* klass, ScriptError* error);

}  // namespace orrery
