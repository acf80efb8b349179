// The display classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "display/display_component_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(ChainedComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(DrawElement, kLabel);
ORRERY_PATTERN_ROUND_TRIP(FlagComponent, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using DisplayForms = ::testing::Types<ChainedComponentRoundTrip, DrawElementRoundTrip, FlagComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Display, TransferRoundTrip, DisplayForms);
}  // namespace orrery::testing
