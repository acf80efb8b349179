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

// A group of renderers: its members and lists of instance ids that a
// renderer's draw items record membership of.
struct RendererMemberGroup {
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
};
ClassRecord* RendererComponent_Class();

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
void RendererComponent_SetBlock(RendererComponent* r, int32_t block, const float* values4);
void RendererComponent_SetMode18(RendererComponent* r, uint32_t value);
void RendererComponent_SetMode6(RendererComponent* r, uint32_t value);
// Stores both indices; a registered renderer stops watching the old one and
// watches the new one.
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
// Sorting layers by id; an unknown id is an error and changes nothing.
void SortingLayers_Set(const std::vector<int32_t>& ids);
void RendererComponent_SetSortingLayer(RendererComponent* r, int32_t layerId);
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
