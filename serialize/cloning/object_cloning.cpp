/*
 * Copies an engine object, or an entity with its components and transform subtree, and can wake
 * the result. Creation comes first and records a source and clone id for each new object in a
 * ClonePairs list. The list is then sorted, state is streamed from each source into its clone
 * through a memory store, and references are remapped with the same list. The entry points place
 * and rename the copy before waking it, then free the list. The order matters: remapping searches
 * the sorted list, and waking expects the copied state.
 */
#include "serialize/cloning/object_cloning.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/expensive_checks.h"
#include "core/threading/instance_id_lock.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/cloning/memory_block_store.h"
#include "serialize/cloning/awake_queue.h"
#include "services/logging/log_report.h"
#include "serialize/cloning/script_attachment.h"
#include "serialize/cloning/transform_system.h"

namespace orrery {

// With entriesFor unset, ObjectGraph_CopyState returns at once and no state is streamed into the
// copies.
ORRERY_HOOK_SLOT(CloneTransferHooks, g_cloneTransferHooks, CloneTransfer,
                 ORRERY_HOOK_FIELD(CloneTransferHooks, entriesFor))

namespace {
// Objects that are not components, such as entities, pass through here without any effect.
void DefaultAfterLoad(EngineObject* clone, int32_t mode) {
    if (auto* component = dynamic_cast<BaseComponent*>(clone)) Component_UpdateActiveState(component, mode);
}
}  // namespace

ORRERY_HOOK_SLOT(ObjectGraphAfterLoadHooks, g_objectGraphAfterLoadHooks, ObjectGraphAfterLoad,
                 ORRERY_HOST_HOOK_FIELD(ObjectGraphAfterLoadHooks, afterLoad,
                                        "a host's own after-load step for woken copies; without it each copied component's activity is updated"))

void ObjectGraph_RunAfterLoad(EngineObject* clone, int32_t mode) {
    // A host's hook replaces the default step; the two do not both run.
    if (g_objectGraphAfterLoadHooks->afterLoad != nullptr)
        g_objectGraphAfterLoadHooks->afterLoad(clone, mode);
    else
        DefaultAfterLoad(clone, mode);
}

namespace {

// Up to 32 pairs are sorted in place by insertion; from 33 on std::sort is used.
constexpr uint64_t kInsertionSortLimit = 32;

// Id 0 means no object and is not looked up. Callers keep ids and resolve them again at each
// stage, so an object that has gone since then shows up as null.
EngineObject* Existing(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

// Matches only the first class index of the transform range, so a class derived from the transform
// is not matched and still goes through the transfer entries.
bool IsExactlyEntityOrTransform(const EngineObject* object) {
    const uint32_t index = Object_ClassIndex(object);
    return index == GameEntity_Class()->classIndex ||
           (TransformClassRange.count != 0 && index == TransformClassRange.first);
}

// A component without an owner counts as a plain object here, so ObjectGraph_CopyAndRemap clones
// it alone instead of looking for an entity.
bool IsEntityOrOwnedComponent(EngineObject* object) {
    if (Object_ClassIndex(object) == GameEntity_Class()->classIndex) return true;
    auto* component = dynamic_cast<Component*>(object);
    return component != nullptr && component->owner != nullptr;
}

// Searches the class's key list for the attachment key; the first match wins and its value is read
// as a function pointer. A null record, a null list or no match gives null, which means the class
// has no script attachment.
ScriptAttachmentHandler FindAttachmentHandler(const ClassRecord* record) {
    const auto* keys = record != nullptr ? static_cast<const ClassKeyEntry*>(record->keyList) : nullptr;
    for (uint64_t i = 0; keys != nullptr && i < record->keyCount; ++i)
        if (keys[i].key == kScriptAttachmentClassKey)
            return reinterpret_cast<ScriptAttachmentHandler>(keys[i].value);
    return nullptr;
}

// An entity answers for itself and a component with its owner. The result is null for a null
// object, for other kinds of object and for a component that has no owner.
GameEntity* EntityOf(EngineObject* object) {
    if (object == nullptr) return nullptr;
    if (Object_ClassIndex(object) == GameEntity_Class()->classIndex) return static_cast<GameEntity*>(object);
    auto* component = dynamic_cast<Component*>(object);
    return component != nullptr ? component->owner : nullptr;
}

// Holds the write side of the instance-id lock and leaves it again (the
// lock's one leave routine releases whichever side its entry took).
struct InstanceIdWriteScope {
    // Held as a scope object so that the early return in ObjectGraph_CopyAndRemap, taken when a
    // clone cannot be created, leaves the lock too.
    InstanceIdWriteScope() { InstanceIdLock_WriteEnter(); }
    ~InstanceIdWriteScope() { InstanceIdLock_ReadLeave(); }
};

}  // namespace

// Allocates the first table directly, so an initialised list owns memory even while it is empty.
// Each call needs a matching ClonePairs_Destroy, which the entry points reach through
// WakeAndFinish.
void ClonePairs_Init(ClonePairs* pairs, uint8_t flag) {
    pairs->flag = flag;
    LabeledArray_Init(pairs->pairs, kMemoryLabelTemp);
    pairs->pairs.data = static_cast<ClonePair*>(MemoryLabel_Allocate(
        kClonePairsInitialRoom * sizeof(ClonePair), 16, kMemoryLabelTemp, __FILE__, __LINE__));
    // The capacity is stored doubled in this word, so the room has to be multiplied by two when it
    // is set by hand.
    pairs->pairs.capacityWord = 2 * kClonePairsInitialRoom;
}

void ClonePairs_Destroy(ClonePairs* pairs) { LabeledArray_FreeAndReset(pairs->pairs); }

// Appends in creation order. Lookups by source id work only after ClonePairs_Sort has run on the
// finished list.
void ClonePairs_Add(ClonePairs* pairs, int32_t source, int32_t clone) {
    LabeledArray_PushBack(pairs->pairs, ClonePair{source, clone});
}

// Orders the pairs by source id, which the binary search in ClonePairs_Remap depends on.
void ClonePairs_Sort(ClonePairs* pairs) {
    ClonePair* begin = pairs->pairs.begin();
    ClonePair* end = pairs->pairs.end();
    if (pairs->pairs.count > kInsertionSortLimit) {
        std::sort(begin, end, [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; });
        return;
    }
    // Starts at the second pair, but stays at begin for an empty list so that the pointer does not
    // step past its end.
    for (ClonePair* i = begin + (begin != end ? 1 : 0); i < end; ++i) {
        const ClonePair moving = *i;
        ClonePair* j = i;
        // Shifts larger sources one place right until the gap fits: with 10, 30, 20 the pair for
        // 30 moves to the third place and 20 lands in the second.
        for (; j > begin && (j - 1)->source > moving.source; --j) *j = *(j - 1);
        *j = moving;
    }
}

// Finds the clone id for a source id by binary search, so the list must be sorted. An id that is
// not in the list comes back unchanged, which leaves references to objects outside the copied
// graph as they were. With pairs 10 to 110 and 20 to 120, id 20 gives 120 and id 15 gives 15.
const int32_t* ClonePairs_Remap(const ClonePairs* pairs, int32_t* out, int32_t id) {
    const ClonePair* found = std::lower_bound(pairs->pairs.begin(), pairs->pairs.end(), id,
                                              [](const ClonePair& p, int32_t v) { return p.source < v; });
    *out = found != pairs->pairs.end() && found->source == id ? found->clone : id;
    return out;
}

// Creates an object of the source's runtime class and sets up its script attachment. The source's
// state is not copied here; ObjectGraph_CopyState does that once all the clones exist, because
// references between them need the complete pair list.
EngineObject* ObjectGraph_CloneObject(EngineObject* source) {
    EngineObject* clone = Object_CreateByClassRecord(RootClassDescriptor_Get(), source->ClassDescriptor(), 0,
                                                     kCloneObjectLabel, kCloneCreationMode);
    if (clone == nullptr) return nullptr;
    if (ScriptAttachmentHandler handler = FindAttachmentHandler(clone->ClassDescriptor())) {
        // One handler serves both objects, since the clone was created from the source's own class
        // record.
        ScriptAttachment* cloneAttachment = handler(clone);
        ScriptAttachment* sourceAttachment = handler(source);
        if (cloneAttachment != nullptr && sourceAttachment != nullptr) {
            // A source without a live counterpart gets a fresh one of its
            // class; otherwise the counterpart itself is copied.
            if (sourceAttachment->id == 0 ||
                ScriptAttachment_Check(sourceAttachment) == kScriptAttachmentNone)
                ScriptAttachment_CreateFor(cloneAttachment, clone, sourceAttachment->scriptClass, 0);
            else
                ScriptAttachment_CopyFor(cloneAttachment, clone, &sourceAttachment->id, 0);
        }
    }
    return clone;
}

void ObjectGraph_ReportClassWithoutTransfer(const ClassRecord* record, const char* what) {
    // A class that holds no settings has nothing to lose in a copy, so it is passed over without a
    // message.
    if (record == nullptr || ClassRecord_HoldsNoSettings(record)) return;
    const std::string text = std::string(ClassRecord_IsStored(record) ? "Stored class '" : "Class '") +
                             record->name + "' has no transfer entries; its " + what + " keeps its defaults";
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
    // A stored class gets the expensive check on top of the log line; other classes are only
    // logged.
    if (ClassRecord_IsStored(record))
        ORRERY_EXPENSIVE_CHECK(!"stored class without transfer entries",
                               "the class's module did not register its entries with its class list");
}

// Writes each source into a temporary store, reads it into the clone and then remaps the clone's
// references. One store serves all pairs: each new sink starts again at block 0, and Finish sets
// the new size, so bytes left by a longer object before it lie outside what the reader may load.
void ObjectGraph_CopyState(ClonePairs* pairs) {
    if (g_cloneTransferHooks->entriesFor == nullptr) return;
    MemoryBlockStore store(kMemoryLabelTemp);
    ClonePairsRemapper remapper(pairs);
    RemapContext remap;
    remap.flags = kCloneRemapFlags;
    remap.remapper = &remapper;
    remap.writeBack = 1;
    // Lives for one call, so a later copy of the same class reports it again.
    std::vector<const ClassRecord*> reported;
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* source = Existing(pair.source);
        EngineObject* clone = Existing(pair.clone);
        // Entities and plain transforms do not go through the streams: ObjectGraph_CloneEntity
        // copies the entity's fields, and the hierarchy's copyNodes hook is given the transforms.
        if (source == nullptr || clone == nullptr || IsExactlyEntityOrTransform(source)) continue;
        const ClassRecord* record = source->ClassDescriptor();
        const CloneTransferEntries* entries = g_cloneTransferHooks->entriesFor(record);
        if (entries == nullptr) {
            // Once per class and copy: a hierarchy of many such components
            // says it once.
            if (std::find(reported.begin(), reported.end(), record) == reported.end()) {
                reported.push_back(record);
                ObjectGraph_ReportClassWithoutTransfer(record, "copy");
            }
            continue;
        }
        {
            MemoryBlockStoreSink sink(store);
            BinaryStreamWriter writer;
            BinaryStreamWriter_Open(&writer, &sink, kCloneWriteFlags);
            entries->binaryWrite(source, &writer);
            // Must run before the source below is used, because the store's size decides how far
            // the reader can go. The sink then gives its block back at the end of this scope.
            sink.Finish(writer.cache);
        }
        {
            MemoryBlockStoreSource blocks(store);
            BinaryStreamReader reader;
            BinaryStreamReader_Open(&reader, &blocks, kCloneReadFlags);
            entries->binaryRead(clone, &reader);
        }
        // Has to follow the read, which has just filled the clone with the source's values,
        // references included. Remapping earlier would be overwritten by them.
        if (entries->remap != nullptr) entries->remap(clone, &remap);
    }
}

// Takes only the bits under the mask from the source and leaves the rest of the clone's header
// word alone. If the mask were 0x0F, a clone word of 0xA3 and a source word of 0x5C would give
// 0xAC.
void ObjectGraph_CopyGroupBits(const ClonePairs* pairs) {
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* source = Existing(pair.source);
        EngineObject* clone = Existing(pair.clone);
        if (source != nullptr && clone != nullptr)
            clone->headerWord =
                (clone->headerWord & ~kCloneGroupBits) | (source->headerWord & kCloneGroupBits);
    }
}

