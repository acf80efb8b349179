// The property sheet's and its asset's stored forms over the round-trip
// suite: every back end gives the same object, the same bytes are written
// again, a cut stream fails cleanly and a copy remaps exactly the stored
// references.
#include "components/properties/property_sheet_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(PropertySheetAsset, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PropertySheetComponent, kLabel);

// A stored table whose arrays disagree in length reads as the properties
// all of them hold, and a buffer property reads unbound: the bindings were
// the device's of the run that stored them.
TEST(PropertySheetFormTest, ARereadTableKeepsOnlyWholePropertiesAndNoBufferBindings) {
    PropertySheetComponent* source = PropertySheetComponentRoundTrip::Create();
    PropertySheetComponent_AddProperty(source, 11, SheetKind(SheetPropertyKind::Float));
    PropertySheetComponent_AddProperty(source, 12, SheetKind(SheetPropertyKind::Buffer));
    uint32_t* buffer = PropertyValueBlock_Words(&source->values, source->slots.data[1], 3);
    ASSERT_NE(buffer, nullptr);
    buffer[0] = 0;
    buffer[2] = kBufferBindingPresent;
    LabeledArray_PushBack(source->ids, int32_t{13});  // an id without the other three
    source->propertyCount = 3;
    PropertySheetComponent* read = testing::ReadBackThroughBinary<PropertySheetComponentRoundTrip>(source);
    EXPECT_EQ(read->propertyCount, 2);
    EXPECT_EQ(read->ids.count, 2u);
    EXPECT_EQ(read->values.bindings.count, 0u);
    const uint32_t* words = PropertyValueBlock_Words(&read->values, read->slots.data[1], 3);
    ASSERT_NE(words, nullptr);
    EXPECT_NE(words[2], kBufferBindingPresent);
    PropertySheetComponentRoundTrip::Destroy(read);
    PropertySheetComponentRoundTrip::Destroy(source);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using PropertySheetForms = ::testing::Types<PropertySheetAssetRoundTrip, PropertySheetComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(PropertySheets, TransferRoundTrip, PropertySheetForms);
}  // namespace orrery::testing
