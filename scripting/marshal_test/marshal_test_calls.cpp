/*
 * Exercises calls that pass references, objects, delegates and function pointers between scripts
 * and native code. The integer functions read or change values through pointers, and the object
 * functions convert a wrapper to its native object and can write it back through a scope guard.
 * MarshalTest_InvokeDelegate holds the delegate by a handle, fills a call record from it, invokes
 * the method and unboxes the result.
 */
#include "scripting/marshal_test/marshal_test_calls.h"

#include "platform/code_address.h"
#include "scripting/binding_array.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_handler.h"

namespace orrery {

// Lives at module level because its address is handed to callers and must stay valid after the
// call.
int32_t g_marshalTestRefStaticInt = 0;

namespace {

// {slot; native; active}: an active guard writes the native object's wrapper
// back into the slot (null for null) when the entry point ends.
struct WrapperWriteBack {
    ScriptObject** slot;
    EngineObject* native;
    bool active;
    ~WrapperWriteBack() {
        // An inactive guard or a null slot makes this a no-op, so functions that only accept an
        // object can use the same type.
        if (active && slot != nullptr) NativeObject_StoreWrapper(slot, &native);
    }
};

}  // namespace

// Reads the method handle from the first field and the target from 8 bytes further on. The object
// must have both fields, which MarshalTest_InvokeDelegate checks beforehand.
ScriptCallRecord* ScriptDelegate_PrepareCall(ScriptCallRecord* record, ScriptObject* delegate) {
    char* base = reinterpret_cast<char*>(delegate);
    record->method =
        ScriptRuntimeApi_MethodFromHandle(*reinterpret_cast<uintptr_t*>(base + kScriptFirstFieldOffset));
    ScriptSlot_Store(&record->target, *reinterpret_cast<ScriptObject**>(base + kScriptFirstFieldOffset + 8));
    ScriptSlot_Store(&record->fallback, nullptr);
    record->contextId = 0;
    record->arguments = nullptr;
    // Asks the invoking code to report an exception raised by the method.
    record->report = 1;
    return record;
}

// Returns the same address on each call, so a later call also changes what earlier callers see
// through their pointer.
int32_t* MarshalTest_SetStaticIntRef(int32_t value) {
    g_marshalTestRefStaticInt = value;
    return &g_marshalTestRefStaticInt;
}

int32_t MarshalTest_AddToObjectValue(MarshalTestObject* object, int32_t addend) {
    // Adding as unsigned makes overflow wrap instead of being undefined: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(object->value) + static_cast<uint32_t>(addend));
}

int32_t MarshalTest_DoubleRefInt(const int32_t* value) {
    // Doubling wraps in the same way: 1073741824 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(*value) * 2u);
}

void MarshalTest_TripleRefInt(int32_t* value) {
    *value = static_cast<int32_t>(static_cast<uint32_t>(*value) * 3u);
}

int32_t MarshalTest_RefObjectReturn42(ScriptObject** slot, ScriptObject* second) {
    ScriptObject* wrapper = nullptr;
    ManagedRecordField_Load(&wrapper, slot);
    ScriptObject* kept = nullptr;
    ScriptSlot_Store(&kept, second);
    // The guard's destructor runs as the function returns, so the slot is written back after the
    // result 42 is set.
    WrapperWriteBack guard{slot, ManagedToNativeObject(wrapper), true};
    return 42;
}

void MarshalTest_AcceptObject(ScriptObject* object) {
    ScriptObject* kept = nullptr;
    ScriptSlot_Store(&kept, object);
    WrapperWriteBack guard{nullptr, ManagedToNativeObject(kept), false};
}

uint8_t MarshalTest_AcceptObjectReturnTrue(void*, ScriptObject* object) {
    ScriptObject* kept = nullptr;
    ScriptSlot_Store(&kept, object);
    WrapperWriteBack guard{nullptr, ManagedToNativeObject(kept), false};
    return 1;
}

// Creates and drops a view without reading an element, so only passing the span is tested.
void MarshalTest_AcceptSpan(const ScriptArraySpan* span) {
    LabeledArray<uint8_t> view;
    LabeledArray_InitView(span, &view);
    LabeledArray_Free(view);
}

// Returns -1 if there is no delegate to call, 0 if the call throws or yields no value, and
// otherwise the method's integer.
int32_t MarshalTest_InvokeDelegate(ScriptObject* delegate) {
    ScriptObject* kept = nullptr;
    ScriptSlot_Store(&kept, delegate);
    if (kept == nullptr) return -1;
    const ManagedHandle handle = ScriptRuntimeApi_NewHandle(kept, 0);
    ScriptObject* target = ManagedHandle_Target(handle);
    int32_t result = -1;
    // Only an object with a delegate's method and target fields is called.
    if (target != nullptr && !ManagedObject_HasFirstField(target, 8 + sizeof(ScriptObject*))) {
        // The handle is freed before raising, because the release at the end is not reached on
        // this path.
        ScriptRuntimeApi_FreeHandle(handle);
        Script_RaiseArgumentError("The object is no delegate");
    }
    if (target != nullptr) {
        ScriptCallRecord record{};
        ScriptDelegate_PrepareCall(&record, target);
        ScriptErrorRecord error{};
        ScriptObject* object = nullptr;
        // The prepare step sets fallback to null, so a delegate without a target is invoked with a
        // null object.
        ScriptSlot_Store(&object, record.target != nullptr ? record.target : record.fallback);
        ScriptObject* boxed = nullptr;
        ScriptSlot_Store(&boxed,
                         ScriptRuntimeApi_Invoke(record.method, object, record.arguments, &error.exception));
        if (error.exception != nullptr) {
            if (record.report) {
                // The exception is reported from a copy of the record and goes no further; the
                // caller only sees 0.
                ScriptErrorRecord copy{};
                ScriptRefPair_Assign(&copy, &error);
                ScriptException_Report(copy, record.contextId, 0, 1);
            }
            result = 0;
        } else if (error.detail != 0 || boxed == nullptr) {
            result = 0;
        } else {
            result = *static_cast<int32_t*>(ScriptObject_FirstField(boxed));
        }
    }
    ScriptRuntimeApi_FreeHandle(handle);
    return result;
}

intptr_t MarshalTest_CallFunctionPointer(intptr_t (*function)(intptr_t, intptr_t, intptr_t, intptr_t,
                                                              intptr_t),
                                         intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) {
    // A value that is not a code address ends in a script error instead of being called.
    if (!Platform_IsCodeAddress(reinterpret_cast<const void*>(function)))
        Script_RaiseArgumentError("The function address %p is no function", reinterpret_cast<const void*>(function));
    return function(a, b, c, d, e);
}

}  // namespace orrery
