// The small counted render object's and the view object's stored forms over
// the round-trip suite:
// every back end gives the same object, the same bytes are written again and
// a cut stream fails cleanly.
#include "render/passes/small_object_transfer.h"
#include "render/passes/view_object_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(SmallObjectB, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ViewObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using RenderPassesForms = ::testing::Types<SmallObjectBRoundTrip, ViewObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(RenderPasses, TransferRoundTrip, RenderPassesForms);
}  // namespace orrery::testing
