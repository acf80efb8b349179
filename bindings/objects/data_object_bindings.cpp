/*
 * Binds script-created data objects to their wrappers and lets scripts read and change them. A
 * shared data object keeps its floats and arrays in a block that other objects may share, so
 * writes made here first make the block unique, then store, then announce the change. Incoming
 * arrays and lists are read in place as a pointer and a count. Outgoing ones are handed over as a
 * borrowed view or copied into a managed list. The flag setters refuse a protected object before
 * they store anything.
 */
#include "bindings/objects/data_object_bindings.h"

#include <cstring>

#include "objects/shared_data_object.h"
#include "objects/types/class_instance_table.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// Given to the allocator where the plain object gives __LINE__, so the number stays the same when
// the lines around it move.
constexpr int kSharedDataObjectLine = 58;

// The elements of a managed array, or of a managed list's items up to its
// size (checked against the items' storage).
template <class T>
struct ManagedElements {
    // Points into the managed array itself, not at a copy. Null with a count of 0 stands for a
    // null source and an empty one alike, so the setters cannot tell the two apart.
    const T* data = nullptr;
    uint64_t count = 0;
};
template <class T>
ManagedElements<T> ArrayElements(ScriptObject* array) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, array);
    const uint32_t length = ManagedArray_CheckedLength(held, sizeof(T));
    if (held == nullptr || length == 0) return {};
    return {reinterpret_cast<const T*>(ScriptArray_Data(held)), length};
}
template <class T>
ManagedElements<T> ListElements(ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, list);
    if (held == nullptr) return {};
    // The list's fields are read at fixed offsets: the item array first, then the size, which may
    // be smaller than the array is long.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held) + kManagedListItemsOffset);
    const int32_t size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(held) + kManagedListSizeOffset);
    const uint32_t length = ManagedArray_CheckedLength(items, sizeof(T));
    // With 8 item slots, a size of 3 passes and gives 3 elements, while a size of 9 or -1 is
    // reported as a bad length. Without this check the setters would read past the end of the
    // items.
    if (size < 0 || static_cast<uint32_t>(size) > length) ManagedArray_RaiseBadLength("List", size, length);
    if (items == nullptr || size == 0) return {};
    return {reinterpret_cast<const T*>(ScriptArray_Data(items)), static_cast<uint64_t>(size)};
}

// A borrowed view of a block array, handed back without freeing it.
template <class T>
void WriteBack(const LabeledArray<T>& array, ScriptOutArray* out) {
    LabeledArray<T> view;
    LabeledArray_Init(view, array.label);
    view.data = array.data;
    view.count = array.count;
    // For 5 elements the word is 11: the count doubled, with the low bit set. The storage still
    // belongs to the object's block, and this word is what marks the view as borrowed, so keep the
    // low bit set.
    view.capacityWord = array.count * 2 + 1;
    OutArrayWriteBack(&view, out);
}

template <class T>
void IntoList(const LabeledArray<T>& array, ScriptObject* list, ScriptClass* (*elementClass)()) {
    ScriptObject* held = nullptr;
    NullArgumentCheck(&held, list, "list");
    // The list is prepared for array.count elements before the copy, so the returned storage has
    // room for them. The element class is asked for only here, after the null check on the list
    // has passed.
    void* items = ManagedList_PrepareForNative(array.count, held, elementClass());
    // An empty array still prepares the list but skips the copy, because its data pointer may be
    // null and memcpy must not be given one.
    if (array.count != 0) std::memcpy(items, array.data, array.count * sizeof(T));
}

// IntoList copies raw bytes, so the managed class named here must have the same size and layout as
// the native element it stands for.
ScriptClass* Element16Class() { return ManagedClass_Require("", "Orrery", "Vector4"); }
ScriptClass* ByteClass() { return ScriptBuiltinClasses->byteClass; }
// The native values are unsigned 64-bit and Int64 has the same width, so the bits carry over
// unchanged. A value with its top bit set reads as negative in the script.
ScriptClass* Element8Class() { return ManagedClass_Require("mscorlib", "System", "Int64"); }

// The setters go straight on to their store after calling this, so it must not return; a return
// would let the write to a protected object through.
[[noreturn]] void RaiseProtected() {
    ScriptError error{};
    Script_MakeProtectedObjectError(&error);
    FatalError(&error);
}

void PlainObject_CreateForWrapper(ScriptObject* wrapper) {
    // The wrapper exists before its native object does. The callback only builds the object, and
    // Script_ConstructForWrapper ties the two together.
    Script_ConstructForWrapper(wrapper, [] {
        void* memory = MemoryLabel_Allocate(sizeof(PlainDataObject), alignof(PlainDataObject), kDataObjectLabel,
                                            __FILE__, __LINE__);
        return new (memory) PlainDataObject(kDataObjectLabel);
    });
}

void SharedDataObject_CreateForWrapper(ScriptObject* wrapper) {
    Script_ConstructForWrapper(wrapper, [] {
        void* memory = MemoryLabel_Allocate(sizeof(SharedDataObject), 8, kDataObjectLabel, __FILE__,
                                            kSharedDataObjectLine);
        return SharedDataObject_Construct(memory, kDataObjectLabel);
    });
}

