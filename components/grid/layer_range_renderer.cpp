/*
 * Turns layer indices into entries of the registry's order-layer list and back, and answers
 * whether an enabled renderer touches a given range of layers. Setting a layer by id searches that
 * list, stores the index and runs UpdateLayers, which passes the change on to the inherited
 * sorting hook. The derived object hangs on one pointer, which a rebuild and the destructor both
 * clear before they destroy it.
 */
#include "components/grid/layer_range_renderer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "components/grid/grid_data.h"
#include "core/memory/memory_label.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/tag_layer_registry.h"
#include "objects/identity/object_lifetime.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"

namespace orrery {

// No stored form yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(LayerRangeRenderer, RendererComponent_Class(), 3676, kClassStored)
ORRERY_ENGINE_CLASS(PendingRequestComponent, Component_Class(), 3677, kClassStored)
ORRERY_ENGINE_CLASS(TintComponent, Component_Class(), 3678, kClassStored)

namespace {

const OrderLayer* LayerAt(int32_t index) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    if (registry == nullptr) return nullptr;
    // The sum is made in 64 bits so that no index can overflow it. Indices may be negative: with
    // an offset of 2, index -1 reads entry 1 and index -3 gives -1, which has no entry.
    const int64_t entry = int64_t{index} + registry->defaultOrderLayerIndex;
    if (entry < 0 || static_cast<uint64_t>(entry) >= registry->orderLayers.count) return nullptr;
    return &registry->orderLayers.data[entry];
}

// Both ends count, so the range 2 to 4 covers 4; a range whose lower bound exceeds its upper
// covers nothing.
bool Covers(int16_t index, LayerRange range) { return range.lower <= index && index <= range.upper; }

}  // namespace

LayerRangeRenderer::LayerRangeRenderer(uint16_t label) : RendererComponent(label) {}

LayerRangeRenderer::~LayerRangeRenderer() {
    if (derivedObject != nullptr) {
        EngineObject* doomed = derivedObject;
        // Cleared first, so code that runs during the destruction can't reach the dying object
        // through this field.
        derivedObject = nullptr;
        Object_DestroyNow(doomed);
    }
}

void LayerRangeRenderer::UpdateLayers(int32_t) {
    ++layerUpdates;
    OnSortingChanged(0);
}

int32_t LayerRange_LayerIdOf(int16_t index) {
    const OrderLayer* layer = LayerAt(index);
    return layer != nullptr ? layer->id : 0;
}

void LayerRangeRenderer_SetLayerById(LayerRangeRenderer* renderer, int32_t front, int32_t id) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    if (registry == nullptr) return;
    for (uint64_t i = 0; i < registry->orderLayers.count; ++i) {
        if (registry->orderLayers.data[i].id != id) continue;
        // The inverse of LayerAt: entry 1 with an offset of 2 is stored as index -1. The first
        // entry with the id wins, and an id that no entry has leaves the renderer as it was,
        // without an update.
        const auto index = static_cast<int16_t>(static_cast<int64_t>(i) - registry->defaultOrderLayerIndex);
        (front != 0 ? renderer->frontLayerIndex : renderer->backLayerIndex) = index;
        renderer->UpdateLayers(0);
        return;
    }
}

void LayerRangeRenderer_OrderChanged(LayerRangeRenderer* renderer) { ++renderer->orderChanges; }
void LayerRangeRenderer_Apply(LayerRangeRenderer* renderer) { ++renderer->applies; }
void LayerRangeRenderer_ModeChanged(LayerRangeRenderer* renderer) { ++renderer->modeChanges; }

EngineObject* LayerRangeRenderer_BuildObject(LayerRangeRenderer* renderer) {
    if (renderer->derivedObject != nullptr) {
        EngineObject* doomed = renderer->derivedObject;
        renderer->derivedObject = nullptr;
        Object_DestroyNow(doomed);
    }
    void* memory = MemoryLabel_Allocate(sizeof(GridDerivedObject), alignof(GridDerivedObject), kGridDataLabel,
                                        __FILE__, __LINE__);
    // The kind is the mode plus 3: mode 0 gives 3, mode -1 gives 2.
    auto* object = new (memory) GridDerivedObject(kGridDataLabel);
    // Wraps as the word it is for any mode a script stores.
    object->kind = static_cast<int32_t>(3u + static_cast<uint32_t>(renderer->mode));
    Object_RegisterNewInstance(object);
    // The field derivedObject is still null here. The caller has to store the result there for the
    // next build or the destructor to destroy it.
    return object;
}

bool TintComponent_Store(float* tint, const float* value) {
    bool same = true;
    // The comparison is with the last stored value, so slow drift is stored once it adds up to
    // more than the epsilon. A NaN fails the comparison and therefore counts as a change.
    for (int i = 0; i < 4; ++i) same = same && std::fabs(value[i] - tint[i]) <= kLayerRangeEpsilon;
    if (same) return false;
    std::memcpy(tint, value, 4 * sizeof(float));
    return true;
}

bool LayerRangeRenderer_AnyInRange(LayerRange range) {
    LabeledArray<EngineObject*> instances;
    LabeledArray_Init(instances, 1);
    ClassInstances_CollectAll(LayerRangeRenderer_Class(), instances);
    bool any = false;
    // Every instance is visited, as the collection is.
    for (EngineObject* object : instances) {
        auto* renderer = static_cast<LayerRangeRenderer*>(object);
        if (renderer->owner == nullptr || !GameEntity_IsActiveCached(renderer->owner) || !renderer->IsEnabled())
            continue;
        // With a custom range one end inside is enough: back 2 and front 9 cover the range 5 to 9
        // through the front layer.
        const bool covers = renderer->customRange != 0
                                ? Covers(renderer->backLayerIndex, range) || Covers(renderer->frontLayerIndex, range)
                                : Covers(renderer->ownLayerIndex, range);
        any = any || covers;
    }
    LabeledArray_FreeAndReset(instances);
    return any;
}

}  // namespace orrery
