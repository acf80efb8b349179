/*
 * Finds live objects by id, name, class or path and builds the texts that describe them. Name
 * searches walk the instance-id map, while class and path queries collect from the class instance
 * tables into a temporary list, then filter it into the caller's. Sorting by instance id gives a
 * repeatable order where the source has none to rely on. Path queries reduce the path to its last
 * part and match that against object names.
 */
#include "objects/identity/object_lookup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/loader_queries.h"
#include "objects/types/class_instance_table.h"
#include "services/logging/format_string.h"

namespace orrery {
namespace {

// Assets and other objects outside the scene always take part; components
// and entities only while active, unless inactive ones are asked for.
bool TakesPart(EngineObject* object, bool includeInactive) {
    if (includeInactive) return true;
    if (ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object)))
        return GameEntity_IsActiveCached(static_cast<GameEntity*>(object));
    if (ClassRecord_Contains(Component_Class(), Object_ClassIndex(object))) {
        GameEntity* owner = static_cast<Component*>(object)->owner;
        // A component without an owner has no active state to ask for, so it counts as inactive.
        return owner != nullptr && GameEntity_IsActiveCached(owner);
    }
    return true;
}

}  // namespace

bool InstanceId_IsAliveOrLoadableCore(int32_t id) {
    if (id == 0) return false;
    // The map answers for loaded objects without touching the loader's lock.
    if (InstanceIdMap_Lookup(&id) != nullptr) return true;
    const LoaderQueries& loader = g_loaderQueries.Get();
    // Without a table mutex the loader cannot be asked, so the map's answer stands alone.
    if (loader.tableMutex == nullptr) return false;
    // Both loader queries run under one hold of the mutex, which is released on return.
    RecursiveMutexLock table(loader.tableMutex(), 200);
    return loader.findLoadedObject(id) != nullptr || loader.findPending(id) != nullptr;
}

void InstanceId_LoadCounted(int32_t id, int32_t* resolved) {
    // The counter is added to and never reset, so one counter can run over many ids; the caller
    // must set its starting value.
    if (id != 0 && ResolveInstanceId(&id) != nullptr) ++*resolved;
}

void Object_CollectNames(LabeledArray<ShortString>* out) {
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return;
    // Pointers are gathered and sorted first, so names are copied only once their final order is
    // known.
    std::vector<const EngineObject*> named;
    for (InstanceIdMapBucket& bucket : *map) {
        const EngineObject* object = bucket.value;
        const char* name = object != nullptr ? object->GetName() : nullptr;
        if (name != nullptr && *name != '\0') named.push_back(object);
    }
    std::sort(named.begin(), named.end(),
              [](const EngineObject* a, const EngineObject* b) { return a->instanceId < b->instanceId; });
    for (const EngineObject* object : named) {
        ShortString* name = LabeledArray_EmplaceBack(*out);
        ShortString_InitWithLabel(*name, out->label);
        ShortString_Assign(*name, object->GetName(), std::strlen(object->GetName()));
    }
}

EngineObject* Object_FindByName(const char* text, size_t length) {
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr || text == nullptr || length == 0) return nullptr;
    for (InstanceIdMapBucket& bucket : *map) {
        EngineObject* object = bucket.value;
        if (object == nullptr) continue;
        const char* name = object->GetName();
        // Lengths are compared first, so memcmp stays inside both strings and the text needs no
        // terminating zero.
        if (name != nullptr && std::strlen(name) == length && std::memcmp(name, text, length) == 0) return object;
    }
    return nullptr;
}

void Object_ListQuery(const ClassRecord* record, int32_t mode, int32_t includeInactive, int32_t sorted,
                      LabeledArray<EngineObject*>* out) {
    if (record == nullptr || ClassInstanceTables_Get() == nullptr) return;
    // A separate list keeps entries already in the caller's list out of the sort and the filter.
    LabeledArray<EngineObject*> all;
    LabeledArray_Init(all, out->label);
    ClassInstances_CollectAll(record, all);
    // Sorting comes before the filter, so it also decides which object is first. With ids 30, 10
    // and 20, where 10 is inactive and not asked for, the first is 20 when sorted.
    if (mode != kObjectListAll && sorted != 0)
        std::sort(all.begin(), all.end(),
                  [](const EngineObject* a, const EngineObject* b) { return a->instanceId < b->instanceId; });
    for (EngineObject* object : all) {
        if (mode != kObjectListAll && !TakesPart(object, includeInactive != 0)) continue;
        LabeledArray_PushBack(*out, object);
        // Leaves the loop rather than the function, so the temporary list is still freed.
        if (mode == kObjectListFirst) break;
    }
    LabeledArray_Free(all);
}

