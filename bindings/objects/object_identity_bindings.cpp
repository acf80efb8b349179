/*
 * Lets scripts find, load, create, copy and destroy engine objects, and read their names and ids.
 * Most calls turn managed arguments into native objects, class records or text, hand the work to
 * an engine function, and wrap what comes back, so a null result reaches the script as a plain
 * answer and not as an error. Arguments that may raise are mostly resolved before temporaries are
 * built or the engine is changed. Lists of objects travel as instance ids, because making wrappers
 * can trigger a collection that would leave raw pointers stale. The table at the end ties each
 * function to the name scripts bind to.
 */
#include "bindings/objects/object_identity_bindings.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"
#include "core/memory/memory_label.h"
#include "core/threading/instance_id_lock.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/textures/builtin_resources.h"
#include "math/transform_component.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "objects/identity/object_lookup.h"
#include "objects/types/class_registry.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/scripted_object.h"
#include "services/hooks/change_tracking.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery {
namespace {

// Callers dereference the result without a check of their own, relying on the require step not to
// come back for null. The argument text is the name the error reports, so it should match the
// script-side parameter.
EngineObject* NativeOf(ScriptObject* object, const char* argument) {
    EngineObject* native = ManagedToNativeObject(object);
    Script_RequireObject(native, argument);
    return native;
}

// The strict form of Script_EngineClassOfType: a null type and a type with no class record end in
// two different errors, so callers can use the record unchecked. Call it before anything that
// needs cleaning up is built.
const ClassRecord* RequiredClassOfType(ScriptObject* type) {
    Script_RequireObject(type, "type");
    const ClassRecord* record = Script_EngineClassOfType(type);
    if (record == nullptr) {
        auto* klass = static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
        Script_RaiseArgumentError(kObjectUnknownClassMessage, klass != nullptr ? ScriptRuntimeApi_TypeName(klass) : "");
    }
    return record;
}

// The query's objects as a new managed array of wrappers.
ScriptObject* QueryArray(ScriptObject* type, int32_t mode, int32_t x, int32_t y) {
    // Resolved before the array below exists, so a bad type raises with nothing allocated.
    const ClassRecord* record = RequiredClassOfType(type);
    struct Found {
        LabeledArray<EngineObject*> array;
        Found() { LabeledArray_Init(array, kBindingTempLabel); }
        ~Found() { LabeledArray_Free(array); }
    } found;
    // In scene mode, x carries the include-inactive flag and y the sorted flag; see
    // Object_FindOfClassArgs, which passes both through.
    Object_ListQuery(record, mode, x, y, &found.array);
    // By id, so that an object a collection on the way lets go of reads as null.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    // Nothing managed runs between the query and this copy, so the pointers are still good when
    // their ids are read. From here on only the ids are used.
    for (EngineObject* object : found.array) LabeledArray_PushBack(ids, object->instanceId);
    ScriptObject* result = nullptr;
    // Declared after ids, so it is destroyed first and frees the array once the return value has
    // been taken.
    struct ReleaseIds {
        LabeledArray<int32_t>& ids;
        ~ReleaseIds() { LabeledArray_Free(ids); }
    } release{ids};
    InstanceIdArray_ToManagedObjects_C(&result, &ids);
    return result;
}

// Fills in a wrapper the script has already constructed: the wrapper's own class picks the native
// class, one object is made and set up, and the two are bound. Here self is the wrapper to keep,
// so nothing is returned.
void CreateForManaged(ScriptObject* self, const char* name) {
    ManagedObject_RequireWrapperToBind(self, "self");
    ScriptClass* klass = ScriptRuntimeApi_ObjectClass(self);
    const ClassRecord* record = klass != nullptr && RuntimeTypeRegistry_Get() != nullptr
                                    ? RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(),
                                                                     ScriptRuntimeApi_TypeName(klass))
                                    : nullptr;
    // A class with no factory cannot be instantiated, so it is refused just like an unknown one.
    // Both cases are caught before an object is made or registered.
    if (record == nullptr || record->factory == nullptr)
        Script_RaiseArgumentError(kObjectUnknownClassMessage, klass != nullptr ? ScriptRuntimeApi_TypeName(klass) : "");
    EngineObject* made = record->factory(kScriptObjectLabel, 0);
    // Registration comes first, then the two set-up steps, then the binding, and the name last. By
    // the time SetName runs, the object is registered, set up and tied to its wrapper.
    Object_RegisterNewInstance(made);
    EngineObject_SetUp(made);
    EngineObject_SetUpWithMode(made, 0);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, made);
    made->SetName(name);
}

}  // namespace

