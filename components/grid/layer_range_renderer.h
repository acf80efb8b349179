// LayerRangeRenderer: a renderer that takes its shape from a source object
// (by instance id) and acts on a range of drawing layers: its own layer, or
// with the custom-range flag a front and a back layer with an order each.
// Layer indices are positions in the tag-layer registry's order-layer list
// less its index offset; an index with no entry reads as layer id 0.
// Two small components of the same family:
//   PendingRequestComponent  records a request unless the owner's first
//                            layer range renderer is enabled;
//   TintComponent            a four-float tint set with an epsilon.
// Main thread.
#pragma once

#include <cstdint>

#include "components/sprite.h"
#include "objects/entities/component.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/instance_id_ref.h"

namespace orrery {

// Two 16-bit signed layer indices: lower bound low, upper bound high.
struct LayerRange {
    int16_t lower;
    int16_t upper;
};
static_assert(sizeof(LayerRange) == 4);

inline constexpr float kLayerRangeEpsilon = 1e-5f;
inline constexpr float kLayerRangeThresholdLimit = 1.0f;
// Both halves of the bounds of a renderer whose source does not resolve.
inline constexpr float kLayerRangeDefaultBounds[3] = {0.0f, 0.0f, 0.0f};

// The record that follows the source object's shape.
struct LayerRangeSourceRecord {
    virtual ~LayerRangeSourceRecord() = default;
    virtual void Refresh(bool sourceChanged) {
        if (sourceChanged) ++refreshes;
    }
    uint32_t refreshes = 0;
};

class LayerRangeRenderer : public RendererComponent {
public:
    explicit LayerRangeRenderer(uint16_t label);
    ~LayerRangeRenderer() override;
    const ClassRecord* ClassDescriptor() const override;
    // The layers in use changed (0 from scripts).
    virtual void UpdateLayers(int32_t reason);
    virtual bool IsEnabled() const { return enabled != 0; }

    int32_t rendererSlot = -1;  // -1 while not registered with the renderer-type table
    int16_t ownLayerIndex = 0;
    LayerRangeSourceRecord sourceRecord;
    EngineObject* derivedObject = nullptr;
    InstanceIdRef source = {0};
    float threshold = 0.5f;
    uint8_t customRange = 0;
    int32_t integerSetting = 0;
    int32_t mode = 0;
    int16_t frontOrder = 0, frontLayerIndex = 0;
    int16_t backOrder = 0, backLayerIndex = 0;
    // How often each step ran.
    uint32_t layerUpdates = 0, orderChanges = 0, applies = 0, modeChanges = 0;
};
ClassRecord* LayerRangeRenderer_Class();

// The layer id of the index (0 when the registry has no entry for it).
int32_t LayerRange_LayerIdOf(int16_t index);
// The front (1) or back (0) layer becomes the layer with the id, when one has it.
void LayerRangeRenderer_SetLayerById(LayerRangeRenderer* renderer, int32_t front, int32_t id);
void LayerRangeRenderer_OrderChanged(LayerRangeRenderer* renderer);
void LayerRangeRenderer_Apply(LayerRangeRenderer* renderer);
void LayerRangeRenderer_ModeChanged(LayerRangeRenderer* renderer);
// A new derived object for the current mode; the previous one is destroyed.
EngineObject* LayerRangeRenderer_BuildObject(LayerRangeRenderer* renderer);
// True when an active, enabled renderer covers a layer of the range.
bool LayerRangeRenderer_AnyInRange(LayerRange range);

class PendingRequestComponent : public Component {
public:
    explicit PendingRequestComponent(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override;
    float requestValue = 0.0f;
    uint8_t pending = 0;
    uint8_t requestFlag = 0;
    InstanceIdRef requestObject = {0};
};
ClassRecord* PendingRequestComponent_Class();

class TintComponent : public Component {
public:
    explicit TintComponent(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override;
    float tint[4] = {1, 1, 1, 1};
};
ClassRecord* TintComponent_Class();
// Stores the four floats into tint unless every one lies within the epsilon
// of the stored one; true when it stored.
bool TintComponent_Store(float* tint, const float* value);

}  // namespace orrery
