// The stored forms of the grid components and grid assets, the project's
// own: the owner (and the renderer's fields for the layer-range renderer),
// then the fields the setters write, in declaration order, version 1;
// objects as references (a layout stores its own block, which layout modes
// 6 and above read); an area's key set is stored as its keys in ascending
// order. Derived layout values, shape records, registration
// handles and run-time objects are not stored: they are made again from the
// settings when the copy wakes. A grid data object stores its four parts in
// order (layers with their weights, placed instances, scatter settings and
// values, the height grid with its samples and mask) and its data vector;
// weight tiles, scatter patches, a scatter prototype's cached lists and the
// derived textures are made again, and a height grid whose samples do not
// fill its resolution reads as a flat grid of the default resolution.
// A cell grid stores its object lists, palettes, animations, bounds,
// colour, frame rate, placed objects and cells; queued region updates,
// changed-cell sets and batch counters belong to the run.
#pragma once

#include "components/grid/cell_grid.h"
#include "components/grid/cell_layout.h"
#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "components/grid/layer_range_renderer.h"
#include "components/grid/surface_layer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kGridFormVersion = 1;

ORRERY_DECLARE_TRANSFER(CellLayout);
ORRERY_DECLARE_TRANSFER(CellGridSettingsComponent);
ORRERY_DECLARE_TRANSFER(CellShapeComponent);
ORRERY_DECLARE_TRANSFER(GridAreaComponent);
ORRERY_DECLARE_TRANSFER(GridScatterResource);
ORRERY_DECLARE_TRANSFER(LayerRangeRenderer);
ORRERY_DECLARE_TRANSFER(PendingRequestComponent);
ORRERY_DECLARE_TRANSFER(TintComponent);
ORRERY_DECLARE_TRANSFER(SurfaceLayer);
ORRERY_DECLARE_TRANSFER(GridDataUserComponent);
ORRERY_DECLARE_TRANSFER(RegisteredRefComponent);
ORRERY_DECLARE_TRANSFER(GridData);
ORRERY_DECLARE_TRANSFER(CellGridComponent);

}  // namespace orrery
