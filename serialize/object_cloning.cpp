/*
 * Copies a single object, or an entity with its components and the entities below its transform,
 * and makes the copies refer to one another instead of to the originals. Clones are created first
 * and recorded as {source, clone} id pairs. The pairs are then sorted, state travels by a binary
 * write and read through memory, and references are remapped by a binary search in the pairs,
 * which is why the sort comes first. Waking the clones follows the copying, and the instantiate
 * functions differ mainly in when the parent is set.
 */
#include "serialize/object_cloning.h"

#include <algorithm>
#include <vector>

#include "core/instance_id_lock.h"
#include "core/memory_label.h"
#include "objects/change_notification.h"
#include "objects/component.h"
#include "objects/entity_hierarchy.h"
#include "objects/game_entity.h"
#include "objects/instance_id_map.h"
#include "serialize/memory_block_store.h"
#include "services/log_report.h"

namespace orrery {

const CloneTransferEntries* (*CloneTransferEntries_For)(const ClassRecord* record) = nullptr;

namespace {
void DefaultAfterLoad(EngineObject* clone, int32_t mode) {
    if (auto* component = dynamic_cast<BaseComponent*>(clone))
        Component_UpdateActiveState(component, mode);
}
}  // namespace

// Called by ObjectGraph_AwakeClones for the clones it collected; a null hook is skipped. The
// default updates the active state of a BaseComponent and does nothing for other objects.
void (*ObjectGraph_AfterLoadHook)(EngineObject* clone, int32_t mode) = DefaultAfterLoad;

namespace {

constexpr uint64_t kInsertionSortLimit = 32;

EngineObject* Existing(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

// Only the first index of the transform range counts, so a class further along in that range still
// has its state copied.
bool IsExactlyEntityOrTransform(const EngineObject* object) {
    const uint32_t index = Object_ClassIndex(object);
    return index == GameEntity_Class()->classIndex ||
           (TransformClassRange.count != 0 && index == TransformClassRange.first);
}

// A component without an owner does not count; ObjectGraph_CopyAndRemap then clones it alone, like
// any other object.
bool IsEntityOrOwnedComponent(EngineObject* object) {
    if (Object_ClassIndex(object) == GameEntity_Class()->classIndex)
        return true;
    auto* component = dynamic_cast<Component*>(object);
    return component != nullptr && component->owner != nullptr;
}

// Holds the write side of the instance-id lock and leaves it again (the
// lock's one leave routine releases whichever side its entry took).
struct InstanceIdWriteScope {
    InstanceIdWriteScope() { InstanceIdLock_WriteEnter(); }
    ~InstanceIdWriteScope() { InstanceIdLock_ReadLeave(); }
};

}  // namespace

void ClonePairs_Init(ClonePairs* pairs, uint8_t flag) {
    pairs->flag = flag;
    LabeledArray_Init(pairs->pairs, kMemoryLabelTemp);
    pairs->pairs.data = static_cast<ClonePair*>(MemoryLabel_Allocate(kClonePairsInitialRoom * sizeof(ClonePair), 16,
                                                                      kMemoryLabelTemp, __FILE__, __LINE__));
    // The word takes twice the element room, not the room itself.
    pairs->pairs.capacityWord = 2 * kClonePairsInitialRoom;
}

void ClonePairs_Destroy(ClonePairs* pairs) { LabeledArray_FreeAndReset(pairs->pairs); }

void ClonePairs_Add(ClonePairs* pairs, int32_t source, int32_t clone) {
    LabeledArray_PushBack(pairs->pairs, ClonePair{source, clone});
}

// Orders by source id for the search in ClonePairs_Remap. Up to 32 pairs go through the insertion
// sort, 33 or more through std::sort.
void ClonePairs_Sort(ClonePairs* pairs) {
    ClonePair* begin = pairs->pairs.begin();
    ClonePair* end = pairs->pairs.end();
    if (pairs->pairs.count > kInsertionSortLimit) {
        std::sort(begin, end, [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; });
        return;
    }
    for (ClonePair* i = begin + (begin != end ? 1 : 0); i < end; ++i) {
        const ClonePair moving = *i;
        ClonePair* j = i;
        // Shifts larger sources to the right: placing 7 in 5, 9, 7 gives 5, 9, 9 and then 5, 7, 9.
        for (; j > begin && (j - 1)->source > moving.source; --j)
            *j = *(j - 1);
        *j = moving;
    }
}

// Needs sorted pairs. An id that is no source comes back unchanged, which keeps references to
// objects outside the copied set: with {10, 50} and {12, 51}, 12 gives 51 and 11 stays 11.
const int32_t* ClonePairs_Remap(const ClonePairs* pairs, int32_t* out, int32_t id) {
    const ClonePair* found = std::lower_bound(pairs->pairs.begin(), pairs->pairs.end(), id,
                                              [](const ClonePair& p, int32_t v) { return p.source < v; });
    *out = found != pairs->pairs.end() && found->source == id ? found->clone : id;
    return out;
}

EngineObject* ObjectGraph_CloneObject(EngineObject* source) {
    return Object_CreateByClassRecord(RootClassDescriptor_Get(), source->ClassDescriptor(), 0, kCloneObjectLabel,
                                      kCloneCreationMode);
}

void ObjectGraph_CopyState(ClonePairs* pairs) {
    if (CloneTransferEntries_For == nullptr)
        return;
    MemoryBlockStore store(kMemoryLabelTemp);
    ClonePairsRemapper remapper(pairs);
    RemapContext remap;
    remap.flags = kCloneRemapFlags;
    remap.remapper = &remapper;
    remap.writeBack = 1;
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* source = Existing(pair.source);
        EngineObject* clone = Existing(pair.clone);
        // An entity got its fields in ObjectGraph_CloneEntity, along with a component list that
        // points at the clones, so it does not go through the transfer.
        if (source == nullptr || clone == nullptr || IsExactlyEntityOrTransform(source))
            continue;
        const CloneTransferEntries* entries = CloneTransferEntries_For(source->ClassDescriptor());
        if (entries == nullptr)
            continue;
        {
            MemoryBlockStoreSink sink(store);
            BinaryStreamWriter writer;
            BinaryStreamWriter_Open(&writer, &sink, kCloneWriteFlags);
            entries->binaryWrite(source, &writer);
            // Has to come before the store is read, since the writer's cache may still hold the
            // last bytes.
            sink.Finish(writer.cache);
        }
        {
            MemoryBlockStoreSource blocks(store);
            BinaryStreamReader reader;
            BinaryStreamReader_Open(&reader, &blocks, kCloneReadFlags);
            entries->binaryRead(clone, &reader);
        }
        // After the read, the clone's references still carry the ids the source had; the remap
        // turns those with a pair into ids of clones.
        if (entries->remap != nullptr)
            entries->remap(clone, &remap);
    }
}

void ObjectGraph_CopyGroupBits(const ClonePairs* pairs) {
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* source = Existing(pair.source);
        EngineObject* clone = Existing(pair.clone);
        // Only the masked bits change. Were the mask 0xF0, a clone word of 0x1A3 and a source word
        // of 0x25B would give 0x153.
        if (source != nullptr && clone != nullptr)
            clone->headerWord = (clone->headerWord & ~kCloneGroupBits) | (source->headerWord & kCloneGroupBits);
    }
}

