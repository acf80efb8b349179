#include "bindings/animation/value_handle_bindings.h"

#include <cstring>

#include "animation/guarded_object.h"
#include "animation/stream_values.h"
#include "animation/value_handles.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"

namespace orrery {

ORRERY_HOOK_SLOT(BindingManagerHooks, g_bindingManagerHooks, BindingManager,
                 ORRERY_HOOK_FIELD(BindingManagerHooks, callByName), ORRERY_HOOK_FIELD(BindingManagerHooks, callByNameInt),
                 ORRERY_HOOK_FIELD(BindingManagerHooks, flagRecords),
                 ORRERY_HOOK_FIELD(BindingManagerHooks, callWithObjectId),
                 ORRERY_HOOK_FIELD(BindingManagerHooks, fillArray8), ORRERY_HOOK_FIELD(BindingManagerHooks, text))

BindingManager g_bindingManager;

namespace {

std::string Key(const ShortString* name) { return {ShortString_CStr(*name), ShortString_Size(*name)}; }

int32_t EngineCallByName(const ShortString* name) {
    const auto it = g_bindingManager.values.find(Key(name));
    return it != g_bindingManager.values.end() ? it->second : 0;
}
int32_t EngineCallByNameInt(const ShortString* name, int32_t value) {
    g_bindingManager.values[Key(name)] = value;
    return value;
}
void EngineFlagRecords(EngineObject* a, EngineObject* b, int32_t form, LabeledArray<FlagRecordNative>* out) {
    for (EngineObject* object : {a, b}) {
        if (object == nullptr) continue;
        FlagRecordNative record{};
        record.values[0] = object->instanceId;
        record.values[1] = static_cast<int32_t>(Object_ClassIndex(object));
        record.values[2] = form;
        record.kind = static_cast<uint8_t>(form);
        LabeledArray_PushBack(*out, record);
    }
}
int32_t EngineCallWithObjectId(int32_t id, int32_t argument) {
    g_bindingManager.lastObjectId = id;
    g_bindingManager.lastArgument = argument;
    return id;
}
void EngineFillArray8(LabeledArray<uint64_t>* out) {
    for (uint64_t value : g_bindingManager.array8) LabeledArray_PushBack(*out, value);
}
const char* EngineText() { return g_bindingManager.text.c_str(); }

}  // namespace

BindingManagerHooks BindingManager_EngineHooks() {
    return {&EngineCallByName, &EngineCallByNameInt, &EngineFlagRecords, &EngineCallWithObjectId, &EngineFillArray8,
            &EngineText};
}

namespace script {
namespace {

// Each good handle with a non-empty entry, its entry copied once; the
// indexed forms take the value at indices[i], skipping an index outside the
// values like a bad handle.
template <class Body>
void EachEntry(const ValueHandle* handles, int32_t count, Body&& body) {
    if (handles == nullptr || count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        const ValueHandleEntry* slot = ValueHandle_Check(handles[i]);
        if (slot == nullptr) continue;
        const ValueHandleEntry entry = *slot;
        if (ValueHandleEntry_IsEmpty(entry)) continue;
        body(i, entry);
    }
}
bool IndexIn(const int32_t* indices, int32_t i, int32_t count) {
    return indices != nullptr && indices[i] >= 0 && indices[i] < count;
}

float FloatOf(const ValueHandleEntry& e) {
    switch (e.kind) {
        case kValueKindFloat: return *static_cast<const float*>(e.value);
        case kValueKindBool: return *static_cast<const uint8_t*>(e.value) != 0 ? kParamTrueValue : 0.0f;
        case kValueKindIntAsFloat: return static_cast<float>(*static_cast<const int32_t*>(e.value));
        case kValueKindBits32: {
            float bits;
            std::memcpy(&bits, e.value, sizeof bits);
            return bits;
        }
        case kValueKindComponentBool:
            return static_cast<const BaseComponent*>(e.owner)->enabled != 0 ? kParamTrueValue : 0.0f;
        default: return e.accessor != nullptr ? e.accessor->ReadFloat(e) : 0.0f;
    }
}
int32_t IntOf(const ValueHandleEntry& e) {
    return e.kind == kValueKindBits32 ? *static_cast<const int32_t*>(e.value) : 0;
}
int32_t ObjectIdOf(const ValueHandleEntry& e) {
    if (e.kind == kValueKindObject) return ManagedWrapper_ToInstanceId(*static_cast<ScriptObject* const*>(e.value));
    int32_t id = 0;
    if (e.accessor != nullptr) e.accessor->ReadInt(&id, e);
    return id;
}
void SetObjectOf(const ValueHandleEntry& e, int32_t id) {
    if (e.kind == kValueKindObject) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, ResolveInstanceId(&id));
        ScriptSlot_Store(static_cast<ScriptObject**>(e.value), wrapper);
        return;
    }
    if (e.accessor != nullptr) e.accessor->WriteId(e, id);
}

void ValueHandles_Release(const ValueHandle* handles, int32_t count) {
    if (handles == nullptr || count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        ValueHandleEntry* slot = ValueHandle_Check(handles[i]);
        if (slot != nullptr && !ValueHandleEntry_IsEmpty(*slot)) ValueHandles_ReleaseSlot(slot);
    }
}
void ValueHandles_SetFloats(const ValueHandle* h, int32_t count, const float* values) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) { g_valueHandleHooks->writeFloat(e, values[i]); });
}
void ValueHandles_SetFloatsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, const float* values) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (IndexIn(indices, i, count)) g_valueHandleHooks->writeFloat(e, values[indices[i]]);
    });
}
void ValueHandles_SetInts(const ValueHandle* h, int32_t count, const int32_t* values) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (e.kind == kValueKindBits32) *static_cast<int32_t*>(e.value) = values[i];
    });
}
void ValueHandles_SetIntsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, const int32_t* values) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (e.kind == kValueKindBits32 && IndexIn(indices, i, count))
            *static_cast<int32_t*>(e.value) = values[indices[i]];
    });
}
void ValueHandles_GetFloats(const ValueHandle* h, int32_t count, float* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) { out[i] = FloatOf(e); });
}
void ValueHandles_GetFloatsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, float* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (IndexIn(indices, i, count)) out[indices[i]] = FloatOf(e);
    });
}
void ValueHandles_GetInts(const ValueHandle* h, int32_t count, int32_t* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) { out[i] = IntOf(e); });
}
void ValueHandles_GetIntsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, int32_t* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (IndexIn(indices, i, count)) out[indices[i]] = IntOf(e);
    });
}
void ValueHandles_GetObjectIds(const ValueHandle* h, int32_t count, int32_t* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) { out[i] = ObjectIdOf(e); });
}
void ValueHandles_GetObjectIdsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, int32_t* out) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (IndexIn(indices, i, count)) out[indices[i]] = ObjectIdOf(e);
    });
}
void ValueHandles_SetObjects(const ValueHandle* h, int32_t count, const int32_t* ids) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) { SetObjectOf(e, ids[i]); });
}
void ValueHandles_SetObjectsIndexed(const ValueHandle* h, int32_t count, const int32_t* indices, const int32_t* ids) {
    EachEntry(h, count, [&](int32_t i, const ValueHandleEntry& e) {
        if (IndexIn(indices, i, count)) SetObjectOf(e, ids[indices[i]]);
    });
}