// The lenient lookup: null means no type, no runtime function, no native class, no registry yet,
// or no record under the type's name. The match is on that name alone, so a script class deriving
// from an engine class is not traced back to its base here.
const ClassRecord* Script_EngineClassOfType(ScriptObject* type) {
    if (type == nullptr || g_scriptRuntime.ScriptRuntime_ObjectToNative == nullptr) return nullptr;
    auto* klass = static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
    if (klass == nullptr || RuntimeTypeRegistry_Get() == nullptr) return nullptr;
    return RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), ScriptRuntimeApi_TypeName(klass));
}

// Id 0 stands for no object and gives null without a lookup. A null address, by contrast, is an
// argument error.
ScriptObject* InstanceId_ToManaged(const int32_t* id) {
    Script_RequireObject(id, "id");
    if (*id == 0) return nullptr;
    return Script_WrapNative(ResolveInstanceId(id));
}

// Asks only the map of live objects, so an object that could still be loaded but is not in the map
// counts as false. InstanceId_IsAliveOrLoadable answers the wider question.
bool InstanceId_IsLoaded(const int32_t* id) {
    Script_RequireObject(id, "id");
    return InstanceIdMap_Lookup(id) != nullptr;
}

bool InstanceId_IsAliveOrLoadable(const int32_t* id) {
    Script_RequireObject(id, "id");
    if (*id == 0) return false;
    // The core check expects its caller to hold the read lock, and there must be no return between
    // enter and leave.
    InstanceIdLock_ReadEnter();
    const bool alive = InstanceId_IsAliveOrLoadableCore(*id);
    InstanceIdLock_ReadLeave();
    return alive;
}

// A count of zero or less returns before the address checks, so empty arrays may come with null
// addresses. Otherwise out needs room for count results, and out[i] answers ids[i].
void InstanceIds_AreAliveOrLoadable(const int32_t* ids, int32_t count, bool* out) {
    if (count <= 0) return;
    Script_RequireObject(ids, "ids");
    Script_RequireObject(out, "results");
    for (int32_t i = 0; i < count; ++i) {
        // The lock is taken anew for each id, so the results are not one snapshot: another thread
        // may change the map between two elements.
        InstanceIdLock_ReadEnter();
        out[i] = InstanceId_IsAliveOrLoadableCore(ids[i]);
        InstanceIdLock_ReadLeave();
    }
}

// Fills the list so that slot i belongs to ids[i], with null for ids that are not loaded; gaps are
// kept, not closed up. For ids {7, 0, 9} with only 7 loaded, found becomes {7, 0, 0} and the list
// holds the wrapper of 7, null, null.
void InstanceIds_ToManagedList(const int32_t* ids, int32_t count, ScriptObject* list) {
    Script_RequireObject(list, "list");
    // A negative count is treated as 0. The list is still prepared for zero elements, and ids may
    // then be null.
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (n != 0) Script_RequireObject(ids, "ids");
    std::vector<int32_t> found(n, 0);
    // One lock spans the whole pass, so all ids are judged against the same state of the map. It
    // is released before the managed calls below, which may allocate.
    InstanceIdLock_ReadEnter();
    for (uint32_t i = 0; i < n; ++i)
        if (InstanceIdMap_Lookup(&ids[i]) != nullptr) found[i] = ids[i];
    InstanceIdLock_ReadLeave();
    ManagedList_PrepareForNative(n, list, ScriptBuiltinClasses->engineObjectClass);
    // Read only after the prepare call, so that the pointer is the list's item array as sized for
    // n elements.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    for (uint32_t i = 0; i < n; ++i) {
        // Made from the id again: a wrapper made on the way may collect,
        // and only what the map still holds is stored.
        ScriptObject* wrapper = nullptr;
        if (found[i] != 0) ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(found[i]));
        ScriptSlot_Store(ScriptArray_ReferenceSlot(items, i), wrapper);
    }
}

