/*
 * Makes managed reflection objects from native class, field and method pointers and, in the other
 * direction, reads names back from such objects or from method handles. The producers reach the
 * same kind of result by several routes, for example through descriptors, class pointers, field
 * pairs or a native array of references, and their managed arrays come from NewPair with two
 * slots. The readers for whole arrays share NamesOf, which turns the elements into machine words,
 * applies a name function to the first two and builds a string array. The classes and methods used
 * come from the shared g_marshalTestClasses. Native temporaries are released by hand, before any
 * return or raise.
 */
#include "scripting/marshal_test/marshal_test_reflection.h"

#include <cstring>

#include "core/containers/labeled_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/utf16_text.h"

namespace orrery {

// A descriptor holds the address of the cached class slot, not the class. It can therefore be a
// constant, and the class is read only when ManagedType_FromDescriptor follows the pointer; the
// slot must be filled by then.
const MarshalTestTypeDescriptor kMarshalTestTypeDescriptorA = {&g_marshalTestClasses.testClassA};
const MarshalTestTypeDescriptor kMarshalTestTypeDescriptorB = {&g_marshalTestClasses.testClassB};

namespace {

const ScriptArgDescriptor kReflectionElement = {"element", nullptr, nullptr, nullptr};

// Serves classes and methods alike: the entity is an untyped native pointer, and klass says which
// managed class wraps it. The two must belong together, a class with typeObjectClass and a method
// with methodObjectClass.
ScriptObject* Reflect(void* entity, ScriptClass* klass) {
    return g_scriptRuntime.ScriptRuntime_HandleObject(ScriptRuntimeApi_CurrentContext(), entity, klass);
}

ScriptObject* Return(ScriptObject* value) {
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, value);
    return result;
}

// The new array goes straight into the caller's slot, so that the caller's
// frame holds it before the next allocation.
void NewPair(ScriptObject** slot, ScriptClass* elementClass) {
    // The length is fixed at 2, which is why the loops that fill such an array also stop at 2.
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass, 2));
}

void StoreElement(ScriptObject* array, size_t index, ScriptObject* value) {
    // Holds the value in a local slot before it goes into the array. The index is not checked
    // here, so it must be below the array's length.
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, value);
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, index), local);
}

// Copies a native array of references into a new managed array, in order.
void FromReferences(ScriptObject** slot, ScriptClass* elementClass,
                    const LabeledArray<ScriptObject*>& references) {
    NewPair(slot, elementClass);
    // Bounded by both the native count and the two slots: three references would store two, and
    // one reference would store only slot 0.
    for (uint64_t i = 0; i < references.count && i < 2; ++i) StoreElement(*slot, i, references.data[i]);
}

template <class T>
void Append(LabeledArray<T>& array, T value) {
    LabeledArray_PushBack(array, value);
}

// A temporary native array (label 77) of the first element, then the second.
template <class T>
LabeledArray<T> NativePair(T first, T second) {
    // The storage passes to the caller, who has to release it with LabeledArray_FreeAndReset after
    // the last read.
    LabeledArray<T> array;
    LabeledArray_Init(array, kMarshalTestExpectedLabel);
    Append(array, first);
    Append(array, second);
    return array;
}

ScriptField* TestField() {
    // Looks the field up by name in testClassC on each call; nothing is cached here except the
    // class.
    return ScriptRuntimeApi_FindField(MarshalTest_Cached(g_marshalTestClasses.testClassC, "testClassC"),
                                      kMarshalTestReflectionFieldName);
}

ScriptObject* FieldObject() {
    ScriptField* field = TestField();
    // The class argument is taken from the field itself, whereas the pair route in FieldPairsArray
    // names testClassC explicitly.
    return ScriptRuntimeApi_FieldObject(ScriptRuntimeApi_CurrentContext(),
                                        ScriptRuntimeApi_FieldParent(field), field);
}

ScriptObject* MethodObjectInline(ScriptMethod* method) {
    // Asks the runtime for the method object directly with the method's own class, while MethodOf
    // goes through Reflect and methodObjectClass.
    return ScriptRuntimeApi_MethodObject(ScriptRuntimeApi_CurrentContext(), method,
                                         ScriptRuntimeApi_MethodClass(method));
}

ScriptObject* TypeOf(ScriptClass* klass) {
    ScriptObject* type = nullptr;
    ManagedType_FromClass(&type, klass);
    return type;
}

