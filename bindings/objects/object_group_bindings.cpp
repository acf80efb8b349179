/*
 * Gives scripts control of object groups through handles that hold just an id. Calls look the id
 * up again in the manager, so a handle that outlives its group finds nothing; getters then give a
 * neutral value, while moving, merging and activating raise a script error. Errors take two paths:
 * checks made here fill the script error directly, and engine operations set an ObjectGroupFault
 * that WithFault turns into a message. A group's index in the group list and its position in the
 * manager are separate numbers.
 */
#include "bindings/objects/object_group_bindings.h"

#include <cstring>
#include <string>

#include "core/strings/guid_text.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/object_group.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

constexpr char kGroupMissingMessage[] = "The object group does not exist.";
// The %s takes a role with its own trailing space: "source " gives "The source object group is not
// loaded.", and an empty role leaves no double space.
constexpr char kNotLoadedFormat[] = "The %sobject group is not loaded.";
constexpr char kGroupUnloadingMessage[] = "The object group is being unloaded.";
constexpr char kMergeDestinationMissingMessage[] = "The object group to merge into does not exist.";
constexpr char kMergeSourceMissingMessage[] = "The object group to merge from does not exist.";
constexpr char kNamedByPathFormat[] = "The object group loaded from '%s' keeps the name of its path.";
constexpr char kListIndexFormat[] = "The group list index %d is out of range.";
constexpr char kNotUnloadableMessage[] =
    "The object group cannot be unloaded: it is the built-in group, the active group, or not loaded.";
constexpr char kNullObjectMessage[] = "The object to move is null.";
constexpr char kNotRootableMessage[] = "The object to move has no entity transform to root.";
constexpr char kEmptyNameMessage[] = "An object group needs a name.";
constexpr char kNameTakenMessage[] = "An object group of that name exists.";
constexpr char kPathUnknownMessage[] = "No object group of that name or path is in the group list.";
constexpr char kDescriptorElementMessage[] = "A group descriptor's first field must be an engine object or null.";
constexpr char kDescriptorArrayMessage[] = "The group descriptors must be records of 40 bytes.";

ObjectGroupManager* Manager() { return ObjectGroupManager_Get(); }

// Null means no manager, a null handle or an id the manager does not know; callers cannot tell
// these apart. The pointer is for the current call and is not kept.
ObjectGroup* Find(const ObjectGroupHandle* handle) {
    ObjectGroupManager* manager = Manager();
    return manager != nullptr && handle != nullptr ? manager->FindById(handle->id) : nullptr;
}

uint32_t IdOf(const ObjectGroup* group) { return group != nullptr ? group->id : kNoneGroupId; }

void Report(ObjectGroupFault fault, ScriptError* error) {
    // There is no default case: a fault value added without a case here would pass without an
    // error, as None does. NullObject alone becomes a null-argument error, the others argument
    // errors.
    switch (fault) {
        case ObjectGroupFault::None: return;
        case ObjectGroupFault::GroupMissing: Script_MakeArgumentError(error, "%s", kGroupMissingMessage); return;
        case ObjectGroupFault::GroupNotLoaded: Script_MakeArgumentError(error, kNotLoadedFormat, ""); return;
        case ObjectGroupFault::GroupUnloading: Script_MakeArgumentError(error, "%s", kGroupUnloadingMessage); return;
        case ObjectGroupFault::NotUnloadable: Script_MakeArgumentError(error, "%s", kNotUnloadableMessage); return;
        case ObjectGroupFault::NullObject: Script_MakeArgumentNullError(error, kNullObjectMessage); return;
        case ObjectGroupFault::NotRootable: Script_MakeArgumentError(error, "%s", kNotRootableMessage); return;
        case ObjectGroupFault::EmptyName: Script_MakeArgumentError(error, "%s", kEmptyNameMessage); return;
        case ObjectGroupFault::NameTaken: Script_MakeArgumentError(error, "%s", kNameTakenMessage); return;
        case ObjectGroupFault::PathUnknown: Script_MakeArgumentError(error, "%s", kPathUnknownMessage); return;
    }
}