// Runs the whole copy short of naming and waking, and returns the clone that matches the root. The
// caller passes an initialised pair list and still has to destroy it, even when the result is
// null.
EngineObject* ObjectGraph_CopyAndRemap(EngineObject* root, EngineObject* parentTransform, ClonePairs* pairs) {
    // The root must be the object its own id resolves to; a null root or one no longer registered
    // under its id is refused before anything is created.
    if (root == nullptr || Existing(root->instanceId) != root) return nullptr;
    {
        // The write side is held only while objects are created and collected; it is left before
        // the sort and the state copy.
        InstanceIdWriteScope collecting;
        if (IsEntityOrOwnedComponent(root)) {
            // A component stands for its whole entity: cloning one copies the entity and its other
            // components as well.
            GameEntity* entity = Object_ClassIndex(root) == GameEntity_Class()->classIndex
                                     ? static_cast<GameEntity*>(root)
                                     : static_cast<Component*>(root)->owner;
            // Only an entity with a transform has a subtree and can take the parent. Without one,
            // just the entity and its components are cloned and parentTransform is not used.
            if (Component* transform = Entity_Transform(entity))
                ObjectGraph_CloneTransformSubtree(transform, dynamic_cast<Component*>(parentTransform),
                                                  pairs);
            else
                ObjectGraph_CloneEntity(entity, pairs);
        } else {
            EngineObject* clone = ObjectGraph_CloneObject(root);
            if (clone == nullptr) return nullptr;
            ClonePairs_Add(pairs, root->instanceId, clone->instanceId);
        }
    }
    // Collecting is finished at this point, and the lookups that follow need the pairs in order of
    // source id.
    ClonePairs_Sort(pairs);
    ObjectGraph_CopyState(pairs);
    // Applies only when the root passed in is itself an entity without the persistent bit; a
    // component root leaves the clones' own bits in place.
    if (Object_ClassIndex(root) == GameEntity_Class()->classIndex &&
        (root->headerWord & kObjectPersistentBit) == 0)
        ObjectGraph_CopyGroupBits(pairs);
    // Looks up the root's own id, so a component root gives the matching component on the copied
    // entity and not the entity.
    int32_t cloneId = 0;
    ClonePairs_Remap(pairs, &cloneId, root->instanceId);
    return Existing(cloneId);
}