ScriptObject* MethodOf(ScriptMethod* method) {
    ScriptObject* object = nullptr;
    ManagedMethodObject_FromMethod(&object, method);
    return object;
}

ScriptObject** ClassArray_ToManagedTypes(ScriptObject** slot, const LabeledArray<ScriptClass*>* classes) {
    ScriptObject* array = nullptr;
    // Filled through a local slot and handed to the caller's slot only when complete. The field
    // and method versions below follow the same order.
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass"));
    for (uint64_t i = 0; i < classes->count && i < 2; ++i) StoreElement(array, i, TypeOf(classes->data[i]));
    ScriptSlot_Store(slot, array);
    return slot;
}

ScriptObject** FieldPairArray_ToManaged(ScriptObject** slot, const LabeledArray<ScriptFieldPair>* pairs) {
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.fieldObjectClass, "fieldObjectClass"));
    for (uint64_t i = 0; i < pairs->count && i < 2; ++i) {
        // Class and field both come from the pair, so the native pair is all this conversion
        // needs.
        StoreElement(array, i,
                     ScriptRuntimeApi_FieldObject(ScriptRuntimeApi_CurrentContext(), pairs->data[i].klass,
                                                  pairs->data[i].field));
    }
    ScriptSlot_Store(slot, array);
    return slot;
}

ScriptObject** MethodArray_ToManaged(ScriptObject** slot, const LabeledArray<ScriptMethod*>* methods) {
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.methodObjectClass, "methodObjectClass"));
    for (uint64_t i = 0; i < methods->count && i < 2; ++i) StoreElement(array, i, MethodOf(methods->data[i]));
    ScriptSlot_Store(slot, array);
    return slot;
}

ScriptObject* FieldPairsArray() {
    // Both pairs name the same field, so the resulting array holds two objects for one field.
    LabeledArray<ScriptFieldPair> pairs = NativePair<ScriptFieldPair>(
        ScriptFieldPair{TestField(), MarshalTest_Cached(g_marshalTestClasses.testClassC, "testClassC")},
        ScriptFieldPair{TestField(), MarshalTest_Cached(g_marshalTestClasses.testClassC, "testClassC")});
    ScriptObject* result = nullptr;
    FieldPairArray_ToManaged(&result, &pairs);
    // The pairs are read during the conversion above, so they can be released only now.
    LabeledArray_FreeAndReset(pairs);
    return result;
}

// ---- names ----

