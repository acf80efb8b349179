// The Grid classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "components/grid/grid_transfers.h"
#include "serialize/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(CellLayout, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellGridSettingsComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellShapeComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridAreaComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridScatterResource, kLabel);
ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(LayerRangeRenderer, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PendingRequestComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(TintComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SurfaceLayer, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridDataUserComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RegisteredRefComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridData, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellGridComponent, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using GridForms = ::testing::Types<CellLayoutRoundTrip, CellGridSettingsComponentRoundTrip, CellShapeComponentRoundTrip, GridAreaComponentRoundTrip, GridScatterResourceRoundTrip, LayerRangeRendererRoundTrip, PendingRequestComponentRoundTrip, TintComponentRoundTrip, SurfaceLayerRoundTrip, GridDataUserComponentRoundTrip, RegisteredRefComponentRoundTrip, GridDataRoundTrip, CellGridComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Grid, TransferRoundTrip, GridForms);
}  // namespace orrery::testing