// Creates the entity and copies its own fields, then clones its components in order. Parenting and
// streamed component state are left to the later stages.
GameEntity* ObjectGraph_CloneEntity(GameEntity* source, ClonePairs* pairs) {
    auto* clone = static_cast<GameEntity*>(Object_CreateByClassRecord(
        GameEntity_Class(), GameEntity_Class(), 0, kCloneObjectLabel, kCloneCreationMode));
    if (clone == nullptr) return nullptr;
    ClonePairs_Add(pairs, source->instanceId, clone->instanceId);
    clone->layer = source->layer;
    clone->tag = source->tag;
    GameEntity_StoreActiveFlag(clone, source->activeSelf != 0);
    // The name is shared: a counted name gains a count, a literal is not counted.
    RefString_CopyAssign(&clone->ownedName, &source->ownedName);
    clone->name = source->name;
    // Grows the table once to the source's count, so the appends below do not have to enlarge it
    // step by step.
    if (source->components.count > clone->components.Capacity())
        LabeledArray_Reserve(clone->components, source->components.count, true);
    for (const ComponentEntry& entry : source->components) {
        auto* component = dynamic_cast<Component*>(ObjectGraph_CloneObject(entry.component));
        // A component that could not be created leaves no entry and no pair, so the copy may hold
        // fewer components than its source.
        if (component == nullptr) continue;
        const ClassRecord* record = component->ClassDescriptor();
        // The entry stores the class index next to the pointer, so the two must be taken from the
        // same component.
        LabeledArray_PushBack(clone->components, ComponentEntry{record->classIndex, component});
        component->owner = clone;
        ClonePairs_Add(pairs, entry.component->instanceId, component->instanceId);
    }
    return clone;
}

