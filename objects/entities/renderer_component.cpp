/*
 * Keeps the state common to renderers (material slots, a packed flag word, sort values, layer
 * word) and mirrors part of it into a record of the renderer record table. Register allocates that
 * record and Unregister gives it back; in between, recordIndex is the link, and -1 means there is
 * none. Most setters store the value on the component and fire a change notification, and some
 * also write the matching record bits or rebuild them through RendererComponent_UpdateRecord.
 * Materials are held as instance ids, with a parallel array of counted per-slot blocks that may be
 * empty. Watching transforms, marking them dirty and making own material instances go through hook
 * slots.
 */
#include "objects/entities/renderer_component.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <string>

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "objects/entities/renderer_record_table.h"
#include "objects/entities/tag_layer_registry.h"

namespace orrery {

// Each row gives a name, a mask in rendererFlags and the position of the mask's lowest bit. The
// masks do not overlap; 0x38000, for instance, covers bits 15 to 17 and so has shift 15.
const RendererFlagGroup kRendererFlagGroups[12] = {
    {"bits6", 0xC0, 6},       {"bit8", 0x100, 8},      {"bit26", 0x4000000, 26},  {"bit27", 0x8000000, 27},
    {"bits10", 0xC00, 10},    {"bits15", 0x38000, 15}, {"bits13", 0x6000, 13},    {"bits18", 0x1C0000, 18},
    {"bit25", 0x2000000, 25}, {"bit21", 0x200000, 21}, {"bits22", 0x1C00000, 22}, {"bit31", 0x80000000u, 31},
};

namespace {

// One setting shared by all renderers. RendererCameraLayer_Set only stores it; a record follows
// when RendererComponent_UpdateLayerBit next runs for its renderer.
struct CameraLayer {
    bool enabled = false;
    int32_t layer = 0;
};
CameraLayer g_cameraLayer;

void Notify(RendererComponent* r) { ChangeNotify_Fire(r); }

// Takes the pointer by reference and nulls it after giving up the one reference held, so releasing
// the same field twice does nothing the second time.
void Release(RefCountedObject*& object) {
    if (object != nullptr) RefCounted_Release(&object->refHeader);
    object = nullptr;
}

// Keeps the last answer of IsVisible as a flag bit, which Unregister later reads to decide whether
// the renderer was visible.
void UpdateVisibility(RendererComponent* r) {
    if (RendererComponent_IsVisible(r))
        r->rendererFlags |= kRendererVisibleRegistered;
    else
        r->rendererFlags &= ~kRendererVisibleRegistered;
}

}  // namespace

// The type index shares rendererFlags with the default flags, so it is cut to its mask and cannot
// spill into them. Both arrays need their label before the first resize.
RendererComponent::RendererComponent(uint16_t label, uint32_t typeIndex) : BaseComponent(label) {
    rendererFlags = (typeIndex & kRendererTypeMask) | kRendererFlagsDefault;
    rendererFlags2 &= ~0x3Fu;
    enabled = 1;
    LabeledArray_Init(materialIds, label);
    LabeledArray_Init(materialRefs, label);
}

RendererComponent::~RendererComponent() {
    Release(sharedBlock);
    Release(propertyBlock);
    // The array holds plain pointers, so each reference must be given up before its storage is
    // freed. materialIds holds numbers and has nothing to release.
    for (RefCountedObject*& ref : materialRefs) Release(ref);
    LabeledArray_Free(materialIds);
    LabeledArray_Free(materialRefs);
}

// The owner is tested before its activity is asked for, so a detached component counts as not
// visible.
bool RendererComponent_IsVisible(const RendererComponent* r) {
    return r->enabled != 0 && r->visibleFlag != 0 && r->owner != nullptr &&
           GameEntity_IsActiveCached(r->owner);
}

void RendererComponent_SetEnabled(RendererComponent* r, uint8_t value) {
    if (r->enabled == value) return;
    r->enabled = value;
    // Listeners run while the visible bit still holds its old value; the bit is brought up to date
    // afterwards.
    Notify(r);
    UpdateVisibility(r);
}

void RendererComponent_ReleaseSharedBlock(RendererComponent* r) {
    Release(r->sharedBlock);
    Notify(r);
}

// A slot outside the array returns without a notification. When the last block goes, the array
// shrinks to 0 entries: {null, A} with slot 1 released becomes empty, the state
// Renderer_EnsureSlotPropertySheets takes as "not made yet".
void RendererComponent_ReleaseMaterialRef(RendererComponent* r, int64_t slot) {
    if (slot < 0 || uint64_t(slot) >= r->materialRefs.size()) return;
    Release(r->materialRefs[uint64_t(slot)]);
    const bool allEmpty = std::all_of(r->materialRefs.begin(), r->materialRefs.end(),
                                      [](RefCountedObject* ref) { return ref == nullptr; });
    if (allEmpty) LabeledArray_Resize(r->materialRefs, 0);
    Notify(r);
}

ORRERY_HOOK_SLOT(RendererTransformDirtyHooks, g_rendererComponentMarkTransformDirtyHook,
                 RendererTransformDirty, ORRERY_HOOK_FIELD(RendererTransformDirtyHooks, markTransformDirty))

void RendererComponent_SetMaterialCount(RendererComponent* r, int64_t count) {
    if (count < 0) count = 0;
    const uint64_t n = uint64_t(count);
    if (n == r->materialIds.size()) return;
    // The old size is kept so that only added entries are cleared: growing from 2 to 4 zeroes
    // slots 2 and 3 and leaves 0 and 1 alone.
    const uint64_t oldIds = r->materialIds.size();
    LabeledArray_Resize(r->materialIds, n);
    for (uint64_t i = oldIds; i < n; ++i) r->materialIds[i] = 0;
    // Blocks past the new end must be released before the resize, which would otherwise drop the
    // pointers with their references still held.
    for (uint64_t i = n; i < r->materialRefs.size(); ++i) Release(r->materialRefs[i]);
    const uint64_t oldRefs = r->materialRefs.size();
    LabeledArray_Resize(r->materialRefs, n);
    for (uint64_t i = oldRefs; i < n; ++i) r->materialRefs[i] = nullptr;
    // The limit may not exceed the number of slots, so shrinking to 2 turns a limit of 5 into 2;
    // growing leaves it as it is.
    r->subMeshLimit = uint16_t(std::min<uint64_t>(r->subMeshLimit, n));
    Notify(r);
    if (r->recordIndex != -1)
        g_rendererComponentMarkTransformDirtyHook.Call(&RendererTransformDirtyHooks::markTransformDirty, r);
}

// Never adds a slot: an index outside the array is ignored. A valid one notifies even when the id
// is unchanged.
void RendererComponent_SetMaterialId(RendererComponent* r, int64_t slot, int32_t id) {
    if (slot < 0 || uint64_t(slot) >= r->materialIds.size()) return;
    r->materialIds[uint64_t(slot)] = id;
    Notify(r);
}

// Id 0 stands for an empty slot, and GetMaterialIdAt also gives 0 for a slot outside the array, so
// both end as null without a lookup.
EngineObject* RendererComponent_GetMaterial(const RendererComponent* r, int64_t slot) {
    const int32_t id = RendererComponent_GetMaterialIdAt(r, slot);
    return id != 0 ? ResolveInstanceId(&id) : nullptr;
}

int64_t RendererComponent_GetMaterialCount(const RendererComponent* r) {
    return int64_t(r->materialIds.size());
}

int32_t RendererComponent_GetMaterialIdAt(const RendererComponent* r, int64_t slot) {
    return slot >= 0 && uint64_t(slot) < r->materialIds.size() ? r->materialIds[uint64_t(slot)] : 0;
}

void RendererComponent_SetBlock(RendererComponent* r, int32_t block, const float* values) {
    if (block < 0 || block > 1) return;
    bool same = true;
    // Exact comparison; a NaN never equals, so it always counts as a change.
    for (int i = 0; i < 4; ++i) same = same && r->blocks[block][i] == values[i];
    if (same) return;
    for (int i = 0; i < 4; ++i) r->blocks[block][i] = values[i];
    Notify(r);
}

// The mask must not be 0, since its lowest set bit gives the shift. With mask 0x38000 the word
// 0x28000 reads as 0x28000 >> 15 = 5.
uint32_t Renderer_GetFlagField(const Renderer* r, uint32_t mask) {
    return (r->rendererFlags & mask) >> std::countr_zero(mask);
}

// Bits of value that do not fit the mask are cut off: 5 with mask 0xC0 becomes 0x140 & 0xC0 =
// 0x40, a field of 1. False comes back only when CompareStoreNotify finds the value already there;
// the other rules store and return true regardless.
bool Renderer_SetFlagField(Renderer* r, uint32_t mask, uint32_t value, RendererFieldRule rule) {
    const int shift = std::countr_zero(mask);
    if (rule == RendererFieldRule::CompareStoreNotify && value == ((r->rendererFlags & mask) >> shift)) return false;
    r->rendererFlags = (r->rendererFlags & ~mask) | ((value << shift) & mask);
    if (rule != RendererFieldRule::StoreOnly) Notify(r);
    return true;
}

void Renderer_SetRecordStateField(Renderer* r, uint32_t value) {
    Renderer_SetFlagField(r, kRendererRecordStateField, value, RendererFieldRule::StoreNotify);
    // The field is read back instead of using value, so bits the mask cut off do not reach the
    // record. It lands in the top two bits of stateWord: a field of 2 gives 0x80000000, with the
    // low 30 bits kept.
    if (RendererRecord* record = RendererRecordTable_Get(r->recordIndex))
        record->stateWord =
            (record->stateWord & 0x3FFFFFFFu) | (Renderer_GetFlagField(r, kRendererRecordStateField) << 30);
}

void Renderer_SetFieldR(Renderer* r, uint32_t value) {
    // The store runs first whatever recordIndex is; the record is refreshed only after a real
    // change on a registered renderer.
    if (Renderer_SetFlagField(r, kRendererFieldR, value, RendererFieldRule::CompareStoreNotify) &&
        r->recordIndex != -1)
        SlotListManager_Refresh(r);
}

namespace {

// The bit argument is a mask, not a position. Without a record nothing happens here, and the flags
// are written when Register calls UpdateRecord.
void SetRecordFlag(const Renderer* r, uint8_t bit, bool value) {
    RendererRecord* record = RendererRecordTable_Get(r->recordIndex);
    if (record == nullptr) return;
    record->flags = uint8_t((record->flags & ~bit) | (value ? bit : 0));
}

}  // namespace

void Renderer_SetFlagZ(Renderer* r, bool value) {
    Renderer_SetFlagField(r, kRendererFlagZ, value ? 1 : 0, RendererFieldRule::StoreNotify);
    SetRecordFlag(r, 1, value);
}

void Renderer_SetSwitchC(Renderer* r, bool value) {
    if ((r->perRendererByte != 0) == value) return;
    // Stored as exactly 0 or 1 because UpdateRecord looks only at the lowest bit of this byte.
    r->perRendererByte = value ? 1 : 0;
    SetRecordFlag(r, 4, value);
    Notify(r);
}

void SlotListManager_Refresh(Renderer* r) { RendererComponent_UpdateRecord(r, 0); }

// Returns whether the slot changed, so storing -1 over 0xFFFF gives false. Other negative values
// look huge once unsigned and take the same path as 70000: an error is logged and the slot is set
// to 0xFFFF.
bool IndexSlot_Store16(uint16_t* slot, int32_t value) {
    const uint16_t before = *slot;
    if (value == -1) {
        *slot = 0xFFFF;
    } else if (static_cast<uint32_t>(value) > 0xFFFF) {
        *slot = 0xFFFF;
        LogRecord record;
        record.message = "Index is out of range: only 0 to 65534 or -1 (none) can be stored";
        record.file = __FILE__;
        record.line = 107;
        record.kind = kLogKindError;
        LogReport(record);
    } else {
        *slot = static_cast<uint16_t>(value);
    }
    return *slot != before;
}

// Gives null for an index other than 0 or 1. Writing through the pointer fires no notification, so
// that is left to the caller.
uint16_t* Renderer_IndexSlot(Renderer* r, int32_t index) {
    // Signed storage read as the unsigned 16-bit values scripts see.
    if (index == 0) return reinterpret_cast<uint16_t*>(&r->lightmapIndex);
    if (index == 1) return reinterpret_cast<uint16_t*>(&r->lightmapCompanion);
    return nullptr;
}

void Renderer_SetVector0(Renderer* r, const float* values4) {
    float values[4];
    std::memcpy(values, values4, sizeof values);
    // Only a warning: the vector is still stored below. The message string must stay alive until
    // LogReport returns, because the record holds just a pointer to its characters.
    if (r->subMeshLimit != 0) {
        const std::string message = std::string("Setting vector 0 of ") + r->DisplayName() +
                                    " has no effect while it draws a subrange of a combined mesh";
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = 1040;
        record.kind = kLogKindValueWarning;
        record.instanceId = r->instanceId;
        LogReport(record);
    }
    RendererComponent_SetBlock(r, 0, values);
}

ORRERY_HOOK_SLOT(RendererWatchHooks, g_rendererWatchHooks, RendererWatch,
                 ORRERY_HOOK_FIELD(RendererWatchHooks, add), ORRERY_HOOK_FIELD(RendererWatchHooks, remove))

void RendererComponent_WatchTransform(RendererComponent* r) {
    // The hook receives the address of the field, not the index, so the field must already hold
    // the index meant when add or remove is called.
    g_rendererWatchHooks.Call(&RendererWatchHooks::add, &r->watchedTransformIndex);
}

void RendererComponent_UnwatchTransform(RendererComponent* r) {
    g_rendererWatchHooks.Call(&RendererWatchHooks::remove, &r->watchedTransformIndex);
}

void RendererComponent_SetTransformIndex(RendererComponent* r, uint32_t index) {
    const bool registered = r->recordIndex != -1;
    // Must come before the new index is stored, since the remove hook reads the watched index
    // through its address and would otherwise see the new one.
    if (registered) RendererComponent_UnwatchTransform(r);
    r->transformIndex = index;
    r->watchedTransformIndex = index;
    if (registered) RendererComponent_WatchTransform(r);
    Notify(r);
}

void RendererComponent_OnTransformChanged(RendererComponent* r, uint32_t flags) {
    // SetTransformIndex keeps both indexes equal, so they differ only after transformIndex was
    // written by itself. The watch then moves over in the same order: remove, store, add.
    if (r->recordIndex != -1 && r->transformIndex != r->watchedTransformIndex) {
        RendererComponent_UnwatchTransform(r);
        r->watchedTransformIndex = r->transformIndex;
        RendererComponent_WatchTransform(r);
    }
    // Passes on 8 or 0, which reaches OnRecordUpdate unchanged.
    RendererComponent_UpdateRecord(r, int32_t(flags & 8));
}

const char* RendererComponent::DisplayName() const { return ClassDescriptor()->name; }

void RendererComponent::OnSortingChanged(int32_t /*reason*/) { RendererComponent_SetSortKey(this, false); }

void RendererComponent::SetUp() { RendererComponent_Reset(this); }

void Renderer_OnSortingChanged(Renderer* r, int32_t reason) { r->OnSortingChanged(reason); }

// Stores the layer as its distance from the default layer's position: position 1 with the default
// at 3 gives -2. Id 0 is stored as 0 without a lookup. An unknown id, or a missing registry, is
// logged and leaves the renderer as it was.
void Renderer_SetLayerId(Renderer* r, int32_t id) {
    int32_t value = 0;
    if (id != 0) {
        const TagLayerRegistry* registry = TagLayerRegistry_Get();
        const int32_t position = registry != nullptr ? TagLayerRegistry_FindOrderLayerPosition(registry, id) : -1;
        if (position < 0) {
            const std::string message = "Layer id " + std::to_string(id) + " is not in the layer table";
            LogRecord record;
            record.message = message.c_str();
            record.file = __FILE__;
            record.line = 984;
            record.kind = kLogKindError;
            record.instanceId = r->instanceId;
            LogReport(record);
            return;
        }
        value = position - registry->defaultOrderLayerIndex;
    }
    r->sortValueHigh = int16_t(value);
    // Comes after the store, because the sort key is built from sortValueHigh.
    Renderer_OnSortingChanged(r, 0);
    Notify(r);
}

// The reverse of Renderer_SetLayerId: -2 with the default at 3 looks up position 1. A position
// outside the table, or no registry, gives 0.
int32_t Renderer_GetLayerId(const Renderer* r) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    if (registry == nullptr) return 0;
    const int64_t position = int64_t(r->sortValueHigh) + registry->defaultOrderLayerIndex;
    if (position < 0 || uint64_t(position) >= registry->orderLayers.count) return 0;
    return registry->orderLayers[uint64_t(position)].id;
}