void NameResult(Utf16TextSpan* result, const char* name) {
    ShortString text;
    ShortString_InitWithLabel(text, kMarshalTestTextLabel);
    // A null name counts as an empty one and gives an empty result, so callers may pass on a null
    // from the runtime.
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    // Room is reserved first, the bytes are written into the returned buffer, and the size is set
    // last. For a three-letter name that is a reserve of 3, a copy of 3 bytes and a resize to 3.
    char* buffer = ShortString_Reserve(text, length);
    // The length test keeps a null name away from memcpy, which must not get a null pointer even
    // for zero bytes.
    if (length != 0) std::memcpy(buffer, name, length);
    ShortString_Resize(text, length);
    Utf16TextSpan produced{};
    // The conversion has to finish before the UTF-8 text is destroyed; the caller's span is
    // assigned only after both steps.
    Utf16Buffer_FromUtf8(&produced, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
    *result = produced;
}

// A word of an object's fields; 0 for null and for a word past the object's
// end (an object of another class may be smaller than a reflection object).
uintptr_t FirstWord(ScriptObject* object, size_t field) {
    if (object == nullptr) return 0;
    // Fields are counted in 8-byte words from the first field: 0 is the word the type names use,
    // and 1, eight bytes further on, is the one the field names use.
    const char* at = static_cast<char*>(ScriptObject_FirstField(object)) + 8 * field;
    const int64_t room = ScriptRuntimeApi_BytesAfter(at);
    // A full word must fit: a room of 4 bytes gives 0, while a room of 8 is just enough.
    if (room >= 0 && room < static_cast<int64_t>(sizeof(uintptr_t))) return 0;
    uintptr_t word = 0;
    // Copies the bytes instead of reading through a cast pointer, so alignment and the real type
    // of the field do not matter.
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Works for a caller's slot and equally for the address of a by-value parameter, which lets both
// forms of the name routines share it.
ScriptObject* FromSlot(ScriptObject* const* slot) {
    ScriptObject* local = nullptr;
    ManagedRecordField_Load(&local, slot);
    return local;
}

// The element references (checked first), label 1, moved into a second array.
bool ConvertReferences(LabeledArray<uintptr_t>* out, ScriptObject* array, ScriptErrorRecord* error,
                       bool values) {
    // Two kinds of array are read here. With values set the elements are raw 8-byte words;
    // otherwise they are object references, stored as words so that both kinds end up in one array
    // type.
    LabeledArray<uintptr_t> working;
    LabeledArray_Init(working, kMemoryLabelTemp);
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    const uint32_t length = MarshalTest_ManagedLength(local);
    LabeledArray_Reserve(working, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        if (values) {
            // 8-byte element values (method handles), nothing to refuse.
            Append(working, *reinterpret_cast<uintptr_t*>(ScriptArray_Data(local) + 8 * i));
            continue;
        }
        ScriptObject** element = ScriptArray_ReferenceSlot(local, i);
        // The first null element stops the loop. In an array of three with a null at index 1, only
        // element 0 is converted.
        if (ManagedArray_CheckElement(element, error, &kReflectionElement)) break;
        ScriptObject* value = nullptr;
        ScriptSlot_Store(&value, *element);
        Append(working, reinterpret_cast<uintptr_t>(value));
    }
    // Runs after a failed check too, so the output is always initialized and the caller can
    // release it on either path.
    LabeledArray_Init(*out, kMemoryLabelTemp);
    LabeledArray_MoveAssign(*out, working);
    LabeledArray_Free(working);
    // True means failure, as with the other conversions. With values set no check runs here, so an
    // error record that came in clear stays clear.
    return ScriptError_IsPending(*error);
}

using NameOf = const char* (*)(uintptr_t element);

// Names of elements 0 and 1 as a managed string array; fewer elements give
// fewer names.
ScriptObject* TwoNames(const LabeledArray<uintptr_t>& elements, NameOf name, bool viaStringArrayToManaged) {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kMarshalTestExpectedLabel);
    // A third element and those after it are converted by ConvertReferences but get no name.
    for (uint64_t i = 0; i < 2 && i < elements.count; ++i) {
        const char* text = name(elements.data[i]);
        ShortStringArray_EmplaceBackCStr(names, &text);
    }
    ScriptObject* result = nullptr;
    // Both branches give a string array from the same names and differ only in who builds it: the
    // shared converter, or the loop below one string at a time.
    if (viaStringArrayToManaged) {
        StringArrayToManaged(&result, &names);
    } else {
        // This array has two slots even when there are fewer names; with a single name, slot 1
        // gets no store.
        ScriptSlot_Store(&result, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                            ScriptBuiltinClasses->stringClass, 2));
        for (uint64_t i = 0; i < names.count; ++i) {
            ScriptObject* element = nullptr;
            ShortString_ToScriptString(&element, &names.data[i]);
            ScriptSlot_Store(ScriptArray_ReferenceSlot(result, i), element);
        }
    }
    // Released only after both branches are done with the texts; the managed strings were made
    // from them above.
    OwningArray_Destroy(names);
    return result;
}

ScriptObject* NamesOf(ScriptObject* array, bool values, NameOf name, bool viaStringArrayToManaged) {
    ScriptErrorRecord error{};
    LabeledArray<uintptr_t> elements;
    // On failure the element array is released before the raise, because control does not come
    // back from it. The code below therefore runs only with all elements converted.
    if (ConvertReferences(&elements, array, &error, values)) {
        LabeledArray_FreeAndReset(elements);
        MarshalTest_RaiseIfPending(error);
    }
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, TwoNames(elements, name, viaStringArrayToManaged));
    // The name functions read the elements while TwoNames runs, so the release has to wait until
    // then.
    LabeledArray_FreeAndReset(elements);
    return result;
}

const char* TypeNameOfObject(uintptr_t object) {
    // Word 0 of a type object holds the type value, from which the runtime finds the type and then
    // its name. For a null object the word is 0.
    return ScriptRuntimeApi_TypeName(
        ScriptRuntimeApi_TypeFromValue(FirstWord(reinterpret_cast<ScriptObject*>(object), 0)));
}
const char* FieldNameOfObject(uintptr_t object) {
    // A field object keeps its native field pointer in word 1, not in word 0 as a type object does
    // with its type value.
    return ScriptRuntimeApi_FieldName(
        reinterpret_cast<ScriptField*>(FirstWord(reinterpret_cast<ScriptObject*>(object), 1)));
}
// The handle is converted to a method first; unlike the two functions above, this one reads no
// managed object.
const char* MethodNameOfHandle(uintptr_t handle) {
    return ScriptRuntimeApi_MethodName(ScriptRuntimeApi_MethodFromHandle(handle));
}

}  // namespace

