// SurfaceLayer: one surface layer of a grid data object (whose layer list
// holds layer instance ids): two object references, two 2-D vectors and the
// layer's colour-like values. GridDataUserComponent: a component that uses a
// grid data object and hears of its changes. Main thread.
#pragma once

#include <cstdint>

#include "components/grid/grid_data.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr MemoryLabel kSurfaceLayerLabel = 58;

class SurfaceLayer : public EngineObject {
public:
    explicit SurfaceLayer(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    // The two set-up steps of an object made from scripts.
    void SetUp() override { setUpSteps |= 1; }
    void SetUpWithMode(int32_t mode) override { setUpSteps |= mode == 4 ? 2 : 0; }

    int32_t objectAId = 0;
    int32_t objectBId = 0;
    float v1[2] = {0, 0};
    float v2[2] = {1, 1};
    float c[4] = {1, 1, 1, 1};
    float f = 0.0f;
    float d[4] = {0, 0, 0, 0};
    float e[4] = {0, 0, 0, 0};
    float g[4] = {0, 0, 0, 0};
    float h[4] = {0, 0, 0, 0};
    int32_t i = 0;
    uint8_t setUpSteps = 0;
};
ClassRecord* SurfaceLayer_Class();

// A new surface layer under the label (not yet registered).
SurfaceLayer* GridModule_CreateObject(uint16_t label);

class GridDataUserComponent : public Component, public GridDataUser {
public:
    explicit GridDataUserComponent(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override;
    void GridDataChanged(int32_t mode) override;

    int32_t referenceId = 0;
    uint32_t dataChanges = 0;
};
ClassRecord* GridDataUserComponent_Class();

// The queries over every surface layer. The list operation writes the ids of
// the layers whose integer I matches the query's into the list (with items:
// only the layers the items name); the hit query answers whether a layer has
// the id and copies its C, D, V1 and I into the 44-byte area.
struct SurfaceLayerQuery {
    int32_t integerI;
    uint8_t reserved[84];
};
static_assert(sizeof(SurfaceLayerQuery) == 88);
struct SurfaceLayerHit {
    float c[4];
    float d[4];
    float v1[2];
    int32_t i;
};
static_assert(sizeof(SurfaceLayerHit) == 44);
struct SurfaceLayerItems {
    const int32_t* ids;
    int64_t count;
};
// Whether the list operation takes the script's items.
extern uint8_t g_surfaceLayerListWithItems;
void StaticListOperation(int32_t mode, LabeledArray<int32_t>* result, const SurfaceLayerQuery* query);
void StaticListOperation_WithItems(int32_t mode, LabeledArray<int32_t>* result, const SurfaceLayerItems* items,
                                   const SurfaceLayerQuery* query, uint8_t flag);
uint32_t StaticHitQuery(uint64_t id, uint64_t b, uint64_t c, uint8_t flag, SurfaceLayerHit* area);

}  // namespace orrery
