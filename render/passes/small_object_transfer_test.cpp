// The small counted render object's stored form over the round-trip suite:
// every back end gives the same object, the same bytes are written again and
// a cut stream fails cleanly.
#include "render/passes/small_object_transfer.h"
#include "serialize/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(SmallObjectB, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(RenderPasses, TransferRoundTrip, ::testing::Types<SmallObjectBRoundTrip>);
}  // namespace orrery::testing