// Returns the slot it was given, so a caller can store the type and read it back in one
// expression, as the descriptor routes do with a leading asterisk.
ScriptObject** ManagedType_FromClass(ScriptObject** slot, ScriptClass* klass) {
    ScriptSlot_Store(
        slot, Reflect(klass, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass")));
    return slot;
}

ScriptObject** ManagedType_FromDescriptor(ScriptObject** slot, const MarshalTestTypeDescriptor* descriptor) {
    // Follows the descriptor to the class slot at call time and then shares the route used for
    // plain class pointers.
    return ManagedType_FromClass(slot, *descriptor->klass);
}

ScriptObject** ManagedMethodObject_FromMethod(ScriptObject** slot, ScriptMethod* method) {
    ScriptSlot_Store(slot, Reflect(method, MarshalTest_Cached(g_marshalTestClasses.methodObjectClass,
                                                              "methodObjectClass")));
    return slot;
}

ScriptObject* MarshalTest_GetType() {
    return Return(TypeOf(MarshalTest_Cached(g_marshalTestClasses.testClassA, "testClassA")));
}
// The out form calls the returning form and stores its result, so both always produce the same
// type.
void MarshalTest_GetTypeOut(ScriptObject** out) { ScriptSlot_Store(out, MarshalTest_GetType()); }

ScriptObject* MarshalTest_GetTypeFromDescriptor() {
    ScriptObject* type = nullptr;
    ManagedType_FromDescriptor(&type, &kMarshalTestTypeDescriptorA);
    return type;
}

ScriptObject* MarshalTest_GetTypeArray() {
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass"));
    ScriptObject* type = nullptr;
    // The call writes the object into the local slot and returns that slot, and the dereference
    // passes the object on. It is in the array before the next line reuses the slot.
    StoreElement(array, 0, *ManagedType_FromDescriptor(&type, &kMarshalTestTypeDescriptorA));
    StoreElement(array, 1, *ManagedType_FromDescriptor(&type, &kMarshalTestTypeDescriptorB));
    return array;
}

// Goes by way of a native array of references, which FromReferences then copies into a managed
// array in the same order.
ScriptObject* MarshalTest_GetTypeArrayViaRefs() {
    LabeledArray<ScriptObject*> references;
    LabeledArray_Init(references, kMarshalTestExpectedLabel);
    ScriptObject* type = nullptr;
    Append(references, *ManagedType_FromDescriptor(&type, &kMarshalTestTypeDescriptorA));
    Append(references, *ManagedType_FromDescriptor(&type, &kMarshalTestTypeDescriptorB));
    ScriptObject* array = nullptr;
    FromReferences(&array, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass"),
                   references);
    LabeledArray_FreeAndReset(references);
    return array;
}

ScriptObject* MarshalTest_GetTypeArrayViaDescriptors() {
    // Only pointers to the constant descriptors are kept here, so the release below frees the
    // array and not the descriptors.
    LabeledArray<const MarshalTestTypeDescriptor*> descriptors = NativePair<const MarshalTestTypeDescriptor*>(
        &kMarshalTestTypeDescriptorA, &kMarshalTestTypeDescriptorB);
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass"));
    // NativePair always holds two entries, matching the two slots of the new array.
    for (uint64_t i = 0; i < 2; ++i) {
        ScriptObject* type = nullptr;
        StoreElement(array, i, *ManagedType_FromDescriptor(&type, descriptors.data[i]));
    }
    LabeledArray_FreeAndReset(descriptors);
    return array;
}

ScriptObject* MarshalTest_GetTypeArrayViaClasses() {
    LabeledArray<ScriptClass*> classes =
        NativePair<ScriptClass*>(MarshalTest_Cached(g_marshalTestClasses.testClassA, "testClassA"),
                                 MarshalTest_Cached(g_marshalTestClasses.testClassB, "testClassB"));
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.typeObjectClass, "typeObjectClass"));
    for (uint64_t i = 0; i < 2; ++i) StoreElement(array, i, TypeOf(classes.data[i]));
    LabeledArray_FreeAndReset(classes);
    return array;
}

