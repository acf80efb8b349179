/*
 * Passes engine objects and plain native structs across the scripting boundary in both directions:
 * as wrappers, as instance ids and in arrays of either. The checking half unwraps its argument,
 * tests for null first and for a value of 1 second, frees its temporary arrays and raises last.
 * The creating half makes a registered MarshalTestObject, or a bare struct, and returns it in a
 * wrapper or a new managed array. Variants working by id turn the object into its id and resolve
 * it again, so they depend on the object being registered first.
 */
#include "scripting/marshal_test/marshal_test_object.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/bridge_containers.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

// One record shared by all instances; ClassDescriptor returns its address.
ClassRecord g_marshalTestObjectClass{
    nullptr, nullptr, "MarshalTestObject", "", "", 0, 0, kClassIndexUnassigned, 1, {}, {}, nullptr, 0};

const ClassRecord* MarshalTestObject::ClassDescriptor() const { return &g_marshalTestObjectClass; }

namespace {

// Passed with each element that ConvertInline checks.
const ScriptArgDescriptor kElement = {"element", nullptr, nullptr, nullptr};

// Instance id of the object (0 for null); id 0 resolves to nothing without a lookup.
EngineObject* ResolveAgain(int32_t id) { return id == 0 ? nullptr : ResolveInstanceId(&id); }

void CheckTestObject(const char* nullName, const char* valueName, const MarshalTestObject* object,
                     ScriptErrorRecord* error) {
    MarshalTest_CheckNotNull(nullName, object, error);
    // Also leaves when the checks are off, since a null object might then arrive without an error
    // and the next line would dereference it.
    if (ScriptError_IsPending(*error) || marshalTestChecksDisabled) return;
    MarshalTest_CheckInt(valueName, 1, object->value, error);
}

void CheckById(const char* nullName, const char* valueName, const EngineObject* object,
               ScriptErrorRecord* error) {
    // Only the id is carried on from here, so the check passes only if the id leads back to a live
    // object. A null object becomes id 0, which fails the null check.
    const int32_t id = object != nullptr ? object->instanceId : 0;
    MarshalTest_CheckNotNull(nullName, ResolveAgain(id), error);
    if (ScriptError_IsPending(*error) || marshalTestChecksDisabled) return;
    // Each check that needs the object resolves the id again.
    const auto* resolved = static_cast<const MarshalTestObject*>(ResolveAgain(id));
    MarshalTest_CheckNotNull(nullName, resolved, error);
    if (!ScriptError_IsPending(*error)) MarshalTest_CheckInt(valueName, 1, resolved->value, error);
}

EngineObject* WrapperNative(ScriptObject* const* slot) {
    return ManagedRecordField_ToNativeObject(slot);
}

// The first fields of a managed array's wrappers (null for a null wrapper),
// label 77, unchecked.
void WrapperFields(LabeledArray<void*>* out, ScriptObject* array) {
    LabeledArray_Init(*out, kMarshalTestExpectedLabel);
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    // The length is validated against the size of a reference, as the array holds wrappers and not
    // values.
    const uint32_t length = ManagedArray_CheckedLength(local, kScriptReferenceSize);
    LabeledArray_Reserve(*out, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, *ScriptArray_ReferenceSlot(local, i));
        // Null wrappers keep their place, so the resulting count equals the managed length.
        LabeledArray_PushBack(
            *out, wrapper != nullptr ? *static_cast<void**>(ScriptObject_FirstField(wrapper)) : nullptr);
    }
}

// Element by element, each checked first; label 1. ids: instance ids of the natives.
template <class T>
void ConvertInline(LabeledArray<T>* out, ScriptObject* array, ScriptErrorRecord* error, bool ids) {
    LabeledArray_Init(*out, kMemoryLabelTemp);
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    const uint32_t length = ManagedArray_CheckedLength(local, kScriptReferenceSize);
    LabeledArray_Reserve(*out, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject** element = ScriptArray_ReferenceSlot(local, i);
        // Stops at the first bad element with the error pending. The output then holds only the
        // elements before it, so callers must look at the error before using the array.
        if (ManagedArray_CheckElement(element, error, &kElement)) break;
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, *element);
        void* native = wrapper != nullptr ? *static_cast<void**>(ScriptObject_FirstField(wrapper)) : nullptr;
        // The element type picks the output at compile time: int32_t yields instance ids, void*
        // the native pointers themselves. The id branch casts to EngineObject, so it must not be
        // used for arrays of struct wrappers.
        if constexpr (sizeof(T) == 4) {
            (void)ids;
            LabeledArray_PushBack(*out,
                                  native != nullptr ? static_cast<EngineObject*>(native)->instanceId : 0);
        } else {
            LabeledArray_PushBack(*out, native);
        }
    }
}

