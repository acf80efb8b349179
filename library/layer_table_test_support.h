// A tag and layer registry with a chosen order-layer table, put in the
// engine's place for one test and the previous one restored after it.
// Test-only.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "objects/entities/tag_layer_registry.h"

namespace orrery {

class ScopedLayerTable {
public:
    // Entries {name, id} in table order; the entry at defaultIndex is the
    // default one (its id should be 0).
    ScopedLayerTable(std::initializer_list<std::pair<const char*, int32_t>> entries, int32_t defaultIndex)
        : registry_(TagLayerRegistry_Create(304)), previous_(TagLayerRegistry_Get()) {
        OwningArray_Clear(registry_->orderLayers);
        for (const auto& [name, id] : entries) {
            OrderLayer* layer = LabeledArray_EmplaceBack(registry_->orderLayers);
            ShortString_InitWithLabel(layer->name, 77);
            ShortString_Assign(layer->name, name, std::strlen(name));
            layer->id = id;
            layer->flag = false;
        }
        registry_->defaultOrderLayerIndex = defaultIndex;
        TagLayerRegistry_SetGlobal(registry_);
    }
    ~ScopedLayerTable() {
        TagLayerRegistry_SetGlobal(previous_);
        TagLayerRegistry_Destroy(registry_, 1);
    }
    ScopedLayerTable(const ScopedLayerTable&) = delete;
    ScopedLayerTable& operator=(const ScopedLayerTable&) = delete;

    TagLayerRegistry* get() const { return registry_; }

private:
    TagLayerRegistry* registry_;
    TagLayerRegistry* previous_;
};

}  // namespace orrery
