// Finding objects for scripts: whether an id names a live or loadable
// object, objects by name and by class, the path form the loaders take, and
// the texts that show an object.
//
//   if (InstanceId_IsAliveOrLoadableCore(id)) ...      // read lock held
//   std::string path = ObjectPath_Normalize("Assets\\a.tex", 12);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// True when the id names a loaded object or one the loader holds or is
// loading; 0 is never alive. The caller holds the instance-id read lock.
bool InstanceId_IsAliveOrLoadableCore(int32_t id);

// Loads the id's object on demand (ResolveInstanceId) and adds 1 to
// *resolved when it names a live object; 0 names none.
void InstanceId_LoadCounted(int32_t id, int32_t* resolved);

// The names of the live objects that have one, in instance-id order,
// appended to out (label of out).
void Object_CollectNames(LabeledArray<ShortString>* out);

// The first live object (in map order) whose name is the text; null for
// none or an empty text.
EngineObject* Object_FindByName(const char* text, size_t length);

// The live objects of the class and its descendants, by mode: 0 every one;
// 1 objects that take part in the scene (for components and entities, only
// active ones unless includeInactive), ordered by instance id when sorted is
// set; 2 as 1 but the first only. out is appended to.
inline constexpr int32_t kObjectListAll = 0;
inline constexpr int32_t kObjectListScene = 1;
inline constexpr int32_t kObjectListFirst = 2;
void Object_ListQuery(const ClassRecord* record, int32_t mode, int32_t includeInactive, int32_t sorted,
                      LabeledArray<EngineObject*>* out);

// Backslashes become forward slashes, except that a path starting with two
// backslashes keeps everything up to and including the next backslash; such
// a path without a further backslash, and any path shorter than 3
// characters, comes back unchanged.
std::string ObjectPath_Normalize(const char* path, size_t length);
// The part of the normalised path after its last forward slash (all of it
// without one).
std::string ObjectPath_LastPart(const char* path, size_t length);

// "name (Class)": the text an object shows as itself.
std::string Object_MakeString(const EngineObject* object);
// "Class 'name', instance id N": the description of an object.
std::string Object_Describe(const EngineObject* object);

// The engine keeps no folders of stored objects: the objects "at" a path
// are the live objects of the class and its descendants whose name is the
// path's last part, in instance-id order; an empty path (or one ending in a
// slash) names every live object of the class for Object_LoadAllAtPath and
// none for Object_LoadAtPath, which answers the first or null.
EngineObject* Object_LoadAtPath(const char* path, size_t length, const ClassRecord* record);
void Object_LoadAllAtPath(const char* path, size_t length, const ClassRecord* record, LabeledArray<int32_t>* ids);

}  // namespace orrery