void MarshalTest_GetTypeArrayOut(ScriptObject** out) {
    LabeledArray<ScriptClass*> classes =
        NativePair<ScriptClass*>(MarshalTest_Cached(g_marshalTestClasses.testClassA, "testClassA"),
                                 MarshalTest_Cached(g_marshalTestClasses.testClassB, "testClassB"));
    ScriptObject* local = nullptr;
    // The shared converter does the filling here, where MarshalTest_GetTypeArrayViaClasses has its
    // own loop; the result has the same two types in the same order.
    ClassArray_ToManagedTypes(&local, &classes);
    ScriptSlot_Store(out, local);
    LabeledArray_FreeAndReset(classes);
}

ScriptObject* MarshalTest_GetField() { return Return(FieldObject()); }
void MarshalTest_GetFieldOut(ScriptObject** out) { ScriptSlot_Store(out, MarshalTest_GetField()); }

ScriptObject* MarshalTest_GetFieldArray() {
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.fieldObjectClass, "fieldObjectClass"));
    // One field object is created and stored in both slots, so the two elements are the same
    // reference.
    ScriptObject* field = Return(FieldObject());
    StoreElement(array, 0, field);
    StoreElement(array, 1, field);
    return array;
}

ScriptObject* MarshalTest_GetFieldArrayViaRefs() {
    // Here the field object is requested twice, once for each element. Both requests name the same
    // field, so the order in which the arguments are evaluated does not matter.
    LabeledArray<ScriptObject*> references = NativePair<ScriptObject*>(FieldObject(), FieldObject());
    ScriptObject* array = nullptr;
    FromReferences(&array, MarshalTest_Cached(g_marshalTestClasses.fieldObjectClass, "fieldObjectClass"),
                   references);
    LabeledArray_FreeAndReset(references);
    return array;
}

ScriptObject* MarshalTest_GetFieldArrayViaPairs() { return Return(FieldPairsArray()); }
void MarshalTest_GetFieldArrayOut(ScriptObject** out) { ScriptSlot_Store(out, FieldPairsArray()); }

