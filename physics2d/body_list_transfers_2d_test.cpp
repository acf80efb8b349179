// The BodyLists2D classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "physics2d/body_list_transfers_2d.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(BodyListComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyListComponentA2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyListComponentB2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyListComponentC2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyListComponentD2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(BodyListComponentE2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(TwoVectorComponent2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SurfaceMaterial2D, kLabel);
ORRERY_PATTERN_ROUND_TRIP(StaticSettingsObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using BodyLists2DForms = ::testing::Types<BodyListComponent2DRoundTrip, BodyListComponentA2DRoundTrip, BodyListComponentB2DRoundTrip, BodyListComponentC2DRoundTrip, BodyListComponentD2DRoundTrip, BodyListComponentE2DRoundTrip, TwoVectorComponent2DRoundTrip, SurfaceMaterial2DRoundTrip, StaticSettingsObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(BodyLists2D, TransferRoundTrip, BodyLists2DForms);
}  // namespace orrery::testing
