// The common base of renderer components: the component that makes an
// entity visible. It keeps the packed settings word (rendererFlags, with the
// renderer type in its low 6 bits), the material slots (ids and references,
// always the same length), the enabled and visible bytes, cached bounds and
// its record in the renderer record table (recordIndex, -1 while not
// registered). Concrete renderers derive from it. Main thread.
//
//   RendererComponent r(label, 3);          // type 3
//   RendererComponent_SetMaterialCount(&r, 2);
//   RendererComponent_SetMaterialId(&r, 1, materialId);
#pragma once

#include "services/hooks/hook_registry.h"
#include <cstdint>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "objects/entities/component.h"

namespace orrery {

class RendererComponent;

// A group of renderers: the engine object that keeps it (null: none), its
// members and lists of instance ids that a renderer's draw items record
// membership of.
struct RendererMemberGroup {
    EngineObject* owner = nullptr;
    std::vector<RendererComponent*> members;
    std::vector<std::vector<int32_t>> idLists;
};

inline constexpr uint32_t kRendererFlagsDefault = 0xC440A540u;
inline constexpr uint32_t kRendererTypeMask = 0x3F;
inline constexpr uint32_t kRendererVisibleRegistered = 1u << 12;

// The twelve stored bit groups of rendererFlags, in stored order.
struct RendererFlagGroup {
    const char* name;
    uint32_t mask;
    uint32_t shift;
};
extern const RendererFlagGroup kRendererFlagGroups[12];

class RendererComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit RendererComponent(uint16_t label, uint32_t typeIndex = 0);
    ~RendererComponent() override;

    // What concrete renderers add.
    virtual void OnRecordUpdate(int32_t /*flag*/) {}
    virtual void OnBecameInvisible() {}
    virtual uint32_t RecordValue() const { return 0; }
    virtual void OnReset(int32_t /*mode*/) {}
    // Whether the stored form holds the material list after the concrete
    // renderer's own fields (which the base stores none of).
    virtual bool StoresMaterialList() const { return true; }
    // The name warnings about this renderer use (its class name here).
    virtual const char* DisplayName() const;
    // The layer or the order within it changed (argument 0 from scripts):
    // the base rebuilds the packed sort key.
    virtual void OnSortingChanged(int32_t reason);
    // A renderer made by a script starts from its reset settings.
    void SetUp() override;
    // Operations scripts reach through forwarders. The base renderer has no
    // work for them: A to E do nothing and F only takes its flag; a concrete
    // renderer gives them meaning.
    virtual void VirtualA() {}
    virtual void VirtualB() {}
    virtual void VirtualC() {}
    virtual void VirtualD() {}
    virtual void VirtualE() {}
    virtual void VirtualF(bool /*flag*/) {}

    float bounds[2][6] = {};  // two cached bounds blocks (centre, extent)
    uint16_t sortingValue = 0xFFFF;
    uint16_t subMeshLimit = 0;
    uint32_t packedSortKey = 0x80008000u;
    uint32_t layerWord = 0xFFFFF000u;
    float blocks[2][4] = {};
    int16_t lightmapIndex = -1;
    int16_t lightmapCompanion = 0;
    uint32_t rendererFlags = kRendererFlagsDefault;
    uint32_t rendererFlags2 = 0;
    int16_t probeAnchorId = -1;
    int32_t settings[3] = {0, 1, 0};
    RefCountedObject* sharedBlock = nullptr;  // one reference held
    // The per-renderer material property block (a property sheet, made and
    // read only by the material bindings); one reference held.
    RefCountedObject* propertyBlock = nullptr;
    void* pointerField = nullptr;
    LabeledArray<int32_t> materialIds;
    uint32_t drawModeBits = 0;                     // low two bits go into draw items
    LabeledArray<RefCountedObject*> materialRefs;  // one reference held per slot
    int32_t referenceBeforeTransform = 0;
    uint32_t transformIndex = 0;
    uint32_t watchedTransformIndex = 0;
    int32_t recordIndex = -1;
    int32_t fieldAfterRecord = -1;
    int32_t referenceAfterTransform = 0;
    RendererMemberGroup* rendererGroup = nullptr;
    int32_t sceneListIndex = -1;
    int16_t storedValues[2] = {0, 0};
    uint32_t valueBeforeSort = 0;
    int16_t sortValueHigh = 0;
    int16_t sortValueLow = 0;
    uint32_t drawValue = 0;
    uint8_t visibleFlag = 1;  // `enabled` is the component's byte
    uint8_t perRendererByte = 0;
    float floatValue = 0.0f;  // run time only
    // The slot objects this renderer made its own copies of (run time only),
    // so asking again answers the same copy.
    std::vector<int32_t> ownSlotInstanceIds;
};
ClassRecord* RendererComponent_Class();