// Clones each entity below the source transform and links the new transforms as it goes. Node data
// is then copied in one call for the whole set, the arrival of the root is announced, and the
// hierarchy is updated last so that it works on the final nodes.
void ObjectGraph_CloneTransformSubtree(Component* sourceTransform, Component* parentTransform,
                                       ClonePairs* pairs) {
    struct Step {
        Component* source;
        Component* cloneParent;
    };
    // Depth first with an explicit stack: a deep hierarchy never runs out of
    // call stack.
    std::vector<Step> pending{{sourceTransform, parentTransform}};
    Component* rootClone = nullptr;
    // Parallel lists: the transform at an index in one is the source of the clone at the same
    // index in the other. A parent is added before its children.
    std::vector<Component*> sources;
    std::vector<Component*> clones;
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        // A transform without an entity is skipped together with everything below it, since its
        // children are only pushed further down.
        if (step.source->owner == nullptr) continue;
        GameEntity* clone = ObjectGraph_CloneEntity(step.source->owner, pairs);
        Component* cloneTransform = clone != nullptr ? Entity_Transform(clone) : nullptr;
        // The first step passes the caller's parent, which may be null for a copy at the top.
        if (cloneTransform != nullptr && g_entityHierarchy->setParent != nullptr)
            g_entityHierarchy->setParent(cloneTransform, step.cloneParent);
        // A clone without a transform ends this branch. If childCount is not set, nothing is
        // recorded at all, so the node copy and the notification below are skipped too.
        if (cloneTransform == nullptr || g_entityHierarchy->childCount == nullptr) continue;
        if (step.source == sourceTransform) rootClone = cloneTransform;
        sources.push_back(step.source);
        clones.push_back(cloneTransform);
        // Pushes children last to first, so that they are popped in sibling order: of three, 2, 1
        // and 0 are pushed and 0 is cloned first. A count of zero gives no turns, because the test
        // looks at the value before the decrement.
        for (uint32_t i = g_entityHierarchy->childCount(step.source); i-- > 0;)
            pending.push_back(Step{g_entityHierarchy->childAt(step.source, i), cloneTransform});
    }
    if (rootClone == nullptr) return;
    if (g_entityHierarchy->copyNodes != nullptr)
        g_entityHierarchy->copyNodes(sources.data(), clones.data(), static_cast<uint32_t>(sources.size()),
                                    parentTransform);
    // The copied root arrived under its parent (or as a new root) from nowhere.
    if (g_entityHierarchy->notifyParentChanged != nullptr)
        g_entityHierarchy->notifyParentChanged(rootClone->owner, parentTransform, nullptr);
    if (g_entityHierarchy->hierarchyOf != nullptr)
        TransformSystem_UpdateHierarchy(TransformSystem_Get(), g_entityHierarchy->hierarchyOf(rootClone));
}

