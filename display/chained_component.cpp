/*
 * Stores settings on components nested through parentLink and answers display queries along that
 * chain. Many setters fire a change notification, but they differ in whether an equal value still
 * notifies and whether an engine update is counted. Depending on the setting, a getter reads the
 * instance itself, the nearest overriding instance or the outermost one. Parent and mode changes
 * go through UpdateListing to keep the root list in step, which a direct write to those fields
 * would bypass. The walks rely on the chain ending in a null parentLink.
 */
#include "display/chained_component.h"

#include <cmath>
#include <cstring>

#include "display/chain_root_list.h"
#include "display/element_geometry.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ChainedComponent, BaseComponent_Class(), 5901, kClassStored)

namespace {

bool g_featureSwitch = false;

// Listed while outermost and of mode 0.
void UpdateListing(ChainedComponent* component) {
    // The list may be null, in which case both calls below do nothing. Adding ignores duplicates
    // and removing ignores absentees, so this can run after a change without knowing the earlier
    // state.
    ChainRootList* list = ChainRootList_Get();
    if (component->parentLink == nullptr && component->presentMode == 0)
        ChainRootList_Add(list, component);
    else
        ChainRootList_Remove(list, component);
}

uint8_t ColorByte(float value) {
    float x = value > 0.0f ? value : 0.0f;  // a NaN becomes 0 here
    x = x < ColorHigh ? x : ColorHigh;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The
    // top input 1 gives 255.5, which truncates to 255 and still fits the byte.
    return static_cast<uint8_t>(x * ColorScale + ColorRound);
}

}  // namespace

ChainedComponent::ChainedComponent(uint16_t label) : BaseComponent(label) {
    ShortString_InitDefault(text);
    // The member defaults, no parent and mode 0, are already set here, so a new instance enters
    // the root list at once if one is installed.
    UpdateListing(this);
}

ChainedComponent::~ChainedComponent() {
    // The list holds raw pointers, so the component must leave it before its memory goes away.
    ChainRootList_Remove(ChainRootList_Get(), this);
    ShortString_Destroy(text);
}

void ChainedComponent_EngineUpdate(ChainedComponent* component) { ++component->engineUpdates; }

template <class T>
void ChainedComponent_SetField(ChainedComponent* component, T ChainedComponent::*field, T value) {
    // Exact comparison: a NaN never equals what is stored, so it is stored.
    if (!(component->*field == value)) {
        component->*field = value;
        ChainedComponent_EngineUpdate(component);
    }
    ChangeNotify_Fire(component);
}
// The template body lives in this source file, so callers elsewhere link against these
// instantiations. A setting of a further type needs its own line here.
template void ChainedComponent_SetField(ChainedComponent*, float ChainedComponent::*, float);
template void ChainedComponent_SetField(ChainedComponent*, int16_t ChainedComponent::*, int16_t);
template void ChainedComponent_SetField(ChainedComponent*, int32_t ChainedComponent::*, int32_t);
template void ChainedComponent_SetField(ChainedComponent*, uint8_t ChainedComponent::*, uint8_t);

void ChainedComponent_SetText(ChainedComponent* component, const ShortString& text) {
    if (!ShortString_Equals(component->text, text)) {
        ShortString_CopyFrom(component->text, text);
        ChainedComponent_EngineUpdate(component);
    }
    ChangeNotify_Fire(component);
}

void ChainedComponent_SetReferencedObject(ChainedComponent* component, const EngineObject* object) {
    // Only the id is stored, 0 for null, so the component neither owns the object nor points at
    // it.
    ChainedComponent_SetField(component, &ChainedComponent::referencedObjectId,
                              object != nullptr ? object->instanceId : 0);
}

void ChainedComponent_SetFloatA(ChainedComponent* component, float value) {
    ChainedComponent_SetField(component, &ChainedComponent::floatA, value);
}

void ChainedComponent_SetColor(ChainedComponent* component, const float rgba[4]) {
    // The comparison is made on converted bytes: 0.5 and 0.501 both become 128, so setting one
    // after the other counts no second update but still notifies.
    const uint8_t bytes[4] = {ColorByte(rgba[0]), ColorByte(rgba[1]), ColorByte(rgba[2]), ColorByte(rgba[3])};
    uint32_t next, stored;
    std::memcpy(&next, bytes, 4);
    std::memcpy(&stored, component->color, 4);
    if (next != stored) {
        std::memcpy(component->color, bytes, 4);
        ChainedComponent_EngineUpdate(component);
    }
    ChangeNotify_Fire(component);
}