// The engine operation with a fault slot, reported once its temporaries are gone.
template <class Body>
auto WithFault(Body&& body) {
    // body returns before the reporter's destructor runs, so its locals, such as a ScriptTextArg,
    // are destroyed first and its result is already made. The reporter is declared after fault and
    // so is destroyed before it, while fault can still be read.
    return Script_CallWithErrorPair([&](ScriptError* error) {
        ObjectGroupFault fault = ObjectGroupFault::None;
        struct Reporter {
            ObjectGroupFault* fault;
            ScriptError* error;
            ~Reporter() { Report(*fault, error); }
        } reporter{&fault, error};
        return body(&fault);
    });
}

void TextResult(ScriptStringView* out, const ObjectGroup* group, const std::string ObjectGroup::*text) {
    ScriptText_SetResult(out, group != nullptr ? (group->*text).c_str() : nullptr);
}

// The group a move or merge may use: present and neither invalid nor being
// unloaded (merge: loaded).
ObjectGroup* UsableForMerge(const ObjectGroupHandle* handle, const char* missing, const char* role, ScriptError* error) {
    ObjectGroup* group = Find(handle);
    if (group == nullptr) {
        Script_MakeArgumentError(error, "%s", missing);
    } else if (group->state != kObjectGroupLoaded) {
        // The role tells the script which of the two groups is meant. group is set to null so that
        // a null return always goes with an error already made, and the caller has only to stop.
        Script_MakeArgumentError(error, kNotLoadedFormat, role);
        group = nullptr;
    }
    return group;
}

ScriptClass* EntityClass() {
    // Prefers the managed class of game entities and falls back to the general engine object class
    // when none is cached; with no built-in classes either, the result stays null.
    ScriptClass* klass = ManagedClassCache_ByClassIndex(GameEntity_Class()->classIndex);
    if (klass == nullptr && ScriptBuiltinClasses != nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    return klass;
}

// The descriptors as managed records, each text a new managed string.
ScriptObject* DescriptorsToManaged(const LabeledArray<ObjectGroupDescriptor>& descriptors) {
    ScriptClass* klass = ManagedClass_Require("Orrery", "Orrery", kObjectGroupDescriptorClassName);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(descriptors.count)));
    for (uint64_t i = 0; i < descriptors.count; ++i) {
        const ObjectGroupDescriptor& d = descriptors.data[i];
        ScriptObject* text = nullptr;
        ScriptSlot_Store(&text, ScriptRuntimeApi_NewStringCStr(d.text != nullptr ? d.text : ""));
        // Records lie 40 bytes apart, so record 2 starts at byte 80. Inside one, the text
        // reference is at 0, a, b and c at 8, 16 and 24, and the 4-byte d at 32; the last 4 bytes
        // are not written.
        char* record = ScriptArray_Data(array) + i * kObjectGroupDescriptorBytes;
        ScriptSlot_Store(record, text);
        std::memcpy(record + 8, &d.a, 8);
        std::memcpy(record + 16, &d.b, 8);
        std::memcpy(record + 24, &d.c, 8);
        std::memcpy(record + 32, &d.d, 4);
    }
    return array;
}

ScriptObject* CollectedDescriptors() {
    LabeledArray<ObjectGroupDescriptor> descriptors;
    LabeledArray_Init(descriptors, kMemoryLabelTemp);
    ObjectGroupDescriptors_Collect(&descriptors);
    ScriptObject* result = DescriptorsToManaged(descriptors);
    LabeledArray_FreeAndReset(descriptors);
    return result;
}

}  // namespace

namespace script {
namespace {

bool ObjectGroup_IsValid(const ObjectGroupHandle* handle) {
    return handle->id != kNoneGroupId && Find(handle) != nullptr;
}

void ObjectGroup_GetPath(const ObjectGroupHandle* handle, ScriptStringView* out) {
    TextResult(out, Find(handle), &ObjectGroup::pathText);
}

void ObjectGroup_GetName(const ObjectGroupHandle* handle, ScriptStringView* out) {
    TextResult(out, Find(handle), &ObjectGroup::nameText);
}

void ObjectGroup_SetName(const ObjectGroupHandle* handle, const ScriptStringView* name) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        ScriptTextArg text(name);
        ObjectGroup* group = Find(handle);
        if (group == nullptr) return;
        // A group with a path keeps its name: the call raises and nameText stays as it was. A
        // missing group has already returned above without an error.
        if (!group->pathText.empty()) {
            Script_MakeArgumentErrorFromTemplate(error, kNamedByPathFormat, group->pathText.c_str());
            return;
        }
        group->nameText.assign(text.c_str(), text.size());
    });
}