// Keeps the low 16 bits as a signed number, so 40000 is stored as -25536. The comparison uses the
// stored form, and values that differ only above bit 15 count as equal.
void Renderer_SetLayerOrder(Renderer* r, int32_t value) {
    const auto order = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
    if (order == r->sortValueLow) return;
    r->sortValueLow = order;
    Renderer_OnSortingChanged(r, 0);
    Notify(r);
}

// Needs a record and at least one of the tested flag bits; the owner's activity is not consulted
// here.
bool Renderer_IsActiveInScene(const Renderer* r) {
    return r->recordIndex != -1 && ((r->rendererFlags2 & 6) != 0 || (r->rendererFlags & kRendererFlagL) != 0);
}

void Renderer_ClearPropertySheet(Renderer* r) { Release(r->propertyBlock); }

void Renderer_ClearSlotPropertySheet(Renderer* r, int32_t index) {
    // RendererComponent_ReleaseMaterialRef would return silently for such an index, so the
    // notification is fired here instead.
    if (index < 0 || static_cast<uint64_t>(index) >= r->materialRefs.count) {
        Notify(r);
        return;
    }
    RendererComponent_ReleaseMaterialRef(r, index);
}

// The array is either empty or already made; an existing one is kept. New entries are set to null
// because the release and "all empty" checks read each of them.
void Renderer_EnsureSlotPropertySheets(Renderer* r) {
    if (r->materialRefs.count != 0) return;
    LabeledArray_Resize(r->materialRefs, r->materialIds.count);
    for (RefCountedObject*& entry : r->materialRefs) entry = nullptr;
}

