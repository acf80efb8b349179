#include "simulation/sim_shape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "services/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

class SimShapeTest : public ::testing::Test {
protected:
    SimShapeTest() : shape(1) { shape.instanceId = -5; }
    void Live() {
        shape.shapeHandle = 0x71;
        shape.sceneHandle = 0x72;
        shape.attachHandle = 0x73;
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
    SimShapeComponent shape;
};

TEST_F(SimShapeTest, BiasValueRewritesTheFilterRecord) {
    Live();
    sim.SetAnswer(0x10000007, ShapeFilterRecord{0x1234, 0x5, 0xf01f, 0xabcd});
    SimShape_SetBiasValue(&shape, -10);
    ASSERT_EQ(sim.Calls().size(), 2u);
    const auto read = sim.Calls()[0];
    EXPECT_EQ(read.command, 0x10000007u);
    EXPECT_EQ(read.target, 0x71u);
    EXPECT_EQ(read.address.scene, 0x72u);
    EXPECT_EQ(read.address.further, 0x73u);
    const auto prefilled = read.PayloadAs<ShapeFilterRecord>();
    EXPECT_EQ(prefilled.first, 0u);
    EXPECT_EQ(prefilled.flags, 0u);
    EXPECT_EQ(prefilled.packed, 0x800u);
    EXPECT_EQ(prefilled.last, 0xffffu);
    const auto written = sim.Calls()[1].PayloadAs<ShapeFilterRecord>();
    EXPECT_EQ(sim.Calls()[1].command, 0x10000008u);
    EXPECT_EQ((written.packed >> 5) & 0x7f, 54);
    EXPECT_EQ(written.packed & ~(0x7f << 5), 0xf01f & ~(0x7f << 5));  // other bits as answered
    EXPECT_EQ(written.first, 0x1234u);
    EXPECT_EQ(written.last, 0xabcdu);
    EXPECT_EQ(notified.Of(&shape), 1);
}

TEST_F(SimShapeTest, BiasClampsAndPacks) {
    struct Case {
        int32_t value, cached, packed;
    };
    const Case cases[] = {{64, 64, 0}, {-64, -64, 0}, {0, 0, 64}, {-65, -64, 0}, {1000, 64, 0}, {5, 5, 69}};
    for (const Case& c : cases) {
        shape.biasValue = 12345;  // differs from every case
        SimShape_SetBiasValue(&shape, c.value);
        EXPECT_EQ(shape.biasValue, c.cached) << c.value;
        EXPECT_EQ((SimShape_PackBias(0, shape.biasValue) >> 5) & 0x7f, c.packed) << c.value;
    }
    EXPECT_TRUE(sim.Calls().empty());  // not live
}

TEST_F(SimShapeTest, FlagBRewritesEvenWhenUnchangedAndPositiveScalarNeedsALiveShape) {
    SimShape_SetPositiveScalar(&shape, 3);
    EXPECT_EQ(shape.positiveScalar, 1.0f);  // not live: not even stored
    Live();
    sim.SetAnswer(0x10000007, ShapeFilterRecord{0, 0x2, 0, 0});
    SimShape_SetShapeFlagB(&shape, 0);
    SimShape_SetShapeFlagB(&shape, 0);
    const auto writes = sim.CallsOf(0x10000008);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].PayloadAs<ShapeFilterRecord>().flags, 0u);
    SimShape_SetShapeFlagB(&shape, 9);
    EXPECT_EQ(sim.CallsOf(0x10000008).back().PayloadAs<ShapeFilterRecord>().flags, 0x2u);
    EXPECT_TRUE(SimShape_GetShapeFlagB(&shape));
    EXPECT_EQ(notified.Of(&shape), 0);

    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        LogCapture log;
        SimShape_SetPositiveScalar(&shape, bad);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_TRUE(sim.CallsOf(0x1000000f).empty());
    SimShape_SetPositiveScalar(&shape, 2.5f);
    EXPECT_EQ(sim.CallsOf(0x1000000f).at(0).PayloadAs<ScalarPayload>().value, 2.5f);
}

TEST_F(SimShapeTest, MasksGoThroughTheVirtualApply) {
    struct Counting : SimShapeComponent {
        Counting() : SimShapeComponent(1) {}
        void Apply() override { ++applied; }
        int applied = 0;
    } counting;
    const uint32_t mask = 3;
    SimShape_SetMaskC(&counting, &mask);
    SimShape_SetMaskC(&counting, &mask);
    SimShape_SetMaskD(&counting, &mask);
    EXPECT_EQ(counting.applied, 2);
}

TEST_F(SimShapeTest, ClosestPointFromTheBoxOrTheOwnerPosition) {
    simShapeServices.ownerWorldPosition = [](SimShapeComponent*) { return Vector3f{1, 2, 2}; };
    const Vector3f point{0, 0, 0};
    Vector3f closest{};
    float distanceSquared = 0;
    SimShape_ClosestPoint(&shape, &point, &closest, &distanceSquared);
    EXPECT_EQ(closest.y, 2.0f);
    EXPECT_EQ(distanceSquared, 9.0f);
    Live();
    sim.SetAnswer(0x10000010, ShapeBoxPayload{{1, 1, 1}, {5, 0, 0}});
    SimShape_ClosestPoint(&shape, &point, &closest, &distanceSquared);
    EXPECT_EQ(closest.x, 4.0f);
    EXPECT_EQ(distanceSquared, 16.0f);
    simShapeServices = {};
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimShapeTest, UserObjectNeedsKindThreeAndALiveShape) {
    static EngineObject object(1);
    sim.SetAnswer(0x10000003, UserReferencePayload{reinterpret_cast<uint64_t>(&object), 3});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);  // not live: not asked
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    EXPECT_EQ(SimShape_UserObject(&shape), &object);
    sim.SetAnswer(0x10000003, UserReferencePayload{reinterpret_cast<uint64_t>(&object), 2});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);
    sim.SetAnswer(0x10000003, UserReferencePayload{0, 3});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);
}

TEST_F(SimShapeTest, ReferencedObjectOfAnUnknownIdIsNullAndStoredBackAsZero) {
    shape.referencedObjectId = -987654;
    EXPECT_EQ(SimShape_ReferencedObject(&shape), nullptr);
    EXPECT_EQ(shape.referencedObjectId, 0);
}

}  // namespace
}  // namespace orrery
