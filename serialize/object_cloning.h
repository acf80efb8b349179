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

#include "core/labeled_array.h"
#include "objects/engine_object.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/object_reference.h"
#include "serialize/object_reference_transfer.h"

namespace orrery {

// Stream flags of the three passes: raw ids without owners, read back, remap.
inline constexpr StreamFlags kCloneWriteFlags = 0x100004000ull;
inline constexpr StreamFlags kCloneReadFlags = 0x110004080ull;
inline constexpr StreamFlags kCloneRemapFlags = 0x100004080ull;
inline constexpr MemoryLabel kCloneObjectLabel = 58;
inline constexpr int kCloneCreationMode = 2;
inline constexpr uint64_t kClonePairsInitialRoom = 64;
inline constexpr uint32_t kCloneGroupBits = 0x7Fu << 13;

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
};
// The entries of a class, or null for a class that stores nothing; the
// class tables install the lookup at start-up.
extern const CloneTransferEntries* (*CloneTransferEntries_For)(const ClassRecord* record);

// A copy of the object alone: an object of its class, label 58, mode 2.
EngineObject* ObjectGraph_CloneObject(EngineObject* source);
// The copies of every pair get their source's state, in source-id order.
void ObjectGraph_CopyState(ClonePairs* pairs);
// Copies header bits 13-19 (the entity group value) from each source to its clone.
void ObjectGraph_CopyGroupBits(const ClonePairs* pairs);
// The whole copy; returns the copy of root, or null.
EngineObject* ObjectGraph_CopyAndRemap(EngineObject* root, EngineObject* parentTransform, ClonePairs* pairs);

}  // namespace orrery
