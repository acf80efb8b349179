#include "objects/object_group.h"

#include <algorithm>
#include <cstring>

#include "objects/entities/component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/scenes/scene_data_registry.h"
#include "objects/types/class_record.h"

namespace orrery {
namespace {

ObjectGroupManager* g_objectGroupManager = nullptr;
ObjectGroupList* g_objectGroupList = nullptr;

struct StoredDescriptor {
    std::string text;
    uint64_t a, b, c;
    uint32_t d;
};
std::vector<StoredDescriptor>* g_descriptors = nullptr;

void Fail(ObjectGroupFault* fault, ObjectGroupFault what) {
    if (fault != nullptr) *fault = what;
}

void Erase(std::vector<ObjectGroup*>& list, const ObjectGroup* group) {
    list.erase(std::remove(list.begin(), list.end(), group), list.end());
}

// Takes the group out of the manager and frees it (never the built-in group).
void Drop(ObjectGroupManager* manager, ObjectGroup* group) {
    Erase(manager->groups, group);
    Erase(manager->activationStack, group);
    if (manager->activeGroup == group) manager->activeGroup = nullptr;
    if (group != &manager->builtInGroup) delete group;
}

// The file name of the path without its folders and extension.
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    return name;
}

// An identifier of the path that stays the same from run to run (FNV-1a,
// twice with different offsets).
void GuidOfPath(const std::string& path, uint8_t (&guid)[16]) {
    uint64_t halves[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    for (uint64_t& h : halves)
        for (unsigned char c : path) h = (h ^ c) * 0x100000001b3ull;
    std::memcpy(guid, halves, sizeof guid);
}

int32_t ListIndexOfName(const char* name) {
    const int32_t byPath = ObjectGroupList_IndexForPath(name);
    if (byPath >= 0 || g_objectGroupList == nullptr) return byPath;
    const auto& paths = g_objectGroupList->paths;
    for (size_t i = 0; i < paths.size(); ++i)
        if (Stem(paths[i]) == name) return static_cast<int32_t>(i);
    return -1;
}

// A group's load or unload is its scene's: the scene handle is the group id
// and the scene's roots are the group's root components.
void RaiseLoaded(const ObjectGroup* group, int32_t loadMode) {
    std::vector<SceneRootEntry> roots;
    roots.reserve(group->rootComponents.size());
    for (int32_t id : group->rootComponents) roots.push_back({0, 0, id, 0});
    SceneEvents_RaiseLoaded(group->id, roots, loadMode);
}

ObjectGroup* NewGroup(ObjectGroupManager* manager) {
    auto* group = new ObjectGroup();
    group->id = manager->nextId++;
    group->state = kObjectGroupLoaded;
    manager->groups.push_back(group);
    return group;
}

// The component that roots the object's entity, or null.
Component* RootComponentOf(EngineObject* object) {
    const uint32_t index = Object_ClassIndex(object);
    GameEntity* entity = nullptr;
    if (ClassRecord_Contains(GameEntity_Class(), index)) {
        entity = static_cast<GameEntity*>(object);
    } else if (ClassRecord_Contains(Component_Class(), index)) {
        entity = static_cast<Component*>(object)->owner;
    }
    return entity != nullptr ? Entity_Transform(entity) : nullptr;
}

}  // namespace

ObjectGroupManager::ObjectGroupManager() {
    builtInGroup.id = kBuiltInGroupId;
    builtInGroup.state = kObjectGroupLoaded;
    groups.push_back(&builtInGroup);
}

ObjectGroupManager::~ObjectGroupManager() {
    for (ObjectGroup* group : groups)
        if (group != &builtInGroup) delete group;
}

ObjectGroup* ObjectGroupManager::FindById(uint32_t id) {
    if (id == kNoneGroupId) return nullptr;
    for (ObjectGroup* group : groups)
        if (group->id == id) return group;
    return nullptr;
}

void ObjectGroupManager::Merge(ObjectGroup* source, ObjectGroup* destination) {
    for (int32_t id : source->rootComponents) destination->rootComponents.push_back(id);
    source->rootComponents.clear();
    if (activeGroup == source) activeGroup = destination;
    if (source != &builtInGroup) Drop(this, source);
}

void ObjectGroupManager_Install() {
    if (g_objectGroupManager == nullptr) g_objectGroupManager = new ObjectGroupManager();
    if (g_objectGroupList == nullptr) g_objectGroupList = new ObjectGroupList();
    if (g_descriptors == nullptr) g_descriptors = new std::vector<StoredDescriptor>();
}

void ObjectGroupManager_Uninstall() {
    delete g_objectGroupManager;
    g_objectGroupManager = nullptr;
    delete g_objectGroupList;
    g_objectGroupList = nullptr;
    delete g_descriptors;
    g_descriptors = nullptr;
}

ObjectGroupManager* ObjectGroupManager_Get() { return g_objectGroupManager; }

ObjectGroupList* ObjectGroupList_Get() { return g_objectGroupList; }

int32_t ObjectGroupList_Add(const char* path) {
    g_objectGroupList->paths.emplace_back(path);
    g_objectGroupList->count = static_cast<uint32_t>(g_objectGroupList->paths.size());
    return static_cast<int32_t>(g_objectGroupList->count) - 1;
}

std::string ObjectGroupList_PathForIndex(int32_t index) {
    if (g_objectGroupList == nullptr || index < 0 || static_cast<size_t>(index) >= g_objectGroupList->paths.size())
        return {};
    return g_objectGroupList->paths[static_cast<size_t>(index)];
}

int32_t ObjectGroupList_IndexForPath(const char* path) {
    if (g_objectGroupList == nullptr) return -1;
    const auto& paths = g_objectGroupList->paths;
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == path) return static_cast<int32_t>(i);
    return -1;
}