// The base render component under the name scripts know it by. Its
// script-visible fields are the ones above, by role:
//   subrange first / count   sortingValue / subMeshLimit
//   integers E, F            packedSortKey / layerWord (read only)
//   vectors 0, 1             blocks
//   indices 0, 1             lightmapIndex / lightmapCompanion (0xFFFF: none)
//   flags, flags B           rendererFlags, rendererFlags2
//   short value              probeAnchorId
//   integers A, B            settings[0], settings[1]
//   switch C                 perRendererByte (mirrored into the record flags)
//   transform override       referenceBeforeTransform
//   anchor / registered one  transformIndex / watchedTransformIndex
//   reference C              referenceAfterTransform
//   layer value / order      sortValueHigh / sortValueLow
using Renderer = RendererComponent;

// Bit fields of the flags word.
inline constexpr uint32_t kRendererRecordStateField = 0xC0;
inline constexpr uint32_t kRendererFlagH = 0x100;
inline constexpr uint32_t kRendererFieldP = 0xC00;
inline constexpr uint32_t kRendererFlagL = kRendererVisibleRegistered;
inline constexpr uint32_t kRendererProbeMode = 0x6000;
inline constexpr uint32_t kRendererFieldQ = 0x38000;
inline constexpr uint32_t kRendererFieldR = 0x1C0000;
inline constexpr uint32_t kRendererFlagU = 0x200000;
inline constexpr uint32_t kRendererFieldS = 0x1C00000;
inline constexpr uint32_t kRendererFlagZ = 0x4000000;
inline constexpr uint32_t kRendererFlagY = 0x8000000;
inline constexpr uint32_t kRendererBoundsBOverride = 0x10000000;
inline constexpr uint32_t kRendererBoundsAOverride = 0x20000000;
inline constexpr uint32_t kRendererFlagX = 0x40000000;
inline constexpr uint32_t kRendererFlagW = 0x80000000u;

// How a flag-field setter treats the stored value.
enum class RendererFieldRule : uint8_t {
    StoreOnly,           // no notification
    StoreNotify,         // no comparison
    CompareStoreNotify,  // the whole argument against the stored field first
};

// The field under mask, as an unsigned value.
uint32_t Renderer_GetFlagField(const Renderer* r, uint32_t mask);
// Replaces the field with the low bits of value (every other bit kept);
// false when the comparison found it unchanged.
bool Renderer_SetFlagField(Renderer* r, uint32_t mask, uint32_t value, RendererFieldRule rule);
// The fields whose change reaches further than the flags word.
void Renderer_SetRecordStateField(Renderer* r, uint32_t value);  // then the record's top two state bits
void Renderer_SetFieldR(Renderer* r, uint32_t value);            // then the slot-list refresh
void Renderer_SetFlagZ(Renderer* r, bool value);                 // then bit 0 of the record flags
void Renderer_SetSwitchC(Renderer* r, bool value);               // bit 2 of the record flags, then notify
// The engine's slot-list manager brings a registered renderer's record up
// to date with its slot settings.
void SlotListManager_Refresh(Renderer* r);