// Queues the clones by bucket, runs their after-load step and then finds the root again. The
// caller's pointer is replaced, because waking can run code that destroys objects, the root
// included.
void ObjectGraph_AwakeClones(EngineObject** rootClone, ClonePairs* pairs) {
    AwakeQueue queue;
    AwakeQueue_Init(&queue, kMemoryLabelTemp, pairs->pairs.count);
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* clone = Existing(pair.clone);
        // A clone that no longer exists is left out of the queue; the others still wake.
        if (clone == nullptr) continue;
        if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(clone);
        const ClassRecord* record = clone->ClassDescriptor();
        AwakeQueue_Add(&queue, AwakeQueue_BucketFor(&queue, record, Object_ClassIndex(clone)),
                       AwakeQueueEntry{clone, clone->instanceId, record});
    }
    // These facts about the root are read before the queue runs, since the object behind the
    // pointer may be gone afterwards.
    const bool rootWasTransform =
        *rootClone != nullptr && TransformClassRange.count != 0 &&
        ClassIndexRange_Contains(TransformClassRange, Object_ClassIndex(*rootClone));
    // Remembered so that the entity can be asked for its transform after waking, which may by then
    // be a different object from the one that was cloned.
    GameEntity* rootEntity = rootWasTransform ? static_cast<Component*>(*rootClone)->owner : nullptr;
    const int32_t rootId = *rootClone != nullptr ? (*rootClone)->instanceId : 0;
    AwakeQueue_Run(
        &queue, 4,
        [](const AwakeQueueEntry& entry, int32_t mode, void*) {
            // A clone destroyed by an earlier wake-up is passed over.
            int32_t id = entry.instanceId;
            // Resolving the id and comparing it with the stored pointer catches both a clone that
            // is gone and an id that now leads to another object.
            EngineObject* clone = Existing(id);
            if (clone == entry.object) ObjectGraph_RunAfterLoad(clone, mode);
        },
        nullptr);
    AwakeQueue_Destroy(&queue);
    if (rootWasTransform && rootEntity != nullptr)
        *rootClone = Entity_Transform(rootEntity);
    else
        *rootClone = Existing(rootId);
}

