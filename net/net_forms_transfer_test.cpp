// The net classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "net/result_object_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(ResultObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using NetForms = ::testing::Types<ResultObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Net, TransferRoundTrip, NetForms);
}  // namespace orrery::testing
