// The 2D shape kinds' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "physics2d/shape_transfers_2d.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(RadiusShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SizeModeShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(EdgeChainShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SizeRadiusShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ShapeListShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PolygonPathShapeComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GeneratedPathShapeComponent2D, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using Shapes2DForms = ::testing::Types<RadiusShapeComponent2DRoundTrip, SizeModeShapeComponent2DRoundTrip, EdgeChainShapeComponent2DRoundTrip, SizeRadiusShapeComponent2DRoundTrip, ShapeListShapeComponent2DRoundTrip, PolygonPathShapeComponent2DRoundTrip, GeneratedPathShapeComponent2DRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Shapes2D, TransferRoundTrip, Shapes2DForms);
}  // namespace orrery::testing
