/*
 * Keeps the names of tags, layers, order layers and bits, and translates between names, ids,
 * indices and values. Tags use two maps, one for each direction; layers use 32 slots plus a name
 * map; an order layer's value is its list position minus defaultOrderLayerIndex. The constructor
 * creates the maps and then calls TagLayerRegistry_Reset, which needs them.
 * TagLayerRegistry_Cleanup frees them and may run before the destructor, but map lookups must not
 * follow it. The two tag functions at the end do not use the registry: they walk a ring of
 * entities kept for each tag.
 */
#include "objects/entities/tag_layer_registry.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/entities/game_entity.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kOrderLayerLabel = 77;

TagLayerRegistry* g_tagLayerRegistry = nullptr;

// Default tags, registered in this order (there is no tag 4).
const struct {
    int32_t id;
    const char* name;
} kDefaultTags[] = {{0, "Untagged"},   {1, "Pending"},        {2, "Finish"}, {3, "StartPoint"},
                    {5, "Controller"}, {7, "CameraFollower"}, {6, "Player"}};

const struct {
    int32_t index;
    const char* name;
} kDefaultLayers[] = {
    {0, kTagLayerDefaultName}, {1, "SeeThroughVFX"}, {2, "SkipRayQueries"}, {4, "Fluid"}, {5, "2D"}};

// Ends the duplicate warnings: a name or id that is already registered keeps its first entry.
const char kSuffix[] = ", earlier one kept.";  // 19 characters

// Uses the stored size, so the copy does not depend on a terminating zero.
std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

void Assign(ShortString& s, const char* text) { ShortString_Assign(s, text, std::strlen(text)); }

void Log_ReportForObject(const std::string& message, int32_t line, int32_t instanceId, int32_t kind) {
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = kind;
    record.instanceId = instanceId;
    LogReport(record);
}

template <class Map>
Map* NewMap(uint16_t label) {
    return new (MemoryLabel_Allocate(sizeof(Map), alignof(Map), label, __FILE__, __LINE__)) Map();
}

// Undoes NewMap: the map sits in labelled memory, so its destructor is run by hand and the memory
// released under the same label. The pointer is nulled, which makes a second call do nothing.
template <class Map>
void DeleteMap(Map*& map, uint16_t label) {
    if (map == nullptr) return;
    map->~Map();
    MemoryLabel_Release(map, label, __FILE__, __LINE__);
    map = nullptr;
}

// The first match in list order wins. The position is written only on a hit, so callers set their
// own fallback beforehand.
const OrderLayer* FirstWithId(const TagLayerRegistry* r, int32_t id, int32_t* position) {
    for (uint64_t i = 0; i < r->orderLayers.count; ++i) {
        if (r->orderLayers[i].id == id) {
            if (position != nullptr) *position = static_cast<int32_t>(i);
            return &r->orderLayers[i];
        }
    }
    return nullptr;
}

// Some getters return a reference, so their fallback has to outlive the call.
const ShortString& EmptyString() {
    static const ShortString empty{};
    return empty;
}

}  // namespace

void LabeledArrayElement_Destroy(OrderLayer& element) { ShortString_Destroy(element.name); }

// The element is raw storage, so its name is constructed and not assigned.
void LabeledArrayElement_ConstructCopy(OrderLayer* element, const OrderLayer& source, MemoryLabel /*label*/) {
    ShortString_CopyConstruct(element->name, source.name);
    element->id = source.id;
    element->flag = source.flag;
}

TagLayerRegistry::TagLayerRegistry(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(bitNames, label);
    LabeledArray_Init(orderLayers, kOrderLayerLabel);
    // The label has an allocation of its own, and TagLayerRegistry_Cleanup takes a non-null
    // pointer here as the sign that the maps exist.
    mapLabel = static_cast<uint16_t*>(
        MemoryLabel_Allocate(sizeof(uint16_t), 2, kTagLayerMapLabel, __FILE__, __LINE__));
    *mapLabel = kTagLayerMapLabel;
    tagIdByName = NewMap<std::map<std::string, int32_t>>(*mapLabel);
    tagNameById = NewMap<std::map<uint32_t, std::string>>(*mapLabel);
    layerIndexByName = NewMap<std::map<std::string, int32_t>>(*mapLabel);
    // Comes last because it clears and refills the maps created above.
    TagLayerRegistry_Reset(this);
}