// The manager: names marshalled for the call and destroyed after it.
int32_t Manager_CallByName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return g_bindingManagerHooks->callByName(text.get());
}
int32_t Manager_CallByNameInt(const ScriptStringView* name, int32_t value) {
    ScriptTextArg text(name);
    return g_bindingManagerHooks->callByNameInt(text.get(), value);
}
ScriptObject* FlagRecords(int32_t a, int32_t b, int32_t form) {
    EngineObject* first = ResolveInstanceId(&a);
    EngineObject* second = ResolveInstanceId(&b);
    LabeledArray<FlagRecordNative> records;
    LabeledArray_Init(records, kBindingTempLabel);
    g_bindingManagerHooks->flagRecords(first, second, form, &records);
    ScriptObject* array = nullptr;
    FlagRecordArray_ToManaged(&array, &records);
    LabeledArray_FreeAndReset(records);
    return array;
}
ScriptObject* Manager_QueryFlagRecords(int32_t a, int32_t b) { return FlagRecords(a, b, 0); }
ScriptObject* Manager_QueryFlagRecordsOfForm(int32_t a, int32_t b, int32_t form) { return FlagRecords(a, b, form); }
int32_t Manager_CallWithObjectId(ScriptObject* object, int32_t argument) {
    return g_bindingManagerHooks->callWithObjectId(ManagedWrapper_ToInstanceId(object), argument);
}
ScriptObject* ObjectIdField_GetObject(const VectorFieldObject* object) {
    Script_RequireObject(object, "self");
    return Script_ObjectFromId(object->referencedId);
}
// The script's array bound for the engine to fill, then written back with
// its status (4 empty, 1 length changed, 2 native storage, 3 adopted).
void Manager_GetArray8(BindingArrayOut* out) {
    Script_RequireObject(out, "result");
    BindingArray<uint64_t> view{};
    BindingArray_Update8(&view, out->data, out->length, 0);
    view.array.count = 0;
    g_bindingManagerHooks->fillArray8(&view.array);
    ScriptObject* word = nullptr;
    BindingArray_EndWrite8(&word, &view.array, out);
    BindingArray_ReleaseWritten(view.array, view.written);
}
void Manager_GetString(ScriptStringView* out) {
    const char* text = g_bindingManagerHooks->text();
    Utf16Buffer_FromUtf8(out, text, text != nullptr ? std::strlen(text) : 0);
}