void ObjectGroup_SetNamedValue(const ObjectGroupHandle* handle, const ScriptStringView* key, const ScriptStringView* value) {
    ScriptTextArg keyText(key);
    ScriptTextArg valueText(value);
    if (ObjectGroup* group = Find(handle))
        ObjectGroup_SetValueByKey(group, valueText.c_str(), ObjectGroupKey_FromText(keyText.c_str(), keyText.size()));
}

void ObjectGroup_GetGuidText(const ObjectGroupHandle* handle, ScriptStringView* out) {
    static constexpr uint8_t kZero[16] = {};
    const ObjectGroup* group = Find(handle);
    ShortString text;
    // A missing group is formatted from sixteen zero bytes, so the script gets a text of the usual
    // form instead of an error or an empty one.
    Guid_ToHex32(group != nullptr ? group->guid : kZero, &text);
    ScriptText_SetResult(out, text);
    ShortString_Destroy(text);
}

bool ObjectGroup_GetOptionFlag(const ObjectGroupHandle* handle) {
    const ObjectGroup* group = Find(handle);
    // A missing group reads as true, the opposite of ObjectGroup_IsLoaded, so true alone does not
    // show that the group exists.
    return group == nullptr || group->optionFlag != 0;
}

void ObjectGroup_SetOptionFlag(const ObjectGroupHandle* handle, uint8_t on) {
    if (ObjectGroup* group = Find(handle)) group->optionFlag = Script_BoolArgument(on) ? 1 : 0;
}

bool ObjectGroup_IsLoaded(const ObjectGroupHandle* handle) {
    const ObjectGroup* group = Find(handle);
    return group != nullptr && group->state == kObjectGroupLoaded;
}

int32_t ObjectGroup_GetState(const ObjectGroupHandle* handle) {
    const ObjectGroup* group = Find(handle);
    // A missing group and a group whose own state is invalid give the same answer;
    // ObjectGroup_IsValid tells them apart.
    return group != nullptr ? group->state : kObjectGroupInvalid;
}

int32_t ObjectGroup_GetListIndex(const ObjectGroupHandle* handle) {
    const ObjectGroup* group = Find(handle);
    // This is the place in the group list, the number ObjectGroupList_GroupAt searches for, not
    // the position that ObjectGroupManager_GroupAt takes. -1 marks a missing group.
    return group != nullptr ? group->listIndex : -1;
}

int32_t ObjectGroup_GetRootCount(const ObjectGroupHandle* handle) {
    const ObjectGroup* group = Find(handle);
    // Counts the stored ids without resolving them, so it can exceed the number of objects
    // FillRootObjects delivers: with 5 ids of which one no longer resolves, this gives 5 and the
    // list gets 4.
    return group != nullptr ? static_cast<int32_t>(group->rootComponents.size()) : 0;
}

// The root objects in order; the list's items grow to hold them, so nothing
// is written past them. A missing group leaves the list empty.
void ObjectGroup_FillRootObjects(const ObjectGroupHandle* handle, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    LabeledArray<EngineObject*> roots;
    LabeledArray_Init(roots, kMemoryLabelTemp);
    if (const ObjectGroup* group = Find(handle)) {
        for (int32_t id : group->rootComponents) {
            // ResolveInstanceId takes a pointer to the id; the copy keeps the group's own id out
            // of its reach. An id that no longer resolves, or a component without an owner, is
            // skipped and leaves no gap in the list.
            int32_t lookup = id;
            auto* component = static_cast<Component*>(ResolveInstanceId(&lookup));
            if (component != nullptr && component->owner != nullptr)
                LabeledArray_PushBack(roots, static_cast<EngineObject*>(component->owner));
        }
    }
    auto** elements = static_cast<ScriptObject**>(ManagedList_PrepareForNative(roots.count, held, EntityClass()));
    // Fetched after the list is prepared, since growing may replace the item array. This array
    // holds the elements, so the write barrier is given it and not the list.
    ScriptObject* items = ManagedList_Items(held)->items;
    for (uint64_t i = 0; i < roots.count; ++i) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, roots.data[i]);
        GcWriteBarrier(items, elements + i, wrapper);
    }
    LabeledArray_FreeAndReset(roots);
}

void ObjectGroupHandle_Default(ObjectGroupHandle* out) { out->id = 0; }