std::string ObjectPath_Normalize(const char* path, size_t length) {
    // A null path gives an empty text whatever the length says.
    std::string text(path != nullptr ? path : "", path != nullptr ? length : 0);
    if (text.size() < 3) return text;
    size_t from = 0;
    if (text[0] == '\\' && text[1] == '\\') {
        const size_t server = text.find('\\', 2);
        if (server == std::string::npos) return text;
        // Replacement starts after the server part: \\server\share\a.tex has its next backslash at
        // index 8, so from is 9 and the result is \\server\share/a.tex.
        from = server + 1;
    }
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), '\\', '/');
    return text;
}

namespace {
const char* ClassNameOf(const EngineObject* object) {
    const ClassRecord* record = object->ClassDescriptor();
    return record != nullptr && record->name != nullptr ? record->name : "";
}
const char* NameOf(const EngineObject* object) {
    const char* name = object->GetName();
    return name != nullptr ? name : "";
}
}  // namespace

std::string Object_MakeString(const EngineObject* object) {
    return std::string(NameOf(object)) + " (" + ClassNameOf(object) + ")";
}

std::string Object_Describe(const EngineObject* object) {
    std::string text;
    return FormatString(text, "%s '%s', instance id %d", ClassNameOf(object), NameOf(object), object->instanceId);
}

std::string ObjectPath_LastPart(const char* path, size_t length) {
    const std::string normalized = ObjectPath_Normalize(path, length);
    const size_t slash = normalized.rfind('/');
    return slash == std::string::npos ? normalized : normalized.substr(slash + 1);
}

namespace {

// The class's live objects named `name` (every one for an empty name when
// `anyForEmpty`), by instance id.
void CollectNamed(const std::string& name, bool anyForEmpty, const ClassRecord* record,
                  LabeledArray<EngineObject*>* out) {
    if (record == nullptr || ClassInstanceTables_Get() == nullptr || (name.empty() && !anyForEmpty)) return;
    LabeledArray<EngineObject*> all;
    LabeledArray_Init(all, out->label);
    ClassInstances_CollectAll(record, all);
    // The order matters to Object_LoadAtPath, which takes the first entry: among objects of the
    // same name, the one with the lowest id wins.
    std::sort(all.begin(), all.end(),
              [](const EngineObject* a, const EngineObject* b) { return a->instanceId < b->instanceId; });
    for (EngineObject* object : all) {
        const char* own = object->GetName();
        // An empty name gets this far only when the caller allows it, and then every object of the
        // class passes.
        if (name.empty() || (own != nullptr && name == own)) LabeledArray_PushBack(*out, object);
    }
    LabeledArray_Free(all);
}

}  // namespace

EngineObject* Object_LoadAtPath(const char* path, size_t length, const ClassRecord* record) {
    LabeledArray<EngineObject*> found;
    LabeledArray_Init(found, kMemoryLabelTemp);
    // With false, a path ending in a slash finds nothing and the answer is null.
    CollectNamed(ObjectPath_LastPart(path, length), false, record, &found);
    // The pointer is taken before the list is freed; freeing the list does not destroy the objects
    // it points to.
    EngineObject* first = found.count != 0 ? found[0] : nullptr;
    LabeledArray_Free(found);
    return first;
}

void Object_LoadAllAtPath(const char* path, size_t length, const ClassRecord* record, LabeledArray<int32_t>* ids) {
    LabeledArray<EngineObject*> found;
    LabeledArray_Init(found, kMemoryLabelTemp);
    // With true, an empty last part selects the whole class, so Assets/ lists the same objects as
    // an empty path.
    CollectNamed(ObjectPath_LastPart(path, length), true, record, &found);
    for (EngineObject* object : found) LabeledArray_PushBack(*ids, object->instanceId);
    LabeledArray_Free(found);
}

}  // namespace orrery