// Null addresses and empty counts are ignored quietly here, where the other id calls raise. Each
// load gets the same resolved address; this loop neither clears nor advances it, so the starting
// value is up to the caller.
void InstanceIds_ForEach(const int32_t* ids, int32_t count, int32_t* resolved) {
    if (ids == nullptr || resolved == nullptr || count <= 0) return;
    for (int32_t i = 0; i < count; ++i) InstanceId_LoadCounted(ids[i], resolved);
}

// The object returned is the current global render settings, which is narrower than the name
// suggests.
ScriptObject* Object_GetGlobalInstance() { return Script_WrapNative(g_currentGlobalRenderSettings); }

// The elements are strings, so the guard uses the string array's destroy call and not the plain
// free used for pointers and ids. It runs after the managed array has been built from them.
ScriptObject* Object_NamesToManaged() {
    struct Names {
        LabeledArray<ShortString> array;
        Names() { LabeledArray_Init(array, kBindingTempLabel); }
        ~Names() { ShortStringArray_Destroy(array); }
    } names;
    Object_CollectNames(&names.array);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names.array);
    return result;
}

// Not recursive: the inner call picks the engine overload that takes characters and a length. The
// ScriptTextArg must stay in scope until that call is done.
ScriptObject* Object_FindByName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return Script_WrapNative(Object_FindByName(text.c_str(), text.size()));
}

ScriptObject* Object_FindOfClass(ScriptObject* type) {
    const ClassRecord* record = RequiredClassOfType(type);
    LabeledArray<EngineObject*> found;
    LabeledArray_Init(found, kBindingTempLabel);
    Object_ListQuery(record, kObjectListFirst, 0, 1, &found);
    EngineObject* first = found.count != 0 ? found[0] : nullptr;
    // Only the first pointer is needed, so the array is freed by hand before the wrapper is made,
    // and nothing is left to clean up if wrapping fails.
    LabeledArray_Free(found);
    return Script_WrapNative(first);
}

// The bool comes from script as a raw byte, so it is normalised before it is used as a number. The
// result is the same as Object_FindOfClassArgs with sorted set to 1.
ScriptObject* Object_FindOfClassFlag(ScriptObject* type, bool includeInactive) {
    return QueryArray(type, kObjectListScene, Script_NormaliseBool(includeInactive), 1);
}

ScriptObject* Object_FindOfClassArgs(ScriptObject* type, int32_t includeInactive, int32_t sorted) {
    return QueryArray(type, kObjectListScene, includeInactive, sorted);
}

ScriptObject* Object_FindOfClassAll(ScriptObject* type) { return QueryArray(type, kObjectListAll, 0, 1); }

// Unlike Object_LoadAtPath, a null or unknown type raises nothing here, and only the last part of
// the path takes part in the search.
ScriptObject* Object_LoadNormalizedPath(const ScriptStringView* path, ScriptObject* type) {
    Script_EngineClassOfType(type);  // resolved, not used: any object of the name is the answer
    return Object_FindByPathName(path);
}

ScriptObject* Object_LoadAtPath(const ScriptStringView* path, ScriptObject* type) {
    const ClassRecord* record = RequiredClassOfType(type);
    ScriptTextArg text(path);
    return Script_WrapNative(Object_LoadAtPath(text.c_str(), text.size(), record));
}

