// The engine's only way into the embedded managed runtime: a table of function
// pointers filled by the runtime before any binding entry point runs, and the
// store routine through which every managed reference is written. Managed
// objects are opaque here; the engine reads only the fixed offsets below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/live_object_set.h"

namespace orrery {

// Opaque runtime entities. Only the runtime completes these types.
struct ScriptObject;
struct ScriptClass;
struct ScriptField;
struct ScriptMethod;
struct ScriptContext;

// Offsets of the managed layouts the engine reads and writes directly.
inline constexpr size_t kScriptObjectHeaderSize = 16;   // class word, runtime word
inline constexpr size_t kScriptFirstFieldOffset = 16;   // wrapper's native pointer, boxed value
inline constexpr size_t kScriptArrayLengthOffset = 24;  // signed 32-bit element count
inline constexpr size_t kScriptArrayDataOffset = 32;    // elements, packed at natural size
inline constexpr size_t kScriptReferenceSize = 8;

// The word by which engine objects refer to a managed object: null, an
// untagged pointer to a slot holding the object, or a runtime handle with
// bit 0 set.
using ManagedHandle = uintptr_t;

// The runtime's view of a string argument or result.
struct ScriptStringView {
    const char16_t* data;  // may be null
    int32_t length;        // code units; no terminator is relied on
};
static_assert(sizeof(ScriptStringView) == 16);
static_assert(offsetof(ScriptStringView, length) == 8);

// UTF-8 text handed to the engine by address: {bytes; byte count}, built
// over a marshalled ShortString for one call.
struct TextView {
    const char* data;
    uint64_t length;
};
static_assert(sizeof(TextView) == 16);
// The name the binding entry points use for the same record: a string
// argument arrives as a pointer to one (null units: a null string), and a
// string result is written into one the caller supplies.
using Utf16TextSpan = ScriptStringView;
using ScriptStringRef = ScriptStringView;

// A string argument as the engine operation receives it: UTF-8 bytes, not
// necessarily zero-terminated.
struct EngineStringView {
    const char* data;
    uint64_t length;
};
static_assert(sizeof(EngineStringView) == 16);

// The handle record of a script value type that names a native object: the
// native pointer is word 0; the words after it belong to the managed side.
struct NativePtrHandle {
    void* native;
};
static_assert(offsetof(NativePtrHandle, native) == 0);

// The pending script error of a binding entry point. Both words zero means no
// error; the exception is stored only through GcWriteBarrier.
struct ScriptError {
    ScriptObject* exception;
    uint64_t detail;
};
static_assert(sizeof(ScriptError) == 16);
using ScriptErrorRecord = ScriptError;
using ScriptErrorSlot = ScriptError;

inline bool ScriptError_IsPending(const ScriptError& error) {
    return error.exception != nullptr || error.detail != 0;
}

// A managed method implemented in the runtime: called with the target (null
// for static methods) and the addresses of the arguments; may raise.
using ScriptMethodCallback = ScriptObject* (*)(ScriptObject* target, void** arguments);

// Table order is part of the runtime interface; entries the engine treats as
// optional are tested for null before each call (see the wrappers below).
struct ScriptRuntimeApi {
    void* (*ScriptRuntime_HandleFromObject)(uintptr_t handleWord);
    ScriptObject* (*ScriptRuntime_NewStringCStr)(const char* text);
    ScriptObject* (*ScriptRuntime_NewStringUtf8)(ScriptContext* context, const char* text,
                                                 int32_t byteLength);
    ScriptObject* (*ScriptRuntime_EmptyString)(ScriptContext* context);
    const char16_t* (*ScriptRuntime_StringChars)(ScriptObject* string);
    int32_t (*ScriptRuntime_StringLength)(ScriptObject* string);
    ScriptContext* (*ScriptRuntime_CurrentContext)();
    ScriptClass* (*ScriptRuntime_HandleClass)(void* handle);
    void* (*ScriptRuntime_ObjectToNative)(ScriptObject* object);
    ScriptObject* (*ScriptRuntime_HandleObject)(ScriptContext* context, void* handle, ScriptClass* klass);
    ScriptObject* (*ScriptRuntime_NewArray)(ScriptContext* context, ScriptClass* elementClass,
                                            uint32_t length);
    ScriptObject* (*ScriptRuntime_NewArray2D)(ScriptContext* context, ScriptClass* elementClass,
                                              uint32_t length0, uint32_t length1);
    ScriptObject* (*ScriptRuntime_NewArray3D)(ScriptContext* context, ScriptClass* elementClass,
                                              uint32_t length0, uint32_t length1, uint32_t length2);
    // Elements the array's storage really holds (the length word can lie).
    uint32_t (*ScriptRuntime_ArrayCapacity)(ScriptObject* array);
    ScriptClass* (*ScriptRuntime_ArrayElementClass)(ScriptObject* array);
    // Bytes of one element (8 for references); 0 for an object that is not an array.
    uint32_t (*ScriptRuntime_ArrayElementSize)(ScriptObject* array);
    ScriptObject* (*ScriptRuntime_NewObject)(ScriptContext* context, ScriptClass* klass);
    ScriptClass* (*ScriptRuntime_ObjectClass)(ScriptObject* object);
    bool (*ScriptRuntime_ClassIsSubclassOf)(ScriptClass* klass, ScriptClass* parent);
    ScriptClass* (*ScriptRuntime_ClassFromName)(const char* image, const char* nameSpace, const char* name);
    ScriptField* (*ScriptRuntime_FindField)(ScriptClass* klass, const char* name);
    uint32_t (*ScriptRuntime_FieldOffset)(ScriptField* field);
    ScriptClass* (*ScriptRuntime_FieldParent)(ScriptField* field);
    ScriptClass* (*ScriptRuntime_MethodClass)(ScriptMethod* method);
    ScriptObject* (*ScriptRuntime_FieldObject)(ScriptContext* context, ScriptClass* klass,
                                               ScriptField* field);
    ScriptObject* (*ScriptRuntime_MethodObject)(ScriptContext* context, ScriptMethod* method,
                                                ScriptClass* klass);
    ScriptObject* (*ScriptRuntime_Invoke)(ScriptMethod* method, ScriptObject* target, void** arguments,
                                          ScriptObject** exceptionSlot);
    ManagedHandle (*ScriptRuntime_NewHandle)(ScriptObject* object, int32_t pinned);
    ScriptObject* (*ScriptRuntime_HandleTarget)(ManagedHandle handle);
    void (*ScriptRuntime_FreeHandle)(ManagedHandle handle);
    void (*ScriptRuntime_RegisterInternalCall)(const char* name, void* entryPoint);
    ScriptObject* (*ScriptRuntime_ArgumentNullException)(const char* parameterName);
    ScriptObject* (*ScriptRuntime_NewException)(const char* nameSpace, const char* name, const char* message);
    // Unwinds to the managed caller; never returns.
    void (*ScriptRuntime_RaiseException)(ScriptObject* exception);
    ScriptClass* (*ScriptRuntime_TypeFromValue)(uintptr_t typeValue);
    ScriptMethod* (*ScriptRuntime_MethodFromHandle)(uintptr_t methodHandle);
    const char* (*ScriptRuntime_TypeName)(ScriptClass* type);
    const char* (*ScriptRuntime_MethodName)(ScriptMethod* method);
    const char* (*ScriptRuntime_FieldName)(ScriptField* field);
    void (*ScriptRuntime_ApplyIntOption)(int32_t value);
    int32_t (*ScriptRuntime_QueryOption)();
    void (*ScriptRuntime_OptionalActionA)(void* argument);
    void (*ScriptRuntime_OptionalActionB)(void* argument);
    // Non-zero while a handle made by ScriptRuntime_NewHandle is live in the
    // current domain.
    int32_t (*ScriptRuntime_HandleIsValidInDomain)(ManagedHandle handle);
    // Bytes of an instance of the class as a managed object, header included
    // (a value type's boxed size); for a null class, the header alone.
    uint32_t (*ScriptRuntime_ClassInstanceSize)(ScriptClass* klass);
    // The method of that name the class or one of its bases declares, or
    // null (an optional entry: without it no method is found by name).
    ScriptMethod* (*ScriptRuntime_ClassFindMethod)(ScriptClass* klass, const char* name);
    // Optional type queries; a runtime type is named by its class here.
    // Non-zero for a value type.
    int32_t (*ScriptRuntime_ClassIsValueType)(ScriptClass* klass);
    // The type's kind code (the runtime's own numbering).
    int32_t (*ScriptRuntime_TypeKind)(ScriptClass* type);
    // Bytes a value of the type takes as a field or array element.
    uint32_t (*ScriptRuntime_TypeSlotSize)(ScriptClass* type);
    // Optional: a call on a managed object with a value and a text record;
    // answers the runtime's 32-bit result.
    int32_t (*ScriptRuntime_CallWithText)(ScriptObject* object, int32_t value, const struct ScriptTextCallRecord* record);
    // Optional reflection over a class's instance fields, for walks of a
    // managed object's data: the next instance field (the bases' first, then
    // the class's own, in declaration order) after the one *iterator names,
    // null at the end; *iterator starts null and belongs to the runtime.
    ScriptField* (*ScriptRuntime_ClassNextField)(ScriptClass* klass, void** iterator);
    // The declared type of a field.
    ScriptClass* (*ScriptRuntime_FieldType)(ScriptField* field);
    // The element class of a one-dimensional array type; null for any other type.
    ScriptClass* (*ScriptRuntime_TypeElementClass)(ScriptClass* arrayType);
    // Optional: the bytes from the address to the end of the managed object
    // holding it (an array's last element, for an array) or of the running
    // script's stack, or -1 for memory the runtime does not own (native).
    int64_t (*ScriptRuntime_BytesAfter)(const void* address);
    // Optional: non-zero when a live managed object starts at the address;
    // zero for a collected object, an address inside one, and native memory.
    int32_t (*ScriptRuntime_IsLiveObject)(const void* address);
};

// The text a runtime call receives, with the value and the pointer of the
// engine's script-class record.
struct ScriptTextCallRecord {
    const char* text;  // UTF-8, NUL-terminated
    uint64_t length;
    int32_t classValue;
    const void* classPointer;
};
// The engine's script-class record whose value and pointer go with such calls.
struct ScriptClassRecord {
    int32_t value;
    const void* pointer;
};
extern ScriptClassRecord g_scriptClassRecord;

// Filled by the runtime at start-up; the engine never writes it afterwards.
extern ScriptRuntimeApi g_scriptRuntime;

// Called as (0, slot, value): stores a managed reference so the collector sees
// it. Every reference store of the bridge goes through it, stack slots too.
using GcWriteBarrierFn = void (*)(ScriptObject* owner, void* slot, ScriptObject* value);
extern GcWriteBarrierFn GcWriteBarrier;

// Stores a reference through the barrier; the owner is always null here.
inline void ScriptSlot_Store(void* slot, ScriptObject* value) { GcWriteBarrier(nullptr, slot, value); }
// Copies the reference in source into destination, held in a barriered
// temporary on the way so the collector sees it throughout.
inline void ManagedRef_Assign(ScriptObject** destination, ScriptObject* const* source) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, *source);
    ScriptSlot_Store(destination, held);
}

