// The property table classes' and the pass manager's stored forms over the round-trip suite: every back
// end gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "components/properties/property_table_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(CompactPropertyTable, kLabel);
ORRERY_PATTERN_ROUND_TRIP(UsageFlagObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PassManager, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using PropertyTablesForms = ::testing::Types<CompactPropertyTableRoundTrip, UsageFlagObjectRoundTrip, PassManagerRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(PropertyTables, TransferRoundTrip, PropertyTablesForms);
}  // namespace orrery::testing