ScriptObject* Object_LoadAllAtPath(const ScriptStringView* path, ScriptObject* type) {
    const ClassRecord* record = RequiredClassOfType(type);
    struct Ids {
        LabeledArray<int32_t> array;
        Ids() { LabeledArray_Init(array, kBindingTempLabel); }
        ~Ids() { LabeledArray_Free(array); }
    } ids;
    {
        // The inner scope ends the converted path as soon as the ids are collected, before the
        // managed array is built.
        ScriptTextArg text(path);
        Object_LoadAllAtPath(text.c_str(), text.size(), record, &ids.array);
    }
    ScriptObject* result = nullptr;
    InstanceIdArray_ToManagedObjects_C(&result, &ids.array);
    return result;
}

ScriptObject* Object_LoadFromManager(const ScriptStringView* path, ScriptObject* type) {
    const ClassRecord* record = RequiredClassOfType(type);
    ScriptTextArg text(path);
    auto* found = static_cast<EngineObject*>(BuiltinResources_Load(text.c_str(), text.size()));
    // The built-in lookup goes by name alone, so the class is checked afterwards. An object of
    // another class gives null and not an error.
    return Script_WrapNative(found != nullptr && ClassRecord_Contains(record, Object_ClassIndex(found)) ? found : nullptr);
}

ScriptObject* Object_FindByPathName(const ScriptStringView* path) {
    ScriptTextArg text(path);
    // An owned string, so its data stays valid for the lookup that takes it as pointer and length.
    const std::string name = ObjectPath_LastPart(text.c_str(), text.size());
    return Script_WrapNative(Object_FindByName(name.data(), name.size()));
}

// Hands out the pointer GetName returns, with no copy made here, so a caller should not hold it
// beyond a rename or the object's destruction.
const char* Object_GetNameText(ScriptObject* object) { return NativeOf(object, "obj")->GetName(); }

// Counts bytes up to the terminator, not characters, so a name with multi-byte characters reports
// more than its visible length.
int32_t Object_GetNameLength(ScriptObject* object) {
    return static_cast<int32_t>(std::strlen(NativeOf(object, "obj")->GetName()));
}

// The mask keeps the tag bits and the shift moves them down to bit 0: a masked value of 0x6000
// comes back as 3.
uint32_t Object_GetHeaderField(ScriptObject* object) {
    return (NativeOf(object, "obj")->headerWord & kObjectHeaderTagMask) >> 13;
}

void NamedObject_CreateForManaged(ScriptObject* self, const ScriptStringView* name) {
    ScriptTextArg text(name);
    CreateForManaged(self, text.c_str());
}

// The raw text comes with a length and no promise of a terminator, hence the copy. Null text or a
// length of zero or less gives an empty name, and a zero byte inside the text cuts the name there,
// since only c_str() is passed on.
void NamedObject_CreateForManagedRaw(ScriptObject* self, ScriptRawText name) {
    const std::string text = name.text != nullptr && name.length > 0 ? std::string(name.text, static_cast<size_t>(name.length))
                                                                    : std::string();
    CreateForManaged(self, text.c_str());
}

// The output address is checked first, so a null one raises before any text is built. The local
// string has to live until ScriptText_SetResult has taken its characters.
void Object_DescribeToView(ScriptObject* object, ScriptStringView* out) {
    Script_RequireObject(out, "out");
    const std::string text = Object_Describe(NativeOf(object, "obj"));
    ScriptText_SetResult(out, text.c_str());
}

void Object_ToStringView(ScriptObject* object, ScriptStringView* out) {
    Script_RequireObject(out, "out");
    const std::string text = Object_MakeString(NativeOf(object, "obj"));
    ScriptText_SetResult(out, text.c_str());
}

// Gives the object's name, as Object_GetNameText does, but through the result view.
void Object_FieldToStringView(ScriptObject* object, ScriptStringView* out) {
    Script_RequireObject(out, "out");
    ScriptText_SetResult(out, NativeOf(object, "obj")->GetName());
}