void ChainedComponent_GetColor(const ChainedComponent* component, float rgba[4]) {
    // This returns the rounded value, not the one that was set: 0.5 is stored as 128 and reads
    // back as about 0.502.
    for (int i = 0; i < 4; ++i) rgba[i] = static_cast<float>(component->color[i]) / ColorScale;
}

void ChainedComponent_SetScaleValue(ChainedComponent* component, float value) {
    if (component->scaleValue == value) return;
    component->scaleValue = value;
    // The notification comes before the engine update here, the reverse of
    // ChainedComponent_SetField.
    ChangeNotify_Fire(component);
    ChainedComponent_EngineUpdate(component);
}

EngineObject* ChainedComponent_GetReferencedObject(const ChainedComponent* component) {
    if (EngineObject* found = ResolveInstanceId(&component->referencedObjectId)) return found;
    return ModuleObject_GetDefault();
}

ChainedComponent* ChainedComponent_GetOutermost(ChainedComponent* component) {
    while (component->parentLink != nullptr) component = component->parentLink;
    return component;
}
const ChainedComponent* ChainedComponent_GetOutermost(const ChainedComponent* component) {
    // The cast only lets const callers share the walk; it writes nothing, and the result is const
    // again.
    return ChainedComponent_GetOutermost(const_cast<ChainedComponent*>(component));
}

int16_t ChainedComponent_GetOverrideValue(const ChainedComponent* component) {
    while (component->overrides == 0 && component->parentLink != nullptr) component = component->parentLink;
    return component->overrideValue;
}

// The check starts at parent itself, so it also refuses linking a component to itself. With B
// under A, linking A under B finds A above B and changes nothing.
void ChainedComponent_SetParentLink(ChainedComponent* component, ChainedComponent* parent) {
    // A link that would close a loop is refused: every walk follows the chain.
    for (const ChainedComponent* at = parent; at != nullptr; at = at->parentLink)
        if (at == component) return;
    component->parentLink = parent;
    // Gaining a parent takes the component off the root list; a null parent puts it back if its
    // mode is 0.
    UpdateListing(component);
}

void ChainedComponent_SetPresentMode(ChainedComponent* component, int32_t mode) {
    component->presentMode = mode;
    UpdateListing(component);
}

bool ChainedComponent_IsOutermost(const ChainedComponent* component) { return component->parentLink == nullptr; }

int32_t ChainedComponent_GetPresentMode(const ChainedComponent* component) {
    const ChainedComponent* outermost = ChainedComponent_GetOutermost(component);
    if (outermost->presentMode == 1) {
        const auto id = static_cast<int32_t>(outermost->chainValue);
        // Only the reported mode changes. UpdateListing reads the stored presentMode, so an
        // outermost instance of mode 1 can report 0 here and still be absent from the root list.
        if (ResolveInstanceId(&id) == nullptr) return 0;
    }
    return outermost->presentMode;
}

bool ChainedComponent_GetSnapPixels(const ChainedComponent* component) {
    // Instances in the middle of the chain are not asked, even if their snapOverrides is set.
    if (component->parentLink != nullptr && component->snapOverrides == 0)
        return ChainedComponent_GetOutermost(component)->snapPixels != 0;
    return component->snapPixels != 0;
}

int32_t ChainedComponent_GetEffectiveOverrideValue(const ChainedComponent* component) {
    // The walk stops at once for an outermost or overriding instance, so both returns agree with
    // ChainedComponent_GetOverrideValue.
    if (component->parentLink != nullptr && component->overrides == 0) return ChainedComponent_GetOverrideValue(component);
    return component->overrideValue;
}

int32_t ChainedComponent_GetLayerId(const ChainedComponent* component) {
    // The overrides flag also governs the layer, but the walk differs: with C under B under A and
    // only B overriding, C takes its override value from B and its layer from A.
    if (component->parentLink != nullptr && component->overrides == 0)
        return ChainedComponent_GetOutermost(component)->layerId;
    return component->layerId;
}

int32_t ChainedComponent_GetDisplayIndex(const ChainedComponent* component) {
    return ChainedComponent_GetOutermost(component)->displayIndex;
}

float ChainedComponent_GetFloatF(const ChainedComponent* component) {
    const float value = ChainedComponent_GetOutermost(component)->floatF;
    // A stored 0, also the initial value, counts as unset and reads as 100.
    return value == 0.0f ? FloatFDefault : value;
}

EngineObject* ChainedComponent_GetCamera(const ChainedComponent* component) {
    const auto id = static_cast<int32_t>(ChainedComponent_GetOutermost(component)->chainValue);
    if (id == 0) return nullptr;
    if (InstanceIdMap* map = InstanceIdMap_Get(); map != nullptr) {
        InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
        // The end bucket marks a miss, so its value must not be read. A miss, like an absent map,
        // falls through to the slow lookup.
        if (bucket != map->End()) return bucket->value;
    }
    return InstanceId_ResolveSlow(id);
}

