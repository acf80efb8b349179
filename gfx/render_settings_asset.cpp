/*
 * Builds and frees the render settings object, and gives bounds-checked reads of its bit table and
 * entry table. Its flag setter stores a changed value, announces it, then hands it to a callback
 * held in one atomic pointer for the whole process, so a change reaches objects this code knows
 * nothing about.
 */
#include "gfx/render_settings_asset.h"

#include <atomic>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Adding, removing or widening a field stops the build here until these numbers are revised.
static_assert(sizeof(RenderSettingsAsset) == 328);
static_assert(offsetof(RenderSettingsAsset, modeRefs) == 32);
static_assert(offsetof(RenderSettingsAsset, defaultMode) == 0x58);
#pragma GCC diagnostic pop

namespace {
// Diagnostics group allocations of this class by this line.
constexpr int kRenderSettingsAllocLine = 15;
// The release store pairs with the acquire load, so a thread that sees the pass also sees
// everything written before it was installed.
std::atomic<ClassApplyPass> g_applyPass{nullptr};
}  // namespace

ORRERY_ENGINE_CLASS_NAMED(RenderSettingsAsset, kRenderSettingsAssetTypeName, ::orrery::RootClassDescriptor_Get(), 3074,
                          kClassStored)

RenderSettingsAsset::RenderSettingsAsset(uint16_t label)
    : EngineObject(label),
      defaultMode(2),
      indexA(-1),
      refA(0),
      refB(0),
      valueB(0),
      vectorValue{},
      levels{},
      flagApply(0),
      flagApply2(0),
      flagG(0),
      refC(0),
      modeC(1),
      flagH(0),
      flagI(0),
      switchF(0),
      switchG(0),
      switchH(0),
      bitTable{},
      notifiedValue(0) {
    // Every slot starts with target 0 and refMode 1, not all zero.
    for (TypedObjectRef& r : modeRefs) r = {0, 1};
    LabeledArray_Init(objectList, label);
    LabeledArray_Init(extraList, label);
    LabeledArray_Init(maskSets, label);
}

RenderSettingsAsset::~RenderSettingsAsset() {
    LabeledArray_FreeAndReset(objectList);
    LabeledArray_FreeAndReset(extraList);
    LabeledArray_FreeAndReset(maskSets);
}

// The memory must hold at least 328 bytes, suitably aligned; nothing is allocated here.
void RenderSettingsAsset_Construct(void* memory, uint16_t label) { new (memory) RenderSettingsAsset(label); }

RenderSettingsAsset* RenderSettingsAsset_Create(uint16_t label) {
    void* memory =
        MemoryLabel_Allocate(sizeof(RenderSettingsAsset), 8, label, __FILE__, kRenderSettingsAllocLine);
    RenderSettingsAsset_Construct(memory, label);
    return static_cast<RenderSettingsAsset*>(memory);
}

void ClassInstances_SetApplyPass(ClassApplyPass pass) { g_applyPass.store(pass, std::memory_order_release); }

void ClassInstances_ForEachApply(uint8_t value) {
    if (ClassApplyPass pass = g_applyPass.load(std::memory_order_acquire)) pass(value);
}

void RenderSettingsAsset_SetFlagApply(RenderSettingsAsset* asset, uint8_t value) {
    if (asset->flagApply == value) return;
    // Stored before the notification and the pass, so either one reading the asset finds the new
    // value.
    asset->flagApply = value;
    if (ChangeTrackingEnabled) ChangeNotify_Fire(asset);
    ClassInstances_ForEachApply(value);
}

bool RenderSettingsAsset_GetBit(const RenderSettingsAsset* asset, int32_t row, int32_t column) {
    if (row < 0 || row >= kRenderSettingsBitRows || column < 0 || column >= kRenderSettingsBitColumns) return false;
    // Row 2, column 37 reads word 37 / 32 + 2 * 2 = 5, then bit 37 % 32 = 5 of it.
    const uint32_t word = asset->bitTable[column / 32 + 2 * row];
    return (word >> (column % 32) & 1u) != 0;
}

TypedObjectRef* SettingsEntry_At(RenderSettingsAsset* asset, int32_t index) {
    if (index < 0 || index >= kRenderSettingsEntryCount) return nullptr;
    // Points into the asset itself, so writes change the asset directly and the pointer must not
    // outlive it.
    return &asset->modeRefs[index];
}

void SettingsList_Collect(const RenderSettingsAsset* asset, LabeledArray<int32_t>* out, uint16_t label) {
    LabeledArray_Init(*out, label);
    for (int32_t id : asset->objectList) LabeledArray_PushBack(*out, id);
}

}  // namespace orrery
