/*
 * Implements the services that binding calls lean on, each reached directly from an entry point.
 * Text goes through a ShortString into a managed string; names and vertex layouts go through
 * process-wide tables that are built on first use and never torn down, so ids and layout pointers
 * stay valid. Bitset listings and controller selection start from an instance id or an owner and
 * give an empty or false result when the target is gone. Argument problems are logged and control
 * returns to the caller, which has to act on the result itself.
 */
#include "scripting/binding_support.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <algorithm>

#include "core/containers/dense_hash.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(NamedBitsetObject, RootClassDescriptor_Get(), 3735, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(ControllerTarget, RootClassDescriptor_Get(), 3736,
                                "abstract base: points at the layers a playing controller lends it")

namespace {

// File and line expand here and not at the caller, so the message text alone has to tell which
// check reported.
void Report(const std::string& message) { LogReport_Simple(message.c_str(), __FILE__, __LINE__); }

// ---- Name registry state ----
struct BindingNameTable {
    StringHashMap<uint32_t> ids{kMemoryLabelString};
    std::atomic<int32_t> readers{0};
    std::mutex writer;
    uint32_t nextId = 0;
};
// Allocated once and never deleted, so the registry can still be used while other static objects
// are being destroyed.
BindingNameTable& Registry() {
    static BindingNameTable* registry = new BindingNameTable();
    return *registry;
}

// Byte sizes of the vertex formats by format code.
constexpr uint32_t kFormatByteSize[] = {4, 2, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

// Comparing raw bytes works because the key consists of single-byte fields without padding. The
// order has no meaning beyond being consistent for the map.
struct LayoutLess {
    bool operator()(const VertexLayoutKey& a, const VertexLayoutKey& b) const {
        return std::memcmp(&a, &b, sizeof a) < 0;
    }
};

}  // namespace

void ShortString_ToManagedString(const ShortString& s, ScriptObject** outSlot) {
    ScriptContext* context = ScriptRuntimeApi_CurrentContext();
    ScriptObject* result;
    const size_t length = ShortString_Size(s);
    if (length == 0) {
        result = ScriptRuntimeApi_EmptyString(context);
    } else {
        // The runtime takes a signed 32-bit length, so longer text is cut at INT32_MAX.
        const auto count = static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length);
        result = ScriptRuntimeApi_NewStringUtf8(context, ShortString_CStr(s), count);
        if (result == nullptr) result = ScriptRuntimeApi_NewStringUtf8(context, "", 0);
    }
    ScriptSlot_Store(outSlot, result);
}

// The array is filled through a local reference and stored in the out slot last, so the caller
// does not see it half filled. A null native string becomes an empty managed one.
void CStringArray_ToManaged(ScriptObject** outArray, const CStringArray* native) {
    const auto count = static_cast<uint32_t>(native->count > INT32_MAX ? INT32_MAX : native->count);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       ScriptBuiltinClasses->stringClass, count));
    for (uint32_t i = 0; i < count; ++i) {
        ShortString text;
        const char* source = native->strings[i] != nullptr ? native->strings[i] : "";
        ShortString_Assign(text, source, std::strlen(source));
        ShortString_ToManagedString(text, ScriptArray_ReferenceSlot(array, i));
        ShortString_Destroy(text);
    }
    ScriptSlot_Store(outArray, array);
}

// Fills an array that the script already made. With 5 native strings and room for 3, three
// elements are written and 5 is returned, so the caller can tell that more were available.
int32_t CStringArray_FillManaged(ScriptObject* managedArray, uint64_t, const CStringArray32* native,
                                 uint64_t) {
    const int32_t count = native->count;
    if (count < 1 || managedArray == nullptr) return count;
    int32_t length = ScriptArray_RawLength(managedArray);
    if (g_scriptRuntime.ScriptRuntime_ArrayCapacity != nullptr) {
        const uint32_t capacity = g_scriptRuntime.ScriptRuntime_ArrayCapacity(managedArray);
        // A negative length, or one above the capacity, is replaced by the capacity, which then
        // bounds the loop.
        if (length < 0 || static_cast<uint32_t>(length) > capacity) length = static_cast<int32_t>(capacity);
    }
    const int32_t filled = count < length ? count : length;
    for (int32_t i = 0; i < filled; ++i) {
        ShortString text;
        ShortString_InitWithLabel(text, kMemoryLabelString);
        const char* source = native->strings[i] != nullptr ? native->strings[i] : "";
        ShortString_Assign(text, source, std::strlen(source));
        ScriptObject* element = nullptr;
        ShortString_ToManagedString(text, &element);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(managedArray, static_cast<size_t>(i)), element);
        ShortString_Destroy(text);
    }
    return count;
}