int32_t ObjectGroupList_Count() {
    const ObjectGroupList* list = ObjectGroupList_Get();
    return list != nullptr ? static_cast<int32_t>(list->count) : 0;
}

void ObjectGroupList_GroupAt(int32_t index, ObjectGroupHandle* out) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        // The index is checked against the group list, not against the groups that exist. With a
        // list of 4 and no group whose listIndex is 2, index 2 gives the none id without an error,
        // while index 4 raises.
        if (index < 0 || index >= ObjectGroupList_Count()) {
            Script_MakeArgumentError(error, kListIndexFormat, index);
            return;
        }
        out->id = kNoneGroupId;
        if (ObjectGroupManager* manager = Manager())
            for (const ObjectGroup* group : manager->groups)
                if (group->listIndex == index) {
                    out->id = group->id;
                    return;
                }
    });
}

int32_t ObjectGroupManager_Count() {
    const ObjectGroupManager* manager = Manager();
    return manager != nullptr ? static_cast<int32_t>(manager->groups.size()) : 0;
}

void ObjectGroupManager_GroupAt(int32_t index, ObjectGroupHandle* out) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        // With no manager the count is 0 and every index is refused, so Manager() is not null when
        // the last line uses it. With 3 groups, 0 to 2 are accepted, and 3 raises and yields the
        // none id.
        const int32_t count = ObjectGroupManager_Count();
        if (index < 0 || index >= count) {
            Script_MakeIndexRangeError(error, static_cast<int64_t>(index), static_cast<int64_t>(count));
            out->id = kNoneGroupId;
            return;
        }
        out->id = Manager()->groups[static_cast<size_t>(index)]->id;
    });
}

int32_t ObjectGroupManager_CountLoaded() {
    int32_t loaded = 0;
    if (const ObjectGroupManager* manager = Manager())
        for (const ObjectGroup* group : manager->groups) loaded += group->state == kObjectGroupLoaded ? 1 : 0;
    return loaded;
}

bool ObjectGroup_CanUnload(const ObjectGroupHandle* handle) {
    const ObjectGroupManager* manager = Manager();
    return manager != nullptr && ::orrery::ObjectGroup_CanUnload(manager, Find(handle));
}

void ObjectGroupManager_GetActive(ObjectGroupHandle* out) {
    const ObjectGroupManager* manager = Manager();
    out->id = IdOf(manager != nullptr ? ObjectGroupManager_ActiveOrStacked(manager) : nullptr);
}

void ObjectGroupManager_FindByName(const ScriptStringView* name, ObjectGroupHandle* out) {
    ScriptTextArg text(name);
    out->id = IdOf(ObjectGroupManager_FindByNameOp(Manager(), text.c_str()));
}

void ObjectGroupManager_FindByPath(const ScriptStringView* path, ObjectGroupHandle* out) {
    ScriptTextArg text(path);
    // The path is turned into a key once and compared with the groups in the manager's order; the
    // first match wins. The none id is stored before the loop, so finding nothing already has its
    // answer.
    const ObjectGroupKey key = ObjectGroupKey_FromPath(text.c_str(), text.size());
    out->id = kNoneGroupId;
    if (const ObjectGroupManager* manager = Manager())
        for (const ObjectGroup* group : manager->groups)
            if (ObjectGroup_MatchesKey(group, key)) {
                out->id = group->id;
                return;
            }
}

bool ObjectGroupManager_SetActive(const ObjectGroupHandle* handle, int32_t option) {
    return Script_CallWithErrorPair([&](ScriptError* error) {
        ObjectGroup* group = Find(handle);
        // Only a missing group raises here; a false from Activate reaches the script as a plain
        // false. A found group implies a manager, so Manager() needs no test below.
        if (group == nullptr) {
            Script_MakeArgumentError(error, "%s", kGroupMissingMessage);
            return false;
        }
        return ObjectGroupManager_Activate(Manager(), group, option);
    });
}

void ObjectGroupManager_Merge(const ObjectGroupHandle* source, const ObjectGroupHandle* destination) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        // The destination is checked first although the source is the first argument, so when both
        // are missing the script hears about the destination. A missing or unloaded group stops
        // the merge before either is changed.
        ObjectGroup* to = UsableForMerge(destination, kMergeDestinationMissingMessage, "destination ", error);
        if (to == nullptr) return;
        ObjectGroup* from = UsableForMerge(source, kMergeSourceMissingMessage, "source ", error);
        // Merging a group into itself passes both checks and then ends quietly, with nothing done
        // and no error.
        if (from == nullptr || from == to) return;
        Manager()->Merge(from, to);
    });
}