ObjectGroupKey ObjectGroupKey_FromText(const char* text, size_t length) { return {std::string(text, length)}; }

ObjectGroupKey ObjectGroupKey_FromPath(const char* text, size_t length) { return {std::string(text, length)}; }

void ObjectGroup_SetValueByKey(ObjectGroup* group, const char* value, const ObjectGroupKey& key) {
    group->values[key.text] = value;
}

bool ObjectGroup_MatchesKey(const ObjectGroup* group, const ObjectGroupKey& key) {
    return !group->pathText.empty() && group->pathText == key.text;
}

uint64_t ObjectGroupManager_LoadByName(const char* name, int32_t mode, void* context, bool flag) {
    (void)context;
    (void)flag;
    const int32_t index = ListIndexOfName(name);
    if (index < 0 || g_objectGroupManager == nullptr) return 0;
    ObjectGroup* group = NewGroup(g_objectGroupManager);
    group->pathText = ObjectGroupList_PathForIndex(index);
    group->nameText = Stem(group->pathText);
    group->listIndex = index;
    GuidOfPath(group->pathText, group->guid);
    RaiseLoaded(group, mode);
    return group->id;
}

uint64_t ObjectGroupManager_LoadByNameChecked(const char* name, int32_t mode, bool flag, int32_t options,
                                              int32_t fifth, ObjectGroupFault* fault) {
    (void)options;
    (void)fifth;
    const uint64_t id = ObjectGroupManager_LoadByName(name, mode, nullptr, flag);
    if (id == 0) Fail(fault, ObjectGroupFault::PathUnknown);
    return id;
}

bool ObjectGroup_CanUnload(const ObjectGroupManager* manager, const ObjectGroup* group) {
    return group != nullptr && group != &manager->builtInGroup && group->state == kObjectGroupLoaded &&
           group != manager->activeGroup;
}

void ObjectGroupManager_UnloadOp(uint32_t id, ObjectGroupFault* fault) {
    ObjectGroupManager* manager = g_objectGroupManager;
    ObjectGroup* group = manager != nullptr ? manager->FindById(id) : nullptr;
    if (group == nullptr) return Fail(fault, ObjectGroupFault::GroupMissing);
    if (!ObjectGroup_CanUnload(manager, group)) return Fail(fault, ObjectGroupFault::NotUnloadable);
    group->state = kObjectGroupUnloading;
    SceneEvents_RaiseUnloaded(group->id);
    Drop(manager, group);
}