// Stores value in a 16-bit index slot: -1 is 0xFFFF (none); anything else
// above 0xFFFF as unsigned is 0xFFFF and logged. Answers whether it changed.
bool IndexSlot_Store16(uint16_t* slot, int32_t value);
// The index slot 0 or 1 (null for any other index).
uint16_t* Renderer_IndexSlot(Renderer* r, int32_t index);
// Vector 0 with the subrange warning (logged whenever a subrange is set).
void Renderer_SetVector0(Renderer* r, const float* values4);

// The layer by the id of an entry of the registry's layer table: id 0 is
// the default layer; an unknown id is logged and changes nothing.
void Renderer_SetLayerId(Renderer* r, int32_t id);
// The id of the entry at the renderer's layer value, 0 outside the table.
int32_t Renderer_GetLayerId(const Renderer* r);
// The low 16 bits, stored when they differ.
void Renderer_SetLayerOrder(Renderer* r, int32_t value);
void Renderer_OnSortingChanged(Renderer* r, int32_t reason);
// Registered, and shown by the second flags word or the visible bit.
bool Renderer_IsActiveInScene(const Renderer* r);
// The renderer's own property sheet, or a per-slot sheet of a slot below
// the slot count (the per-slot list may be shorter than the slots).
bool Renderer_HasAnyPropertySheet(const Renderer* r);
// The renderer's own property sheet (propertyBlock) dropped, without
// notifying.
void Renderer_ClearPropertySheet(Renderer* r);
// The per-slot sheets (materialRefs) are null or shared references: entry
// index released; when none is left the list is emptied; then the change
// is notified, also when the list was empty.
void Renderer_ClearSlotPropertySheet(Renderer* r, int32_t index);
// An empty per-slot list sized to the slot count, every entry null.
void Renderer_EnsureSlotPropertySheets(Renderer* r);
// The renderer's own instance of slot index: null outside the slots or for
// an empty or unresolved slot. The first time a slot is asked for, the
// engine's instance step (the graphics module's: a material becomes a copy
// named "<name> (Instance)"; other objects stay themselves) may answer a
// copy, which then replaces the object in the slot.
EngineObject* Renderer_GetSlotInstance(Renderer* r, int32_t index);
// Element i of ids (grown to the slot count when shorter) is the instance
// id of slot i's instance, 0 for none; elements past the slots keep theirs.
void Renderer_CollectSlotInstanceIds(Renderer* r, LabeledArray<int32_t>& ids);
struct RendererSlotInstanceHooks {
    EngineObject* (*makeOwnInstance)(EngineObject* object) = nullptr;
};
extern HookSlot<RendererSlotInstanceHooks> g_rendererSlotInstanceHooks;
void RendererSlotInstance_InstallHooks(const RendererSlotInstanceHooks& hooks);
void RendererSlotInstance_UninstallHooks();

// The renderer's slot list: the slot object ids. Its count, and the
// address of the id of slot index (null outside the slots; the scratch
// word is not needed, the ids are stored directly). Operations A to E are
// slot-list operations the engine defines no work for here: they change
// nothing and answer 0.
int32_t SlotList_GetCount(const Renderer* r);
int32_t* SlotList_GetIdAddress(Renderer* r, void* scratch, int32_t index);
int32_t SlotList_OperationA(Renderer* r, int32_t argument);
int32_t SlotList_OperationB(Renderer* r, int32_t first, int32_t second);
int32_t SlotList_OperationC(Renderer* r, int32_t argument, int32_t extra);
int32_t SlotList_OperationD(Renderer* r, int32_t first, int32_t second);
int32_t SlotList_OperationE(Renderer* r, int32_t argument, int32_t extra);

// No group: true; a group without id lists: false; else whether the first
// list holds the renderer's id.
bool Renderer_IsInFirstGroupEntry(const Renderer* r);

// Bits 6..7, 18..20 and 1..2 of the second word: the 2-bit modes.
inline uint32_t RendererComponent_Type(const RendererComponent* r) {
    return r->rendererFlags & kRendererTypeMask;
}
inline uint32_t RendererComponent_Flags2Mode(const RendererComponent* r) {
    return (r->rendererFlags2 >> 1) & 3;
}

