// The animation classes' stored forms over the round-trip suite: every back
// end gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "animation/animation_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(AngleDirectionComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ControllerComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(WeightedListComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GraphSource, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PackedFlagsObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RigAsset, kLabel);
ORRERY_PATTERN_ROUND_TRIP(DualFlagsObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PointListObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SampleListObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(VectorFieldObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using AnimationForms = ::testing::Types<AngleDirectionComponentRoundTrip, BodyComponentRoundTrip, ControllerComponentRoundTrip, WeightedListComponentRoundTrip, GraphSourceRoundTrip, PackedFlagsObjectRoundTrip, RigAssetRoundTrip, DualFlagsObjectRoundTrip, PointListObjectRoundTrip, SampleListObjectRoundTrip, VectorFieldObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Animation, TransferRoundTrip, AnimationForms);
}  // namespace orrery::testing