// The names are used in the order count, element, value. Exactly one element is expected, and the
// count check has to pass before pointers.data[0] is read.
void CheckPointerArray(const char* names[3], const LabeledArray<void*>& pointers, ScriptErrorRecord* error,
                       bool engineObjects) {
    MarshalTest_CheckInt(names[0], 1, static_cast<int32_t>(pointers.count), error);
    if (ScriptError_IsPending(*error) || marshalTestChecksDisabled) return;
    MarshalTest_CheckNotNull(names[1], pointers.data[0], error);
    if (ScriptError_IsPending(*error)) return;
    // The pointer type is lost in the void* array, so the caller's flag has to say what the
    // elements are; a wrong flag would read the value through the wrong layout.
    const int32_t value = engineObjects ? static_cast<MarshalTestObject*>(pointers.data[0])->value
                                        : static_cast<MarshalTestNativeStruct*>(pointers.data[0])->value;
    MarshalTest_CheckInt(names[2], 1, value, error);
}

ScriptObject* Wrapper(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

// The new array goes straight into the caller's slot, so that the caller's
// frame holds it before the wrappers of its elements are allocated.
void NewArray(ScriptObject** slot, ScriptClass* klass, uint32_t length) {
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, length));
}

// Fills a local array and stores it in the slot only at the end, so the caller never sees it half
// filled. Each id is resolved just before its wrapper is requested; an id of 0 reaches Wrapper as
// null.
ScriptObject** InstanceIdArray_ToManagedObjects_B(ScriptObject** slot, const LabeledArray<int32_t>* ids) {
    ScriptObject* array = nullptr;
    NewArray(&array, ScriptBuiltinClasses->engineObjectClass, static_cast<uint32_t>(ids->count));
    for (uint64_t i = 0; i < ids->count; ++i) {
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), Wrapper(ResolveAgain(ids->data[i])));
    }
    ScriptSlot_Store(slot, array);
    return slot;
}

}  // namespace

// Allocation and construction are separate so that the memory comes from the given label, which
// the constructor receives as well.
MarshalTestObject* MarshalTestObject_Construct(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(MarshalTestObject), 8, label, __FILE__, __LINE__);
    return new (memory) MarshalTestObject(label);
}

// Callers read instanceId straight from the result and resolve it, so registration has to be done
// by the time this returns.
MarshalTestObject* MarshalTestObject_Create() {
    MarshalTestObject* object = MarshalTestObject_Construct(kMarshalTestObjectLabel);
    Object_RegisterNewInstance(object);
    EngineObject_SetUp(object);
    EngineObject_SetUpWithMode(object, 4);
    return object;
}

// Counterpart of InstanceIdArray_ToManagedObjects_B for pointers already at hand, with no id
// lookup. The native array is only read and stays with the caller.
ScriptObject** EngineObjectArray_ToManaged(ScriptObject** slot, const LabeledArray<EngineObject*>* objects) {
    ScriptObject* array = nullptr;
    NewArray(&array, ScriptBuiltinClasses->engineObjectClass, static_cast<uint32_t>(objects->count));
    for (uint64_t i = 0; i < objects->count; ++i) {
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), Wrapper(objects->data[i]));
    }
    ScriptSlot_Store(slot, array);
    return slot;
}

