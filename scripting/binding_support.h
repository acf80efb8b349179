// Small services that binding entry points call: engine strings to managed
// strings, the global name registry, argument checks that report instead of
// failing, the vertex-layout builder, listings of named bitset members and
// the release of pooled device resources. They share no state.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// ---- Strings ----------------------------------------------------------------

// Empty text: the runtime's empty string; a failed creation: a managed
// string made from an empty text.
void ShortString_ToManagedString(const ShortString& s, ScriptObject** outSlot);

struct CStringArray {
    const char* const* strings;
    uint64_t count;
};
struct CStringArray32 {
    const char* const* strings;
    int32_t count;
};
void CStringArray_ToManaged(ScriptObject** outArray, const CStringArray* native);
// Fills the managed array's elements; never past the array's own length.
// Returns the native count (nothing is done below 1).
int32_t CStringArray_FillManaged(ScriptObject* managedArray, uint64_t unusedA, const CStringArray32* native,
                                 uint64_t unusedB);

// ---- Name registry ----------------------------------------------------------

inline constexpr uint32_t kNameRegistryMissing = 0xFFFFFFFFu;

// Ids in registration order from 0; lookups run under the reader count.
uint32_t NameRegistry_FindId(const char* name);
void NameRegistry_Register(const char* name);
// Readers inside a lookup right now (for the registry's writers).
int32_t NameRegistry_ReaderCount();

// ---- Checks that report -----------------------------------------------------

struct NamedValueRecord {
    int64_t value;
    ShortString name;
};
void CheckObjectArgument(int64_t expected, const NamedValueRecord* record);
int32_t CheckArgumentPair(const void* first, const void* second);

// ---- Vertex layouts ---------------------------------------------------------

struct VertexChannelDescription {
    int32_t channel;
    int32_t format;
    int32_t dimension;
    int32_t stream;
};
struct VertexChannelSlot {
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;  // the dimension in both halves
};
inline constexpr int kVertexLayoutChannels = 14;
inline constexpr int kVertexLayoutStreams = 8;
struct VertexLayoutKey {
    VertexChannelSlot slots[kVertexLayoutChannels];
};
static_assert(sizeof(VertexLayoutKey) == 56);
// The shared layout the cache hands out; one per distinct key.
struct VertexLayout {
    VertexLayoutKey key;
};
struct VertexChannelList {
    const VertexChannelDescription* items;
    uint64_t count;
};
const VertexLayout* VertexLayout_FromChannelList(const VertexChannelList* list);
uint32_t VertexFormat_ByteSize(int32_t format);
// The cache's layout for the key (made on first request).
const VertexLayout* VertexLayoutCache_Get(const VertexLayoutKey& key);

// ---- Named bitsets ----------------------------------------------------------

// Bit count, then the words: inline up to 128 bits, else on the heap.
struct NamedBitset {
    uint32_t bitCount;
    union {
        uint64_t inlineWords[2];
        uint64_t* heapWords;
    };
    const uint64_t* Words() const { return bitCount <= 128 ? inlineWords : heapWords; }
};
struct NamedEntry {
    const void* owner;
    ShortString name;
    uint32_t index;
};
inline void LabeledArrayElement_Destroy(NamedEntry& entry) { ShortString_Destroy(entry.name); }
// An owner with a table of names by bit index and two bitsets over it.
struct NamedBitsetOwner {
    const ShortString* names;
    uint64_t nameCount;
    NamedBitset first;
    NamedBitset second;
};
// An engine object that carries a named bitset; the first listing finds it by
// id. It owns its name table and the words of both bitsets: the Assign
// operations copy them in and the object frees them when it goes.
class NamedBitsetObject : public EngineObject {
public:
    explicit NamedBitsetObject(uint16_t label) : EngineObject(label) {}
    ~NamedBitsetObject() override;
    NamedBitsetObject(const NamedBitsetObject&) = delete;
    NamedBitsetObject& operator=(const NamedBitsetObject&) = delete;
    const ClassRecord* ClassDescriptor() const override;
    NamedBitsetOwner bits{};
};
ClassRecord* NamedBitsetObject_Class();
// The name table becomes copies of the count names.
void NamedBitsetObject_AssignNames(NamedBitsetObject* object, const ShortString* names, uint64_t count);
// The first (second false) or second bitset becomes bitCount bits from
// words, which holds (bitCount + 63) / 64 of them.
void NamedBitsetObject_AssignBits(NamedBitsetObject* object, bool second, const uint64_t* words, uint32_t bitCount);
void NamedBitset_ListMembersOf(LabeledArray<NamedEntry>* out, const void* owner, const NamedBitset& bits,
                               const ShortString* names, uint64_t nameCount);
// Resolves the object by instance id and lists a copy of its first bitset;
// an id that names no such object gives an empty list.
void NamedBitset_ListMembers(LabeledArray<NamedEntry>* out, const int32_t* instanceId);
void NamedBitset_ListMembersB(LabeledArray<NamedEntry>* out, const NamedBitsetOwner* object);
void NamedBitset_ListMembersC(LabeledArray<NamedEntry>* out, const NamedBitsetOwner* object);

// ---- Controller layer selection --------------------------------------------

struct ControllerLayerEntry {
    uint64_t firstWord;
};
struct ControllerLayer {
    const ControllerLayerEntry* entries;
    int32_t entryCount;
};
// The object a controller component drives: layers of entries, one current.
class ControllerTarget : public EngineObject {
public:
    using EngineObject::EngineObject;
    const ClassRecord* ClassDescriptor() const override;
    virtual bool AcceptEntryIndex(int32_t index) = 0;
    // Starts the entry; the upper 16 bits of the result are 0xFFFF when
    // nothing started.
    virtual uint32_t StartEntry(uint64_t firstWord, int32_t layerIndex, int32_t index) = 0;
    const ControllerLayer* layers = nullptr;
    int32_t layerCount = 0;
    int32_t currentLayer = 0;
};
ClassRecord* ControllerTarget_Class();
// What the selection reads of a controller component: scripting sits below
// the animation module, which holds the component itself.
struct ControllerTargetRecord {
    int32_t targetInstanceId;
    ShortString name;
};
// What the last accepted selection left behind.
struct ControllerSelection {
    int32_t targetInstanceId;
    bool active;
    uint32_t startedValue;
};
extern ControllerSelection g_controllerSelection;
// False with a reported error when the index is outside the current layer;
// a component whose target is gone selects nothing.
bool ControllerLayer_SelectEntry(const ControllerTargetRecord* component, int32_t index);

// ---- Pooled device resources ------------------------------------------------

struct PooledDeviceResource {
    void* poolLink;  // the lock-free pool's link word
    std::atomic<int32_t> useCount;
    int32_t poolIndex;
    uint64_t deviceHandle;
};
inline constexpr int kDeviceResourcePools = 8;
// The device-side release of a pooled resource's handle: a host's, as no
// module of the library hands out pooled device resources.
using DeviceResourceReleaseFn = void (*)(uint64_t handle, uint64_t a, uint64_t b);
struct DeviceResourceHooks {
    DeviceResourceReleaseFn release = nullptr;
};
extern HookSlot<DeviceResourceHooks> g_deviceResourceHooks;
void DeviceResource_InstallHooks(const DeviceResourceHooks& hooks);
void DeviceResource_UninstallHooks();
struct LockFreeStack;
LockFreeStack* DeviceResourcePool_Get(int32_t index);
void PooledDeviceResource_Release(PooledDeviceResource* resource, uint64_t a, uint64_t b);

}  // namespace orrery