TagLayerRegistry::~TagLayerRegistry() {
    // Runs before the strings are destroyed because it still resizes the layer names. If cleanup
    // was already done, it returns at once.
    TagLayerRegistry_Cleanup(this);
    OwningArray_Reset(orderLayers);
    for (int i = 31; i >= 0; --i) ShortString_Destroy(layerNames[i]);
    OwningArray_Reset(bitNames);
}

ClassRecord* TagLayerRegistry_Class() {
    static ClassRecord record{
        RootClassDescriptor_Get(),
        [](uint16_t label, int) -> EngineObject* { return TagLayerRegistry_Create(label); },
        "TagLayerRegistry",
        "",
        "",
        78,
        0,
        kClassIndexUnassigned,
        0,
        {kClassStored, 0, 0, 0},
        {0, 0, 0, 0},
        nullptr,
        0};
    return &record;
}

const ClassRecord* TagLayerRegistry::ClassDescriptor() const { return TagLayerRegistry_Class(); }

TagLayerRegistry* TagLayerRegistry_Get() { return g_tagLayerRegistry; }
// Stores the pointer only; a registry installed before is not destroyed.
void TagLayerRegistry_SetGlobal(TagLayerRegistry* registry) { g_tagLayerRegistry = registry; }

// Pairs with TagLayerRegistry_Destroy called with bit 0 of flags set. The new registry does not
// become the global one by itself.
TagLayerRegistry* TagLayerRegistry_Create(uint16_t label) {
    void* memory =
        MemoryLabel_Allocate(sizeof(TagLayerRegistry), alignof(TagLayerRegistry), label, __FILE__, 15);
    return new (memory) TagLayerRegistry(label);
}

// Needs the maps, so it cannot be used after TagLayerRegistry_Cleanup.
void TagLayerRegistry_Reset(TagLayerRegistry* r) {
    // The maps and slots are emptied before the defaults go in; otherwise the defaults would meet
    // their own earlier entries and be logged as duplicates.
    r->tagIdByName->clear();
    r->tagNameById->clear();
    r->layerIndexByName->clear();
    for (ShortString& name : r->layerNames) ShortString_Resize(name, 0);
    OwningArray_Reset(r->orderLayers);
    LabeledArray_Init(r->orderLayers, kOrderLayerLabel);
    OrderLayer* first = LabeledArray_EmplaceBack(r->orderLayers);
    ShortString_InitWithLabel(first->name, kMemoryLabelString);
    Assign(first->name, kTagLayerDefaultName);
    first->id = 0;
    first->flag = false;
    r->defaultOrderLayerIndex = 0;

    // One scratch string serves both loops and is destroyed by hand after them.
    ShortString name;
    for (const auto& tag : kDefaultTags) {
        Assign(name, tag.name);
        TagLayerRegistry_RegisterTag(r, tag.id, name);
    }
    for (const auto& layer : kDefaultLayers) {
        Assign(name, layer.name);
        TagLayerRegistry_SetLayerName(r, layer.index, name);
    }
    ShortString_Destroy(name);

    // Leaves a single bit name, the default one at index 0.
    OwningArray_Clear(r->bitNames);
    ShortString* bit = LabeledArray_EmplaceBack(r->bitNames);
    ShortString_InitWithLabel(*bit, r->bitNames.label);
    Assign(*bit, kTagLayerDefaultName);
}

void TagLayerRegistry_Cleanup(TagLayerRegistry* r) {
    if (r->mapLabel == nullptr) return;
    // Copied out because the storage behind mapLabel is itself released below.
    const uint16_t label = *r->mapLabel;
    DeleteMap(r->tagIdByName, label);
    DeleteMap(r->tagNameById, label);
    DeleteMap(r->layerIndexByName, label);
    // Only emptied here: the strings stay usable, and the destructor destroys them.
    for (ShortString& name : r->layerNames) ShortString_Resize(name, 0);
    MemoryLabel_Release(r->mapLabel, kTagLayerMapLabel, __FILE__, __LINE__);
    r->mapLabel = nullptr;
}

void TagLayerRegistry_Destroy(TagLayerRegistry* registry, int flags) {
    if (registry == nullptr) return;
    // Cleared first so that TagLayerRegistry_Get does not hand out a registry being destroyed.
    if (g_tagLayerRegistry == registry) g_tagLayerRegistry = nullptr;
    // Read now because the label comes from the object, which is gone after the destructor.
    const uint16_t label = Object_Label(registry);
    registry->~TagLayerRegistry();
    // Without bit 0 the object is only destroyed and its memory stays with the caller.
    if ((flags & 1) != 0) MemoryLabel_Release(registry, label, __FILE__, __LINE__);
}