void ObjectGroupManager_UnloadEx(uint32_t id, int32_t options, ObjectGroupFault* fault) {
    (void)options;
    ObjectGroupManager_UnloadOp(id, fault);
}

void ObjectGroup_MoveObject(EngineObject* object, ObjectGroup* group, ObjectGroupFault* fault) {
    if (object == nullptr) return Fail(fault, ObjectGroupFault::NullObject);
    Component* root = RootComponentOf(object);
    if (root == nullptr) return Fail(fault, ObjectGroupFault::NotRootable);
    if (g_objectGroupManager == nullptr) return Fail(fault, ObjectGroupFault::GroupMissing);
    for (ObjectGroup* other : g_objectGroupManager->groups) {
        auto& roots = other->rootComponents;
        roots.erase(std::remove(roots.begin(), roots.end(), root->instanceId), roots.end());
    }
    group->rootComponents.push_back(root->instanceId);
}

void ObjectGroupManager_MoveEx(EngineObject* object, int32_t options, uint32_t id, ObjectGroupFault* fault) {
    (void)options;
    ObjectGroup* group = g_objectGroupManager != nullptr ? g_objectGroupManager->FindById(id) : nullptr;
    if (group == nullptr) return Fail(fault, ObjectGroupFault::GroupMissing);
    if (group->state == kObjectGroupInvalid) return Fail(fault, ObjectGroupFault::GroupNotLoaded);
    if (group->state == kObjectGroupUnloading) return Fail(fault, ObjectGroupFault::GroupUnloading);
    ObjectGroup_MoveObject(object, group, fault);
}

uint32_t ObjectGroupManager_CreateNamed(const char* name, int32_t parameters, ObjectGroupFault* fault) {
    if (name == nullptr || name[0] == '\0') {
        Fail(fault, ObjectGroupFault::EmptyName);
        return kNoneGroupId;
    }
    if (ObjectGroupManager_FindByNameOp(g_objectGroupManager, name) != nullptr) {
        Fail(fault, ObjectGroupFault::NameTaken);
        return kNoneGroupId;
    }
    ObjectGroup* group = NewGroup(g_objectGroupManager);
    group->nameText = name;
    group->creationParameters = parameters;
    // A group made at run time joins the loaded ones.
    RaiseLoaded(group, kSceneLoadAdditive);
    return group->id;
}

bool ObjectGroupManager_Activate(ObjectGroupManager* manager, ObjectGroup* group, int32_t option) {
    (void)option;
    if (group->state != kObjectGroupLoaded) return false;
    manager->activeGroup = group;
    return true;
}

ObjectGroup* ObjectGroupManager_FindByNameOp(ObjectGroupManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    for (ObjectGroup* group : manager->groups)
        if (group->nameText == name) return group;
    return nullptr;
}

ObjectGroup* ObjectGroupManager_ActiveOrStacked(const ObjectGroupManager* manager) {
    if (manager->activeGroup != nullptr) return manager->activeGroup;
    return manager->activationStack.empty() ? nullptr : manager->activationStack.back();
}

void ObjectGroupDescriptors_Collect(LabeledArray<ObjectGroupDescriptor>* out) {
    if (g_descriptors == nullptr) return;
    for (const StoredDescriptor& d : *g_descriptors)
        LabeledArray_PushBack(*out, ObjectGroupDescriptor{d.text.c_str(), d.a, d.b, d.c, d.d});
}

void ObjectGroupManager_AfterRuntimeHook(void* object) { (void)object; }

void ObjectGroupDescriptors_Apply(const LabeledArray<ObjectGroupDescriptorInput>* inputs) {
    if (g_descriptors == nullptr) return;
    g_descriptors->clear();
    for (const ObjectGroupDescriptorInput& input : *inputs) {
        const char* name = input.object != nullptr ? Object_GetName(input.object) : nullptr;
        const auto id = static_cast<uint64_t>(static_cast<int64_t>(input.object != nullptr ? input.object->instanceId : 0));
        g_descriptors->push_back({name != nullptr ? name : "", id, input.a, input.b, input.d});
    }
}

}  // namespace orrery