void ChainedComponent_SetScale(ChainedComponent* component, float value) {
    // NaN is refused up front because the comparison below would be false for it and turn it into
    // MinScale.
    if (component->parentLink != nullptr || std::isnan(value)) return;
    const float scale = value > MinScale ? value : MinScale;
    // The comparison follows the clamp: after 0.001 has stored 0.01, a call with -5 also means
    // 0.01 and counts no update.
    if (scale == component->rootFloatA) return;
    component->rootFloatA = scale;
    ++component->scaleUpdates;
    ++component->relayouts;
}

void ChainedComponent_SetSnapOverrides(ChainedComponent* component, bool value) {
    // Unlike ChainedComponent_SetSnapPixels, this neither notifies nor counts an engine update.
    component->snapOverrides = value ? 1 : 0;
}

void ChainedComponent_SetSnapPixels(ChainedComponent* component, bool value) {
    ChainedComponent_SetField(component, &ChainedComponent::snapPixels, uint8_t{value ? uint8_t{1} : uint8_t{0}});
}

void ChainedComponent_SetFloatE(ChainedComponent* component, float value) {
    ChainedComponent_SetField(component, &ChainedComponent::floatE, value);
}

void ChainedComponent_SetOverrides(ChainedComponent* component, bool value) {
    // An outermost instance has nothing to override. A flag set while nested survives unlinking
    // and takes effect again after the next nesting.
    if (component->parentLink == nullptr) return;
    ChainedComponent_SetField(component, &ChainedComponent::overrides, uint8_t{value ? uint8_t{1} : uint8_t{0}});
}

void ChainedComponent_SetOverrideValueDisplay(ChainedComponent* component, int16_t value) {
    // A nested instance that does not override takes its value from further up, so the call is
    // dropped without a store or notification.
    if (component->parentLink != nullptr && component->overrides == 0) return;
    component->overrideValue = value;
    ChangeNotify_Fire(component);
    // The root list is ordered by overrideValue, so a change must sort it again. The mode tested
    // is the outermost's, so an overriding nested instance triggers the sort too, although it is
    // not listed itself.
    if (ChainedComponent_GetPresentMode(component) == 0) {
        if (ChainRootList* list = ChainRootList_Get()) {
            list->listSorted = 0;
            ChainRootList_Sort(list);
        }
    }
}

void ChainedComponent_SetDisplayIndex(ChainedComponent* component, int8_t value) {
    // The reported mode is tested, so an outermost instance of mode 1 whose camera does not
    // resolve is accepted as well.
    if (ChainedComponent_GetPresentMode(component) != 0 || component->parentLink != nullptr) return;
    component->displayIndex = value;
    ChangeNotify_Fire(component);
}

void ChainedComponent_SetFlagB(ChainedComponent* component, bool value) {
    // The bits are added to those already set, even when the value is unchanged, whereas
    // ChainedComponent_SetIntC returns before marking anything for an equal value.
    component->dirtyFlags |= kDirtyFlagsLayout;
    component->flagB = value ? 1 : 0;
    ChangeNotify_Fire(component);
}

void ChainedComponent_SetIntC(ChainedComponent* component, int32_t value) {
    if (component->intC == value) return;
    component->dirtyFlags |= kDirtyFlagsLayout;
    component->intC = value;
    ChangeNotify_Fire(component);
}

void ChainedComponent_SetIntD(ChainedComponent* component, int32_t value) { component->intD = value; }

void ChainedComponent_SetLayerId(ChainedComponent* component, int32_t id) {
    // A nested instance stores its own id too, but ChainedComponent_GetLayerId ignores it until
    // the instance overrides or becomes outermost.
    ChainedComponent_SetField(component, &ChainedComponent::layerId, id);
}

void ChainedComponent_SetFloatF(ChainedComponent* component, float value) {
    ChainedComponent_SetField(component, &ChainedComponent::floatF, value);
}

void ChainedComponent_SetCamera(ChainedComponent* component, int32_t instanceId) {
    // The casts keep all 32 bits, so negative ids survive: -2 is held as 4294967294 and the
    // getters cast it back to -2.
    if (component->chainValue == static_cast<uint32_t>(instanceId)) return;
    component->chainValue = static_cast<uint32_t>(instanceId);
    ChainedComponent_EngineUpdate(component);
    ChangeNotify_Fire(component);
}

void ChainedComponent_SetFeatureSwitch(bool on) { g_featureSwitch = on; }
bool ChainedComponent_FeatureSwitch() { return g_featureSwitch; }

}  // namespace orrery