// The two maps are filled independently. Registering id 9 as "Player" after the defaults warns and
// leaves the name pointing to 6, yet id 9 still gets the name: TagLayerRegistry_FindTagId answers
// 6 and TagLayerRegistry_TagName(9) answers "Player".
void TagLayerRegistry_RegisterTag(TagLayerRegistry* r, int32_t id, const ShortString& name) {
    const std::string text = Text(name);
    // emplace leaves an existing entry untouched. A repeated empty name is dropped without a
    // warning.
    if (!r->tagIdByName->emplace(text, id).second && !text.empty())
        Log_ReportForObject("Tag name already in use " + text + kSuffix, __LINE__, r->instanceId,
                            kLogKindWarning);
    if (!r->tagNameById->emplace(static_cast<uint32_t>(id), text).second)
        Log_ReportForObject("Tag id already used, not naming: " + text + kSuffix, __LINE__, r->instanceId,
                            kLogKindWarning);
}

void TagLayerRegistry_SetLayerName(TagLayerRegistry* r, int32_t index, const ShortString& name) {
    const std::string text = Text(name);
    if (!r->layerIndexByName->emplace(text, index).second && !text.empty())
        Log_ReportForObject("Layer name is already used: " + text + kSuffix, __LINE__, r->instanceId,
                            kLogKindWarning);
    if (index < 0 || index > 31) return;  // callers pass 0..31; never index past the slots
    // A slot takes a name only while it is empty, so renaming means emptying it first. Setting an
    // empty name leaves the slot open for a later call.
    ShortString& slot = r->layerNames[index];
    if (ShortString_IsEmpty(slot))
        ShortString_Assign(slot, ShortString_CStr(name), ShortString_Size(name));
    else
        Log_ReportForObject("Layer slot already has a name, skip: " + text + kSuffix, __LINE__, r->instanceId,
                            kLogKindWarning);
}

// Puts the default entry at the front if no entry has id 0. Ids 7 and 9 at positions 0 and 1 move
// to 1 and 2, and those become their values, since the default index is set to 0. If the entry
// exists, the list and the index stay as they are.
void TagLayerRegistry_EnsureDefaultOrderLayer(TagLayerRegistry* r) {
    if (FirstWithId(r, 0, nullptr) != nullptr) return;
    LabeledArray<OrderLayer>& list = r->orderLayers;
    // Room is made before the move, which writes one element past the current count.
    if (list.count + 1 > list.Capacity()) LabeledArray_Reserve(list, list.count + 1, false);
    std::memmove(static_cast<void*>(list.data + 1), list.data, list.count * sizeof(OrderLayer));
    ++list.count;
    // The entries moved as raw bytes, so this slot still holds a stale image of the entry now at
    // position 1. Its name is initialised over and not destroyed, because destroying it would free
    // the name the moved entry owns.
    OrderLayer& front = list.data[0];
    ShortString_InitWithLabel(front.name, kMemoryLabelString);
    Assign(front.name, kTagLayerDefaultName);
    front.id = 0;
    front.flag = false;
    r->defaultOrderLayerIndex = 0;
}

int32_t TagLayerRegistry_FindTagId(const TagLayerRegistry* r, const ShortString& name) {
    auto found = r->tagIdByName->find(Text(name));
    return found != r->tagIdByName->end() ? found->second : -1;
}

std::string TagLayerRegistry_TagName(const TagLayerRegistry* r, uint32_t id) {
    auto found = r->tagNameById->find(id);
    return found != r->tagNameById->end() ? found->second : std::string();
}

// A tag registered with an empty name reads as undefined too, the same as an id that was never
// registered.
std::string TagLayerRegistry_TagNameOrUndefined(const TagLayerRegistry* r, uint16_t id) {
    std::string name = TagLayerRegistry_TagName(r, id);
    return name.empty() ? std::string(kTagLayerUndefinedTag) : name;
}