// Builds the new name in a string of its own, so the old name is copied before SetName changes it.
// Null is accepted, which lets the entry points call this without checking whether the copy
// succeeded.
void ObjectGraph_RenameClone(EngineObject* clone) {
    if (clone == nullptr) return;
    ShortString name;
    ShortString_InitWithLabel(name, kCloneNameLabel);
    const char* current = clone->GetName();
    ShortString_Assign(name, current, std::strlen(current));
    ShortString_Append(name, kCloneNameSuffix, std::strlen(kCloneNameSuffix));
    clone->SetName(ShortString_CStr(name));
    ShortString_Destroy(name);
}

namespace {

// The transform of the object's entity, or null.
Component* TransformOf(EngineObject* object) { return Entity_Transform(EntityOf(object)); }

// A null parent is not held, so a copy at the top goes through the normal path.
bool IsHeldByLoader(const EngineObject* parent) {
    return parent != nullptr && (parent->headerWord & kObjectPersistentBit) != 0;
}

// The message carries the original's id, or 0 when there is no original.
void RefuseHeldParent(EngineObject* original) {
    LogReport_Simple(
        "Instantiate: the parent is held by the loader and cannot take children; the copy is made "
        "without a parent",
        __FILE__, __LINE__, original != nullptr ? original->instanceId : 0);
}

// The result is handed out only while it is still a live object.
EngineObject* Validated(EngineObject* clone) {
    return clone != nullptr && Existing(clone->instanceId) == clone ? clone : nullptr;
}

// Every entry point's tail: wake, free the pairs.
EngineObject* WakeAndFinish(EngineObject* clone, ClonePairs* pairs, bool wake) {
    // Passes the address of the local pointer, so the value returned is the one
    // ObjectGraph_AwakeClones found again. With wake false the copy is returned without its
    // after-load step.
    if (clone != nullptr && wake) ObjectGraph_AwakeClones(&clone, pairs);
    ClonePairs_Destroy(pairs);
    return clone;
}

}  // namespace

// Copies without a parent. The new name is set before waking, so code that runs in the after-load
// step already sees it.
EngineObject* ObjectGraph_Instantiate(EngineObject* original) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, nullptr, &pairs);
    ObjectGraph_RenameClone(clone);
    return WakeAndFinish(clone, &pairs, true);
}