ScriptObject* EngineQuery_ObjectToWrapper() { return ObjectResult(EngineQuery_GetObject()); }

bool ProtectedFlags_GetS(const ProtectedFlagsObject* o) { return o->flagS != 0; }
bool ProtectedFlags_GetT(const ProtectedFlagsObject* o) { return o->flagT != 0; }
bool ProtectedFlags_GetU(const ProtectedFlagsObject* o) { return o->flagU != 0; }
bool ProtectedFlags_GetV(const ProtectedFlagsObject* o) { return o->flagV != 0; }

// One body serves S, T and U, chosen by member pointer. The bool is turned into 1 or 0 before the
// exact comparison, so two true values compare as equal.
template <uint8_t ProtectedFlagsObject::*Flag>
void SetNotifying(ProtectedFlagsObject* o, bool value) {
    if (Object_IsProtected(o)) RaiseProtected();
    NotifyingSetter<uint8_t>(o, o->*Flag, value ? 1 : 0, nullptr, SetterCompare::Exact);
}
// V is stored directly rather than through NotifyingSetter, so no change notification is sent from
// here.
void ProtectedFlags_SetV(ProtectedFlagsObject* o, bool value) {
    if (Object_IsProtected(o)) RaiseProtected();
    o->flagV = value ? 1 : 0;
}

template <int K>
float GetValue(const SharedDataObject* o) {
    return o->block->values[K];
}
template <int K>
void SetValue(SharedDataObject* o, float value) {
    // Storing an equal value ends here, which avoids splitting a shared block and telling
    // listeners about nothing. A NaN never equals itself, so setting NaN over NaN goes through
    // every time.
    if (o->block->values[K] == value) return;
    // The block may be shared, and writing to it first would change the value for its other
    // holders too. Making it unique can replace o->block, which is why the next line reads the
    // pointer again.
    SharedData_MakeUnique(o);
    o->block->values[K] = value;
    ChangeNotify_Fire(o);
    SharedDataObject_NotifyListeners(o);
}

int32_t SharedDataObject_GetCountA(const SharedDataObject* o) { return static_cast<int32_t>(o->block->arrayA.count); }
int32_t SharedDataObject_GetCountB(const SharedDataObject* o) { return static_cast<int32_t>(o->block->arrayB.count); }
int32_t SharedDataObject_GetCountC(const SharedDataObject* o) { return static_cast<int32_t>(o->block->arrayC.count); }

// The object is kept as an instance id and looked up at each read, so no pointer is held that
// could outlive it.
ScriptObject* SharedDataObject_GetIdA(const SharedDataObject* o) { return Script_ObjectFromId(o->idA); }
ScriptObject* SharedDataObject_GetIdB(const SharedDataObject* o) { return Script_ObjectFromId(o->idB); }

void SharedDataObject_SetIdA(SharedDataObject* o, const EngineObject* object) {
    // Null is stored as id 0. Clearing a field that holds 12 therefore compares 0 with 12, stores
    // 0 and notifies; clearing it again does nothing.
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (o->idA == id) return;
    o->idA = id;
    ChangeNotify_Fire(o);
}

void SharedDataObject_SetIdB(SharedDataObject* o, const EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (o->idB == id) return;
    o->idB = id;
    // Runs after the new id is stored, so it sees the new value, and before the change is
    // announced.
    SharedDataObject_OnIdB(o);
    ChangeNotify_Fire(o);
}

void SharedDataObject_GetArrayA(const SharedDataObject* o, ScriptOutArray* out) { WriteBack(o->block->arrayA, out); }
void SharedDataObject_GetArrayB(const SharedDataObject* o, ScriptOutArray* out) { WriteBack(o->block->arrayB, out); }
void SharedDataObject_GetArrayC(const SharedDataObject* o, ScriptOutArray* out) { WriteBack(o->block->arrayC, out); }

void SharedDataObject_GetArrayAIntoList(const SharedDataObject* o, ScriptObject* list) {
    IntoList(o->block->arrayA, list, Element16Class);
}
void SharedDataObject_GetArrayBIntoList(const SharedDataObject* o, ScriptObject* list) {
    IntoList(o->block->arrayB, list, Element8Class);
}
void SharedDataObject_GetArrayCIntoList(const SharedDataObject* o, ScriptObject* list) {
    IntoList(o->block->arrayC, list, ByteClass);
}

void SetArrayB(SharedDataObject* o, const ManagedElements<uint64_t>& elements) {
    // Unlike SetValue, nothing is compared first, so assigning equal contents still makes the
    // block unique and notifies. The source elements lie in managed memory, so replacing the block
    // does not disturb them.
    SharedData_MakeUnique(o);
    LabeledArray_AssignRange(o->block->arrayB, elements.data, elements.data + elements.count);
    ChangeNotify_Fire(o);
}

