/*
 * Finds peripherals by 64-bit id and copies typed feature values out of the state their providers
 * expose. A read by name goes from the id to the provider, from there to its state, from the name
 * to a descriptor index, and through an offset table into a value block. Descriptors and offsets
 * share that index. Current values live in one block; snapshot values live in a second one that
 * holds a single key at a time and is refilled by the provider when another key is asked for. The
 * registry and a separate cache of copied descriptors are created on first use.
 */
#include "display/peripheral_registry.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

constexpr MemoryLabel kPeripheralLabel = 77;

void* g_peripheralRegistry = nullptr;
void* g_peripheralDescriptorCache = nullptr;

// This is 64-bit FNV-1a: each byte is XORed in before the multiplication. The nameHash in a
// descriptor must be computed the same way, or the feature can never be found by name. The cast to
// an unsigned byte keeps characters above 127 from being sign-extended into the upper bits.
uint64_t HashText(const char* text, size_t length) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint8_t>(text[i])) * 0x100000001B3ull;
    return hash;
}

// A linear scan is enough to find the entry, and the first match is the only one, because
// PeripheralRegistry_Add reuses the entry of an id that is already present.
PeripheralEntry* FindEntryRecord(uint64_t id) {
    for (PeripheralEntry* entry : PeripheralRegistry_Get()->entries)
        if (entry->descriptor.id == id) return entry;
    return nullptr;
}

// The provider and state of a peripheral, or false.
bool FindState(uint64_t id, PeripheralProvider** provider, PeripheralState** state) {
    *provider = PeripheralRegistry_FindProvider(id);
    // On this path the state pointer is left unset, so callers must test the result before they
    // touch it.
    if (*provider == nullptr) return false;
    *state = (*provider)->GetState(id);
    return *state != nullptr;
}

// The key only borrows the characters of the name, so it must not outlive this call.
int32_t FindByName(const PeripheralState* state, const ShortString* name) {
    FeatureNameKey key;
    return PeripheralState_FindFeature(state, FeatureName_MakeKey(&key, ShortString_CStr(*name),
                                                                  ShortString_Size(*name)));
}

// The value of feature `index` when its kind is `kind`, from one block.
const uint8_t* FindValue(const PeripheralState* state, const FeatureValueBlock* block, int32_t index,
                         int32_t kind, uint64_t size) {
    if (index < 0 || static_cast<uint64_t>(index) >= state->descriptors.count) return nullptr;
    // The kind has to match exactly and nothing is converted: asking for a Float2 on a Float3
    // feature gives null, not its first two components.
    if (state->descriptors.data[index].kind != kind) return nullptr;
    return FeatureValueBlock_Find(block, static_cast<uint32_t>(index), size);
}

// The current value of a named feature of one kind.
const uint8_t* FindCurrent(uint64_t id, const ShortString* name, int32_t kind, uint64_t size) {
    PeripheralRegistry_Get();
    PeripheralProvider* provider;
    PeripheralState* state;
    if (!FindState(id, &provider, &state) || name == nullptr) return nullptr;
    const int32_t index = FindByName(state, name);
    if (index == -1) return nullptr;
    return FindValue(state, &state->current, index, kind, size);
}

// The snapshot value of a named feature for a key, refilled when the block
// holds another key.
const uint8_t* FindSnapshot(uint64_t id, const ShortString* name, uint64_t key, int32_t kind, uint64_t size) {
    PeripheralRegistry_Get();
    PeripheralProvider* provider;
    PeripheralState* state;
    if (!FindState(id, &provider, &state)) return nullptr;
    // The block is refilled only when it holds another key, so repeated reads for one key cost a
    // single fill. A non-zero status from the provider means failure. This runs before the name is
    // checked, so a null name can still cause a refill.
    if (state->SnapshotKey != key && provider->FillSnapshot(static_cast<uint32_t>(id), key) != 0) return nullptr;
    if (name == nullptr) return nullptr;
    const int32_t index = FindByName(state, name);
    // The key is compared again because a fill may report success without setting it. The block
    // would then still belong to another key, and its values must not be returned under this one.
    if (index == -1 || state->SnapshotKey != key) return nullptr;
    return FindValue(state, &state->snapshot, index, kind, size);
}