// Moves an object's entity below a new parent. Nothing happens for a null object or parent, for an
// object without an entity or transform, or when the parent is the object's own transform.
void ObjectGraph_SetParent(EngineObject* object, Component* parentTransform) {
    if (object == nullptr || parentTransform == nullptr || !IsEntityOrOwnedComponent(object)) return;
    GameEntity* entity = EntityOf(object);
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || g_entityHierarchy->attachKeepingLocal == nullptr || transform == parentTransform)
        return;
    const auto parentOf = g_entityHierarchy->parentTransform;
    Component* current = parentOf != nullptr ? parentOf(transform) : nullptr;
    // An object already under this parent is left alone, so its place among the siblings does not
    // change. Without the parentTransform hook the current parent reads as null and the attach
    // goes ahead.
    if (current == parentTransform) return;
    // Detached from the old parent and attached at the end of the new one's
    // children in one step; its nodes move into the parent's hierarchy, so the
    // parent's pose now places it, and the hierarchy reports the change.
    g_entityHierarchy->attachKeepingLocal(transform, parentTransform);
}

// Makes the copy at the top and attaches it afterwards, unlike ObjectGraph_InstantiateInParent,
// which hands the parent to the copy itself. The attach comes before waking, so the after-load
// step sees the final parent. A null parent leaves the copy at the top.
EngineObject* ObjectGraph_InstantiateWithParent(EngineObject* original, Component* parentTransform) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, nullptr, &pairs);
    if (clone != nullptr) ObjectGraph_SetParent(clone, parentTransform);
    ObjectGraph_RenameClone(clone);
    return WakeAndFinish(clone, &pairs, true);
}

EngineObject* ObjectGraph_InstantiateInParent(EngineObject* original, Component* parentTransform,
                                              bool keepWorld) {
    if (IsHeldByLoader(parentTransform)) {
        RefuseHeldParent(original);
        return ObjectGraph_Instantiate(original);
    }
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, parentTransform, &pairs);
    // Runs once the copy is under its parent, so the world pose taken from the original is set
    // with that parent in effect.
    if (clone != nullptr && keepWorld) ObjectGraph_CopyWorldPose(clone, original);
    ObjectGraph_RenameClone(clone);
    clone = WakeAndFinish(clone, &pairs, true);
    // Fires after waking and on the pointer found again, so a copy destroyed by its own wake-up is
    // not announced.
    if (clone != nullptr) ChangeNotify_Fire(clone);
    return Validated(clone);
}

void ObjectGraph_SetWorldPose(Component* transform, const float position[4], const float rotation[4]) {
    if (transform != nullptr && g_entityHierarchy->setPose != nullptr)
        g_entityHierarchy->setPose(transform, position, rotation, true);
}

// Carries over position and rotation only; scale is not part of this pose. Nothing changes if
// either object has no transform or the host gives no worldPose hook.
void ObjectGraph_CopyWorldPose(EngineObject* cloneRoot, EngineObject* sourceRoot) {
    Component* source = TransformOf(sourceRoot);
    Component* clone = TransformOf(cloneRoot);
    if (source == nullptr || clone == nullptr || g_entityHierarchy->worldPose == nullptr) return;
    float position[4];
    float rotation[4];
    g_entityHierarchy->worldPose(source, position, rotation);
    ObjectGraph_SetWorldPose(clone, position, rotation);
}

// The last argument picks the space: true reads the pose as world, false as local to the parent.
void ObjectGraph_SetPose(EngineObject* object, const float position[4], const float rotation[4], bool world) {
    Component* transform = TransformOf(object);
    if (transform != nullptr && g_entityHierarchy->setPose != nullptr)
        g_entityHierarchy->setPose(transform, position, rotation, world);
}

namespace {

// Shared body of the variants with a given pose. The parent is in place before the pose is set, so
// a local pose is relative to it, and the pose is set before waking. Any non-zero flags value
// means world space.
EngineObject* InstantiateAtImpl(EngineObject* original, Component* parentTransform, const float position[4],
                                const float rotation[4], uint8_t flags, bool wake) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, parentTransform, &pairs);
    if (clone != nullptr) ObjectGraph_SetPose(clone, position, rotation, flags != 0);
    ObjectGraph_RenameClone(clone);
    return WakeAndFinish(clone, &pairs, wake);
}

}  // namespace

// The one entry point here that does not wake its copy; the object comes back placed and renamed,
// but its after-load step has not run.
EngineObject* ObjectGraph_InstantiateAt(EngineObject* original, const float position[4],
                                        const float rotation[4], uint8_t flags) {
    return InstantiateAtImpl(original, nullptr, position, rotation, flags, false);
}

