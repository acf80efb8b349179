#include "render/lighting/screen_item_set.h"

#include <cstring>

namespace orrery {

namespace {

constexpr float kCreationFadeSpeed = 3.0f;

void GrowArrays(ScreenItemSet* set) {
    for (auto& bucket : set->cameras) LabeledArray_PushBack(bucket.value, 0.0f);
}

}  // namespace

ScreenItemSet::~ScreenItemSet() { LabeledArray_FreeAndReset(items); }

uint32_t ScreenItemSet_AllocateItem(ScreenItemSet* set, void* owner, uint32_t value) {
    for (uint64_t i = 0; i < set->items.count; ++i) {
        ScreenItem& item = set->items[i];
        if (item.inUse) continue;
        item.inUse = 1;
        item.owner = owner;
        item.value = value;
        for (auto& bucket : set->cameras) bucket.value[i] = 0.0f;
        return static_cast<uint32_t>(i);
    }
    ScreenItem item;
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    item.owner = owner;
    item.layerMask = -1;
    item.fadeSpeed = kCreationFadeSpeed;
    item.value = value;
    item.inUse = 1;
    LabeledArray_PushBack(set->items, item);
    GrowArrays(set);
    return static_cast<uint32_t>(set->items.count - 1);
}

void ScreenItemSet_ReleaseItem(ScreenItemSet* set, uint32_t slot) {
    if (slot < set->items.count) set->items[slot].inUse = 0;
}

LabeledArray<float>* ScreenItemSet_CameraBrightness(ScreenItemSet* set, const Camera* camera) {
    const auto result = set->cameras.FindOrInsert(camera);
    LabeledArray<float>& brightness = result.bucket->value;
    if (result.inserted) {
        LabeledArray_Resize(brightness, set->items.count);
        for (float& b : brightness) b = 0.0f;
    }
    return &brightness;
}

LabeledArray<float>* ScreenItemSet_FindCameraBrightness(ScreenItemSet* set, const Camera* camera) {
    auto* bucket = set->cameras.Find(camera);
    return bucket == set->cameras.End() ? nullptr : &bucket->value;
}

}  // namespace orrery
