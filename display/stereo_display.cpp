/*
 * Builds and tears down a stereo display and gives access to its parts. Creation allocates the
 * display with a settings block and a state block of its own; most getters and setters then go
 * through one of these two, and the rest use members of the display. Objects are found by id in
 * two separate places: the registry, which maps an id straight to an object, and the object map,
 * whose entries can link to one another.
 */
#include "display/stereo_display.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "display/stereo_facade.h"
#include "gfx/render_target_texture.h"

namespace orrery {
namespace {

// Blocks are released under the label they were allocated with, so creation and destruction must
// both use this one.
constexpr MemoryLabel kStereoLabel = 100;

}  // namespace

// The id is looked up by its bit pattern, so negative ids are keys too: -1 becomes 0xFFFFFFFF. An
// unknown id gives null.
EngineObject* StereoObjectRegistry_Find(StereoObjectRegistry* registry, int32_t id) {
    auto* bucket = registry->objects.Find(static_cast<uint32_t>(id));
    return bucket != registry->objects.End() ? bucket->value : nullptr;
}

// The assignment after the insert also covers an id that is already there: the newer object
// replaces the older one.
void StereoObjectRegistry_Add(StereoObjectRegistry* registry, int32_t id, EngineObject* object) {
    registry->objects.FindOrInsert(static_cast<uint32_t>(id), object).bucket->value = object;
}

// Brings the slot array to slotCount, which must not be negative, since it is widened to an
// unsigned count. Growing from 1 to 4 nulls slots 1 to 3. Shrinking only lowers the count and
// keeps the memory; growing again starts at the lowered count, so old pointers do not come back.
void StereoObjectRegistry_ApplySlotCount(StereoObjectRegistry* registry) {
    const auto count = static_cast<uint64_t>(registry->slotCount);
    if (count > registry->slots.count) {
        if (count > registry->slots.Capacity()) LabeledArray_SetCapacity(registry->slots, count);
        for (uint64_t i = registry->slots.count; i < count; ++i) registry->slots.data[i] = nullptr;
    }
    registry->slots.count = count;
}

// Turns the map's end position into null, so callers have a single pointer to test.
StereoObjectMapBucket* StereoObjectMap_Find(const StereoObjectMap* map, uint32_t id) {
    StereoObjectMapBucket* bucket = map->Find(id);
    StereoObjectMapBucket* end = map->End();
    while (bucket != end && (bucket->hash == kDenseHashEmpty || bucket->hash == kDenseHashDeleted)) ++bucket;
    return bucket != end ? bucket : nullptr;
}

StereoDisplay* StereoDisplay_Create() {
    auto* display = new (MemoryLabel_Allocate(sizeof(StereoDisplay), alignof(StereoDisplay), kStereoLabel,
                                              __FILE__, __LINE__)) StereoDisplay();
    display->ownSettings = new (MemoryLabel_Allocate(sizeof(StereoDisplaySettings), 8, kStereoLabel, __FILE__,
                                                     __LINE__)) StereoDisplaySettings{};
    display->ownState = new (MemoryLabel_Allocate(sizeof(StereoDisplayState), 8, kStereoLabel, __FILE__,
                                                  __LINE__)) StereoDisplayState{};
    // These hold the addresses of the ownSettings and ownState members, not of the blocks, so they
    // stay valid only while the display keeps its address.
    display->settings = &display->ownSettings;
    display->state = &display->ownState;
    LabeledArray_Init(display->registry.slots, kStereoLabel);
    // Set before the call below, which reads it. The display starts with one null slot, the same
    // minimum that SetRegistrySlotCount keeps.
    display->registry.slotCount = 1;
    StereoObjectRegistry_ApplySlotCount(&display->registry);
    display->viewScale = kStereoNeutralValue;
    // Entered last, when every member is ready for use; destruction leaves first for the same
    // reason.
    HeldObject_Enter(display);
    return display;
}

// Accepts null. The slots and the two blocks go before the display, because the pointers to them
// are its members.
void StereoDisplay_Destroy(StereoDisplay* display) {
    if (display == nullptr) return;
    HeldObject_Leave(display);
    StereoDisplayBridge_ReleaseFor(display);
    LabeledArray_Free(display->registry.slots);
    MemoryLabel_Release(display->ownSettings, kStereoLabel, __FILE__, __LINE__);
    MemoryLabel_Release(display->ownState, kStereoLabel, __FILE__, __LINE__);
    // The display was built by placement new, so its destructor has to be called by hand before
    // the memory is released.
    display->~StereoDisplay();
    MemoryLabel_Release(display, kStereoLabel, __FILE__, __LINE__);
}

// Answers the opposite of the stored flag: true while flagA is 0.
bool StereoDisplay_IsFlagAClear(StereoDisplay* display) { return display->flagA == 0; }
bool StereoDisplay_GetFlagB(StereoDisplay* display) { return display->flagB != 0; }
int32_t StereoDisplay_GetValueC(StereoDisplay* display) { return display->valueC; }

int32_t StereoDisplay_GetMode(StereoDisplay* display) { return StereoDisplay_Settings(display)->mode; }
float StereoDisplay_GetConstantValue(StereoDisplay* display) { return StereoDisplay_Settings(display)->value.first; }
float StereoDisplay_GetScalar1(StereoDisplay* display) { return StereoDisplay_Settings(display)->scalar1; }
void StereoDisplay_SetScalar1(StereoDisplay* display, float value) { StereoDisplay_Settings(display)->scalar1 = value; }
float StereoDisplay_GetScalar2(StereoDisplay* display) { return StereoDisplay_Settings(display)->scalar2; }
void StereoDisplay_SetScalar2(StereoDisplay* display, float value) { StereoDisplay_Settings(display)->scalar2 = value; }
bool StereoDisplay_GetFlag1(StereoDisplay* display) { return StereoDisplay_Settings(display)->flag1 != 0; }
void StereoDisplay_SetFlag1(StereoDisplay* display, bool value) {
    StereoDisplay_Settings(display)->flag1 = value ? 1 : 0;
}
float StereoDisplay_GetScalar3(StereoDisplay* display) { return StereoDisplay_Settings(display)->scalar3; }
void StereoDisplay_SetScalar3(StereoDisplay* display, float value) { StereoDisplay_Settings(display)->scalar3 = value; }
void StereoDisplay_SetFlag2(StereoDisplay* display, bool value) {
    StereoDisplay_Settings(display)->flag2 = value ? 1 : 0;
}
void StereoDisplay_SetValue4(StereoDisplay* display, int32_t value) { StereoDisplay_Settings(display)->value4 = value; }
// Each argument must point to three floats. They are stored back to back: a in elements 0 to 2, b
// in 3 to 5, c in 6 to 8.
void StereoDisplay_SetVectors(StereoDisplay* display, const float* a, const float* b, const float* c) {
    float* vectors = StereoDisplay_Settings(display)->vectors;
    std::memcpy(vectors, a, 3 * sizeof(float));
    std::memcpy(vectors + 3, b, 3 * sizeof(float));
    std::memcpy(vectors + 6, c, 3 * sizeof(float));
}
float StereoDisplay_GetScalar5(StereoDisplay* display) { return StereoDisplay_Settings(display)->scalar5; }
void StereoDisplay_SetScalar5(StereoDisplay* display, float value) { StereoDisplay_Settings(display)->scalar5 = value; }
int32_t StereoDisplay_GetValue6(StereoDisplay* display) { return StereoDisplay_Settings(display)->value6; }
void StereoDisplay_SetValue6(StereoDisplay* display, int32_t value) { StereoDisplay_Settings(display)->value6 = value; }

float StereoDisplay_GetDisplayValue(StereoDisplay* display) { return StereoDisplay_State(display)->displayValue; }
int32_t StereoDisplay_GetSupportedModes(StereoDisplay* display) {
    return StereoDisplay_State(display)->supportedModes;
}
int32_t StereoDisplay_GetPassCount(StereoDisplay* display) { return StereoDisplay_State(display)->passCount; }
float StereoDisplay_GetTrackedValue(StereoDisplay* display) { return display->trackedValue; }

void StereoDisplay_SetTrackedTransform(StereoDisplay* display, TransformComponent* transform, int32_t slot) {
    // Script slots past the three would write over the display's other members.
    if (slot < 0 || slot > 2) return;
    display->trackedTransforms[slot] = transform;
}

// Takes effect only while the enable flag is set and no override is active. Otherwise x is
// dropped, not kept for later.
void StereoDisplay_SetConstantValue(StereoDisplay* display, float x) {
    if (display->constantValueEnable == 0 || display->overrideActive != 0) return;
    StereoDisplay_Settings(display)->value = {0, 0, x, x};
}

// The stored override value counts only while the override is active; the neutral value stands in
// for it otherwise.
float StereoDisplay_GetOverrideFloat(StereoDisplay* display) {
    return display->overrideActive != 0 ? display->overrideValue : kStereoNeutralValue;
}

void StereoDisplay_SetTrackedValue(StereoDisplay* display, float value) {
    // A NaN on either side compares unequal, so it always counts as a change.
    if (value == display->trackedValue) return;
    // The changed flag is raised together with the new value and is not cleared here. Setting an
    // equal value leaves it alone, and that includes -0 over 0.
    display->trackedValue = value;
    display->trackedValueChanged = 1;
}

// Modes are bits tested against the supported set: with 6 supported, mode 2 is taken and mode 1 is
// ignored. Mode 0 shares no bit with any set, so it is always refused. A refused mode leaves both
// stored copies as they were.
void StereoDisplay_SetMode(StereoDisplay* display, int32_t mode) {
    if ((mode & StereoDisplay_State(display)->supportedModes) == 0) return;
    display->acceptedMode = mode;
    StereoDisplay_Settings(display)->mode = mode;
}

// An override of 0 means none, so setting it to 0 brings back the state's default count.
int32_t StereoDisplay_GetModeCount(StereoDisplay* display) {
    return display->modeCountOverride != 0 ? display->modeCountOverride
                                           : StereoDisplay_State(display)->defaultModeCount;
}

void StereoDisplay_SetModeCountOverride(StereoDisplay* display, int32_t count) { display->modeCountOverride = count; }

void StereoDisplay_SetRegistrySlotCount(StereoDisplay* display, int32_t count) {
    // 0 and negative counts become 1, so the registry keeps at least one slot and the count stays
    // valid for ApplySlotCount.
    const int32_t wanted = count > 0 ? count : 1;
    // An unchanged count returns early and so does not raise the changed flag.
    if (wanted == display->registry.slotCount) return;
    display->registry.slotCount = wanted;
    StereoObjectRegistry_ApplySlotCount(&display->registry);
    display->registry.changed = 1;
}

int32_t StereoDisplay_GetPassValue(const StereoPassRef* pass) {
    const StereoDisplayState* state = StereoDisplay_State(pass->display);
    // The index must lie below passCount and also within 0 to 3. With two passes, index 2 gives 0,
    // which callers cannot tell from a stored 0.
    if (pass->index < 0 || pass->index >= state->passCount || pass->index > 3) return 0;
    return state->passes[pass->index].passValue;
}

// The first argument is ignored. A null texture counts as 1 wide, and the height below follows the
// same rule.
int32_t RenderTargetSize_GetWidthOrOne(const void*, const RenderTargetTexture* texture) {
    return texture != nullptr ? RenderTargetTexture_GetWidth(texture) : 1;
}

int32_t RenderTargetSize_GetHeightOrOne(const void*, const RenderTargetTexture* texture) {
    return texture != nullptr ? RenderTargetTexture_GetHeight(texture) : 1;
}

EngineObject* StereoDisplay_FindObject(StereoDisplay* display, int32_t id) {
    return StereoObjectRegistry_Find(&display->registry, id);
}

// The index is held to 0 to 3 only; passCount is not consulted. The pass's targetId is then looked
// up in the registry.
EngineObject* StereoDisplay_GetPassObject(StereoDisplay* display, int32_t passIndex) {
    if (passIndex < 0 || passIndex > 3) return nullptr;
    return StereoObjectRegistry_Find(&display->registry, StereoDisplay_State(display)->passes[passIndex].targetId);
}

// Follows exactly one link through the object map, not the registry. If the pass targets 7 and
// entry 7 is of the linked kind with linkedKey 12, the answer is the object of entry 12. The kind
// of that second entry is not checked. A bad index, a missing entry or a first entry of another
// kind gives null.
EngineObject* StereoDisplay_GetPassLinkedObject(StereoDisplay* display, int32_t passIndex) {
    if (passIndex < 0 || passIndex > 3) return nullptr;
    const auto id = static_cast<uint32_t>(StereoDisplay_State(display)->passes[passIndex].targetId);
    const StereoObjectMapBucket* entry = StereoObjectMap_Find(&display->objectMap, id);
    if (entry == nullptr || entry->kind != kStereoMapEntryLinked) return nullptr;
    const StereoObjectMapBucket* linked = StereoObjectMap_Find(&display->objectMap, entry->linkedKey);
    return linked != nullptr ? linked->object : nullptr;
}

}  // namespace orrery