// Takes the result of a lookup directly: null means not found, and out is then left as it was.
bool CopyOut(const uint8_t* value, void* out, size_t size) {
    if (value == nullptr) return false;
    std::memcpy(out, value, size);
    return true;
}

// Any non-zero byte is stored as 1, so a provider's 0x40 reaches the caller as a proper boolean.
bool CopyBool(const uint8_t* value, uint8_t* out) {
    if (value == nullptr) return false;
    *out = *value != 0 ? 1 : 0;
    return true;
}

}  // namespace

// Stores the text pointer without copying it; the text must stay alive and unchanged for as long
// as the key is used.
const FeatureNameKey* FeatureName_MakeKey(FeatureNameKey* out, const char* text, size_t length) {
    *out = {HashText(text, length), text, length};
    return out;
}

// Returns a pointer into the block, not a copy, so it holds only while the provider leaves the
// block alone.
const uint8_t* FeatureValueBlock_Find(const FeatureValueBlock* block, uint32_t index, uint64_t size) {
    if (index >= block->count || block->offsets == nullptr || block->base == nullptr) return nullptr;
    const uint64_t offset = block->offsets[index];
    // The offset is tested first so that the subtraction cannot wrap. With byteSize 10, a 4-byte
    // value at offset 6 fits exactly, while at offset 8 only 2 bytes are left and the result is
    // null. Adding offset and size instead could overflow for a huge size.
    if (offset > block->byteSize || size > block->byteSize - offset) return nullptr;
    return block->base + offset;
}

