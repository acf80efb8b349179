// Object groups: numbered collections of root objects that the engine
// loads, activates, merges and unloads as a whole. One global
// ObjectGroupManager holds every group, the active one, the groups waiting
// to become active and the built-in group that is never unloaded; the
// global group list names the groups a build can load, by path.
//
// What the engine does with a group is kept to what scripts can observe:
//   - loading a path of the group list makes a loaded group (state 2) of
//     that path, named after the path's file name without extension, whose
//     list index is the path's and whose identifier is derived from the
//     path; a group made at run time has no path and list index -1;
//   - unloading takes a group out of the manager; its root objects stay and
//     belong to no group;
//   - merging moves the source's root objects to the destination and drops
//     the source (the destination becomes active when the source was);
//   - moving an object makes the component that roots its entity (the
//     entity's transform) a root of the group, and of no other;
//   - a group keeps its root components by instance id, so a destroyed one
//     is skipped;
//   - the group descriptors are one list that Apply replaces.
// Failures come back as an ObjectGroupFault for the caller to report.
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/containers/labeled_array.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

class EngineObject;

// noneGroupId: the id of no group, what a failed lookup answers.
inline constexpr uint32_t kNoneGroupId = 0;
inline constexpr uint32_t kBuiltInGroupId = 1;

inline constexpr int32_t kObjectGroupInvalid = 0;
inline constexpr int32_t kObjectGroupLoaded = 2;
inline constexpr int32_t kObjectGroupUnloading = 3;

inline constexpr ScriptHandleKind kObjectGroupHandleKind{"object group", 0, 4, 0, 0};
struct ObjectGroupHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kObjectGroupHandleKind;
    uint32_t id;
};
static_assert(sizeof(ObjectGroupHandle) == 4);

enum class ObjectGroupFault : uint8_t {
    None,
    GroupMissing,
    GroupNotLoaded,
    GroupUnloading,
    NotUnloadable,  // the built-in group, the active one, or one not loaded
    NullObject,
    NotRootable,  // an object with no entity transform to root
    EmptyName,
    NameTaken,
    PathUnknown,
};

struct ObjectGroup {
    uint32_t id = kNoneGroupId;
    std::string pathText;
    std::string nameText;
    uint8_t guid[16] = {};
    int32_t listIndex = -1;
    int32_t state = kObjectGroupInvalid;
    uint8_t optionFlag = 1;
    std::vector<int32_t> rootComponents;  // instance ids, in order
    std::map<std::string, std::string> values;
    int32_t creationParameters = 0;
};

class ObjectGroupManager {
public:
    ObjectGroupManager();
    virtual ~ObjectGroupManager();
    ObjectGroupManager(const ObjectGroupManager&) = delete;
    ObjectGroupManager& operator=(const ObjectGroupManager&) = delete;

    virtual ObjectGroup* FindById(uint32_t id);
    // Source and destination differ and are both the manager's.
    virtual void Merge(ObjectGroup* source, ObjectGroup* destination);

    std::vector<ObjectGroup*> groups;  // in creation order, the built-in group first
    ObjectGroup* activeGroup = nullptr;
    std::vector<ObjectGroup*> activationStack;
    ObjectGroup builtInGroup;
    uint32_t nextId = kBuiltInGroupId + 1;
};

// The global group list: the loadable paths, by index.
struct ObjectGroupList {
    std::vector<std::string> paths;
    uint32_t count = 0;
};

// The manager and the group list: made by the objects module's install
// step, freed (with every group) by its uninstall.
void ObjectGroupManager_Install();
void ObjectGroupManager_Uninstall();
ObjectGroupManager* ObjectGroupManager_Get();
ObjectGroupList* ObjectGroupList_Get();
// Appends a loadable path; its index.
int32_t ObjectGroupList_Add(const char* path);
// The path of the index, empty outside the list.
std::string ObjectGroupList_PathForIndex(int32_t index);
// The index of the path, or -1.
int32_t ObjectGroupList_IndexForPath(const char* path);

struct ObjectGroupKey {
    std::string text;
};
ObjectGroupKey ObjectGroupKey_FromText(const char* text, size_t length);
ObjectGroupKey ObjectGroupKey_FromPath(const char* text, size_t length);
void ObjectGroup_SetValueByKey(ObjectGroup* group, const char* value, const ObjectGroupKey& key);
bool ObjectGroup_MatchesKey(const ObjectGroup* group, const ObjectGroupKey& key);

// A group the engine loads from a path of the list: its id, 0 for a name
// that names no path (by path, or by the file name without extension).
uint64_t ObjectGroupManager_LoadByName(const char* name, int32_t mode, void* context, bool flag);
// The same; an unknown name also gives PathUnknown.
uint64_t ObjectGroupManager_LoadByNameChecked(const char* name, int32_t mode, bool flag, int32_t options,
                                              int32_t fifth, ObjectGroupFault* fault);
bool ObjectGroup_CanUnload(const ObjectGroupManager* manager, const ObjectGroup* group);
void ObjectGroupManager_UnloadOp(uint32_t id, ObjectGroupFault* fault);
void ObjectGroupManager_UnloadEx(uint32_t id, int32_t options, ObjectGroupFault* fault);
// Moves the object (an entity or a component of one) into the group.
void ObjectGroup_MoveObject(EngineObject* object, ObjectGroup* group, ObjectGroupFault* fault);
// The checks of a move by id, then the move.
void ObjectGroupManager_MoveEx(EngineObject* object, int32_t options, uint32_t id, ObjectGroupFault* fault);
// A loaded group made at run time: its id, kNoneGroupId on a fault.
uint32_t ObjectGroupManager_CreateNamed(const char* name, int32_t parameters, ObjectGroupFault* fault);
// Makes a loaded group the active one; false for any other.
bool ObjectGroupManager_Activate(ObjectGroupManager* manager, ObjectGroup* group, int32_t option);
ObjectGroup* ObjectGroupManager_FindByNameOp(ObjectGroupManager* manager, const char* name);
// The active group, else the last stacked one, else null.
ObjectGroup* ObjectGroupManager_ActiveOrStacked(const ObjectGroupManager* manager);

// The 40-byte descriptor entry; its text lives in the store until the next Apply.
struct ObjectGroupDescriptor {
    const char* text;
    uint64_t a;
    uint64_t b;
    uint64_t c;
    uint32_t d;
};
static_assert(sizeof(ObjectGroupDescriptor) == 40);
// What Apply takes: an object and a further reference, two values and a word.
struct ObjectGroupDescriptorInput {
    EngineObject* object;
    void* reference;
    uint64_t a;
    uint64_t b;
    uint32_t d;
};
static_assert(sizeof(ObjectGroupDescriptorInput) == 40);
void ObjectGroupDescriptors_Collect(LabeledArray<ObjectGroupDescriptor>* out);
// One descriptor per input: the object's name (empty for none), its instance
// id, the two values and the word.
void ObjectGroupDescriptors_Apply(const LabeledArray<ObjectGroupDescriptorInput>* inputs);

// The engine's side of a runtime hook on an object, after the runtime's own
// action ran on it. No group keeps state of runtime objects in this build,
// so there is nothing to do yet; the pointer is never read.
void ObjectGroupManager_AfterRuntimeHook(void* object);

}  // namespace orrery
