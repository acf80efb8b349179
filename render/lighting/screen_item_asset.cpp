#include "render/lighting/screen_item_asset.h"

#include "objects/types/class_declaration.h"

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

ORRERY_ENGINE_CLASS(ScreenItemComponent, BaseComponent_Class(), 3030, kClassStored)

ORRERY_ENGINE_CLASS(ScreenItemAsset, ::orrery::RootClassDescriptor_Get(), 3037, kClassStored)

}  // namespace orrery