ORRERY_HOOK_SLOT(RendererSlotInstanceHooks, g_rendererSlotInstanceHooks, RendererSlotInstance,
                 ORRERY_HOOK_FIELD(RendererSlotInstanceHooks, makeOwnInstance))

EngineObject* Renderer_GetSlotInstance(Renderer* r, int32_t index) {
    if (index < 0 || index >= RendererComponent_GetMaterialCount(r)) return nullptr;
    EngineObject* object = RendererComponent_GetMaterial(r, index);
    if (object == nullptr) return nullptr;
    std::vector<int32_t>& own = r->ownSlotInstanceIds;
    // An instance made earlier is recognised by its id and returned as it is, so repeated calls do
    // not make a copy of a copy.
    if (std::find(own.begin(), own.end(), object->instanceId) != own.end()) return object;
    EngineObject* instance = g_rendererSlotInstanceHooks.Installed()
                                 ? g_rendererSlotInstanceHooks->makeOwnInstance(object)
                                 : object;
    // With no hook installed, or when the hook gives nothing new, the slot keeps the shared object
    // and no id is recorded.
    if (instance == nullptr || instance == object) return object;
    own.push_back(instance->instanceId);
    // The hook is outside code and may have shortened the slot list. SetMaterialId ignores a
    // missing slot, so the list is grown again first.
    if (index >= RendererComponent_GetMaterialCount(r)) RendererComponent_SetMaterialCount(r, int64_t(index) + 1);
    RendererComponent_SetMaterialId(r, index, instance->instanceId);
    return instance;
}