// The position returned is also the index into the offset tables of both value blocks. When two
// descriptors share a name, the first one is found.
int32_t PeripheralState_FindFeature(const PeripheralState* state, const FeatureNameKey* key) {
    for (uint64_t i = 0; i < state->descriptors.count; ++i) {
        const FeatureDescriptor& descriptor = state->descriptors.data[i];
        // Hash and length are compared first because they are cheap. The length test also
        // guarantees that memcmp stays within both texts, and memcmp itself settles hash
        // collisions.
        if (descriptor.nameHash == key->hash && ShortString_Size(descriptor.name) == key->length &&
            std::memcmp(ShortString_CStr(descriptor.name), key->text, key->length) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool PeripheralState_ReadFeatureA(const PeripheralState* state, int32_t index, void* out) {
    return CopyOut(FindValue(state, &state->current, index, FeatureKind_Scalar32, 4), out, 4);
}

// Accepts a feature of either vector kind and writes 12 bytes for both, so out must have room for
// three floats even when the feature has two.
bool PeripheralState_ReadFeatureB(const PeripheralState* state, int32_t index, void* out) {
    if (const uint8_t* three = FindValue(state, &state->current, index, FeatureKind_Float3, 12))
        return CopyOut(three, out, 12);
    const uint8_t* two = FindValue(state, &state->current, index, FeatureKind_Float2, 8);
    if (two == nullptr) return false;
    // A two-component value is widened with a zero: (0.5, -1) comes out as (0.5, -1, 0). It is put
    // together in a local array first and copied to out in one piece.
    float vector[3] = {0, 0, 0};
    std::memcpy(vector, two, 8);
    std::memcpy(out, vector, sizeof vector);
    return true;
}

PeripheralRegistry* PeripheralRegistry_Get() {
    return static_cast<PeripheralRegistry*>(LazyGlobal_Create(&g_peripheralRegistry, sizeof(PeripheralRegistry),
                                                              [](void* p) {
                                                                  auto* registry = new (p) PeripheralRegistry{};
                                                                  LabeledArray_Init(registry->entries,
                                                                                    kPeripheralLabel);
                                                              }));
}

// Adding an id that is already registered updates its entry in place, so pointers to that entry
// stay valid and its place in the list does not change. The provider is stored as a bare pointer
// and must outlive the entry.
PeripheralEntry* PeripheralRegistry_Add(uint64_t id, PeripheralProvider* provider, const char* const* texts,
                                        uint32_t flags) {
    PeripheralEntry* entry = FindEntryRecord(id);
    if (entry == nullptr) {
        entry = new (MemoryLabel_Allocate(sizeof(PeripheralEntry), alignof(PeripheralEntry), kPeripheralLabel,
                                          __FILE__, __LINE__)) PeripheralEntry{};
        // The strings need their label before the assignments below. This happens only for a new
        // entry, since doing it again on an existing one would drop the texts it holds.
        for (ShortString& text : entry->descriptor.texts) ShortString_InitWithLabel(text, kPeripheralLabel);
        LabeledArray_PushBack(PeripheralRegistry_Get()->entries, entry);
    }
    entry->descriptor.id = id;
    entry->descriptor.flags = flags;
    entry->provider = provider;
    // A null array or a null element becomes an empty string, so an update also clears texts the
    // caller no longer supplies.
    for (int i = 0; i < 3; ++i)
        ShortString_AssignCString(entry->descriptor.texts[i], texts != nullptr && texts[i] != nullptr ? texts[i] : "");
    return entry;
}

// Destroys the entry's strings and memory but not the provider, which the registry does not own.
// Descriptor pointers obtained earlier for this id are invalid afterwards. An unknown id changes
// nothing.
void PeripheralRegistry_Remove(uint64_t id) {
    LabeledArray<PeripheralEntry*>& entries = PeripheralRegistry_Get()->entries;
    for (uint64_t i = 0; i < entries.count; ++i) {
        PeripheralEntry* entry = entries.data[i];
        if (entry->descriptor.id != id) continue;
        for (ShortString& text : entry->descriptor.texts) ShortString_Destroy(text);
        MemoryLabel_Release(entry, kPeripheralLabel, __FILE__, __LINE__);
        // Closes the gap and keeps the order of the rest: removing index 1 of 4 moves the last 2
        // pointers down by one. Only the list is touched here, as the entry itself is already
        // gone.
        std::memmove(entries.data + i, entries.data + i + 1, (entries.count - i - 1) * sizeof(PeripheralEntry*));
        --entries.count;
        return;
    }
}

PeripheralProvider* PeripheralRegistry_FindProvider(uint64_t id) {
    PeripheralEntry* entry = FindEntryRecord(id);
    return entry != nullptr ? entry->provider : nullptr;
}

// The pointer leads into the registry's own entry. A later Add for the same id changes what it
// shows, and Remove ends its life.
PeripheralDescriptor* PeripheralRegistry_FindEntry(uint64_t id) {
    PeripheralEntry* entry = FindEntryRecord(id);
    return entry != nullptr ? &entry->descriptor : nullptr;
}

// Gives -1 alike for a null name, an unknown id, a provider without state and a name that is not
// listed. The index is good only while the provider keeps its descriptors in the same order.
int32_t PeripheralRegistry_FindFeatureIndex(uint64_t id, const ShortString* name) {
    PeripheralProvider* provider;
    PeripheralState* state;
    if (name == nullptr || !FindState(id, &provider, &state)) return -1;
    return FindByName(state, name);
}

// Reads the same 4-byte Scalar32 value as PeripheralFeature_ReadWithReaderA, but by way of
// FindCurrent.
bool PeripheralRegistry_ReadFeatureDelegated(uint64_t id, const ShortString* name, void* out) {
    return CopyOut(FindCurrent(id, name, FeatureKind_Scalar32, 4), out, 4);
}

bool PeripheralRegistry_ReadSnapshotFeatureA(uint64_t id, const ShortString* name, uint64_t key, void* out) {
    return CopyOut(FindSnapshot(id, name, key, FeatureKind_Scalar32, 4), out, 4);
}

bool PeripheralRegistry_ReadSnapshotFeatureB(uint64_t id, const ShortString* name, uint64_t key, void* out) {
    return CopyOut(FindSnapshot(id, name, key, FeatureKind_Float2, 8), out, 8);
}

bool PeripheralFeature_ReadBool(uint64_t id, const ShortString* name, uint8_t* out) {
    return CopyBool(FindCurrent(id, name, FeatureKind_Bool, 1), out);
}

// Resolves the name here and leaves the checks of kind and bounds to the reader that works by
// index. Only Scalar32 features succeed, and 4 bytes are written.
bool PeripheralFeature_ReadWithReaderA(uint64_t id, const ShortString* name, void* out) {
    PeripheralRegistry_Get();
    PeripheralProvider* provider;
    PeripheralState* state;
    if (!FindState(id, &provider, &state) || name == nullptr) return false;
    const int32_t index = FindByName(state, name);
    return index != -1 && PeripheralState_ReadFeatureA(state, index, out);
}

// Unlike PeripheralFeature_ReadFloat3, this also succeeds for a Float2 feature, because its reader
// fills in the third component.
bool PeripheralFeature_ReadWithReaderB(uint64_t id, const ShortString* name, void* out) {
    PeripheralRegistry_Get();
    PeripheralProvider* provider;
    PeripheralState* state;
    if (!FindState(id, &provider, &state) || name == nullptr) return false;
    const int32_t index = FindByName(state, name);
    return index != -1 && PeripheralState_ReadFeatureB(state, index, out);
}

bool PeripheralFeature_ReadFloat2(uint64_t id, const ShortString* name, float* out) {
    return CopyOut(FindCurrent(id, name, FeatureKind_Float2, 8), out, 8);
}

bool PeripheralFeature_ReadFloat3(uint64_t id, const ShortString* name, float* out) {
    return CopyOut(FindCurrent(id, name, FeatureKind_Float3, 12), out, 12);
}

bool PeripheralFeature_ReadDelegated(uint64_t id, const ShortString* name, void* out) {
    PeripheralRegistry_Get();
    return PeripheralRegistry_ReadFeatureDelegated(id, name, out);
}

// Hands out a pointer into the provider's current block together with its length; nothing is
// copied. Callers must finish with the bytes before the provider changes its state. Both outputs
// stay untouched on failure.
bool PeripheralFeature_FindBytes(uint64_t id, const ShortString* name, const uint8_t** value, uint32_t* size) {
    PeripheralRegistry_Get();
    PeripheralProvider* provider;
    PeripheralState* state;
    if (!FindState(id, &provider, &state) || name == nullptr) return false;
    const int32_t index = FindByName(state, name);
    if (index == -1 || static_cast<uint64_t>(index) >= state->descriptors.count) return false;
    // The length comes from the descriptor, not from the block, so FindValue has to confirm that
    // the block really holds that many bytes at the offset. With valueSize 16 and only 12 bytes
    // left, the read fails instead of being shortened.
    const uint32_t bytes = state->descriptors.data[index].valueSize;
    const uint8_t* found = FindValue(state, &state->current, index, FeatureKind_Bytes, bytes);
    if (found == nullptr) return false;
    *value = found;
    *size = bytes;
    return true;
}

bool PeripheralFeature_ReadSnapshotBool(uint64_t id, const ShortString* name, uint64_t key, uint8_t* out) {
    return CopyBool(FindSnapshot(id, name, key, FeatureKind_Bool, 1), out);
}

// Word32 and Scalar32 are both 4 bytes wide but are different kinds, so this read and the Scalar32
// one never succeed on the same feature.
bool PeripheralFeature_ReadSnapshotWord32(uint64_t id, const ShortString* name, uint64_t key, uint32_t* out) {
    return CopyOut(FindSnapshot(id, name, key, FeatureKind_Word32, 4), out, 4);
}

bool PeripheralFeature_ReadSnapshotScalar32(uint64_t id, const ShortString* name, uint64_t key, uint32_t* out) {
    return CopyOut(FindSnapshot(id, name, key, FeatureKind_Scalar32, 4), out, 4);
}

bool PeripheralFeature_ReadSnapshotFloat2(uint64_t id, const ShortString* name, uint64_t key, float* out) {
    return CopyOut(FindSnapshot(id, name, key, FeatureKind_Float2, 8), out, 8);
}

// Ends in the same Scalar32 lookup as PeripheralFeature_ReadSnapshotScalar32 and writes 4 bytes.
bool PeripheralFeature_ReadSnapshotDelegatedA(uint64_t id, const ShortString* name, uint64_t key, void* out) {
    PeripheralRegistry_Get();
    return PeripheralRegistry_ReadSnapshotFeatureA(id, name, key, out);
}

// Ends in the same Float2 lookup as PeripheralFeature_ReadSnapshotFloat2 and writes 8 bytes.
bool PeripheralFeature_ReadSnapshotDelegatedB(uint64_t id, const ShortString* name, uint64_t key, void* out) {
    PeripheralRegistry_Get();
    return PeripheralRegistry_ReadSnapshotFeatureB(id, name, key, out);
}

bool PeripheralFeature_FindHandle(uint64_t id, const ShortString* name, FeatureHandle* out) {
    PeripheralRegistry_Get();
    const int32_t index = PeripheralRegistry_FindFeatureIndex(id, name);
    if (index == -1) return false;
    // The padding after the index belongs to the script value and is left alone.
    out->id = id;
    out->index = static_cast<uint32_t>(index);
    return true;
}

// Poses do not pass through names or value blocks: the provider answers by index itself. The index
// is handed on unchecked, so judging its range is up to the provider.
bool PeripheralRegistry_ReadLinkedPose(uint64_t id, int32_t index, LinkedPoseRecord* out) {
    PeripheralProvider* provider = PeripheralRegistry_FindProvider(id);
    return provider != nullptr && provider->ReadLinkedPose(id, index, out);
}

bool PeripheralRegistry_ReadPoseGroup(uint64_t id, int32_t index, PoseGroupRecord* out) {
    PeripheralProvider* provider = PeripheralRegistry_FindProvider(id);
    return provider != nullptr && provider->ReadPoseGroup(id, index, out);
}

bool PeripheralRegistry_ReadPosePair(uint64_t id, int32_t index, PosePairRecord* out) {
    PeripheralProvider* provider = PeripheralRegistry_FindProvider(id);
    return provider != nullptr && provider->ReadPosePair(id, index, out);
}

// With selector 0 every member of the group is listed; any other value keeps only the members
// whose linked pose can be read. The out list is emptied first, so it is empty when the result is
// false. The handle must not point into out, as it is read again between the pushes.
bool PeripheralRegistry_ListGroupMembers(const FeatureHandle* handle, int32_t selector,
                                         LabeledArray<FeatureHandle>* out) {
    out->count = 0;
    PoseGroupRecord group;
    if (!PeripheralRegistry_ReadPoseGroup(handle->id, static_cast<int32_t>(handle->index), &group)) return false;
    // The count comes from the provider and bounds an index into group.members, so it is forced
    // into the range 0 to kPoseGroupMaxMembers. A count of -3 lists nothing and the call still
    // returns true.
    const int32_t count = group.memberCount < 0 ? 0 : group.memberCount > kPoseGroupMaxMembers ? kPoseGroupMaxMembers
                                                                                              : group.memberCount;
    for (int32_t i = 0; i < count; ++i) {
        LinkedPoseRecord pose;
        // Only the success of this read matters; the pose it fills is not used.
        if (selector != 0 && !PeripheralRegistry_ReadLinkedPose(handle->id, group.members[i], &pose)) continue;
        LabeledArray_PushBack(*out, FeatureHandle{handle->id, static_cast<uint32_t>(group.members[i]), 0});
    }
    return true;
}

// Follows the links from the handle's element and lists each one reached, without the starting
// element. If 2 links to 5, 5 to 7 and 7 back to 2, a handle for 2 gives 5 and 7. False means that
// the first pose could not be read; a chain that breaks off later still returns true with what was
// found.
bool PeripheralRegistry_ListLinked(const FeatureHandle* handle, LabeledArray<FeatureHandle>* out) {
    out->count = 0;
    LinkedPoseRecord pose;
    if (!PeripheralRegistry_ReadLinkedPose(handle->id, static_cast<int32_t>(handle->index), &pose)) return false;
    // A chain that comes back to an element already listed ends there.
    while (pose.link != -1 && out->count < 64) {
        // The starting element is not in the list, so it needs its own comparison. An element that
        // links to itself therefore gives an empty list.
        bool seen = static_cast<uint32_t>(pose.link) == handle->index;
        for (const FeatureHandle& listed : *out) seen = seen || listed.index == static_cast<uint32_t>(pose.link);
        if (seen) break;
        const int32_t link = pose.link;
        LabeledArray_PushBack(*out, FeatureHandle{handle->id, static_cast<uint32_t>(link), 0});
        // The link is already listed at this point, so an element whose own pose cannot be read
        // still appears as the last one.
        if (!PeripheralRegistry_ReadLinkedPose(handle->id, link, &pose)) break;
    }
    return true;
}

bool Peripheral_Exists(uint64_t id) {
    PeripheralRegistry_Get();
    return PeripheralRegistry_FindEntry(id) != nullptr;
}

bool PeripheralRegistry_SendCommand(uint64_t id, uint32_t code, void* payload, uint32_t size) {
    PeripheralProvider* provider = PeripheralRegistry_FindProvider(id);
    return provider != nullptr && provider->SendCommand(id, code, payload, size);
}

// Replaces the contents of out. The entries follow the order in which ids were first added, which
// updates and removals preserve.
void PeripheralRegistry_ListPeripherals(LabeledArray<PeripheralListEntry>* out) {
    out->count = 0;
    for (const PeripheralEntry* entry : PeripheralRegistry_Get()->entries)
        LabeledArray_PushBack(*out, PeripheralListEntry{entry->descriptor.id, entry->descriptor.flags, 0});
}

// The reference is tested for null and otherwise not looked at; the answer depends on the id
// alone.
bool PeripheralRegistry_ManagedQuery(uint64_t id, ScriptObject* reference) {
    return reference != nullptr && PeripheralRegistry_FindEntry(id) != nullptr;
}

PeripheralDescriptorCache* PeripheralDescriptorCache_Get() {
    return static_cast<PeripheralDescriptorCache*>(
        LazyGlobal_Create(&g_peripheralDescriptorCache, sizeof(PeripheralDescriptorCache), [](void* p) {
            auto* cache = new (p) PeripheralDescriptorCache{};
            LabeledArray_Init(cache->records, kPeripheralLabel);
        }));
}

// Always appends, even when the id is cached already, and PeripheralDescriptorCache_Find then
// keeps returning the older record.
void PeripheralDescriptorCache_Add(PeripheralDescriptorCache* cache, const PeripheralDescriptor& descriptor) {
    PeripheralDescriptor copy = descriptor;
    // The assignment above serves for the plain fields. Each text is built anew, so the cache owns
    // its strings and a later removal from the registry does not affect them. The local copy is
    // not destroyed, since its strings now belong to the list.
    for (int i = 0; i < 3; ++i) ShortString_CopyConstructWithLabel(copy.texts[i], descriptor.texts[i], kPeripheralLabel);
    LabeledArray_PushBack(cache->records, copy);
}

void PeripheralDescriptorCache_Clear(PeripheralDescriptorCache* cache) {
    // The texts are destroyed before the count is reset, because afterwards nothing would reach
    // them and their storage would be lost.
    for (PeripheralDescriptor& record : cache->records)
        for (ShortString& text : record.texts) ShortString_Destroy(text);
    cache->records.count = 0;
}

// The result points into the record list, so a later Add may move it and Clear invalidates it.
const PeripheralDescriptor* PeripheralDescriptorCache_Find(PeripheralDescriptorCache* cache, uint64_t id) {
    for (const PeripheralDescriptor& record : cache->records)
        if (record.id == id) return &record;
    return nullptr;
}

}  // namespace orrery