// Makes a native scripted object for a managed type. A type that is null, has no native class or
// does not derive from the scripted wrapper class gives null and not an error, and this is settled
// before memory is taken.
ScriptObject* ScriptObject_CreateInstance(ScriptObject* type, bool initialise) {
    if (type == nullptr || g_scriptRuntime.ScriptRuntime_ObjectToNative == nullptr) return nullptr;
    auto* klass = static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
    ScriptClass* family = ScriptedObject_WrapperClass();
    if (klass == nullptr || family == nullptr || !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(klass, family))
        return nullptr;
    void* memory = MemoryLabel_Allocate(kScriptedObjectSize, 8, kScriptedObjectLabel, __FILE__, 15);
    auto* made = new (memory) ScriptedObject(kScriptedObjectLabel);
    Object_RegisterNewInstance(made);
    // Attaches the script class once the object is registered. The managed side may still be
    // absent afterwards, which is why the next step tests Managed() before reporting a change.
    made->binding.SetClass(klass, 0);
    if (made->binding.Managed() != nullptr && ChangeTrackingEnabled != 0) {
        const uint32_t flags = ChangeNotify_GetFlags(made);
        if ((flags & 0x10000u) != 0) ChangeNotify_MarkDirty(made, flags);
    }
    // With initialise false the object is returned registered and bound to its class, but with
    // none of these three steps done. They run in the same order as in ScriptObject_Reset, so the
    // two places should change together.
    if (Script_NormaliseBool(initialise) != 0) {
        made->SetUp();
        made->ResetFields();
        made->SetUpWithMode(4);
    }
    return Script_WrapNative(made);
}

// Null, and objects whose class is not a scripted one, are ignored. The class check must come
// before the cast, since the binding accepts any wrapper.
void ScriptObject_Reset(ScriptObject* object) {
    EngineObject* native = ManagedToNativeObject(object);
    if (native == nullptr || !ClassRecord_Contains(ScriptedObject_Class(), Object_ClassIndex(native))) return;
    auto* scripted = static_cast<ScriptedObject*>(native);
    scripted->SetUp();
    scripted->ResetFields();
    scripted->SetUpWithMode(4);
}

namespace {

// Checked against the root class, so an engine object of any class can be copied; the error names
// the argument "original".
EngineObject* OriginalOf(ScriptObject* original) {
    return Script_NativeOfClass<EngineObject>(original, RootClassDescriptor_Get(), "original");
}
// A parent transform, or null for none.
Component* ParentOf(ScriptObject* parent) {
    return parent != nullptr ? Script_NativeOfClass<Component>(parent, TransformComponent_Class(), "parent") : nullptr;
}
// A pose as the copies take it: {x, y, z, unused} and {x, y, z, w}.
struct TransformPoseRecord {
    float position[4] = {};
    float rotation[4] = {0, 0, 0, 1};
    // Both addresses are checked before either is read, position first. The fourth position
    // element keeps its default of 0.
    TransformPoseRecord(const Vector3f* p, const Quaternionf* r) {
        Script_RequireObject(p, "position");
        Script_RequireObject(r, "rotation");
        position[0] = p->x, position[1] = p->y, position[2] = p->z;
        rotation[0] = r->x, rotation[1] = r->y, rotation[2] = r->z, rotation[3] = r->w;
    }
};
constexpr uint8_t kPoseInWorld = 1;

}  // namespace

ScriptObject* Object_Instantiate(ScriptObject* original) {
    return Script_WrapNative(ObjectGraph_Instantiate(OriginalOf(original)));
}

ScriptObject* Object_InstantiateWithParent(ScriptObject* original, ScriptObject* parent) {
    // Resolved in a statement of its own because C++ leaves the evaluation order of call arguments
    // open. This way a bad original is reported before a bad parent.
    EngineObject* source = OriginalOf(original);
    return Script_WrapNative(ObjectGraph_InstantiateWithParent(source, ParentOf(parent)));
}