// The output array grows when needed but is not shortened: with 2 slots and 5 entries, the last 3
// keep their old values. A slot without an object gives 0.
void Renderer_CollectSlotInstanceIds(Renderer* r, LabeledArray<int32_t>& ids) {
    const int32_t n = SlotList_GetCount(r);
    if (uint64_t(n) > ids.count) LabeledArray_Resize(ids, uint64_t(n));
    // The count is read again on each round because getting an instance can run a hook that
    // changes it.
    for (int32_t i = 0; i < n && i < SlotList_GetCount(r); ++i) {
        const EngineObject* instance = Renderer_GetSlotInstance(r, i);
        ids[uint64_t(i)] = instance != nullptr ? instance->instanceId : 0;
    }
}

int32_t SlotList_GetCount(const Renderer* r) { return int32_t(RendererComponent_GetMaterialCount(r)); }
// The address points into the id array, so it holds only until the slot count changes, and a write
// through it does not notify.
int32_t* SlotList_GetIdAddress(Renderer* r, void* /*scratch*/, int32_t index) {
    if (index < 0 || index >= SlotList_GetCount(r)) return nullptr;
    return &r->materialIds[uint64_t(index)];
}
// This and the four operations after it ignore their arguments, change nothing and return 0.
int32_t SlotList_OperationA(Renderer*, int32_t) { return 0; }
int32_t SlotList_OperationB(Renderer*, int32_t, int32_t) { return 0; }
int32_t SlotList_OperationC(Renderer*, int32_t, int32_t) { return 0; }
int32_t SlotList_OperationD(Renderer*, int32_t, int32_t) { return 0; }
int32_t SlotList_OperationE(Renderer*, int32_t, int32_t) { return 0; }

