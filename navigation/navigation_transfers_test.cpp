// The Navigation classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "navigation/navigation_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(NavAgentComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NavLinkComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NavObstacleComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NavDataAsset, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NavigationSettings, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using NavigationForms = ::testing::Types<NavAgentComponentRoundTrip, NavLinkComponentRoundTrip, NavObstacleComponentRoundTrip, NavDataAssetRoundTrip, NavigationSettingsRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Navigation, TransferRoundTrip, NavigationForms);
}  // namespace orrery::testing
