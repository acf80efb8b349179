/*
 * Manages the lifetime of screen-item assets and links enabled components to items in the shared
 * set. Activating a component takes a slot, and a refresh then copies the values of each linked
 * component into its item. Deactivating or destroying the component gives the slot back. The set
 * may be absent, so each path checks for it.
 */
#include "render/lighting/screen_item_asset.h"

#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "math/transform_tree.h"
#include "objects/types/class_declaration.h"
#include "render/lighting/screen_item_set.h"

#include <cstring>

namespace orrery {

ScreenItemAsset::ScreenItemAsset(uint16_t label) : EngineObject(label) {
    ShortString_InitWithLabel(name, label);
    LabeledArray_Init(elements, label);
}

ScreenItemAsset::~ScreenItemAsset() {
    LabeledArray_FreeAndReset(elements);
    ShortString_Destroy(name);
}

// A null text is stored as an empty name.
void ScreenItemAsset::SetName(const char* text) {
    ShortString_Assign(name, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}

void ScreenItemAsset_InitDefault(ScreenItemAsset* asset) {
    LabeledArray_Resize(asset->elements, 1);
    ScreenItemElement& e = asset->elements.data[0];
    std::memset(&e, 0, sizeof e);
    e.size = 0.5f;
    e.tint = e.rotate = e.sizeByBrightness = 1;
    e.fadeTint = 0;
    asset->layoutMode = 1;
    asset->value = 0.0f;
}

ScreenItemComponent::~ScreenItemComponent() {
    if (itemSlot != kScreenItemNoSlot && g_screenItemSet != nullptr) ScreenItemSet_ReleaseItem(g_screenItemSet, itemSlot);
}

void ScreenItemComponent::Activate() {
    // A component that already has a slot keeps it, so repeated activation cannot take a second
    // item.
    if (itemSlot != kScreenItemNoSlot || g_screenItemSet == nullptr) return;
    itemSlot = ScreenItemSet_AllocateItem(g_screenItemSet, this, 0);
    // Fills the new item at once, so it does not wait for the next refresh.
    ScreenItemComponents_Refresh(g_screenItemSet);
}

void ScreenItemComponent::Deactivate() {
    if (itemSlot == kScreenItemNoSlot) return;
    if (g_screenItemSet != nullptr) ScreenItemSet_ReleaseItem(g_screenItemSet, itemSlot);
    // Forgetting the slot keeps the destructor from releasing it a second time.
    itemSlot = kScreenItemNoSlot;
}

void ScreenItemComponents_Refresh(ScreenItemSet* set) {
    if (set == nullptr) return;
    // The slot number is the item's index, so a component is copied only into the item whose index
    // it holds.
    for (uint64_t i = 0; i < set->items.count; ++i) {
        ScreenItem& item = set->items[i];
        auto* c = static_cast<ScreenItemComponent*>(item.owner);
        // Items placed by other code have no component behind them.
        if (item.inUse == 0 || c == nullptr || c->itemSlot != i) continue;
        std::memcpy(item.color, c->color, sizeof item.color);
        item.assetId = c->assetId;
        item.layerMask = static_cast<int32_t>(c->layerMask);
        item.scale = c->brightness;
        item.fadeSpeed = c->fadeSpeed;
        item.directional = c->directional;
        TransformComponent* transform = c->owner != nullptr ? GameEntity_TransformComponent(c->owner) : nullptr;
        // Without a transform the item keeps its earlier position, though its other values are
        // already updated.
        if (transform == nullptr) continue;
        if (c->directional != 0) {
            Matrix4x4f world;
            TransformTree_WorldMatrix(transform->transform, &world);
            // Elements 8 to 10 are the third column of the world matrix, the forward axis, so
            // position holds a direction here.
            std::memcpy(item.position, world.m + 8, sizeof item.position);
        } else {
            Transform_GetWorldPosition(transform, item.position);
        }
    }
}

ORRERY_ENGINE_CLASS(ScreenItemComponent, BaseComponent_Class(), 3030, kClassStored)

ORRERY_ENGINE_CLASS(ScreenItemAsset, ::orrery::RootClassDescriptor_Get(), 3037, kClassStored)

}  // namespace orrery