EngineObject* ObjectGraph_CopyAndRemap(EngineObject* root, EngineObject* parentTransform, ClonePairs* pairs) {
    if (root == nullptr || Existing(root->instanceId) != root)
        return nullptr;
    {
        // The write side is held while clones are created and recorded, and is left at the closing
        // brace, before any state is copied.
        InstanceIdWriteScope collecting;
        // A component stands for its whole entity: for component 12 on entity 10, entity 10 is
        // cloned, and the pair recorded for 12 leads to the result at the end.
        if (IsEntityOrOwnedComponent(root)) {
            GameEntity* entity = Object_ClassIndex(root) == GameEntity_Class()->classIndex
                                     ? static_cast<GameEntity*>(root)
                                     : static_cast<Component*>(root)->owner;
            if (Component* transform = Entity_Transform(entity))
                ObjectGraph_CloneTransformSubtree(transform, dynamic_cast<Component*>(parentTransform), pairs);
            else
                ObjectGraph_CloneEntity(entity, pairs);
        } else {
            EngineObject* clone = ObjectGraph_CloneObject(root);
            if (clone == nullptr)
                return nullptr;
            ClonePairs_Add(pairs, root->instanceId, clone->instanceId);
        }
    }
    ClonePairs_Sort(pairs);
    ObjectGraph_CopyState(pairs);
    if (Object_ClassIndex(root) == GameEntity_Class()->classIndex && (root->headerWord & kObjectPersistentBit) == 0)
        ObjectGraph_CopyGroupBits(pairs);
    int32_t cloneId = 0;
    ClonePairs_Remap(pairs, &cloneId, root->instanceId);
    return Existing(cloneId);
}

