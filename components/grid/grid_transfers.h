// The stored forms of the grid components and grid assets, the project's
// own: the owner (and the renderer's fields for the layer-range renderer),
// then the fields the setters write, in declaration order, version 1;
// objects as references. Derived layout blocks, shape records, registration
// handles and run-time objects are not stored: they are made again from the
// settings when the copy wakes.
#pragma once

#include "components/grid/cell_layout.h"
#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "components/grid/layer_range_renderer.h"
#include "components/grid/surface_layer.h"

namespace orrery {

inline constexpr int16_t kGridFormVersion = 1;

#define ORRERY_GRID_TRANSFER(Type) \
    template <class T>             \
    void Type##_Transfer(Type& c, T& t)
ORRERY_GRID_TRANSFER(CellLayout);
ORRERY_GRID_TRANSFER(CellGridSettingsComponent);
ORRERY_GRID_TRANSFER(CellShapeComponent);
ORRERY_GRID_TRANSFER(GridAreaComponent);
ORRERY_GRID_TRANSFER(GridScatterResource);
ORRERY_GRID_TRANSFER(LayerRangeRenderer);
ORRERY_GRID_TRANSFER(PendingRequestComponent);
ORRERY_GRID_TRANSFER(TintComponent);
ORRERY_GRID_TRANSFER(SurfaceLayer);
ORRERY_GRID_TRANSFER(GridDataUserComponent);
ORRERY_GRID_TRANSFER(RegisteredRefComponent);
#undef ORRERY_GRID_TRANSFER

}  // namespace orrery