// The runtime's table of built-in classes, plus the managed class registered
// for each engine ClassIndex.
inline constexpr size_t kScriptClassIndexCount = 2048;
struct ScriptBuiltinClassTable {
    ScriptClass* objectClass;
    ScriptClass* stringClass;
    ScriptClass* int32Class;
    ScriptClass* singleClass;
    ScriptClass* byteClass;
    ScriptClass* engineObjectClass;  // base of engine object wrappers
    ScriptClass* byClassIndex[kScriptClassIndexCount];
    // Wrappers of recorded command lists: the native list in the first field.
    ScriptClass* commandBufferClass;
};
extern ScriptBuiltinClassTable* ScriptBuiltinClasses;
// The record of runtime classes filled before scripts run, as the bridge
// names it: the element classes of the arrays it creates and the managed
// class registered for each engine class.
using ManagedClassCache = ScriptBuiltinClassTable;
inline ScriptClass* ManagedClassCache_ByClassIndex(size_t classIndex) {
    if (ScriptBuiltinClasses == nullptr || classIndex >= kScriptClassIndexCount) return nullptr;
    return ScriptBuiltinClasses->byClassIndex[classIndex];
}

// Calls of the table under the runtime interface's own names. Optional
// entries answer false or do nothing when the runtime leaves them out.
inline ScriptContext* ScriptRuntimeApi_CurrentContext() {
    return g_scriptRuntime.ScriptRuntime_CurrentContext();
}
inline ScriptObject* ScriptRuntimeApi_NewStringUtf8(ScriptContext* context, const char* bytes,
                                                    int32_t count) {
    return g_scriptRuntime.ScriptRuntime_NewStringUtf8(context, bytes, count);
}
inline ScriptObject* ScriptRuntimeApi_NewStringCStr(const char* text) {
    return g_scriptRuntime.ScriptRuntime_NewStringCStr(text);
}
inline ScriptObject* ScriptRuntimeApi_EmptyString(ScriptContext* context) {
    return g_scriptRuntime.ScriptRuntime_EmptyString(context);
}
inline ScriptObject* ScriptRuntimeApi_NewArray(ScriptContext* context, ScriptClass* klass, uint32_t length) {
    return g_scriptRuntime.ScriptRuntime_NewArray(context, klass, length);
}
inline ScriptObject* ScriptRuntimeApi_NewArray2D(ScriptContext* context, ScriptClass* klass, uint32_t length0,
                                                 uint32_t length1) {
    return g_scriptRuntime.ScriptRuntime_NewArray2D(context, klass, length0, length1);
}
inline ScriptObject* ScriptRuntimeApi_NewArray3D(ScriptContext* context, ScriptClass* klass, uint32_t length0,
                                                 uint32_t length1, uint32_t length2) {
    return g_scriptRuntime.ScriptRuntime_NewArray3D(context, klass, length0, length1, length2);
}
inline ScriptObject* ScriptRuntimeApi_NewObject(ScriptContext* context, ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_NewObject(context, klass);
}
inline ScriptClass* ScriptRuntimeApi_ObjectClass(ScriptObject* object) {
    return g_scriptRuntime.ScriptRuntime_ObjectClass(object);
}
inline ScriptField* ScriptRuntimeApi_FindField(ScriptClass* klass, const char* name) {
    return g_scriptRuntime.ScriptRuntime_FindField(klass, name);
}
inline uint32_t ScriptRuntimeApi_FieldOffset(ScriptField* field) {
    return g_scriptRuntime.ScriptRuntime_FieldOffset(field);
}
inline ScriptClass* ScriptRuntimeApi_FieldParent(ScriptField* field) {
    return g_scriptRuntime.ScriptRuntime_FieldParent(field);
}
inline ScriptClass* ScriptRuntimeApi_MethodClass(ScriptMethod* method) {
    return g_scriptRuntime.ScriptRuntime_MethodClass(method);
}
inline ScriptObject* ScriptRuntimeApi_FieldObject(ScriptContext* context, ScriptClass* klass,
                                                  ScriptField* field) {
    return g_scriptRuntime.ScriptRuntime_FieldObject(context, klass, field);
}
inline ScriptObject* ScriptRuntimeApi_MethodObject(ScriptContext* context, ScriptMethod* method,
                                                   ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_MethodObject(context, method, klass);
}
inline ScriptObject* ScriptRuntimeApi_Invoke(ScriptMethod* method, ScriptObject* target, void** arguments,
                                             ScriptObject** exceptionSlot) {
    return g_scriptRuntime.ScriptRuntime_Invoke(method, target, arguments, exceptionSlot);
}
inline ManagedHandle ScriptRuntimeApi_NewHandle(ScriptObject* object, int32_t pinned) {
    return g_scriptRuntime.ScriptRuntime_NewHandle(object, pinned);
}
inline ScriptObject* ScriptRuntimeApi_HandleTarget(ManagedHandle handle) {
    return g_scriptRuntime.ScriptRuntime_HandleTarget(handle);
}
inline void ScriptRuntimeApi_FreeHandle(ManagedHandle handle) {
    g_scriptRuntime.ScriptRuntime_FreeHandle(handle);
}
inline ScriptMethod* ScriptRuntimeApi_ClassFindMethod(ScriptClass* klass, const char* name) {
    return g_scriptRuntime.ScriptRuntime_ClassFindMethod != nullptr
               ? g_scriptRuntime.ScriptRuntime_ClassFindMethod(klass, name)
               : nullptr;
}
inline uint32_t ScriptRuntimeApi_ClassInstanceSize(ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_ClassInstanceSize(klass);
}
// The type queries answer 0 from a runtime without them.
inline int32_t ScriptRuntimeApi_ClassTest(ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_ClassIsValueType != nullptr
               ? g_scriptRuntime.ScriptRuntime_ClassIsValueType(klass)
               : 0;
}
// The runtime's type of a class: the class itself in this interface.
inline ScriptClass* ScriptRuntimeApi_ClassType(ScriptClass* klass) { return klass; }
// The type service: a type's kind code, and its description, the bytes it
// takes as a field.
inline int32_t TypeService_Kind(ScriptClass* type) {
    return g_scriptRuntime.ScriptRuntime_TypeKind != nullptr ? g_scriptRuntime.ScriptRuntime_TypeKind(type) : 0;
}
inline int32_t TypeService_Describe(ScriptClass* type) {
    return g_scriptRuntime.ScriptRuntime_TypeSlotSize != nullptr
               ? static_cast<int32_t>(g_scriptRuntime.ScriptRuntime_TypeSlotSize(type))
               : 0;
}
// The field reflection; a runtime without it has no fields to walk.
inline ScriptField* ScriptRuntimeApi_ClassNextField(ScriptClass* klass, void** iterator) {
    return g_scriptRuntime.ScriptRuntime_ClassNextField != nullptr && klass != nullptr
               ? g_scriptRuntime.ScriptRuntime_ClassNextField(klass, iterator)
               : nullptr;
}
inline ScriptClass* ScriptRuntimeApi_FieldType(ScriptField* field) {
    return g_scriptRuntime.ScriptRuntime_FieldType != nullptr ? g_scriptRuntime.ScriptRuntime_FieldType(field)
                                                              : nullptr;
}
inline ScriptClass* ScriptRuntimeApi_TypeElementClass(ScriptClass* arrayType) {
    return g_scriptRuntime.ScriptRuntime_TypeElementClass != nullptr && arrayType != nullptr
               ? g_scriptRuntime.ScriptRuntime_TypeElementClass(arrayType)
               : nullptr;
}
// The bytes a managed object holds from the address on, -1 for an address
// in no managed object (or a runtime that does not tell).
inline int64_t ScriptRuntimeApi_BytesAfter(const void* address) {
    return g_scriptRuntime.ScriptRuntime_BytesAfter != nullptr ? g_scriptRuntime.ScriptRuntime_BytesAfter(address)
                                                               : -1;
}
// Whether a live managed object starts at the address; a runtime that
// cannot tell is taken at its word. Every object a script passes is asked,
// so the library's own runtime, whose answer is its published set, is
// answered by probing that set here, without the call.
[[gnu::always_inline]] inline bool ScriptRuntimeApi_IsLiveObject(const void* address) {
    const auto isLive = g_scriptRuntime.ScriptRuntime_IsLiveObject;
    if (isLive == &ScriptLiveObjects_Contains) [[likely]]
        return ScriptLiveObjects_ContainsInline(address);
    return isLive == nullptr || isLive(address) != 0;
}
// A reference field of a record a script built is script data, not yet an
// object: loads into *local (through the barrier) the object the field names
// when that is a live managed object, else null, so a forged or stale word is
// never read through. Every reference taken out of such a record comes here.
inline void ManagedRecordField_Load(ScriptObject** local, ScriptObject* const* field) {
    ScriptObject* named = field != nullptr ? *field : nullptr;
    ScriptSlot_Store(local, named != nullptr && ScriptRuntimeApi_IsLiveObject(named) ? named : nullptr);
}
// Garbage-collector handles the engine keeps for managed owners: not pinned,
// so the collector may move what they name.
inline ManagedHandle ScriptRuntimeApi_NewUnpinnedHandle(ScriptObject* object) {
    return g_scriptRuntime.ScriptRuntime_NewHandle(object, 0);
}
inline bool ScriptRuntimeApi_HandleIsValidInDomain(ManagedHandle handle) {
    return handle != 0 && g_scriptRuntime.ScriptRuntime_HandleIsValidInDomain != nullptr &&
           g_scriptRuntime.ScriptRuntime_HandleIsValidInDomain(handle) != 0;
}
// The domain scripts run in is the runtime's current context; objects of a
// class are created in it.
using ScriptDomain = ScriptContext;
inline ScriptDomain* ScriptRuntimeApi_CurrentDomain() {
    return g_scriptRuntime.ScriptRuntime_CurrentContext();
}
inline ScriptObject* ScriptRuntimeApi_NewObjectInDomain(ScriptDomain* domain, ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_NewObject(domain, klass);
}
inline void ScriptRuntimeApi_RegisterInternalCall(const char* name, void* entryPoint) {
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall(name, entryPoint);
}
inline ScriptObject* ScriptRuntimeApi_ArgumentNullException(const char* parameterName) {
    return g_scriptRuntime.ScriptRuntime_ArgumentNullException(parameterName);
}
inline ScriptClass* ScriptRuntimeApi_TypeFromValue(uintptr_t typeValue) {
    return g_scriptRuntime.ScriptRuntime_TypeFromValue(typeValue);
}
inline ScriptMethod* ScriptRuntimeApi_MethodFromHandle(uintptr_t methodHandle) {
    return g_scriptRuntime.ScriptRuntime_MethodFromHandle(methodHandle);
}
inline const char* ScriptRuntimeApi_TypeName(ScriptClass* type) {
    return g_scriptRuntime.ScriptRuntime_TypeName(type);
}
inline const char* ScriptRuntimeApi_MethodName(ScriptMethod* method) {
    return g_scriptRuntime.ScriptRuntime_MethodName(method);
}
inline const char* ScriptRuntimeApi_FieldName(ScriptField* field) {
    return g_scriptRuntime.ScriptRuntime_FieldName(field);
}
inline void ScriptRuntimeApi_ApplyIntOption(int32_t value) {
    if (g_scriptRuntime.ScriptRuntime_ApplyIntOption != nullptr)
        g_scriptRuntime.ScriptRuntime_ApplyIntOption(value);
}
inline bool ScriptRuntimeApi_QueryOption() {
    return g_scriptRuntime.ScriptRuntime_QueryOption != nullptr &&
           g_scriptRuntime.ScriptRuntime_QueryOption() != 0;
}
inline void ScriptRuntimeApi_OptionalActionA(void* argument) {
    if (g_scriptRuntime.ScriptRuntime_OptionalActionA != nullptr)
        g_scriptRuntime.ScriptRuntime_OptionalActionA(argument);
}
inline void ScriptRuntimeApi_OptionalActionB(void* argument) {
    if (g_scriptRuntime.ScriptRuntime_OptionalActionB != nullptr)
        g_scriptRuntime.ScriptRuntime_OptionalActionB(argument);
}

// Raw field access at the fixed managed offsets.
inline int32_t ScriptArray_RawLength(ScriptObject* array) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(array) + kScriptArrayLengthOffset);
}
inline char* ScriptArray_Data(ScriptObject* array) {
    return reinterpret_cast<char*>(array) + kScriptArrayDataOffset;
}
inline ScriptObject** ScriptArray_ReferenceSlot(ScriptObject* array, size_t index) {
    return reinterpret_cast<ScriptObject**>(ScriptArray_Data(array) + kScriptReferenceSize * index);
}
inline void* ScriptObject_FirstField(ScriptObject* object) {
    return reinterpret_cast<char*>(object) + kScriptFirstFieldOffset;
}

}  // namespace orrery