// Ids start at 0, so 0 is a valid result; only kNameRegistryMissing means that the name is
// unknown.
uint32_t NameRegistry_FindId(const char* name) {
    BindingNameTable& registry = Registry();
    registry.readers.fetch_add(1, std::memory_order_acquire);
    auto* bucket = registry.ids.Find(name);
    const uint32_t id = bucket != registry.ids.End() ? bucket->value : kNameRegistryMissing;
    registry.readers.fetch_sub(1, std::memory_order_release);
    return id;
}

// Registering a name again keeps its first id: "a", "b", "a" give 0 and 1, and the next new name
// gets 2.
void NameRegistry_Register(const char* name) {
    if (NameRegistry_FindId(name) != kNameRegistryMissing) return;
    BindingNameTable& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.writer);
    // The key must outlive the table: registered names are never removed.
    const size_t length = std::strlen(name);
    auto* copy =
        static_cast<char*>(MemoryLabel_Allocate(length + 1, 1, kMemoryLabelString, __FILE__, __LINE__));
    std::memcpy(copy, name, length + 1);
    // Another thread may have added the name between the lookup above and the lock. The insert
    // then finds that entry, nextId stays as it is so that ids have no gaps, and the unused copy
    // is released.
    auto result = registry.ids.FindOrInsert(copy, registry.nextId);
    if (result.inserted) {
        ++registry.nextId;
    } else {
        MemoryLabel_Release(copy, kMemoryLabelString, __FILE__, __LINE__);
    }
}

int32_t NameRegistry_ReaderCount() { return Registry().readers.load(); }

// Only reports a mismatch and returns nothing, so the caller carries on either way.
void CheckObjectArgument(int64_t expected, const NamedValueRecord* record) {
    if (record->value == expected) return;
    std::string message;
    FormatString(message, "The object passed for '%s' is not the one this call expects",
                 ShortString_CStr(record->name));
    Report(message);
}

// Both arguments are checked before returning, so two nulls give two reports, the second
// argument's first.
int32_t CheckArgumentPair(const void* first, const void* second) {
    if (second == nullptr) Report("The second argument must not be null");
    if (first == nullptr) Report("The first argument must not be null");
    return first != nullptr && second != nullptr ? 1 : 0;
}

// A code outside the table counts as 0 bytes, so such a channel takes no room in its stream.
uint32_t VertexFormat_ByteSize(int32_t format) {
    constexpr int32_t n = static_cast<int32_t>(sizeof kFormatByteSize / sizeof kFormatByteSize[0]);
    return format >= 0 && format < n ? kFormatByteSize[format] : 0;
}

const VertexLayout* VertexLayoutCache_Get(const VertexLayoutKey& key) {
    static std::mutex mutex;
    static auto* cache = new std::map<VertexLayoutKey, VertexLayout*, LayoutLess>();
    // One lock covers the lookup and the creation, so threads asking for the same key at once get
    // the same layout and callers can compare layouts by pointer.
    std::lock_guard<std::mutex> lock(mutex);
    VertexLayout*& layout = (*cache)[key];
    if (layout == nullptr) layout = new VertexLayout{key};
    return layout;
}

// Packs the channels of each stream one after another in list order. Two channels of format 0 on
// stream 0 with dimensions 3 and 2 get offsets 0 and 12, and the next one there starts at 20.
const VertexLayout* VertexLayout_FromChannelList(const VertexChannelList* list) {
    // Zeroed so that slots of absent channels compare equal in the cache's byte comparison.
    VertexLayoutKey key{};
    uint32_t offsets[kVertexLayoutStreams] = {};
    for (uint64_t i = 0; i < list->count; ++i) {
        const VertexChannelDescription& d = list->items[i];
        // Channels and streams outside the layout have no slot to write.
        if (d.channel < 0 || d.channel >= kVertexLayoutChannels || d.stream < 0 ||
            d.stream >= kVertexLayoutStreams)
            continue;
        // A channel listed twice keeps its last description, while the bytes of the earlier one
        // stay counted in its stream.
        VertexChannelSlot& slot = key.slots[d.channel];
        slot.stream = static_cast<uint8_t>(d.stream);
        slot.offset = static_cast<uint8_t>(offsets[d.stream]);
        slot.format = static_cast<uint8_t>(d.format);
        // Dimension 3 is stored as 0x33.
        slot.dimension = static_cast<uint8_t>(((d.dimension & 0xF) << 4) | (d.dimension & 0xF));
        offsets[d.stream] =
            (offsets[d.stream] + VertexFormat_ByteSize(d.format) * static_cast<uint32_t>(d.dimension)) % 256;
    }
    return VertexLayoutCache_Get(key);
}