const ShortString& TagLayerRegistry_LayerName(const TagLayerRegistry* r, uint32_t index) {
    // The index is unsigned, so a negative number passed in becomes large and fails this one
    // check.
    if (index < 32) return r->layerNames[index];
    Log_ReportForObject("Layer index out of range 0..31", __LINE__, 0, kLogKindError);
    return EmptyString();
}

int32_t TagLayerRegistry_FindLayerIndex(const TagLayerRegistry* r, const ShortString& name) {
    auto found = r->layerIndexByName->find(Text(name));
    return found != r->layerIndexByName->end() ? found->second : -1;
}

std::string TagLayerRegistry_OrderLayerNameFromId(const TagLayerRegistry* r, int32_t id) {
    // Answered without the list, so id 0 has its name even when no entry carries that id.
    if (id == 0) return kTagLayerDefaultName;
    const OrderLayer* layer = FirstWithId(r, id, nullptr);
    return layer != nullptr ? Text(layer->name) : std::string(kTagLayerUnknownName);
}

std::string TagLayerRegistry_OrderLayerNameFromValue(const TagLayerRegistry* r, int32_t value) {
    // Added in 64 bits so that extreme values cannot wrap into range. With the default at position
    // 2, value -1 gives position 1 and value -3 gives -1, which is unknown.
    const int64_t position = int64_t{r->defaultOrderLayerIndex} + value;
    if (position < 0 || static_cast<uint64_t>(position) >= r->orderLayers.count) return kTagLayerUnknownName;
    return Text(r->orderLayers[static_cast<size_t>(position)].name);
}

// Returns an id, with 0 for an empty or unknown name, so a miss looks the same as the default
// layer.
int32_t TagLayerRegistry_FindByName(const TagLayerRegistry* r, const ShortString& name) {
    if (ShortString_IsEmpty(name)) return 0;
    for (const OrderLayer& layer : r->orderLayers)
        if (ShortString_Size(layer.name) == ShortString_Size(name) &&
            std::memcmp(ShortString_CStr(layer.name), ShortString_CStr(name), ShortString_Size(name)) == 0)
            return layer.id;
    return 0;
}

int32_t TagLayerRegistry_OrderValueFromId(const TagLayerRegistry* r, int32_t id) {
    if (id == 0) return 0;
    int32_t position = 0;
    // With the default at position 2, an entry at position 4 has value 2 and one at position 0 has
    // value -2. An unknown id gives 0, the default's value; TagLayerRegistry_IsValidOrderLayerId
    // tells the two apart.
    return FirstWithId(r, id, &position) != nullptr ? position - r->defaultOrderLayerIndex : 0;
}

// Like TagLayerRegistry_FindByName, but answers the entry's value and not its id.
int32_t TagLayerRegistry_OrderValueFromName(const TagLayerRegistry* r, const ShortString& name) {
    if (ShortString_IsEmpty(name)) return 0;
    for (uint64_t i = 0; i < r->orderLayers.count; ++i) {
        const ShortString& candidate = r->orderLayers[i].name;
        if (ShortString_Size(candidate) == ShortString_Size(name) &&
            std::memcmp(ShortString_CStr(candidate), ShortString_CStr(name), ShortString_Size(name)) == 0)
            return static_cast<int32_t>(i) - r->defaultOrderLayerIndex;
    }
    return 0;
}

// Undoes TagLayerRegistry_OrderValueFromId for positions in the list; a value outside it falls
// back to id 0.
int32_t TagLayerRegistry_OrderLayerIdFromValue(const TagLayerRegistry* r, int32_t value) {
    const int64_t position = int64_t{value} + r->defaultOrderLayerIndex;
    if (position < 0 || static_cast<uint64_t>(position) >= r->orderLayers.count) return 0;
    return r->orderLayers[static_cast<size_t>(position)].id;
}

bool TagLayerRegistry_IsValidOrderLayerId(const TagLayerRegistry* r, int32_t id) {
    return id == 0 || FirstWithId(r, id, nullptr) != nullptr;
}

namespace {

// Constructs the output on both paths, so callers pass raw storage and own the string afterwards.
// Id 0 gives the default name whatever the layer, and a null layer with another id gives the
// unknown name.
void ConstructLayerName(ShortString* out, const OrderLayer* layer, int32_t id) {
    if (layer != nullptr && id != 0) {
        ShortString_CopyConstruct(*out, layer->name);
        return;
    }
    ShortString_InitWithLabel(*out, kMemoryLabelString);
    Assign(*out, id == 0 ? kTagLayerDefaultName : kTagLayerUnknownName);
}

}  // namespace

