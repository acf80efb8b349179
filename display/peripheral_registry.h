// Peripherals: entries of the global PeripheralRegistry, each with a 64-bit
// id and served by a PeripheralProvider. A peripheral's state describes its
// named features (kind and value size per feature index) and holds two value
// blocks: the current values and the snapshot values of one 64-bit key.
//
// The reads here answer true and write the value only when the provider, the
// state, the feature, its kind and its value are all there; otherwise they
// answer false and leave the out area alone. A null name (not the empty one)
// finds nothing. The registry is created on first use; callers run on one
// thread and take no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

enum FeatureKind : int32_t {
    FeatureKind_Bytes = 0,
    FeatureKind_Bool = 1,
    FeatureKind_Word32 = 2,
    FeatureKind_Scalar32 = 3,
    FeatureKind_Float2 = 4,
    FeatureKind_Float3 = 5,
};

// What names a feature in lookups: the text's hash, then the text itself.
struct FeatureNameKey {
    uint64_t hash;
    const char* text;
    size_t length;
};
const FeatureNameKey* FeatureName_MakeKey(FeatureNameKey* out, const char* text, size_t length);

struct FeatureDescriptor {
    int32_t kind;        // FeatureKind
    uint32_t valueSize;  // bytes, for FeatureKind_Bytes
    uint64_t nameHash;
    ShortString name;
};

// Feature i's value lies at base + offsets[i] when i < count. byteSize
// bounds the block: a value that would reach past it is no value.
struct FeatureValueBlock {
    uint32_t count;
    const uint32_t* offsets;
    const uint8_t* base;
    uint64_t byteSize;
};
// The address of `size` bytes of feature i, or null.
const uint8_t* FeatureValueBlock_Find(const FeatureValueBlock* block, uint32_t index, uint64_t size);

struct PeripheralState {
    LabeledArray<FeatureDescriptor> descriptors;
    FeatureValueBlock current;
    FeatureValueBlock snapshot;
    uint64_t SnapshotKey;
};
// The feature index of the key's name, or -1.
int32_t PeripheralState_FindFeature(const PeripheralState* state, const FeatureNameKey* key);
// Reader A: a 32-bit scalar (4 bytes). Reader B: two or three floats as a
// 12-byte vector (the third 0 for two). True when they wrote.
bool PeripheralState_ReadFeatureA(const PeripheralState* state, int32_t index, void* out);
bool PeripheralState_ReadFeatureB(const PeripheralState* state, int32_t index, void* out);

struct Pose {
    float position[3];
    float rotation[4];
};
struct LinkedPoseRecord {
    int32_t link;  // element index of the linked element, -1 for none
    Pose pose;
};
inline constexpr int32_t kPoseGroupMaxMembers = 8;
struct PoseGroupRecord {
    int32_t firstMember;  // -1 for none
    int32_t memberCount;
    int32_t members[kPoseGroupMaxMembers];
};
struct PosePairRecord {
    Pose sides[2];
    float sharedPoint[3];
    float scalars[2];
};
static_assert(sizeof(PosePairRecord) == 76);

class PeripheralProvider {
public:
    virtual ~PeripheralProvider() = default;
    // The state of a peripheral the provider serves, or null.
    virtual PeripheralState* GetState(uint64_t id) = 0;
    // Puts the snapshot values of `key` in place; 0 on success.
    virtual int32_t FillSnapshot(uint32_t idLow, uint64_t key) = 0;
    // The structured records of elements; false when the element has none.
    virtual bool ReadLinkedPose(uint64_t, int32_t, LinkedPoseRecord*) { return false; }
    virtual bool ReadPoseGroup(uint64_t, int32_t, PoseGroupRecord*) { return false; }
    virtual bool ReadPosePair(uint64_t, int32_t, PosePairRecord*) { return false; }
    // Carries out a coded command with its payload (which may carry an
    // answer back); false when the peripheral does not take it.
    virtual bool SendCommand(uint64_t, uint32_t /*code*/, void* /*payload*/, uint32_t /*size*/) { return false; }
};

// What the registry knows of a peripheral besides its provider.
struct PeripheralDescriptor {
    uint64_t leading;
    ShortString texts[3];
    uint32_t flags;
    uint64_t id;
};

struct PeripheralEntry {
    PeripheralDescriptor descriptor;
    PeripheralProvider* provider;
};

struct PeripheralRegistry {
    LabeledArray<PeripheralEntry*> entries;
};

PeripheralRegistry* PeripheralRegistry_Get();
// Adds the peripheral (or moves it to another provider); texts may be null.
PeripheralEntry* PeripheralRegistry_Add(uint64_t id, PeripheralProvider* provider, const char* const* texts,
                                        uint32_t flags);
void PeripheralRegistry_Remove(uint64_t id);
PeripheralProvider* PeripheralRegistry_FindProvider(uint64_t id);
PeripheralDescriptor* PeripheralRegistry_FindEntry(uint64_t id);
int32_t PeripheralRegistry_FindFeatureIndex(uint64_t id, const ShortString* name);
// Reader A of the current values, found by the registry.
bool PeripheralRegistry_ReadFeatureDelegated(uint64_t id, const ShortString* name, void* out);
// The 32-bit scalar (A) or two-float (B) snapshot value of a key.
bool PeripheralRegistry_ReadSnapshotFeatureA(uint64_t id, const ShortString* name, uint64_t key, void* out);
bool PeripheralRegistry_ReadSnapshotFeatureB(uint64_t id, const ShortString* name, uint64_t key, void* out);