GameEntity* ObjectGraph_CloneEntity(GameEntity* source, ClonePairs* pairs) {
    auto* clone = static_cast<GameEntity*>(Object_CreateByClassRecord(GameEntity_Class(), GameEntity_Class(), 0,
                                                                      kCloneObjectLabel, kCloneCreationMode));
    if (clone == nullptr)
        return nullptr;
    ClonePairs_Add(pairs, source->instanceId, clone->instanceId);
    clone->layer = source->layer;
    clone->tag = source->tag;
    clone->activeSelf = source->activeSelf;
    // Marked unknown and not copied, because the clone can end up under another parent, where the
    // source's cached value need not hold.
    clone->activeCache = kActiveCacheUnknown;
    clone->name = source->name;
    if (source->components.count > clone->components.Capacity())
        LabeledArray_Reserve(clone->components, source->components.count, true);
    // A component that cannot be created is left out, with neither a list entry nor a pair, and
    // the others go on.
    for (const ComponentEntry& entry : source->components) {
        auto* component = dynamic_cast<Component*>(ObjectGraph_CloneObject(entry.component));
        if (component == nullptr)
            continue;
        const ClassRecord* record = component->ClassDescriptor();
        LabeledArray_PushBack(clone->components, ComponentEntry{record->classIndex, component});
        component->owner = clone;
        ClonePairs_Add(pairs, entry.component->instanceId, component->instanceId);
    }
    return clone;
}

void ObjectGraph_CloneTransformSubtree(Component* sourceTransform, Component* parentTransform, ClonePairs* pairs) {
    struct Step {
        Component* source;
        Component* cloneParent;
    };
    // Depth first with an explicit stack: a deep hierarchy never runs out of
    // call stack.
    std::vector<Step> pending{{sourceTransform, parentTransform}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.source->owner == nullptr)
            continue;
        GameEntity* clone = ObjectGraph_CloneEntity(step.source->owner, pairs);
        Component* cloneTransform = clone != nullptr ? Entity_Transform(clone) : nullptr;
        // The top clone gets the caller's parent, which may be null; a deeper one gets the clone
        // made from its source's parent.
        if (cloneTransform != nullptr && EntityHierarchy.setParent != nullptr)
            EntityHierarchy.setParent(cloneTransform, step.cloneParent);
        if (cloneTransform == nullptr || EntityHierarchy.childCount == nullptr)
            continue;
        // Children are pushed last to first so that the first is popped first: for A, B, C the
        // stack takes C, B, A, and the clones are made and parented as A, B, C.
        for (uint32_t i = EntityHierarchy.childCount(step.source); i-- > 0;)
            pending.push_back(Step{EntityHierarchy.childAt(step.source, i), cloneTransform});
    }
}

