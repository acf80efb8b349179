// Deep copies of engine objects: the copies are made, the sources' state is
// written into a MemoryBlockStore and read back into the copies, and every
// reference to a copied source is redirected to its copy.
//
//   ClonePairs pairs;
//   ClonePairs_Init(&pairs, 0);
//   EngineObject* copy = ObjectGraph_CopyAndRemap(source, nullptr, &pairs);
//   ClonePairs_Destroy(&pairs);
//
// Main thread; the copies are created under the write side of the
// instance-id lock.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/transfer/object_reference.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ValueWriter;
struct SchemaTreeWriter;
struct CheckedFieldReader;

// Stream flags of the three passes: raw ids without owners, read back, remap.
inline constexpr StreamFlags kCloneWriteFlags = 0x100004000ull;
inline constexpr StreamFlags kCloneReadFlags = 0x110004080ull;
inline constexpr StreamFlags kCloneRemapFlags = 0x100004080ull;
inline constexpr MemoryLabel kCloneObjectLabel = 58;
inline constexpr int kCloneCreationMode = 2;
inline constexpr uint64_t kClonePairsInitialRoom = 64;
inline constexpr uint32_t kCloneGroupBits = 0x7Fu << 13;
// Appended to the name of every instantiated copy, once per instantiation.
inline constexpr const char kCloneNameSuffix[] = " (Copy)";
static_assert(sizeof(kCloneNameSuffix) - 1 <= 8);
inline constexpr MemoryLabel kCloneNameLabel = 75;

struct ClonePair {
    int32_t source;
    int32_t clone;
};
static_assert(sizeof(ClonePair) == 8);

struct ClonePairs {
    uint8_t flag = 0;  // the caller's, passed through
    LabeledArray<ClonePair> pairs;
};

// Room for 64 pairs in one block (label 1, alignment 16).
void ClonePairs_Init(ClonePairs* pairs, uint8_t flag);
void ClonePairs_Destroy(ClonePairs* pairs);
void ClonePairs_Add(ClonePairs* pairs, int32_t source, int32_t clone);
// Ascending by source id (insertion sort up to 32 pairs).
void ClonePairs_Sort(ClonePairs* pairs);
// The clone of `id` (lower-bound search of the sorted pairs), or id itself.
const int32_t* ClonePairs_Remap(const ClonePairs* pairs, int32_t* out, int32_t id);

// The remapper of the remap pass, over sorted pairs.
class ClonePairsRemapper final : public InstanceIdRemapper {
public:
    explicit ClonePairsRemapper(const ClonePairs* pairs) : pairs_(pairs) {}
    const int32_t* Remap(int32_t* scratch, int32_t instanceId, uint32_t) override {
        return ClonePairs_Remap(pairs_, scratch, instanceId);
    }

private:
    const ClonePairs* pairs_;
};

// The class-level binary entries cloning runs on each copied object.
struct CloneTransferEntries {
    void (*binaryWrite)(EngineObject* object, BinaryStreamWriter* writer);
    void (*binaryRead)(EngineObject* object, BinaryStreamReader* reader);
    void (*remap)(EngineObject* object, RemapContext* context);
    // The stored fields as members of the writer's current JSON value; null
    // for a class whose entries predate its JSON form.
    void (*json)(EngineObject* object, ValueWriter* writer) = nullptr;
    // The stored fields' schema tree and their read through a stored tree
    // (the reader a loader uses when the stored layout may differ), for the
    // classes whose entries come from their one transfer; null otherwise.
    void (*schema)(EngineObject* object, SchemaTreeWriter* writer) = nullptr;
    void (*checkedRead)(EngineObject* object, CheckedFieldReader* reader) = nullptr;
};
// The entries of a class, or null for a class that stores nothing; the
// serialize module installs the class transfer table's lookup at start-up.
// Copies still check it: the object model's own tests copy without it.
struct CloneTransferHooks {
    const CloneTransferEntries* (*entriesFor)(const ClassRecord* record);
};
extern HookSlot<CloneTransferHooks> g_cloneTransferHooks;
void CloneTransfer_InstallHooks(const CloneTransferHooks& hooks);
void CloneTransfer_UninstallHooks();

// A copy of the object alone: an object of its class, label 58, mode 2.
EngineObject* ObjectGraph_CloneObject(EngineObject* source);
// A copy of the entity with a copy of each of its components (owners set,
// pairs recorded); its layer, tag and own active flag are copied, the
// cached activity is left unknown and the name is shared.
GameEntity* ObjectGraph_CloneEntity(GameEntity* source, ClonePairs* pairs);
// Copies of every entity of the transform subtree, depth first, each copied
// transform under the copy of its parent; the copied root goes under
// `parentTransform` (null: a new root).
void ObjectGraph_CloneTransformSubtree(Component* sourceTransform, Component* parentTransform,
                                       ClonePairs* pairs);