// Whole point lists: copied out up to the caller's capacity, replaced from
// a view of the managed array (notified), the view then let go.
template <LabeledArray<Vector3f> PointListObject::*Field>
int32_t ListGet(const PointListObject* object, Vector3f* buffer, int32_t capacity) {
    Script_RequireObject(object, "self");
    const LabeledArray<Vector3f>& points = object->*Field;
    const uint64_t n = capacity > 0 && buffer != nullptr
                           ? (points.count < static_cast<uint64_t>(capacity) ? points.count : capacity)
                           : 0;
    if (n != 0) std::memcpy(buffer, points.data, n * sizeof(Vector3f));
    return static_cast<int32_t>(n);
}
template <LabeledArray<Vector3f> PointListObject::*Field>
void ListSet(PointListObject* object, ScriptObject* array) {
    Script_RequireObject(object, "self");
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, array);
    const uint32_t length = ManagedArray_CheckedLength(held, sizeof(Vector3f));
    LabeledArray<Vector3f> view;
    LabeledArray_Init(view, kBindingTempLabel);
    if (length != 0) LabeledArray_InitView12(view, reinterpret_cast<Vector3f*>(ScriptArray_Data(held)), length);
    LabeledArray_AssignRange12(object->*Field, view.data, view.data + view.count);
    ChangeNotify_Fire(object);
    LabeledArray_Free(view);
}

}  // namespace
}  // namespace script

namespace {

using script::ListGet;
using script::ListSet;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_Release, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetFloats, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetFloatsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetInts, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetIntsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetFloats, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetFloatsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetInts, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetIntsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetObjectIds, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_GetObjectIdsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetObjects, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ValueHandles_SetObjectsIndexed, ArrayCount<0, 1>{}, ArrayCount<2, 1>{},
                             ArrayCount<3, 1>{}),
    ORRERY_SCRIPT_ENTRY(Manager_CallByName),
    ORRERY_SCRIPT_ENTRY(Manager_CallByNameInt),
    ORRERY_SCRIPT_ENTRY(Manager_QueryFlagRecords),
    ORRERY_SCRIPT_ENTRY(Manager_QueryFlagRecordsOfForm),
    ORRERY_SCRIPT_ENTRY(Manager_CallWithObjectId),
    ORRERY_SCRIPT_ENTRY(ObjectIdField_GetObject),
    ORRERY_SCRIPT_ENTRY(Manager_GetArray8),
    ORRERY_SCRIPT_ENTRY(Manager_GetString),
    Binding("Vector3List_GetA", &ListGet<&PointListObject::pointsA>, ArrayCount<1, 2>{}),
    Binding("Vector3List_GetB", &ListGet<&PointListObject::pointsB>, ArrayCount<1, 2>{}),
    Binding("Vector3List_SetA", &ListSet<&PointListObject::pointsA>, ArrayArgument<1, Vector3f>{}),
    Binding("Vector3List_SetB", &ListSet<&PointListObject::pointsB>, ArrayArgument<1, Vector3f>{}),
};

}  // namespace

BindingTable ValueHandleBindings_Table() { return kBindings; }

void ValueHandleBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
