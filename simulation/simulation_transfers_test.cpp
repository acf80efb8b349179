// The Simulation classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "simulation/simulation_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(SimBodyComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimRigidComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimVectorSettings, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimMoverComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimSourceShape, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimTwoVectorShape, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimScalarVectorShape, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimKindJointComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimRangeJointComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimLimitJointComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimSixAxisJointComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimModePairAsset, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SimGlobalSettings, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using SimulationForms = ::testing::Types<SimBodyComponentRoundTrip, SimRigidComponentRoundTrip, SimVectorSettingsRoundTrip, SimMoverComponentRoundTrip, SimSourceShapeRoundTrip, SimTwoVectorShapeRoundTrip, SimScalarVectorShapeRoundTrip, SimKindJointComponentRoundTrip, SimRangeJointComponentRoundTrip, SimLimitJointComponentRoundTrip, SimSixAxisJointComponentRoundTrip, SimModePairAssetRoundTrip, SimGlobalSettingsRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Simulation, TransferRoundTrip, SimulationForms);
}  // namespace orrery::testing
