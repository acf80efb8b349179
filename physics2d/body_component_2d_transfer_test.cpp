// The 2D body component's stored form over the round-trip suite: both layer
// masks survive every back end, and a cut stream fails cleanly.
#include "serialize/transfer_round_trip_suite.h"

#include "physics2d/body_component_2d.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

struct BodyComponent2DRoundTrip
    : testing::RoundTripTransfers<BodyComponent2D_SchemaTransfer, BodyComponent2D_CheckedReadTransfer,
                                  BodyComponent2D_BinaryReadTransfer, BodyComponent2D_BinaryWriteTransfer> {
    using Object = BodyComponent2D;
    static Object* Create() { return testing::RoundTripPlacedObject<BodyComponent2D, kLabel>::Create(); }
    static void Destroy(Object* b) { testing::RoundTripPlacedObject<BodyComponent2D, kLabel>::Destroy(b); }
    static void Fill(Object& b) {
        b.maskA = 0x00F0;
        b.maskB = 0x8001;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::owner, &Object::maskA, &Object::maskB);
    }
    static constexpr size_t kTrailingPadding = 0;
};

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Physics2D, TransferRoundTrip, ::testing::Types<BodyComponent2DRoundTrip>);
}  // namespace orrery::testing