ScriptObject* Object_InstantiateInParent(ScriptObject* original, ScriptObject* parent, bool keepWorld) {
    EngineObject* source = OriginalOf(original);
    return Script_WrapNative(
        ObjectGraph_InstantiateInParent(source, ParentOf(parent), Script_NormaliseBool(keepWorld) != 0));
}

ScriptObject* Object_InstantiateAt(ScriptObject* original, const Vector3f* position, const Quaternionf* rotation) {
    EngineObject* source = OriginalOf(original);
    // Built after the original is resolved, so a bad original is reported before a missing
    // position or rotation. The record lives on the stack and lasts only for the copy call.
    const TransformPoseRecord pose(position, rotation);
    return Script_WrapNative(ObjectGraph_InstantiateAtAndAwake(source, pose.position, pose.rotation, kPoseInWorld));
}

ScriptObject* Object_InstantiateAtInParent(ScriptObject* original, const Vector3f* position,
                                           const Quaternionf* rotation, ScriptObject* parent) {
    EngineObject* source = OriginalOf(original);
    // Errors come in a fixed order: original, parent, position, rotation.
    Component* transform = ParentOf(parent);
    const TransformPoseRecord pose(position, rotation);
    return Script_WrapNative(
        ObjectGraph_InstantiateAtInParent(source, transform, pose.position, pose.rotation, kPoseInWorld));
}

ScriptObject* Object_InstantiateWithPoseA(ScriptObject* original, int32_t sceneId) {
    EngineObject* source = OriginalOf(original);
    // The scene is named by its id alone and the pointer half is left null. The handle is a local
    // passed by address, so it is valid only during the call.
    const SceneHandle scene{nullptr, sceneId};
    return Script_WrapNative(ObjectGraph_InstantiateWithPoseA(source, &scene));
}

ScriptObject* Object_InstantiateWithPoseB(ScriptObject* original, int32_t sceneId, const Vector3f* position,
                                          const Quaternionf* rotation) {
    // The variant with a pose; Object_InstantiateWithPoseA takes only the scene.
    EngineObject* source = OriginalOf(original);
    const SceneHandle scene{nullptr, sceneId};
    const TransformPoseRecord pose(position, rotation);
    return Script_WrapNative(ObjectGraph_InstantiateWithPoseB(source, &scene, pose.position, pose.rotation, kPoseInWorld));
}

// Queues an object for destruction after a delay, with extra work now for render textures and
// entities when the delay is zero or negative. At 2.5 seconds nothing is released or marked yet;
// the object is only queued.
void Object_DestroyDelayed(ScriptObject* object, float seconds) {
    // Resolved again by id: only a live object is queued, and an object
    // already gone is no error.
    EngineObject* native = ManagedToNativeObject(object);
    int32_t id = native != nullptr ? native->instanceId : 0;
    EngineObject* live = id != 0 ? ResolveInstanceId(&id) : nullptr;
    if (live == nullptr) return;
    // No delay: the entity and everything below it count as destroyed from
    // now on, though the queue takes them only on its next pass.
    if (seconds <= 0.0f && ClassRecord_Contains(RenderTargetTexture_Class(), Object_ClassIndex(live)))
        RenderTargetTexture_Release(static_cast<RenderTargetTexture*>(live));
    // A comparison with NaN is false, so a NaN delay skips this immediate work even though it is
    // queued with delay 0 below.
    if (seconds <= 0.0f && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(live)))
        GameEntity_MarkForDestruction(static_cast<GameEntity*>(live));
    if (!Object_MayDestroy(live, 0)) return;
    // A delay that is not a number would break the queue's time order.
    DestroyQueue_Add(live, std::isnan(seconds) ? 0.0f : seconds);
}

// Picks the engine overload of the same name that takes a native object, so this does not call
// itself.
void Object_DestroyImmediate(ScriptObject* object) { Object_DestroyImmediate(ManagedToNativeObject(object)); }

void Object_DestroyImmediateAsset(ScriptObject* object) {
    Object_DestroyImmediateAsset(ManagedToNativeObject(object));
}