bool RendererComponent_IsVisible(const RendererComponent* r);
void RendererComponent_SetEnabled(RendererComponent* r, uint8_t value);
void RendererComponent_ReleaseSharedBlock(RendererComponent* r);
void RendererComponent_ReleaseMaterialRef(RendererComponent* r, int64_t slot);
// Resizes both material arrays (references past the end dropped, new slots
// empty) and clamps subMeshLimit; a registered renderer's transform is then
// marked dirty for every renderer type.
void RendererComponent_SetMaterialCount(RendererComponent* r, int64_t count);
// What marks a renderer's transform dirty for every renderer type; filled in
// by the math module, which owns the renderer type table (null: nothing).
struct RendererTransformDirtyHooks {
    void (*markTransformDirty)(RendererComponent* r) = nullptr;
};
extern HookSlot<RendererTransformDirtyHooks> g_rendererComponentMarkTransformDirtyHook;
void RendererTransformDirty_InstallHooks(const RendererTransformDirtyHooks& hooks);
void RendererTransformDirty_UninstallHooks();
// Slots outside the material array change nothing.
void RendererComponent_SetMaterialId(RendererComponent* r, int64_t slot, int32_t id);
// The material object of the slot; null outside the array or unresolved.
EngineObject* RendererComponent_GetMaterial(const RendererComponent* r, int64_t slot);
// The material array as a counted array of ids: its length, and the id of a
// slot (0 outside the array).
int64_t RendererComponent_GetMaterialCount(const RendererComponent* r);
int32_t RendererComponent_GetMaterialIdAt(const RendererComponent* r, int64_t slot);
// Vector 0 or 1, stored and notified when a value differs (a NaN always
// does); other indices change nothing.
void RendererComponent_SetBlock(RendererComponent* r, int32_t block, const float* values4);
// Stores both indices; a registered renderer stops watching the old one and
// watches the new one (also when it is the same).
void RendererComponent_SetTransformIndex(RendererComponent* r, uint32_t index);

// The set of transforms renderers watch, filled in by the render module
// (not installed: nothing is watched).
struct RendererWatchHooks {
    void (*add)(const uint32_t* transformIndex) = nullptr;
    void (*remove)(const uint32_t* transformIndex) = nullptr;
};
extern HookSlot<RendererWatchHooks> g_rendererWatchHooks;
void RendererWatch_InstallHooks(const RendererWatchHooks& hooks);
void RendererWatch_UninstallHooks();
void RendererComponent_WatchTransform(RendererComponent* r);
void RendererComponent_UnwatchTransform(RendererComponent* r);
// A registered renderer whose transform index moved watches the new one;
// then its record is updated with bit 3 of the flags.
void RendererComponent_OnTransformChanged(RendererComponent* r, uint32_t flags);
void RendererComponent_SetLayerHigh(RendererComponent* r, uint32_t value);
void RendererComponent_SetLayerLow(RendererComponent* r, uint32_t value);
// packedSortKey from the two sort values: high * 0x10000 + low - 0x7FFF8000.
void RendererComponent_SetSortKey(RendererComponent* r, bool force);
void RendererComponent_SetSortValues(RendererComponent* r, int16_t high, int16_t low);
// Takes a record in the renderer record table when it has none.
void RendererComponent_Register(RendererComponent* r);
void RendererComponent_UpdateRecord(RendererComponent* r, int32_t flag);
void RendererComponent_Unregister(RendererComponent* r);
void RendererComponent_Reset(RendererComponent* r);
void RendererComponent_DetachFromGroup(RendererComponent* r);
void RendererComponent_RefreshRecordValue(RendererComponent* r);

// The camera layer whose renderers' records carry bit 28 of the state word
// (disabled: no record does). Main thread.
void RendererCameraLayer_Set(bool enabled, int32_t layer);
inline constexpr uint32_t kRendererRecordCameraLayerBit = 0x10000000u;
// A registered renderer's record gets the camera-layer bit when its owner's
// layer is the enabled camera layer, and loses it otherwise.
void RendererComponent_UpdateLayerBit(RendererComponent* r);

}  // namespace orrery
