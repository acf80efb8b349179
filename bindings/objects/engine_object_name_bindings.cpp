/*
 * Answers script questions about engine objects and instance ids: an object's name, a bit of its
 * header, and the object an id stands for. Object and id arguments are tested for null, and an
 * absent one gives an empty answer instead of an error. Id lookups end either in a managed wrapper
 * or in a native pointer that has passed a class check. Several table rows bind an engine function
 * under a different script name, so the string in the row is the name that scripts depend on.
 */
#include "bindings/objects/engine_object_name_bindings.h"

#include <cstring>

#include "bindings/objects/object_identity_bindings.h"
#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"
#include "core/threading/instance_id_lock.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/global_settings_record.h"
#include "objects/identity/instance_id_map.h"
#include "objects/slot_table.h"
#include "scripting/utf16_text.h"

namespace orrery {

void EngineObject_GetNameString(EngineObject* object, ScriptStringView* out) {
    const char* name = object != nullptr ? object->GetName() : nullptr;
    // A null object and an object whose name is null both come out as an empty string. This also
    // keeps strlen away from a null pointer.
    if (name == nullptr) name = "";
    Utf16Buffer_FromUtf8(out, name, std::strlen(name));
}

// Bit 20 of the header: the loader knows the object.
bool EngineObject_GetHeaderFlag(EngineObject* object) {
    return object != nullptr && (object->headerWord & kObjectPersistentBit) != 0;
}

void EngineObject_SetNameFromString(EngineObject* object, const ScriptStringView* name) {
    ScriptTextArg text(name);
    if (object != nullptr) object->SetName(text.c_str());
}

// The map alone, without loading and without the read lock.
ScriptObject* InstanceId_GetManagedObject(const int32_t* id) {
    return id != nullptr ? Script_WrapNative(InstanceIdMap_Lookup(id)) : nullptr;
}

ScriptObject* InstanceId_ToManagedObject(const int32_t* id) {
    if (id == nullptr) return nullptr;
    InstanceIdLock_ReadEnter();
    EngineObject* object = InstanceIdMap_Lookup(id);
    // The lock covers the map lookup alone. Wrapping goes into the script runtime and is done
    // after the lock is released.
    InstanceIdLock_ReadLeave();
    return Script_WrapNative(object);
}

EngineObject* InstanceId_ResolveOfClass(const int32_t* id, ScriptObject* type, bool* isBaseType) {
    auto* klass = type != nullptr && g_scriptRuntime.ScriptRuntime_ObjectToNative != nullptr
                      ? static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type))
                      : nullptr;
    // Written before the object is looked up, so the caller gets this answer even when the result
    // is null. It tells whether the requested type is the engine object base class itself.
    if (isBaseType != nullptr)
        *isBaseType = klass != nullptr && ScriptBuiltinClasses != nullptr &&
                      klass == ScriptBuiltinClasses->engineObjectClass;
    EngineObject* object = id != nullptr ? ResolveInstanceId(id) : nullptr;
    const ClassRecord* record = Script_EngineClassOfType(type);
    // An object of a class derived from the requested one passes. An unresolved id, a type with no
    // engine class and an object of another class all give null.
    if (object == nullptr || record == nullptr || !ClassRecord_Contains(record, Object_ClassIndex(object)))
        return nullptr;
    return object;
}

uint32_t GpuBufferObject_GetIdValue(GpuBufferObject* buffer) { return buffer != nullptr ? buffer->id : 0; }

bool SceneSetting_GetFlag() {
    const GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    return record != nullptr && record->sceneFlag != 0;
}

void SceneSetting_SetFlag(bool value) {
    // The bool is normalised before it is stored, so the record holds a plain 0 or 1. Without a
    // record the call does nothing.
    if (GlobalSettingsRecord* record = GlobalSettingsRecord_Get()) record->sceneFlag = Script_NormaliseBool(value);
}

BindingTable EngineObjectNameBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(EngineObject_GetNameString),
        ORRERY_ENTRY_POINT(EngineObject_GetHeaderFlag),
        ORRERY_ENTRY_POINT(EngineObject_SetNameFromString),
        // The same test as the alive-or-loadable query: one function under both names.
        Binding("InstanceId_Exists", &InstanceId_IsAliveOrLoadable),
        ORRERY_ENTRY_POINT(InstanceId_GetManagedObject),
        ORRERY_ENTRY_POINT(InstanceId_ToManagedObject),
        ORRERY_ENTRY_POINT(InstanceId_ResolveOfClass),
        ORRERY_ENTRY_POINT(GpuBufferObject_CreateMapped),
        // The same steps as the first set's release.
        BindingWithNullTarget("GpuBufferObject_Destroy", &GpuBufferObject_Release),
        ORRERY_ENTRY_POINT_NULL_TARGET(GpuBufferObject_GetIdValue),
        Binding("GpuBufferObject_CopyCountTo", &GpuBufferObject_CopyCount),
        Binding("GpuBufferObject_DeviceRelease", &GpuBufferObject_ReleaseDeviceBuffer),
        ORRERY_ENTRY_POINT(SlotTableHandle_IsActive),
        ORRERY_ENTRY_POINT(SceneSetting_GetFlag),
        ORRERY_ENTRY_POINT(SceneSetting_SetFlag),
    };
    return kTable;
}

}  // namespace orrery