bool Renderer_HasAnyPropertySheet(const Renderer* r) {
    if (r->propertyBlock != nullptr) return true;
    // The block array can be empty while there are materials, so each index is checked against its
    // own count as well.
    for (int64_t i = 0; i < RendererComponent_GetMaterialCount(r); ++i)
        if (uint64_t(i) < r->materialRefs.count && r->materialRefs[uint64_t(i)] != nullptr) return true;
    return false;
}

// A renderer without a group counts as being in the first entry, while a group with no lists gives
// false. Lists after the first are not searched.
bool Renderer_IsInFirstGroupEntry(const Renderer* r) {
    const RendererMemberGroup* group = r->rendererGroup;
    if (group == nullptr) return true;
    if (group->idLists.empty()) return false;
    const std::vector<int32_t>& first = group->idLists.front();
    return std::find(first.begin(), first.end(), r->instanceId) != first.end();
}

// layerWord holds this value from bit 12 up and the SetLayerLow value in the 12 bits below.
// Setting 5 here over 0x2034 gives 0x5034, and an unchanged word is not notified.
void RendererComponent_SetLayerHigh(RendererComponent* r, uint32_t value) {
    const uint32_t word = (r->layerWord & 0xFFFu) | (value << 12);
    if (word == r->layerWord) return;
    r->layerWord = word;
    Notify(r);
}