void SharedDataObject_SetArrayA(SharedDataObject* o, ScriptObject* array) {
    const auto e = ArrayElements<DataElement16>(array);
    SharedData_SetArrayA(o, e.data, e.count);
}
void SharedDataObject_SetArrayAFromList(SharedDataObject* o, ScriptObject* list) {
    // Reading the list also checks its size, so a bad list is reported before the object is
    // touched.
    const auto e = ListElements<DataElement16>(list);
    SharedData_SetArrayA(o, e.data, e.count);
}
void SharedDataObject_SetArrayB(SharedDataObject* o, ScriptObject* array) { SetArrayB(o, ArrayElements<uint64_t>(array)); }
void SharedDataObject_SetArrayBFromList(SharedDataObject* o, ScriptObject* list) {
    SetArrayB(o, ListElements<uint64_t>(list));
}
void SharedDataObject_SetArrayC(SharedDataObject* o, ScriptObject* array) {
    const auto e = ArrayElements<uint8_t>(array);
    SharedData_SetArrayC(o, e.data, e.count);
}
void SharedDataObject_SetArrayCFromList(SharedDataObject* o, ScriptObject* list) {
    const auto e = ListElements<uint8_t>(list);
    SharedData_SetArrayC(o, e.data, e.count);
}

uint64_t SharedDataObject_Forward(SharedDataObject* o) { return SharedData_Operation(o, o->block); }

// The engine-wide list: every live shared data object.
void Objects_ListIntoManaged(ScriptObject* list) {
    ScriptObject* held = nullptr;
    NullArgumentCheck(&held, list, "list");
    // The size field is later written at a raw offset. On an object that is not a list, that write
    // would land on unrelated memory.
    if (!ManagedObject_HasFirstField(held, sizeof(ManagedListItems))) [[unlikely]]
        Script_RaiseArgumentError("The object passed as '%s' is not a list", "list");
    LabeledArray<EngineObject*> objects;
    LabeledArray_Init(objects, kMemoryLabelTemp);
    // The live objects are gathered into a native array before the managed list is changed in any
    // way.
    ClassInstances_CollectAll(SharedDataObject_Class(), objects);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(held) + kManagedListSizeOffset) = 0;
    // The size was set to 0 just before, so appending starts from the front and the result
    // replaces what the list held.
    ManagedList_AppendObjects(held, objects.data, objects.count);
    LabeledArray_FreeAndReset(objects);
}

}  // namespace
}  // namespace script

namespace {

// Template instances are named by hand, which is where X, Y and Z become values 0, 1 and 2.
// ArrayArgument and ListArgument give the argument's position, counted from 0, and its element
// type, which must match the type the function reads.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PlainObject_CreateForWrapper),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_CreateForWrapper),
    ORRERY_SCRIPT_ENTRY(EngineQuery_ObjectToWrapper),
    ORRERY_SCRIPT_ENTRY(ProtectedFlags_GetS),
    ORRERY_SCRIPT_ENTRY(ProtectedFlags_GetT),
    ORRERY_SCRIPT_ENTRY(ProtectedFlags_GetU),
    ORRERY_SCRIPT_ENTRY(ProtectedFlags_GetV),
    Binding("ProtectedFlags_SetS", &script::SetNotifying<&ProtectedFlagsObject::flagS>),
    Binding("ProtectedFlags_SetT", &script::SetNotifying<&ProtectedFlagsObject::flagT>),
    Binding("ProtectedFlags_SetU", &script::SetNotifying<&ProtectedFlagsObject::flagU>),
    ORRERY_SCRIPT_ENTRY(ProtectedFlags_SetV),
    Binding("SharedDataObject_GetValueX", &script::GetValue<0>),
    Binding("SharedDataObject_GetValueY", &script::GetValue<1>),
    Binding("SharedDataObject_GetValueZ", &script::GetValue<2>),
    Binding("SharedDataObject_SetValueX", &script::SetValue<0>),
    Binding("SharedDataObject_SetValueY", &script::SetValue<1>),
    Binding("SharedDataObject_SetValueZ", &script::SetValue<2>),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetCountA),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetCountB),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetCountC),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetIdA),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_SetIdA),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetIdB),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_SetIdB),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_GetArrayA, ArrayArgument<1, DataElement16>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_GetArrayB, ArrayArgument<1, uint64_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_GetArrayC, ArrayArgument<1, uint8_t>{}),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetArrayAIntoList),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetArrayBIntoList),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_GetArrayCIntoList),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayA, ArrayArgument<1, DataElement16>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayAFromList, ListArgument<1, DataElement16>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayB, ArrayArgument<1, uint64_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayBFromList, ListArgument<1, uint64_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayC, ArrayArgument<1, uint8_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(SharedDataObject_SetArrayCFromList, ListArgument<1, uint8_t>{}),
    ORRERY_SCRIPT_ENTRY(SharedDataObject_Forward),
    ORRERY_SCRIPT_ENTRY(Objects_ListIntoManaged),
};

}  // namespace

BindingTable DataObject_Bindings() { return kBindings; }

void DataObject_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