void ObjectGroupManager_MoveObject(ScriptObject* object, const ObjectGroupHandle* handle) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    WithFault([&](ObjectGroupFault* fault) {
        ObjectGroup* group = Find(handle);
        // Looser than the merge test: only the invalid and unloading states are refused, so a
        // group need not be loaded to be passed on. Faults of the object itself come from the
        // engine function through the same slot.
        if (group == nullptr) {
            *fault = ObjectGroupFault::GroupMissing;
        } else if (group->state == kObjectGroupInvalid) {
            *fault = ObjectGroupFault::GroupNotLoaded;
        } else if (group->state == kObjectGroupUnloading) {
            *fault = ObjectGroupFault::GroupUnloading;
        } else {
            ObjectGroup_MoveObject(ManagedToNativeObject(held), group, fault);
        }
    });
}

void ObjectGroupManager_Unload(const ObjectGroupHandle* handle) {
    WithFault([&](ObjectGroupFault* fault) { ObjectGroupManager_UnloadOp(handle->id, fault); });
}

void ObjectGroupManager_UnloadWithOptions(const ObjectGroupHandle* handle, int32_t options) {
    WithFault([&](ObjectGroupFault* fault) { ObjectGroupManager_UnloadEx(handle->id, options, fault); });
}

void ObjectGroupManager_MoveToGroup(ScriptObject* object, int32_t options, const ObjectGroupHandle* handle) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    WithFault([&](ObjectGroupFault* fault) {
        ObjectGroupManager_MoveEx(ManagedToNativeObject(held), options, handle->id, fault);
    });
}

void ObjectGroupManager_Create(const ScriptStringView* name, int32_t parameters, ObjectGroupHandle* out) {
    WithFault([&](ObjectGroupFault* fault) {
        // The text is made inside the body, so it is destroyed before the error is made. The id is
        // written whether or not a fault was set.
        ScriptTextArg text(name);
        out->id = ObjectGroupManager_CreateNamed(text.c_str(), parameters, fault);
    });
}

uint64_t ObjectGroupManager_Load(const ScriptStringView* name, int32_t mode, void* context, uint8_t flag) {
    ScriptTextArg text(name);
    // No fault slot is passed, so no ObjectGroupFault is raised from here; LoadWithError is the
    // form that turns a fault into a script error.
    return ObjectGroupManager_LoadByName(text.c_str(), mode, context, Script_BoolArgument(flag));
}

uint64_t ObjectGroupManager_LoadWithError(const ScriptStringView* name, int32_t mode, uint8_t flag, int32_t options,
                                          int32_t fifth) {
    return WithFault([&](ObjectGroupFault* fault) {
        ScriptTextArg text(name);
        return ObjectGroupManager_LoadByNameChecked(text.c_str(), mode, Script_BoolArgument(flag), options, fifth,
                                                    fault);
    });
}

void ObjectGroupList_PathAt(int32_t index, ScriptStringView* out) {
    const std::string path = ObjectGroupList_PathForIndex(index);
    ScriptText_SetResult(out, path.c_str());
}

int32_t ObjectGroupList_IndexOfPath(const ScriptStringView* path) {
    ScriptTextArg text(path);
    return ObjectGroupList_IndexForPath(text.c_str());
}

ScriptObject* ObjectGroupDescriptors_Get() { return CollectedDescriptors(); }

// The switch that picks other sources is clear in this build: the same list.
ScriptObject* ObjectGroupDescriptors_GetSelected() { return CollectedDescriptors(); }