// Only 12 bits are taken, so 0x1234 is stored as 0x234 and cannot disturb the high part.
void RendererComponent_SetLayerLow(RendererComponent* r, uint32_t value) {
    const uint32_t word = (r->layerWord & ~0xFFFu) | (value & 0xFFFu);
    if (word == r->layerWord) return;
    r->layerWord = word;
    Notify(r);
}

// The bias makes plain unsigned comparison order by high first and then by low: (0, 0) gives
// 0x80008000, (-1, 0) gives 0x7FFF8000 and (1, -1) gives 0x80017FFF.
void RendererComponent_SetSortKey(RendererComponent* r, bool /*force*/) {
    // Each half biased by 0x8000: high * 0x10000 + low - 0x7FFF8000.
    r->packedSortKey =
        uint32_t(int64_t(r->sortValueHigh) * 0x10000 + int64_t(r->sortValueLow) - 0x7FFF8000LL);
}

void RendererComponent_SetSortValues(RendererComponent* r, int16_t high, int16_t low) {
    r->sortValueHigh = high;
    r->sortValueLow = low;
    RendererComponent_SetSortKey(r, false);
}

void RendererComponent_Register(RendererComponent* r) {
    if (r->recordIndex != -1) return;
    r->recordIndex = RendererRecordTable_Allocate();
    // The record is found through recordIndex, so the index has to be stored before this call
    // fills the new record.
    RendererComponent_UpdateRecord(r, 0);
}