ScriptObject* MarshalTest_GetMethod() {
    // The object comes from Reflect; the inline variant below starts from the same methodA but
    // asks the runtime through MethodObjectInline.
    return Return(MethodOf(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA")));
}
void MarshalTest_GetMethodOut(ScriptObject** out) { ScriptSlot_Store(out, MarshalTest_GetMethod()); }
ScriptObject* MarshalTest_GetMethodInline() {
    return Return(MethodObjectInline(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA")));
}

ScriptObject* MarshalTest_GetMethodArray() {
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.methodObjectClass, "methodObjectClass"));
    // The slots are filled one by one without a native array in between: slot 0 from methodA, slot
    // 1 from methodB.
    StoreElement(array, 0, MethodObjectInline(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA")));
    StoreElement(array, 1, MethodObjectInline(MarshalTest_Cached(g_marshalTestClasses.methodB, "methodB")));
    return array;
}

ScriptObject* MarshalTest_GetMethodArrayViaRefs() {
    LabeledArray<ScriptObject*> references = NativePair<ScriptObject*>(
        MethodObjectInline(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA")),
        MethodObjectInline(MarshalTest_Cached(g_marshalTestClasses.methodB, "methodB")));
    ScriptObject* array = nullptr;
    FromReferences(&array, MarshalTest_Cached(g_marshalTestClasses.methodObjectClass, "methodObjectClass"),
                   references);
    LabeledArray_FreeAndReset(references);
    return array;
}

ScriptObject* MarshalTest_GetMethodArrayViaMethods() {
    // Holds the native methods themselves; the managed objects are made one at a time in the loop,
    // directly before each is stored.
    LabeledArray<ScriptMethod*> methods =
        NativePair<ScriptMethod*>(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA"),
                                  MarshalTest_Cached(g_marshalTestClasses.methodB, "methodB"));
    ScriptObject* array = nullptr;
    NewPair(&array, MarshalTest_Cached(g_marshalTestClasses.methodObjectClass, "methodObjectClass"));
    for (uint64_t i = 0; i < 2; ++i) StoreElement(array, i, MethodOf(methods.data[i]));
    LabeledArray_FreeAndReset(methods);
    return array;
}

void MarshalTest_GetMethodArrayOut(ScriptObject** out) {
    LabeledArray<ScriptMethod*> methods =
        NativePair<ScriptMethod*>(MarshalTest_Cached(g_marshalTestClasses.methodA, "methodA"),
                                  MarshalTest_Cached(g_marshalTestClasses.methodB, "methodB"));
    ScriptObject* local = nullptr;
    MethodArray_ToManaged(&local, &methods);
    // The caller's slot is written once, when the array is complete.
    ScriptSlot_Store(out, local);
    LabeledArray_FreeAndReset(methods);
}

void MarshalTest_TypeName(ScriptObject* type, Utf16TextSpan* result) {
    // The parameter's own address serves as the slot, so this takes the same load path as the
    // by-reference form.
    NameResult(result, TypeNameOfObject(reinterpret_cast<uintptr_t>(FromSlot(&type))));
}
void MarshalTest_TypeNameByRef(ScriptObject** slot, Utf16TextSpan* result) {
    NameResult(result, TypeNameOfObject(reinterpret_cast<uintptr_t>(FromSlot(slot))));
}
void MarshalTest_FieldName(ScriptObject* field, Utf16TextSpan* result) {
    NameResult(result, FieldNameOfObject(reinterpret_cast<uintptr_t>(FromSlot(&field))));
}
void MarshalTest_FieldNameByRef(ScriptObject** slot, Utf16TextSpan* result) {
    NameResult(result, FieldNameOfObject(reinterpret_cast<uintptr_t>(FromSlot(slot))));
}
void MarshalTest_MethodName(uintptr_t method, Utf16TextSpan* result) {
    NameResult(result, MethodNameOfHandle(method));
}
void MarshalTest_MethodNameByRef(const uintptr_t* method, Utf16TextSpan* result) {
    // A null pointer is turned into handle 0, so the missing argument is not dereferenced.
    NameResult(result, MethodNameOfHandle(method != nullptr ? *method : 0));
}

ScriptObject* MarshalTest_TypeNames(ScriptObject* array) {
    // The first flag says the elements are object references, the second that the string array is
    // built slot by slot and not by StringArrayToManaged.
    return NamesOf(array, false, &TypeNameOfObject, false);
}
ScriptObject* MarshalTest_TypeNamesInline(ScriptObject* array) {
    return NamesOf(array, false, &TypeNameOfObject, true);
}
ScriptObject* MarshalTest_TypeNamesFromPointers(ScriptObject* array) {
    return NamesOf(
        array, false,
        [](uintptr_t object) {
            const char* text =
                reinterpret_cast<const char*>(FirstWord(reinterpret_cast<ScriptObject*>(object), 0));
            // A zero word becomes empty text, so this function never returns a null pointer to
            // TwoNames.
            return text != nullptr ? text : "";
        },
        true);
}
ScriptObject* MarshalTest_TypeNamesDirect(ScriptObject* array) {
    return NamesOf(
        array, false,
        [](uintptr_t object) { return ScriptRuntimeApi_TypeName(reinterpret_cast<ScriptClass*>(object)); },
        true);
}
ScriptObject* MarshalTest_FieldNames(ScriptObject* array) {
    // Differs from MarshalTest_TypeNames only in the name function, which reads word 1 of each
    // element.
    return NamesOf(array, false, &FieldNameOfObject, false);
}
ScriptObject* MarshalTest_FieldNamesInline(ScriptObject* array) {
    return NamesOf(array, false, &FieldNameOfObject, true);
}
ScriptObject* MarshalTest_FieldNamesViaPairs(ScriptObject* array) {
    return NamesOf(array, false, &FieldNameOfObject, true);
}
ScriptObject* MarshalTest_MethodNames(ScriptObject* array) {
    // Method arrays hold 8-byte handles and not references, so the values flag must be true here;
    // with false the handles would be treated as objects.
    return NamesOf(array, true, &MethodNameOfHandle, false);
}
ScriptObject* MarshalTest_MethodNamesInline(ScriptObject* array) {
    return NamesOf(array, true, &MethodNameOfHandle, true);
}
ScriptObject* MarshalTest_MethodNamesDirect(ScriptObject* array) {
    // The element word is used as the method pointer itself, without the step through
    // ScriptRuntimeApi_MethodFromHandle. The lambda captures nothing, which is what lets it
    // convert to the plain function pointer NameOf.
    return NamesOf(
        array, true,
        [](uintptr_t method) { return ScriptRuntimeApi_MethodName(reinterpret_cast<ScriptMethod*>(method)); },
        true);
}

}  // namespace orrery