// Counts the set bits first, reserves room once, then writes an entry for each in rising bit
// order.
void NamedBitset_ListMembersOf(LabeledArray<NamedEntry>* out, const void* owner, const NamedBitset& bits,
                               const ShortString* names, uint64_t nameCount) {
    LabeledArray_Init(*out, kMemoryLabelTemp);
    const uint64_t* words = bits.Words();
    const uint32_t wordCount = (bits.bitCount + 63) / 64;
    // Stray bits past bitCount in the last word could only raise the reserved capacity, as the
    // loop below stops at bitCount.
    uint64_t members = 0;
    for (uint32_t w = 0; w < wordCount; ++w) members += static_cast<uint64_t>(__builtin_popcountll(words[w]));
    if (members == 0) return;
    LabeledArray_SetCapacity(*out, members);
    for (uint32_t bit = 0; bit < bits.bitCount; ++bit) {
        if ((words[bit / 64] >> (bit % 64) & 1u) == 0) continue;
        // Written straight into the reserved storage without a growth check, which is why the
        // count above must cover every set bit.
        NamedEntry* entry = out->data + out->count++;
        entry->owner = owner;
        ShortString_InitWithLabel(entry->name, kMemoryLabelString);
        // A bit beyond the name table is still listed, with an empty name.
        if (bit < nameCount) ShortString_CopyFrom(entry->name, names[bit]);
        entry->index = bit;
    }
}

namespace {

// The bit count is tested first because the heap pointer shares its bytes with the inline words:
// at 128 bits or fewer it holds bit data. The reset to zero makes a second call harmless.
void FreeBits(NamedBitset& bits, MemoryLabel label) {
    if (bits.bitCount > 128 && bits.heapWords != nullptr) MemoryLabel_Release(bits.heapWords, label, __FILE__, __LINE__);
    bits = NamedBitset{};
}

}  // namespace

NamedBitsetObject::~NamedBitsetObject() {
    // Assigning no names releases the old table and its strings.
    NamedBitsetObject_AssignNames(this, nullptr, 0);
    FreeBits(bits.first, Object_Label(this));
    FreeBits(bits.second, Object_Label(this));
}

// The new table is complete before the old one is released, so the names passed in may be the
// object's own.
void NamedBitsetObject_AssignNames(NamedBitsetObject* object, const ShortString* names, uint64_t count) {
    const MemoryLabel label = Object_Label(object);
    ShortString* table = nullptr;
    if (count != 0) {
        table = static_cast<ShortString*>(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(count, sizeof(ShortString)),
                                                               alignof(ShortString), label, __FILE__, __LINE__));
        // The storage is raw, so each string is constructed in place. The strings carry the string
        // label and the table the object's label, and each must be released under its own.
        for (uint64_t i = 0; i < count; ++i) ShortString_CopyConstructWithLabel(table[i], names[i], kMemoryLabelString);
    }
    if (auto* old = const_cast<ShortString*>(object->bits.names)) {
        for (uint64_t i = 0; i < object->bits.nameCount; ++i) ShortString_Destroy(old[i]);
        MemoryLabel_Release(old, label, __FILE__, __LINE__);
    }
    object->bits.names = table;
    object->bits.nameCount = count;
}

void NamedBitsetObject_AssignBits(NamedBitsetObject* object, bool second, const uint64_t* words, uint32_t bitCount) {
    const MemoryLabel label = Object_Label(object);
    // The new bits are made before the old ones go: the words may be the
    // object's own.
    NamedBitset made{};
    made.bitCount = bitCount;
    // Widened to 64 bits so that adding 63 cannot overflow. 128 bits need 2 words and stay inline;
    // 130 need 3 and go to the heap.
    const uint64_t wordCount = (static_cast<uint64_t>(bitCount) + 63) / 64;
    uint64_t* target = made.inlineWords;
    if (bitCount > 128) {
        target = static_cast<uint64_t*>(
            MemoryLabel_Allocate(wordCount * sizeof(uint64_t), alignof(uint64_t), label, __FILE__, __LINE__));
        made.heapWords = target;
    }
    // With no bits the words are not read, so they may be null.
    if (wordCount != 0) std::memcpy(target, words, wordCount * sizeof(uint64_t));
    NamedBitset& bits = second ? object->bits.second : object->bits.first;
    FreeBits(bits, label);
    bits = made;
}