void MarshalTest_CheckObject(MarshalTestObject* object) {
    ScriptErrorRecord error{};
    CheckTestObject("object", "object value", object, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckObjectThenCreate(MarshalTestObject* object) {
    ScriptErrorRecord error{};
    CheckTestObject("object before create", "object value before create", object, &error);
    // Raising before the creation means that a failed check leaves no new object behind.
    MarshalTest_RaiseIfPending(error);
    MarshalTestObject_Create();  // dropped: the identity tables own it
}

void MarshalTest_CheckObjectById(MarshalTestObject* object) {
    ScriptErrorRecord error{};
    CheckById("object by id", "object by id value", object, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckObjectByRef(ScriptObject** slot) {
    ScriptErrorRecord error{};
    CheckTestObject("object by ref", "object by ref value",
                    static_cast<MarshalTestObject*>(WrapperNative(slot)), &error);
    MarshalTest_RaiseIfPending(error);
}

// Unwraps the slot like MarshalTest_CheckObjectByRef, but then goes through the instance id
// instead of using the pointer directly.
void MarshalTest_CheckObjectByRefId(ScriptObject** slot) {
    ScriptErrorRecord error{};
    CheckById("object by ref id", "object by ref id value", WrapperNative(slot), &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckObjectArray(ScriptObject* array) {
    ScriptErrorRecord error{};
    LabeledArray<void*> pointers;
    WrapperFields(&pointers, array);
    const char* names[3] = {"object array count", "object array element", "object array value"};
    CheckPointerArray(names, pointers, &error, true);
    // Releases only the list of pointers; the objects they point to are untouched.
    LabeledArray_FreeAndReset(pointers);
    MarshalTest_RaiseIfPending(error);
}

// Converts in two steps: checked wrappers to instance ids, then the binding to native pointers. A
// failed first step frees the ids and raises before the pointer array is even initialised.
void MarshalTest_CheckObjectArrayInline(ScriptObject* array) {
    ScriptErrorRecord error{};
    ObjectArrayBinding binding{nullptr, {}};
    ScriptSlot_Store(&binding.array, array);
    ConvertInline(&binding.ids, array, &error, true);
    if (ScriptError_IsPending(error)) {
        LabeledArray_FreeAndReset(binding.ids);
        MarshalTest_RaiseIfPending(error);
    }
    LabeledArray<void*> pointers;
    LabeledArray_Init(pointers, kMarshalTestExpectedLabel);
    ManagedObjectArray_ToNativePointers(&binding, &pointers);
    const char* names[3] = {"inline object array count", "inline object array element",
                            "inline object array value"};
    CheckPointerArray(names, pointers, &error, true);
    LabeledArray_FreeAndReset(pointers);
    LabeledArray_FreeAndReset(binding.ids);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckObjectIdArray(ScriptObject* array) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> converted;
    ConvertInline(&converted, array, &error, true);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kMemoryLabelTemp);
    // The ids are moved into the working array, and the source is reset straight away, so only ids
    // needs freeing on the paths below.
    LabeledArray_MoveAssign(ids, converted);
    LabeledArray_FreeAndReset(converted);
    if (!ScriptError_IsPending(error)) {
        MarshalTest_CheckInt("object id array count", 1, static_cast<int32_t>(ids.count), &error);
        if (!ScriptError_IsPending(error) && !marshalTestChecksDisabled) {
            // Resolves the stored id to an object, and CheckById then takes that object's id and
            // resolves it afresh.
            CheckById("object id array element", "object id array value", ResolveAgain(ids.data[0]), &error);
        }
    }
    LabeledArray_FreeAndReset(ids);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckStructByRef(ScriptObject** slot) {
    ScriptErrorRecord error{};
    // Only a struct wrapper's first field is a native struct.
    ScriptObject* wrapper = nullptr;
    ManagedRecordField_Load(&wrapper, slot);
    const MarshalTestNativeStruct* native = nullptr;
    // The class must match exactly. A null wrapper or an object of another class leaves native
    // null, so it is reported by the null check rather than read as a struct.
    if (wrapper != nullptr &&
        ScriptRuntimeApi_ObjectClass(wrapper) == MarshalTest_FindClass(kMarshalTestStructWrapperClass))
        native = *static_cast<const MarshalTestNativeStruct* const*>(ScriptObject_FirstField(wrapper));
    MarshalTest_CheckNotNull("struct by ref", native, &error);
    // With the checks off native may still be null here, so the value is read only when they are
    // on.
    if (!ScriptError_IsPending(error) && !marshalTestChecksDisabled) {
        MarshalTest_CheckInt("struct by ref value", 1, native->value, &error);
    }
    MarshalTest_RaiseIfPending(error);
}

// Passes false to CheckPointerArray because the elements are bare structs and not engine objects.
void MarshalTest_CheckStructArray(ScriptObject* array) {
    ScriptErrorRecord error{};
    LabeledArray<void*> pointers;
    WrapperFields(&pointers, array);
    const char* names[3] = {"struct array count", "struct array element", "struct array value"};
    CheckPointerArray(names, pointers, &error, false);
    LabeledArray_FreeAndReset(pointers);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckStructArrayInline(ScriptObject* array) {
    ScriptErrorRecord error{};
    LabeledArray<void*> converted;
    // The void* form copies the first field as it is, without treating the struct as an engine
    // object.
    ConvertInline(&converted, array, &error, false);
    LabeledArray<void*> pointers;
    LabeledArray_Init(pointers, kMemoryLabelTemp);
    LabeledArray_MoveAssign(pointers, converted);
    LabeledArray_FreeAndReset(converted);
    // After a conversion error the array may be incomplete, so it is freed unchecked and the
    // conversion error is the one raised.
    if (!ScriptError_IsPending(error)) {
        const char* names[3] = {"inline struct array count", "inline struct array element",
                                "inline struct array value"};
        CheckPointerArray(names, pointers, &error, false);
    }
    LabeledArray_FreeAndReset(pointers);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckNullPointer(intptr_t value) {
    ScriptErrorRecord error{};
    // The cast to unsigned keeps the bit pattern, so only 0 counts as null and a negative value
    // does not.
    MarshalTest_CheckNull("null pointer", static_cast<uintptr_t>(value), &error);
    MarshalTest_RaiseIfPending(error);
}

// Same check as MarshalTest_CheckNullPointer under a different message name.
void MarshalTest_CheckNullPointer_B(intptr_t value) {
    ScriptErrorRecord error{};
    MarshalTest_CheckNull("null pointer (b)", static_cast<uintptr_t>(value), &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckIntSpan(const ScriptArraySpan* span) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> view;
    LabeledArray_InitView(span, &view);
    // The count comes first, so a shorter span has no element read.
    MarshalTest_CheckInt("int span count", 3, static_cast<int32_t>(view.count), &error);
    const char* names[3] = {"int span[0]", "int span[1]", "int span[2]"};
    // Each element must equal its index, so the expected span is {0, 1, 2}. The first mismatch
    // ends the loop.
    for (int32_t i = 0; i < 3 && !ScriptError_IsPending(error) && !marshalTestChecksDisabled; ++i) {
        MarshalTest_CheckInt(names[i], i, view.data[i], &error);
    }
    LabeledArray_Free(view);
    MarshalTest_RaiseIfPending(error);
}

ScriptObject* MarshalTest_CreateObject() { return Wrapper(MarshalTestObject_Create()); }

// Here the managed object already exists, so the new native object is bound to it instead of
// getting a wrapper of its own.
void MarshalTest_ConstructObject(ScriptObject* managed) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, managed);
    MarshalTestObject* object = MarshalTestObject_Create();
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, local, object);
}

ScriptObject* MarshalTest_ReturnObject(EngineObject* object) { return Wrapper(object); }

ScriptObject* MarshalTest_ReturnNull() {
    // The lookup result is dropped; null is returned whether or not the class is found.
    MarshalTest_FindClass(kMarshalTestUnusedClass);
    return nullptr;
}

// Keeps just the id of the new object and finds the object again through it before wrapping.
ScriptObject* MarshalTest_CreateObjectById() {
    const int32_t id = MarshalTestObject_Create()->instanceId;
    return Wrapper(ResolveAgain(id));
}

ScriptObject* MarshalTest_CreateObjectArray() {
    LabeledArray<EngineObject*> pointers;
    LabeledArray_Init(pointers, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(pointers, static_cast<EngineObject*>(MarshalTestObject_Create()));
    ScriptObject* result = nullptr;
    EngineObjectArray_ToManaged(&result, &pointers);
    // Frees the temporary pointer list only. The object stays registered and the managed array
    // already holds its wrapper.
    LabeledArray_FreeAndReset(pointers);
    return result;
}

ScriptObject* MarshalTest_CreateObjectIdArray() {
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(ids, MarshalTestObject_Create()->instanceId);
    ScriptObject* result = nullptr;
    // The managed array is built from the id alone, so the object has to be resolvable at this
    // point.
    InstanceIdArray_ToManagedObjects_B(&result, &ids);
    LabeledArray_FreeAndReset(ids);
    return result;
}

void MarshalTest_CreateObjectOut(ScriptObject** out) {
    // The wrapper is finished before the caller's slot is touched, so the slot changes only once.
    ScriptObject* wrapper = Wrapper(MarshalTestObject_Create());
    ScriptSlot_Store(out, wrapper);
}

void MarshalTest_CreateObjectOutById(ScriptObject** out) {
    const int32_t id = MarshalTestObject_Create()->instanceId;
    ScriptObject* wrapper = Wrapper(ResolveAgain(id));
    ScriptSlot_Store(out, wrapper);
}

// Like MarshalTest_CreateObjectArray, except that the array's element class is looked up through
// MarshalTest_RequireClass instead of being the built-in engine object class.
ScriptObject* MarshalTest_CreateObjectArrayNamed() {
    LabeledArray<EngineObject*> pointers;
    LabeledArray_Init(pointers, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(pointers, static_cast<EngineObject*>(MarshalTestObject_Create()));
    ScriptObject* array = nullptr;
    NewArray(&array, MarshalTest_RequireClass(kMarshalTestObjectElementClass), 1);
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), Wrapper(pointers.data[0]));
    LabeledArray_FreeAndReset(pointers);
    return array;
}

ScriptObject* MarshalTest_CreateObjectIdArrayNamed() {
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(ids, MarshalTestObject_Create()->instanceId);
    ScriptObject* array = nullptr;
    NewArray(&array, MarshalTest_RequireClass(kMarshalTestIdElementClass), 1);
    // Only the id is kept between creation and wrapping, so the element again depends on the id
    // lookup.
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), Wrapper(ResolveAgain(ids.data[0])));
    LabeledArray_FreeAndReset(ids);
    return array;
}

// Builds a one-element outer array whose single element is a one-element object array. The inner
// list copies the pointer out of a, which is why a can be freed early.
ScriptObject* MarshalTest_CreateObjectJaggedArray() {
    LabeledArray<EngineObject*> a;
    LabeledArray_Init(a, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(a, static_cast<EngineObject*>(MarshalTestObject_Create()));
    LabeledArray<LabeledArray<EngineObject*>> b;
    LabeledArray_Init(b, kMarshalTestExpectedLabel);
    // This points into b's storage, so b must not grow or be destroyed while inner is in use; the
    // managed copy is made before the destroy below.
    LabeledArray<EngineObject*>* inner = LabeledArray_EmplaceBack(b);
    LabeledArray_Init(*inner, a.label);
    LabeledArray_Reserve(*inner, 1, true);
    LabeledArray_PushBack(*inner, a.data[0]);
    LabeledArray_FreeAndReset(a);
    ScriptObject* outer = nullptr;
    NewArray(&outer, MarshalTest_RequireClass(kMarshalTestArrayElementClass), 1);
    ScriptObject* element = nullptr;
    EngineObjectArray_ToManaged(&element, inner);
    // The inner managed array is completed first and then hung into the outer one.
    ScriptSlot_Store(ScriptArray_ReferenceSlot(outer, 0), element);
    OwningArray_Destroy(b);
    return outer;
}

// Allocates a struct with value 1, the value MarshalTest_CheckStructArray expects, and wraps its
// address. The struct is not freed here, because the returned wrapper still points to it.
ScriptObject* MarshalTest_CreateStructArray() {
    auto* native = static_cast<MarshalTestNativeStruct*>(MemoryLabel_Allocate(
        sizeof(MarshalTestNativeStruct), 16, kMarshalTestNativeStructLabel, __FILE__, __LINE__));
    if (native != nullptr) native->value = 1;
    LabeledArray<void*> pointers;
    LabeledArray_Init(pointers, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(pointers, static_cast<void*>(native));
    ScriptObject* array = nullptr;
    NewArray(&array, MarshalTest_RequireClass(kMarshalTestStructWrapperClass), 1);
    ScriptObject* element = nullptr;
    // A failed allocation leaves a null pointer in the list; the array then still has length 1,
    // with a null element.
    if (pointers.data[0] != nullptr) {
        ScriptClass* klass = MarshalTest_RequireClass(kMarshalTestStructWrapperClass);
        ScriptSlot_Store(&element, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
        if (element != nullptr) *static_cast<void**>(ScriptObject_FirstField(element)) = pointers.data[0];
    }
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), element);
    // Drops the list and not the struct behind its pointer.
    LabeledArray_FreeAndReset(pointers);
    return array;
}

}  // namespace orrery