void ObjectGroupDescriptors_Set(ScriptObject* descriptors) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, descriptors);
    ManagedArray_RequireArray(held);
    Script_CallWithErrorPair([&](ScriptError* error) {
        LabeledArray<ObjectGroupDescriptorInput> inputs;
        LabeledArray_Init(inputs, kMemoryLabelTemp);
        const uint32_t n = held != nullptr ? static_cast<uint32_t>(ScriptArray_RawLength(held)) : 0;
        // The loop steps by 40 bytes, so elements of another size would be misread: three records
        // of 32 bytes fill 96, but the third read would start at 80 and reach 116. The error set
        // here also keeps the loop from starting.
        if (n != 0 && g_scriptRuntime.ScriptRuntime_ArrayElementSize(held) != kObjectGroupDescriptorBytes)
            Script_MakeArgumentError(error, "%s", kDescriptorArrayMessage);
        ScriptClass* engineClass = ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->engineObjectClass : nullptr;
        for (uint32_t i = 0; i < n && !ScriptError_IsPending(*error); ++i) {
            const char* record = ScriptArray_Data(held) + static_cast<size_t>(i) * kObjectGroupDescriptorBytes;
            ScriptObject* object = *reinterpret_cast<ScriptObject* const*>(record);
            // A null first field passes. Another object must be of an engine class, because it is
            // converted to its native object below; the first bad record ends the loop.
            if (object != nullptr && engineClass != nullptr &&
                !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(object), engineClass)) {
                Script_MakeArgumentError(error, "%s", kDescriptorElementMessage);
                break;
            }
            ObjectGroupDescriptorInput* input = LabeledArray_EmplaceBack(inputs);
            input->object = ManagedToNativeObject(object);
            input->reference = nullptr;
            // The layout read here differs from the one DescriptorsToManaged writes: after the
            // object at 0 comes a second reference at 8, a and b sit at 16 and 24, and there is no
            // c; d stays at 32.
            ScriptSlot_Store(&input->reference, *reinterpret_cast<ScriptObject* const*>(record + 8));
            std::memcpy(&input->a, record + 16, 8);
            std::memcpy(&input->b, record + 24, 8);
            std::memcpy(&input->d, record + 32, 4);
        }
        // All or nothing: one bad record means that none of the list is applied, since nothing is
        // handed to the engine until the whole array has been read.
        if (!ScriptError_IsPending(*error)) {
            LabeledArray<ObjectGroupDescriptorInput> copy;
            LabeledArray_Init(copy, kMemoryLabelTemp);
            LabeledArray_AssignRange(copy, inputs.data, inputs.data + inputs.count);
            ObjectGroupDescriptors_Apply(&copy);
            LabeledArray_FreeAndReset(copy);
        }
        LabeledArray_FreeAndReset(inputs);
    });
}

}  // namespace
// The runtime's first optional action on the pointer (none when the
// runtime leaves it out), then the engine's side of the hook.
void RuntimeObject_ForwardAfterHook(void* object) {
    ScriptRuntimeApi_OptionalActionA(object);
    ObjectGroupManager_AfterRuntimeHook(object);
}

}  // namespace script

namespace {

// A new entry point needs its row here, as this table is what ObjectGroupBindings hands out.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ObjectGroup_IsValid),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetPath),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetName),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_SetName),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_SetNamedValue),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetGuidText),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetOptionFlag),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_SetOptionFlag),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_IsLoaded),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetState),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetListIndex),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_GetRootCount),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_FillRootObjects),
    ORRERY_SCRIPT_ENTRY(ObjectGroupHandle_Default),
    ORRERY_SCRIPT_ENTRY(ObjectGroupList_Count),
    ORRERY_SCRIPT_ENTRY(ObjectGroupList_GroupAt),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_Count),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_GroupAt),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_CountLoaded),
    ORRERY_SCRIPT_ENTRY(ObjectGroup_CanUnload),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_GetActive),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_FindByName),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_FindByPath),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_SetActive),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_Merge),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_MoveObject),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_Unload),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_UnloadWithOptions),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_MoveToGroup),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_Create),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ObjectGroupManager_Load, 2),
    ORRERY_SCRIPT_ENTRY(ObjectGroupManager_LoadWithError),
    ORRERY_SCRIPT_ENTRY(ObjectGroupList_PathAt),
    ORRERY_SCRIPT_ENTRY(ObjectGroupList_IndexOfPath),
    ORRERY_SCRIPT_ENTRY(ObjectGroupDescriptors_Get),
    ORRERY_SCRIPT_ENTRY(ObjectGroupDescriptors_GetSelected),
    ORRERY_SCRIPT_ENTRY(ObjectGroupDescriptors_Set),
    ORRERY_SCRIPT_ENTRY(RuntimeObject_ForwardAfterHook),
};

}  // namespace

BindingTable ObjectGroupBindings() { return kBindings; }

}  // namespace orrery
