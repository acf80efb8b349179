// Script entry points of the base object type: instance ids to objects and
// whether they are alive or loadable, objects by name and by class, the path
// form loaders take, names and header fields, managed-created objects,
// copies of object graphs and the three ways to destroy. Object arguments
// are managed wrappers; ids are i32 with 0 for none.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr uint16_t kScriptObjectLabel = 58;
inline constexpr const char kObjectUnknownClassMessage[] = "'%s' is not a class the engine knows";

struct ClassRecord;

// The engine class of a managed type: the registered class of its name;
// null for a null type or a name no engine class has.
const ClassRecord* Script_EngineClassOfType(ScriptObject* type);

// The object of the id (loaded on demand), or null.
ScriptObject* InstanceId_ToManaged(const int32_t* id);
// True when the map holds a live object for the id; nothing is loaded.
bool InstanceId_IsLoaded(const int32_t* id);
// True when the id names a loaded object or one the loader holds; 0 never.
bool InstanceId_IsAliveOrLoadable(const int32_t* id);
// The same test per id into out; nothing for a count of 0 or less.
void InstanceIds_AreAliveOrLoadable(const int32_t* ids, int32_t count, bool* out);
// The list := the objects of the ids in the map (null for ids not loaded,
// which are not loaded either); a null list raises.
void InstanceIds_ToManagedList(const int32_t* ids, int32_t count, ScriptObject* list);

// Each id (in order) is loaded on demand and counted into *resolved when it
// names a live object (InstanceId_LoadCounted); nothing for null ids, a
// null counter or a count of 0 or less.
void InstanceIds_ForEach(const int32_t* ids, int32_t count, int32_t* resolved);

// The engine's global object: the render settings the running scene draws
// with, or null while there are none.
ScriptObject* Object_GetGlobalInstance();
// The names of the live named objects, in instance-id order, as a managed
// string array (Object_CollectNames).
ScriptObject* Object_NamesToManaged();

// The first object with the name, or null.
ScriptObject* Object_FindByName(const ScriptStringView* name);
// The first active object of the class; arrays of the active ones
// (includeInactive: all in the scene), of them ordered by id or not, and of
// every live one.
ScriptObject* Object_FindOfClass(ScriptObject* type);
ScriptObject* Object_FindOfClassFlag(ScriptObject* type, bool includeInactive);
ScriptObject* Object_FindOfClassArgs(ScriptObject* type, int32_t includeInactive, int32_t sorted);
ScriptObject* Object_FindOfClassAll(ScriptObject* type);
// The object of the class whose name is the last part of the normalised path
// (see ObjectPath_Normalize); its wrapper, or null.
ScriptObject* Object_LoadNormalizedPath(const ScriptStringView* path, ScriptObject* type);
// The first object of the class at the path (Object_LoadAtPath: named by
// the path's last part), or null; every one as an array (a null or empty
// path: every live object of the class). A type that is not an engine class
// raises the argument error.
ScriptObject* Object_LoadAtPath(const ScriptStringView* path, ScriptObject* type);
ScriptObject* Object_LoadAllAtPath(const ScriptStringView* path, ScriptObject* type);
// The built-in resource of the name when it is of the class, or null.
ScriptObject* Object_LoadFromManager(const ScriptStringView* path, ScriptObject* type);
// The first object of any class named by the path's last part, or null.
ScriptObject* Object_FindByPathName(const ScriptStringView* path);

// Name text and length of the object's name; bits 13-19 of its header.
const char* Object_GetNameText(ScriptObject* object);
int32_t Object_GetNameLength(ScriptObject* object);
uint32_t Object_GetHeaderField(ScriptObject* object);
// The native object of the managed object's class, made for it (label 58),
// registered, set up, bound to it and named.
void NamedObject_CreateForManaged(ScriptObject* self, const ScriptStringView* name);
struct ScriptRawText {
    const char* text;
    int32_t length;
};
static_assert(sizeof(ScriptRawText) == 16);
void NamedObject_CreateForManagedRaw(ScriptObject* self, ScriptRawText name);

// Texts of the object as UTF-16 results: its description ("Class 'name',
// instance id N"), the text it shows as itself ("name (Class)") and its
// name field.
void Object_DescribeToView(ScriptObject* object, ScriptStringView* out);
void Object_ToStringView(ScriptObject* object, ScriptStringView* out);
void Object_FieldToStringView(ScriptObject* object, ScriptStringView* out);

// A new scripted object whose managed instance is of the type (a script
// class derived from the scripted object's wrapper class), registered, bound
// and, with initialise, set up; null for a null type or one of another
// family. Its instance is returned.
ScriptObject* ScriptObject_CreateInstance(ScriptObject* type, bool initialise);
// A scripted object is set up again (set-up, field reset, set-up with mode
// 4); other objects are left alone.
void ScriptObject_Reset(ScriptObject* object);

// The copy of the original's object graph (an entity with everything below
// it), as a root of its own; its wrapper.
ScriptObject* Object_Instantiate(ScriptObject* original);
// The copy under a parent transform (null: none): attached after the copy
// keeping its local pose; made in the parent, keeping the source's world
// pose with keepWorld. A parent the loader holds is refused with a logged
// error and the copy is made without one.
ScriptObject* Object_InstantiateWithParent(ScriptObject* original, ScriptObject* parent);
ScriptObject* Object_InstantiateInParent(ScriptObject* original, ScriptObject* parent, bool keepWorld);
// The copy at a world position and rotation, without a parent or under one.
ScriptObject* Object_InstantiateAt(ScriptObject* original, const Vector3f* position, const Quaternionf* rotation);
ScriptObject* Object_InstantiateAtInParent(ScriptObject* original, const Vector3f* position,
                                           const Quaternionf* rotation, ScriptObject* parent);
// The copy into the scene of the id (0: none), keeping the source's world
// pose (A) or at the given one (B). Scripts name scenes by id only.
ScriptObject* Object_InstantiateWithPoseA(ScriptObject* original, int32_t sceneId);
ScriptObject* Object_InstantiateWithPoseB(ScriptObject* original, int32_t sceneId, const Vector3f* position,
                                          const Quaternionf* rotation);
// Seconds 0 or less: an entity and everything below it count as destroyed
// at once (and go at the next run of the destroy queue), and a render
// texture gives its device surfaces back at once; otherwise after the
// delay. An object that is gone already is left alone.
void Object_DestroyDelayed(ScriptObject* object, float seconds);
void Object_DestroyImmediate(ScriptObject* object);
void Object_DestroyImmediateAsset(ScriptObject* object);

BindingTable ObjectIdentityBindings();

}  // namespace orrery
