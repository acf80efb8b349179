// The 2D body component's stored form over the round-trip suite: the
// settings scripts give it (damping, flags, options, mode, linked object,
// both layer masks, the custom centre and inertia) survive every back end,
// and a cut stream fails cleanly.
#include "serialize/transfer/transfer_round_trip_suite.h"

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
        b.linearDamping = 0.25f;
        b.angularDamping = 1.5f;
        b.massFlag = 1;
        b.shapeRebuildFlag = 1;
        b.optionBits = 0x4;
        b.intOption = -3;
        b.mode = BodyMode2D::Kinematic;
        b.linkedObjectId = 77;
        b.maskA = 0x00F0;
        b.maskB = 0x8001;
        b.customCenterSet = 1;
        b.customInertiaSet = 1;
        b.customCenter = {0.5f, -2.0f};
        b.customInertia = 4.0f;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::owner, &Object::linearDamping, &Object::angularDamping,
                                   &Object::massFlag, &Object::shapeRebuildFlag, &Object::optionBits,
                                   &Object::intOption, &Object::mode, &Object::linkedObjectId, &Object::maskA,
                                   &Object::maskB, &Object::customCenterSet, &Object::customInertiaSet,
                                   &Object::customInertia);
        EXPECT_EQ(a.customCenter.x, b.customCenter.x);
        EXPECT_EQ(a.customCenter.y, b.customCenter.y);
    }
    static constexpr size_t kTrailingPadding = 0;
};

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Physics2D, TransferRoundTrip, ::testing::Types<BodyComponent2DRoundTrip>);
}  // namespace orrery::testing