int32_t TagLayerRegistry_FindOrderLayerPosition(const TagLayerRegistry* r, int32_t id) {
    // Stays -1 when the id is absent. Id 0 is searched for like the others here, so it can be
    // missing too.
    int32_t position = -1;
    FirstWithId(r, id, &position);
    return position;
}

void TagLayerRegistry_GetLayerName(const TagLayerRegistry* r, ShortString* out, int32_t id) {
    ConstructLayerName(out, id == 0 ? nullptr : FirstWithId(r, id, nullptr), id);
}

void TagLayerRegistry_GetLayerNameByValue(const TagLayerRegistry* r, ShortString* out, int32_t value) {
    const int64_t position = int64_t{r->defaultOrderLayerIndex} + value;
    if (position < 0 || static_cast<uint64_t>(position) >= r->orderLayers.count) {
        // The -1 only has to differ from 0: with a null layer it selects the unknown name.
        ConstructLayerName(out, nullptr, -1);
        return;
    }
    ShortString_CopyConstruct(*out, r->orderLayers[static_cast<size_t>(position)].name);
}

void TagLayerRegistry_CollectOrderLayerIds(const TagLayerRegistry* r, LabeledArray<int32_t>* out) {
    // Appends in list order and keeps what the output array already holds.
    for (const OrderLayer& layer : r->orderLayers) *LabeledArray_EmplaceBack(*out) = layer.id;
}

const ShortString& TagLayerRegistry_BitName(const TagLayerRegistry* r, uint32_t index) {
    // An index past the end gives the empty string with no log entry, unlike
    // TagLayerRegistry_LayerName.
    return index < r->bitNames.count ? r->bitNames[index] : EmptyString();
}

// An empty name is not refused, so it finds the first unnamed bit if there is one.
int32_t TagLayerRegistry_FindBitIndex(const TagLayerRegistry* r, const ShortString& name) {
    for (uint64_t i = 0; i < r->bitNames.count; ++i) {
        const ShortString& candidate = r->bitNames[i];
        if (ShortString_Size(candidate) == ShortString_Size(name) &&
            std::memcmp(ShortString_CStr(candidate), ShortString_CStr(name), ShortString_Size(name)) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t TagLayerRegistry_NamedBitMask(const TagLayerRegistry* r) {
    uint32_t mask = 0;
    // The remainder keeps the shift below 32, so a name at index 33 sets bit 1.
    for (uint64_t i = 0; i < r->bitNames.count; ++i)
        if (!ShortString_IsEmpty(r->bitNames[i])) mask |= 1u << (i % 32);
    return mask;
}

uint32_t TagLayerRegistry_BitNameCount(const TagLayerRegistry* r) {
    return static_cast<uint32_t>(r->bitNames.count);
}

uint32_t TagLayerRegistry_NonEmptyBitNameCount(const TagLayerRegistry* r) {
    uint32_t n = 0;
    // Counts visits to named bits, whereas TagLayerRegistry_BitNameCount includes the empty
    // entries.
    TagLayerRegistry_ForEachNamedBit(r, [&](uint32_t, const ShortString&, uint32_t) { ++n; });
    return n;
}

uint32_t TagLayerRegistry_HighestNamedBit(const TagLayerRegistry* r) {
    uint32_t highest = 0;
    // The last index visited wins, so this relies on bits being visited in rising order. The
    // result is 0 both when only bit 0 is named and when none is.
    TagLayerRegistry_ForEachNamedBit(r, [&](uint32_t i, const ShortString&, uint32_t) { highest = i; });
    return highest;
}

void Tag_CollectEntities(uint32_t tag, LabeledArray<GameEntity*>* out) {
    const TagListNode* head = TagListTable_Find(tag);
    if (head == nullptr) return;
    // The head is only a marker in the ring, so the walk starts after it and ends on returning to
    // it. Entities are appended to what the array already holds.
    for (const TagListNode* node = head->next; node != head; node = node->next)
        LabeledArray_PushBack(*out, node->entity);
}

GameEntity* Tag_FirstEntity(uint32_t tag) {
    const TagListNode* head = TagListTable_Find(tag);
    // An empty ring's head points to itself; without that test the marker's own entity field would
    // be returned.
    return head == nullptr || head->next == head ? nullptr : head->next->entity;
}

}  // namespace orrery