void ObjectGraph_AwakeClones(EngineObject** rootClone, ClonePairs* pairs) {
    std::vector<EngineObject*> clones;
    clones.reserve(pairs->pairs.count);
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* clone = Existing(pair.clone);
        if (clone == nullptr)
            continue;
        if (ChangeTrackingEnabled != 0)
            ChangeNotify_Fire(clone);
        clones.push_back(clone);
    }
    // Lower class indexes wake first, and equal ones keep their pair order: 40, 7, 40 becomes 7
    // and then the two 40s as they stood.
    std::stable_sort(clones.begin(), clones.end(), [](const EngineObject* a, const EngineObject* b) {
        return Object_ClassIndex(a) < Object_ClassIndex(b);
    });
    const bool rootWasTransform =
        *rootClone != nullptr && TransformClassRange.count != 0 &&
        ClassIndexRange_Contains(TransformClassRange, Object_ClassIndex(*rootClone));
    // The entity and the root's id are noted before the hooks run, because a hook can replace or
    // destroy the root.
    GameEntity* rootEntity = rootWasTransform ? static_cast<Component*>(*rootClone)->owner : nullptr;
    const int32_t rootId = *rootClone != nullptr ? (*rootClone)->instanceId : 0;
    for (EngineObject* clone : clones)
        if (ObjectGraph_AfterLoadHook != nullptr)
            ObjectGraph_AfterLoadHook(clone, 4);
    // A transform root is found again through its entity, so a transform swapped during the hooks
    // is returned in its new form.
    if (rootWasTransform && rootEntity != nullptr)
        *rootClone = Entity_Transform(rootEntity);
    else
        *rootClone = Existing(rootId);
}

EngineObject* ObjectGraph_Instantiate(EngineObject* original) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, nullptr, &pairs);
    if (clone != nullptr)
        ObjectGraph_AwakeClones(&clone, &pairs);
    ClonePairs_Destroy(&pairs);
    return clone;
}

void ObjectGraph_SetParent(EngineObject* object, Component* parentTransform) {
    if (object == nullptr || parentTransform == nullptr || !IsEntityOrOwnedComponent(object))
        return;
    // The check above makes the cast and the owner usable: what is not an entity here is a
    // component with an owner.
    GameEntity* entity = Object_ClassIndex(object) == GameEntity_Class()->classIndex
                             ? static_cast<GameEntity*>(object)
                             : static_cast<Component*>(object)->owner;
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || EntityHierarchy.setParent == nullptr || transform == parentTransform)
        return;
    Component* current = EntityHierarchy.parentTransform != nullptr ? EntityHierarchy.parentTransform(transform)
                                                                     : nullptr;
    if (current != parentTransform)
        EntityHierarchy.setParent(transform, parentTransform);
}

EngineObject* ObjectGraph_InstantiateWithParent(EngineObject* original, Component* parentTransform) {
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, nullptr, &pairs);
    if (clone != nullptr) {
        // Parented before the wake step, so the after-load hook finds the clone under its new
        // parent.
        ObjectGraph_SetParent(clone, parentTransform);
        ObjectGraph_AwakeClones(&clone, &pairs);
    }
    ClonePairs_Destroy(&pairs);
    return clone;
}

// Unlike ObjectGraph_InstantiateWithParent, this hands the parent to the copy step, so the top
// clone is linked as soon as it is created. A parent with the persistent bit leads to a copy
// without a parent.
EngineObject* ObjectGraph_InstantiateInParent(EngineObject* original, Component* parentTransform, bool /*keepWorld*/) {
    if (parentTransform != nullptr && (parentTransform->headerWord & kObjectPersistentBit) != 0) {
        LogReport_Simple("Instantiate: the parent is held by the loader and cannot take children; the copy is made "
                         "without a parent",
                         __FILE__, __LINE__, original != nullptr ? original->instanceId : 0);
        return ObjectGraph_Instantiate(original);
    }
    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    EngineObject* clone = ObjectGraph_CopyAndRemap(original, parentTransform, &pairs);
    if (clone != nullptr) {
        ObjectGraph_AwakeClones(&clone, &pairs);
        // Tested again because waking can leave the root null. This notification does not depend
        // on ChangeTrackingEnabled.
        if (clone != nullptr)
            ChangeNotify_Fire(clone);
    }
    ClonePairs_Destroy(&pairs);
    return clone;
}

}  // namespace orrery