void NamedBitset_ListMembers(LabeledArray<NamedEntry>* out, const int32_t* instanceId) {
    // The cast gives null both for an id that resolves to nothing and for an object of another
    // class.
    auto* object = dynamic_cast<NamedBitsetObject*>(ResolveInstanceId(instanceId));
    if (object == nullptr) {
        LabeledArray_Init(*out, kMemoryLabelTemp);
        return;
    }
    // The listing works from a copy, so the object may change its bits meanwhile.
    const NamedBitset& source = object->bits.first;
    std::vector<uint64_t> words(source.Words(), source.Words() + (source.bitCount + 63) / 64);
    NamedBitset copy{};
    copy.bitCount = source.bitCount;
    if (copy.bitCount <= 128)
        std::copy(words.begin(), words.end(), copy.inlineWords);
    else
        copy.heapWords = words.data();
    NamedBitset_ListMembersOf(out, object, copy, object->bits.names, object->bits.nameCount);
}

// Lists the first bitset of an owner at hand, without an id lookup. The entries' owner is then
// this NamedBitsetOwner, whereas the listing by id stores the engine object.
void NamedBitset_ListMembersB(LabeledArray<NamedEntry>* out, const NamedBitsetOwner* object) {
    NamedBitset_ListMembersOf(out, object, object->first, object->names, object->nameCount);
}

void NamedBitset_ListMembersC(LabeledArray<NamedEntry>* out, const NamedBitsetOwner* object) {
    NamedBitset_ListMembersOf(out, object, object->second, object->names, object->nameCount);
}

ControllerSelection g_controllerSelection{0, false, 0};

// Resolves the target, checks its current layer, then the index, and lets the target itself
// refuse. Any failure up to that point leaves the previous selection as it was, and only a bad
// index is reported.
bool ControllerLayer_SelectEntry(const ControllerTargetRecord* component, int32_t index) {
    auto* target = dynamic_cast<ControllerTarget*>(ResolveInstanceId(&component->targetInstanceId));
    if (target == nullptr || target->layers == nullptr || target->currentLayer < 0 ||
        target->currentLayer >= target->layerCount)
        return false;
    const ControllerLayer& layer = target->layers[target->currentLayer];
    if (index < 0 || index >= layer.entryCount) {
        std::string message;
        FormatString(message, "Entry index %d is out of range for '%s': the current layer has %d entries",
                     index, ShortString_CStr(component->name), layer.entryCount);
        Report(message);
        return false;
    }
    if (!target->AcceptEntryIndex(index)) return false;
    // The id and the active flag are set before the start, so code run by StartEntry already sees
    // the new target, but still the old started value.
    g_controllerSelection.targetInstanceId = target->instanceId;
    g_controllerSelection.active = true;
    g_controllerSelection.startedValue =
        target->StartEntry(layer.entries[index].firstWord, target->currentLayer, index);
    // A result of 0xFFFF0000 means that nothing started and gives false; 0x0001FFFF gives true, as
    // only the upper half counts.
    return (g_controllerSelection.startedValue >> 16) != 0xFFFF;
}

ORRERY_HOOK_SLOT(DeviceResourceHooks, g_deviceResourceHooks, DeviceResource,
                 ORRERY_HOST_HOOK_FIELD(DeviceResourceHooks, release,
                                        "releases a pooled resource's device handle; without it the handle is only "
                                        "cleared as the resource goes back to its pool"))

LockFreeStack* DeviceResourcePool_Get(int32_t index) {
    static LockFreeStack* pools[kDeviceResourcePools] = {};
    static std::once_flag once;
    // The first caller creates all the pools and others wait for it, so no thread sees a null pool
    // for a valid index.
    std::call_once(once, [] {
        for (LockFreeStack*& pool : pools) pool = LockFreeStack_Create();
    });
    return index >= 0 && index < kDeviceResourcePools ? pools[index] : nullptr;
}

// Subtracting returns the count before it, so 1 marks the last user; the others leave at once. The
// acquire-release order makes their earlier writes visible to the one that does the release.
void PooledDeviceResource_Release(PooledDeviceResource* resource, uint64_t a, uint64_t b) {
    if (resource->useCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    g_deviceResourceHooks.Call(&DeviceResourceHooks::release, resource->deviceHandle, a, b);
    resource->deviceHandle = 0;
    // The push comes last, since another thread may take the resource as soon as it is in the
    // pool. A pool index out of range leaves it unpooled.
    if (LockFreeStack* pool = DeviceResourcePool_Get(resource->poolIndex)) LockFreeStack_Push(pool, resource);
}

}  // namespace orrery