// What waking a clone runs (mode 4: made by cloning): the installed
// after-load step, or without one the activity update of components.
// Optional: no class brings its own step yet.
struct ObjectGraphAfterLoadHooks {
    void (*afterLoad)(EngineObject* clone, int32_t mode);
};
extern HookSlot<ObjectGraphAfterLoadHooks> g_objectGraphAfterLoadHooks;
void ObjectGraphAfterLoad_InstallHooks(const ObjectGraphAfterLoadHooks& hooks);
void ObjectGraphAfterLoad_UninstallHooks();
void ObjectGraph_RunAfterLoad(EngineObject* clone, int32_t mode);
// Wakes the clones in class order; *rootClone becomes null when the root
// clone did not survive, and the entity's current transform when it was one.
void ObjectGraph_AwakeClones(EngineObject** rootClone, ClonePairs* pairs);
// The copies of every pair get their source's state, in source-id order.
void ObjectGraph_CopyState(ClonePairs* pairs);

// Files a report naming the class, when a copy or a load meets a class that
// has no transfer entries and is not declared to hold no settings: its
// settings would otherwise be lost without a word. `what` names the caller
// ("copy", "load").
void ObjectGraph_ReportClassWithoutTransfer(const ClassRecord* record, const char* what);
// Copies header bits 13-19 (the entity group value) from each source to its clone.
void ObjectGraph_CopyGroupBits(const ClonePairs* pairs);
// The whole copy; returns the copy of root, or null. An entity, or a
// component of one, is copied with its whole transform subtree.
EngineObject* ObjectGraph_CopyAndRemap(EngineObject* root, EngineObject* parentTransform, ClonePairs* pairs);

// Entry points: copy, wake, return the copy of `original` (null when it could
// not be copied). A parent the loader holds (header bit 20) is refused with
// a logged error and the copy is made without a parent.
EngineObject* ObjectGraph_Instantiate(EngineObject* original);
// The copy is made without a parent, then attached under the parent
// keeping its local pose.
EngineObject* ObjectGraph_InstantiateWithParent(EngineObject* original, Component* parentTransform);
// Puts the transform of the object's entity under `parentTransform` when
// it is not there already.
void ObjectGraph_SetParent(EngineObject* object, Component* parentTransform);
// keepWorld: the copy keeps its source's world pose under the new parent.
EngineObject* ObjectGraph_InstantiateInParent(EngineObject* original, Component* parentTransform,
                                              bool keepWorld);

// Appends kCloneNameSuffix to the copy's name (get-name, then set-name).
void ObjectGraph_RenameClone(EngineObject* clone);

// Poses are a position (x, y, z, unused) and a rotation quaternion (x, y, z, w),
// applied to the transform of the object's entity.
void ObjectGraph_SetPose(EngineObject* object, const float position[4], const float rotation[4], bool world);
void ObjectGraph_SetWorldPose(Component* transform, const float position[4], const float rotation[4]);
// The clone root's transform takes the source root's world position and rotation.
void ObjectGraph_CopyWorldPose(EngineObject* cloneRoot, EngineObject* sourceRoot);

// flags non-zero: the pose is in world space. InstantiateAt leaves the copies
// unwoken; the other two wake them.
EngineObject* ObjectGraph_InstantiateAt(EngineObject* original, const float position[4],
                                        const float rotation[4], uint8_t flags);
EngineObject* ObjectGraph_InstantiateAtAndAwake(EngineObject* original, const float position[4],
                                                const float rotation[4], uint8_t flags);
EngineObject* ObjectGraph_InstantiateAtInParent(EngineObject* original, Component* parentTransform,
                                                const float position[4], const float rotation[4],
                                                uint8_t flags);

// A scene named by id (pointer null) or by pointer; kInvalidSceneId names none.
struct SceneHandle {
    void* pointer;
    int32_t id;
};
inline constexpr int32_t kInvalidSceneId = 0;
// The transform a scene's copies are attached under. Optional: no scene in
// the library keeps a root transform yet, and without the hook a copy into
// a scene named by id stays at the top.
struct ObjectGraphSceneHooks {
    Component* (*sceneTransform)(int32_t sceneId);
};
extern HookSlot<ObjectGraphSceneHooks> g_objectGraphSceneHooks;
void ObjectGraphScene_InstallHooks(const ObjectGraphSceneHooks& hooks);
void ObjectGraphScene_UninstallHooks();
// A: the copy keeps its source's world pose; B: it takes the given pose.
// With a scene named by id the copy goes under that scene's transform.
EngineObject* ObjectGraph_InstantiateWithPoseA(EngineObject* original, const SceneHandle* scene);
EngineObject* ObjectGraph_InstantiateWithPoseB(EngineObject* original, const SceneHandle* scene,
                                               const float position[4], const float rotation[4],
                                               uint8_t flags);

}  // namespace orrery