// The reads by name. Snapshot reads ask the provider to refill the
// snapshot block when it holds another key, and fail while it still does.
bool PeripheralFeature_ReadBool(uint64_t id, const ShortString* name, uint8_t* out);
bool PeripheralFeature_ReadWithReaderA(uint64_t id, const ShortString* name, void* out);
bool PeripheralFeature_ReadWithReaderB(uint64_t id, const ShortString* name, void* out);
bool PeripheralFeature_ReadFloat2(uint64_t id, const ShortString* name, float* out);
bool PeripheralFeature_ReadFloat3(uint64_t id, const ShortString* name, float* out);
bool PeripheralFeature_ReadDelegated(uint64_t id, const ShortString* name, void* out);
// The address and size of a byte-block feature's current value.
bool PeripheralFeature_FindBytes(uint64_t id, const ShortString* name, const uint8_t** value, uint32_t* size);
bool PeripheralFeature_ReadSnapshotBool(uint64_t id, const ShortString* name, uint64_t key, uint8_t* out);
bool PeripheralFeature_ReadSnapshotWord32(uint64_t id, const ShortString* name, uint64_t key, uint32_t* out);
bool PeripheralFeature_ReadSnapshotScalar32(uint64_t id, const ShortString* name, uint64_t key, uint32_t* out);
bool PeripheralFeature_ReadSnapshotFloat2(uint64_t id, const ShortString* name, uint64_t key, float* out);
bool PeripheralFeature_ReadSnapshotDelegatedA(uint64_t id, const ShortString* name, uint64_t key, void* out);
bool PeripheralFeature_ReadSnapshotDelegatedB(uint64_t id, const ShortString* name, uint64_t key, void* out);

// A feature's handle: the peripheral's id and the feature's index; the
// script value has four bytes of padding after them, which are not written.
inline constexpr ScriptHandleKind kFeatureHandleKind{"peripheral feature", 8, 4, 0, 0};
struct FeatureHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kFeatureHandleKind;
    uint64_t id;
    uint32_t index;
    uint32_t padding;
};
static_assert(sizeof(FeatureHandle) == 16);
static_assert(offsetof(FeatureHandle, index) == 8);
bool PeripheralFeature_FindHandle(uint64_t id, const ShortString* name, FeatureHandle* out);

// The records of an element, through the provider of its peripheral.
bool PeripheralRegistry_ReadLinkedPose(uint64_t id, int32_t index, LinkedPoseRecord* out);
bool PeripheralRegistry_ReadPoseGroup(uint64_t id, int32_t index, PoseGroupRecord* out);
bool PeripheralRegistry_ReadPosePair(uint64_t id, int32_t index, PosePairRecord* out);
// The members of the handle's group (selector 0: all of them; any other
// value: those that read as linked poses), as handles in place of what the
// array held.
bool PeripheralRegistry_ListGroupMembers(const FeatureHandle* handle, int32_t selector,
                                         LabeledArray<FeatureHandle>* out);
// The elements reached by following links from the handle's element, in
// order, each once, in place of what the array held.
bool PeripheralRegistry_ListLinked(const FeatureHandle* handle, LabeledArray<FeatureHandle>* out);
bool Peripheral_Exists(uint64_t id);

// Peripheral commands: four-character codes, first character in the most
// significant byte.
inline constexpr uint32_t kPeripheralCommandChannelFloats = 0x58484930;  // "XHI0"
inline constexpr uint32_t kPeripheralCommandChannelBytes = 0x58485530;   // "XHU0"
inline constexpr uint32_t kPeripheralCommandChannelInfo = 0x58484330;    // "XHC0"
inline constexpr uint32_t kPeripheralCommandEmpty = 0x58485354;          // "XHST"
bool PeripheralRegistry_SendCommand(uint64_t id, uint32_t code, void* payload, uint32_t size);

struct ChannelFloatsPayload {
    uint32_t channel;
    float first;
    float second;
};
static_assert(sizeof(ChannelFloatsPayload) == 12);
inline constexpr uint32_t kChannelBytesMax = 4096;
struct ChannelBytesPayload {
    uint32_t channel;
    uint32_t byteCount;
    uint8_t data[kChannelBytesMax];
};
static_assert(sizeof(ChannelBytesPayload) == 4104);
struct ChannelInfo {
    uint32_t word0;
    uint8_t byte4;
    uint8_t byte5;
    uint8_t unused[2];
    uint32_t word8;
    uint32_t word12;
    uint32_t word16;
};
static_assert(sizeof(ChannelInfo) == 20);

// One element of the list of all peripherals.
struct PeripheralListEntry {
    uint64_t id;
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(PeripheralListEntry) == 16);
// Every registered peripheral, in registration order, in place of what the
// array held.
void PeripheralRegistry_ListPeripherals(LabeledArray<PeripheralListEntry>* out);

struct ScriptObject;
// True when the peripheral is registered and the reference is not null.
bool PeripheralRegistry_ManagedQuery(uint64_t id, ScriptObject* reference);

// Descriptors of peripherals the registry may no longer hold, searched in
// order by id. Created on first use.
struct PeripheralDescriptorCache {
    LabeledArray<PeripheralDescriptor> records;
};
PeripheralDescriptorCache* PeripheralDescriptorCache_Get();
// Appends a copy of the descriptor.
void PeripheralDescriptorCache_Add(PeripheralDescriptorCache* cache, const PeripheralDescriptor& descriptor);
void PeripheralDescriptorCache_Clear(PeripheralDescriptorCache* cache);
const PeripheralDescriptor* PeripheralDescriptorCache_Find(PeripheralDescriptorCache* cache, uint64_t id);

}  // namespace orrery
