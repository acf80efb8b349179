// The managed classes of the nested-array conversions as the script side
// loads them, for tests that play that side on the stand-in runtime: struct
// fields that hold references are declared so that the collector traces
// them. Test-only.
#pragma once

#include <initializer_list>
#include <string>

#include "scripting/nested_array_marshal.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {

// Tests use these as element classes for new managed arrays; the pointers stay null until
// NestedArrayClasses_Define fills them.
struct NestedArrayClasses {
    ScriptClass* int32ArrayClass = nullptr;
    ScriptClass* pairClass = nullptr;
    ScriptClass* recordClass = nullptr;
    ScriptClass* taggedClass = nullptr;
    ScriptClass* keyedClass = nullptr;
    ScriptClass* keyedBClass = nullptr;
    ScriptClass* flaggedClass = nullptr;
    ScriptClass* keyed16Class = nullptr;
    ScriptClass* nestedClass = nullptr;
    ScriptClass* pairStructClass = nullptr;
    ScriptClass* quadClass = nullptr;
};

struct ScriptRefField {
    // Byte position inside the managed struct, where a reference takes 8 bytes.
    uint32_t offset;
    ScriptClass* type;
};
// A value type of the module's namespace with reference fields at the offsets.
inline ScriptClass* NestedArray_DefineStruct(StandInRuntime& runtime, const char* name, uint32_t size,
                                             std::initializer_list<ScriptRefField> refs, uint32_t alignment = 8) {
    ScriptClass* klass =
        runtime.DefineValueType(kNestedArrayClassImage, kNestedArrayClassNamespace, name, size, alignment);
    int n = 0;
    // The fields are named f0, f1 and so on in list order. Integers and flags are not declared: a
    // keyed struct lists just its reference at 8, and tests reach its key through raw bytes.
    for (const ScriptRefField& f : refs) runtime.AddFieldAt(klass, "f" + std::to_string(n++), f.type, f.offset);
    return klass;
}

inline NestedArrayClasses NestedArrayClasses_Define(StandInRuntime& runtime) {
    NestedArrayClasses c;
    ScriptClass* ints = runtime.ArrayClassOf(runtime.int32Class());
    // This class serves as the element class of a managed jagged list, while the struct fields
    // below are typed with the runtime's own array class in ints.
    c.int32ArrayClass = runtime.DefineClass(kNestedArrayClassImage, kNestedArrayClassNamespace, kInt32ArrayClassName,
                                            runtime.objectClass());
    // Without references the list is empty, and alignment 4 matches the native pair.
    c.pairClass = NestedArray_DefineStruct(runtime, kIntPairClassName, 8, {}, 4);
    c.recordClass = NestedArray_DefineStruct(runtime, kRecord16ClassName, 16, {}, 4);
    ScriptClass* jagged = runtime.ArrayClassOf(ints);
    // The 32-byte native array header becomes one 8-byte reference, so 40 native bytes shrink to
    // 16 and the integer moves from 32 to 8.
    c.taggedClass = NestedArray_DefineStruct(runtime, kTaggedArrayClassName, 16, {{0, ints}});
    c.keyedClass = NestedArray_DefineStruct(runtime, kKeyedArrayClassName, 16, {{8, ints}});
    c.keyedBClass = NestedArray_DefineStruct(runtime, kKeyedArrayAltClassName, 16, {{8, ints}});
    c.flaggedClass = NestedArray_DefineStruct(runtime, kFlaggedKeyedArrayClassName, 16, {{8, ints}});
    // Needs recordClass, so the record has to be defined first; the nested, pair and quad structs
    // depend on earlier classes likewise.
    c.keyed16Class =
        NestedArray_DefineStruct(runtime, kKeyedArray16ClassName, 16, {{8, runtime.ArrayClassOf(c.recordClass)}});
    c.nestedClass =
        NestedArray_DefineStruct(runtime, kNestedKeyedArrayClassName, 16, {{8, runtime.ArrayClassOf(c.flaggedClass)}});
    c.pairStructClass = NestedArray_DefineStruct(runtime, kJaggedPairClassName, 16,
                                                 {{0, jagged}, {8, runtime.ArrayClassOf(c.pairClass)}});
    // Four references of 8 bytes fill the 32 bytes, the pairs last at 24.
    c.quadClass = NestedArray_DefineStruct(runtime, kJaggedQuadClassName, 32,
                                           {{0, jagged}, {8, jagged}, {16, jagged}, {24, runtime.ArrayClassOf(c.pairClass)}});
    return c;
}

}  // namespace orrery
