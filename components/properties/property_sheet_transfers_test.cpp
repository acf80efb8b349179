// The property sheet's and its asset's stored forms over the round-trip
// suite: every back end gives the same object, the same bytes are written
// again, a cut stream fails cleanly and a copy remaps exactly the stored
// references.
#include "components/properties/property_sheet_transfers.h"
#include "serialize/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(PropertySheetAsset, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PropertySheetComponent, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using PropertySheetForms = ::testing::Types<PropertySheetAssetRoundTrip, PropertySheetComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(PropertySheets, TransferRoundTrip, PropertySheetForms);
}  // namespace orrery::testing