// The visible bit and OnRecordUpdate come first and run even without a record. The record is then
// written from the flags as they stand after that call, so changes an override makes to them are
// included.
void RendererComponent_UpdateRecord(RendererComponent* r, int32_t flag) {
    UpdateVisibility(r);
    r->OnRecordUpdate(flag);
    RendererRecord* record = RendererRecordTable_Get(r->recordIndex);
    if (record == nullptr) return;
    // Moves bits 6 and 7 of rendererFlags to bits 30 and 31: 0x40 becomes 0x40000000.
    record->stateWord = (record->stateWord & 0x3FFFFFFFu) | (((r->rendererFlags >> 6) & 3) << 30);
    // The low three bits are rebuilt from the component on each update; the upper five belong to
    // the record and are kept.
    uint8_t flags = record->flags & ~uint8_t(7);
    if ((r->rendererFlags & (1u << 26)) != 0) flags |= 1;
    if (RendererComponent_Flags2Mode(r) == 1) flags |= 2;
    if ((r->perRendererByte & 1) != 0) flags |= 4;
    record->flags = flags;
}

void RendererComponent_Unregister(RendererComponent* r) {
    if (r->recordIndex == -1) return;
    RendererRecordTable_Release(r->recordIndex);
    r->recordIndex = -1;
    // Reads the visible bit before it is cleared below. By now recordIndex is -1, so an override
    // of OnBecameInvisible sees a renderer that is no longer registered.
    if ((r->rendererFlags & kRendererVisibleRegistered) != 0 && RendererComponent_Flags2Mode(r) == 0)
        r->OnBecameInvisible();
    r->rendererFlags &= ~kRendererVisibleRegistered;
}

void RendererComponent_Reset(RendererComponent* r) {
    // Runs before the assignments, so the sort values end at 0 whatever an override does with
    // them.
    r->OnReset(1);
    r->sortValueHigh = r->sortValueLow = 0;
    r->valueBeforeSort = 0;
}

// Fills the gap with the last member: removing r from {a, r, c, d} leaves {a, d, c}. If r is not
// listed, only its link to the group is cleared. The group itself is not freed.
void RendererComponent_DetachFromGroup(RendererComponent* r) {
    RendererMemberGroup* group = r->rendererGroup;
    if (group == nullptr) return;
    auto& members = group->members;
    const auto found = std::find(members.begin(), members.end(), r);
    if (found != members.end()) {
        *found = members.back();  // order not kept
        members.pop_back();
    }
    r->rendererGroup = nullptr;
}

void RendererCameraLayer_Set(bool enabled, int32_t layer) { g_cameraLayer = {enabled, layer}; }

void RendererComponent_UpdateLayerBit(RendererComponent* r) {
    RendererRecord* record = RendererRecordTable_Get(r->recordIndex);
    if (record == nullptr) return;
    // Layers are 0..31; the owner's mask is the bit of its layer.
    const int32_t layer = g_cameraLayer.layer;
    // A disabled setting, a missing owner or a layer outside 0..31 all count as "not on the
    // layer", and the bit is then cleared rather than left as it was.
    const bool onLayer =
        g_cameraLayer.enabled && r->owner != nullptr && layer >= 0 && layer < 32 && r->owner->layer == layer;
    if (onLayer)
        record->stateWord |= kRendererRecordCameraLayerBit;
    else
        record->stateWord &= ~kRendererRecordCameraLayerBit;
}

void RendererComponent_RefreshRecordValue(RendererComponent* r) {
    // RecordValue is asked only when there is a record to hold the answer.
    if (RendererRecord* record = RendererRecordTable_Get(r->recordIndex)) record->value = r->RecordValue();
}

ORRERY_ENGINE_CLASS(RendererComponent, BaseComponent_Class(), 3002, kClassStored)

}  // namespace orrery