EngineObject* ObjectGraph_InstantiateAtAndAwake(EngineObject* original, const float position[4],
                                                const float rotation[4], uint8_t flags) {
    return InstantiateAtImpl(original, nullptr, position, rotation, flags, true);
}

EngineObject* ObjectGraph_InstantiateAtInParent(EngineObject* original, Component* parentTransform,
                                                const float position[4], const float rotation[4],
                                                uint8_t flags) {
    if (IsHeldByLoader(parentTransform)) {
        RefuseHeldParent(original);
        return ObjectGraph_Instantiate(original);
    }
    EngineObject* clone = InstantiateAtImpl(original, parentTransform, position, rotation, flags, true);
    if (clone != nullptr) ChangeNotify_Fire(clone);
    return Validated(clone);
}

ORRERY_HOOK_SLOT(ObjectGraphSceneHooks, g_objectGraphSceneHooks, ObjectGraphScene,
                 ORRERY_HOST_HOOK_FIELD(ObjectGraphSceneHooks, sceneTransform,
                                        "the root transform of a host's scene by id; without it a copy into a scene named by id stays at the top"))

namespace {

// With CopiedWorld the position, rotation and flags arguments are not read, which is why
// ObjectGraph_InstantiateWithPoseA can pass null for both arrays.
enum class PoseSource { CopiedWorld, Given };

// Copies at the top, optionally moves the copy under a scene's root transform, then places,
// renames and wakes it. The checks after waking make sure that a copy which did not survive is
// returned as null.
EngineObject* InstantiateWithPose(EngineObject* original, const SceneHandle* scene, const float position[4],
                                  const float rotation[4], uint8_t flags, PoseSource pose) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, nullptr, &pairs);
    if (clone != nullptr) {
        // The parent is looked up only for a scene named by id alone; a handle with a pointer, an
        // invalid id or no handle leaves the copy at the top. If the hook returns null,
        // ObjectGraph_SetParent does nothing.
        if (scene != nullptr && scene->pointer == nullptr && scene->id != kInvalidSceneId &&
            g_objectGraphSceneHooks->sceneTransform != nullptr)
            ObjectGraph_SetParent(clone, g_objectGraphSceneHooks->sceneTransform(scene->id));
        // The pose has to come after the parent: attaching keeps local values, so a world pose set
        // earlier would shift with the new parent.
        if (pose == PoseSource::CopiedWorld)
            ObjectGraph_CopyWorldPose(clone, original);
        else
            ObjectGraph_SetPose(clone, position, rotation, flags != 0);
    }
    ObjectGraph_RenameClone(clone);
    clone = WakeAndFinish(clone, &pairs, true);
    if (clone == nullptr) return nullptr;
    ChangeNotify_Fire(clone);
    // Updates the hierarchy once more, because the after-load steps may have moved things since
    // the copy was placed.
    if (Component* transform = TransformOf(clone);
        transform != nullptr && g_entityHierarchy->hierarchyOf != nullptr)
        TransformSystem_UpdateHierarchy(TransformSystem_Get(), g_entityHierarchy->hierarchyOf(transform));
    // A component whose entity went away while waking is no result.
    if (auto* component = dynamic_cast<Component*>(clone);
        component != nullptr && component->owner != nullptr &&
        Existing(component->owner->instanceId) != component->owner)
        return nullptr;
    return Validated(clone);
}

}  // namespace

EngineObject* ObjectGraph_InstantiateWithPoseA(EngineObject* original, const SceneHandle* scene) {
    return InstantiateWithPose(original, scene, nullptr, nullptr, 0, PoseSource::CopiedWorld);
}

// Here flags selects the space of the given pose: zero is local, anything else is world.
EngineObject* ObjectGraph_InstantiateWithPoseB(EngineObject* original, const SceneHandle* scene,
                                               const float position[4], const float rotation[4],
                                               uint8_t flags) {
    return InstantiateWithPose(original, scene, position, rotation, flags, PoseSource::Given);
}

}  // namespace orrery