// A new entry point must be listed here under the name scripts bind to.
BindingTable ObjectIdentityBindings() {
    using ObjectCall = void (*)(ScriptObject*);
    // Static, so the entries are built on the first call and outlive it. Functions that share
    // their name with an engine overload need an explicit cast to the script signature.
    // ArrayCount<0, 1> pairs the array in parameter 0 with the length in parameter 1, counting
    // from zero, so these numbers must follow any change to a parameter list.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(InstanceId_ToManaged),
        ORRERY_ENTRY_POINT(InstanceId_IsLoaded),
        ORRERY_ENTRY_POINT(InstanceId_IsAliveOrLoadable),
        ORRERY_ENTRY_POINT_WITH(InstanceIds_AreAliveOrLoadable, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
        ORRERY_ENTRY_POINT(InstanceIds_ToManagedList),
        ORRERY_ENTRY_POINT_WITH(InstanceIds_ForEach, NullAddress<0, 2>{}, ArrayCount<0, 1>{}, ArrayCount<2, 1>{}),
        ORRERY_ENTRY_POINT(Object_GetGlobalInstance),
        ORRERY_ENTRY_POINT(Object_NamesToManaged),
        // The engine's own lookups and destroy paths take native arguments.
        Binding("Object_FindByName",
                static_cast<ScriptObject* (*)(const ScriptStringView*)>(&Object_FindByName)),
        ORRERY_ENTRY_POINT(Object_FindOfClass),
        ORRERY_ENTRY_POINT(Object_FindOfClassFlag),
        ORRERY_ENTRY_POINT(Object_FindOfClassArgs),
        ORRERY_ENTRY_POINT(Object_FindOfClassAll),
        ORRERY_ENTRY_POINT(Object_LoadNormalizedPath),
        Binding("Object_LoadAtPath",
                static_cast<ScriptObject* (*)(const ScriptStringView*, ScriptObject*)>(&Object_LoadAtPath)),
        Binding("Object_LoadAllAtPath",
                static_cast<ScriptObject* (*)(const ScriptStringView*, ScriptObject*)>(&Object_LoadAllAtPath),
                NullAddress<0>{}),
        ORRERY_ENTRY_POINT(Object_LoadFromManager),
        ORRERY_ENTRY_POINT(Object_FindByPathName),
        ORRERY_ENTRY_POINT(Object_GetNameText),
        ORRERY_ENTRY_POINT(Object_GetNameLength),
        ORRERY_ENTRY_POINT(Object_GetHeaderField),
        ORRERY_ENTRY_POINT(NamedObject_CreateForManaged),
        ORRERY_ENTRY_POINT(NamedObject_CreateForManagedRaw),
        ORRERY_ENTRY_POINT(Object_DescribeToView),
        ORRERY_ENTRY_POINT(Object_ToStringView),
        ORRERY_ENTRY_POINT(Object_FieldToStringView),
        ORRERY_ENTRY_POINT(ScriptObject_CreateInstance),
        ORRERY_ENTRY_POINT(ScriptObject_Reset),
        ORRERY_ENTRY_POINT(Object_Instantiate),
        ORRERY_ENTRY_POINT(Object_InstantiateWithParent),
        ORRERY_ENTRY_POINT(Object_InstantiateInParent),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(Object_InstantiateAt, 1),
        ORRERY_ENTRY_POINT(Object_InstantiateAtInParent),
        ORRERY_ENTRY_POINT(Object_InstantiateWithPoseA),
        ORRERY_ENTRY_POINT(Object_InstantiateWithPoseB),
        ORRERY_ENTRY_POINT(Object_DestroyDelayed),
        Binding("Object_DestroyImmediate", static_cast<ObjectCall>(&Object_DestroyImmediate)),
        Binding("Object_DestroyImmediateAsset", static_cast<ObjectCall>(&Object_DestroyImmediateAsset)),
    };
    return kTable;
}

}  // namespace orrery
