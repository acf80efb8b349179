#include "serialize/object_cloning.h"

#include <algorithm>

#include "core/instance_id_lock.h"
#include "core/memory_label.h"
#include "objects/component.h"
#include "objects/game_entity.h"
#include "objects/instance_id_map.h"
#include "serialize/memory_block_store.h"
#include "services/log_report.h"

namespace orrery {

const CloneTransferEntries* (*CloneTransferEntries_For)(const ClassRecord* record) = nullptr;

namespace {

constexpr uint64_t kInsertionSortLimit = 32;

EngineObject* Existing(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

bool IsExactlyEntityOrTransform(const EngineObject* object) {
    const uint32_t index = Object_ClassIndex(object);
    return index == GameEntity_Class()->classIndex ||
           (TransformClassRange.count != 0 && index == TransformClassRange.first);
}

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
    pairs->pairs.capacityWord = 2 * kClonePairsInitialRoom;
}

void ClonePairs_Destroy(ClonePairs* pairs) { LabeledArray_FreeAndReset(pairs->pairs); }

void ClonePairs_Add(ClonePairs* pairs, int32_t source, int32_t clone) {
    LabeledArray_PushBack(pairs->pairs, ClonePair{source, clone});
}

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
        for (; j > begin && (j - 1)->source > moving.source; --j)
            *j = *(j - 1);
        *j = moving;
    }
}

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
            sink.Finish(writer.cache);
        }
        {
            MemoryBlockStoreSource blocks(store);
            BinaryStreamReader reader;
            BinaryStreamReader_Open(&reader, &blocks, kCloneReadFlags);
            entries->binaryRead(clone, &reader);
        }
        if (entries->remap != nullptr)
            entries->remap(clone, &remap);
    }
}

void ObjectGraph_CopyGroupBits(const ClonePairs* pairs) {
    for (const ClonePair& pair : pairs->pairs) {
        EngineObject* source = Existing(pair.source);
        EngineObject* clone = Existing(pair.clone);
        if (source != nullptr && clone != nullptr)
            clone->headerWord = (clone->headerWord & ~kCloneGroupBits) | (source->headerWord & kCloneGroupBits);
    }
}

EngineObject* ObjectGraph_CopyAndRemap(EngineObject* root, EngineObject* /*parentTransform*/, ClonePairs* pairs) {
    if (root == nullptr || Existing(root->instanceId) != root)
        return nullptr;
    if (IsEntityOrOwnedComponent(root)) {
        // Entity subtrees are copied through the transform hierarchy, which
        // this build does not have yet.
        LogReport_Simple("Cloning an entity subtree needs the transform hierarchy, which is not available", __FILE__,
                         __LINE__, root->instanceId);
        return nullptr;
    }
    {
        InstanceIdWriteScope collecting;
        EngineObject* clone = ObjectGraph_CloneObject(root);
        if (clone == nullptr)
            return nullptr;
        ClonePairs_Add(pairs, root->instanceId, clone->instanceId);
    }
    ClonePairs_Sort(pairs);
    ObjectGraph_CopyState(pairs);
    if (Object_ClassIndex(root) == GameEntity_Class()->classIndex && (root->headerWord & kObjectPersistentBit) == 0)
        ObjectGraph_CopyGroupBits(pairs);
    int32_t cloneId = 0;
    ClonePairs_Remap(pairs, &cloneId, root->instanceId);
    return Existing(cloneId);
}

}  // namespace orrery
