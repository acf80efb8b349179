#include "simulation/sim_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

class SimShapeTest : public ::testing::Test {
protected:
    SimShapeTest() : shape(1) { shape.instanceId = -5; }
    // Three different values, so that a handle sent in the wrong place shows up: 0x71 has to
    // arrive as the command's target, 0x72 as the scene and 0x73 as the further part of the
    // address.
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
    // In 0xf01f bits 5 to 11 are clear and the other bits of the word are set, so a write that
    // spills out of the 7-bit bias field, or drops its neighbours, changes the masked comparison
    // below.
    sim.SetAnswer(0x10000007, ShapeFilterRecord{0x1234, 0x5, 0xf01f, 0xabcd});
    SimShape_SetBiasValue(&shape, -10);
    ASSERT_EQ(sim.Calls().size(), 2u);
    const auto read = sim.Calls()[0];
    EXPECT_EQ(read.command, 0x10000007u);
    EXPECT_EQ(read.target, 0x71u);
    EXPECT_EQ(read.address.scene, 0x72u);
    EXPECT_EQ(read.address.further, 0x73u);
    // The recorded payload is the record as sent, before the answer replaced it. Its packed word
    // 0x800 is 64 << 5, which is the packed form of bias 0.
    const auto prefilled = read.PayloadAs<ShapeFilterRecord>();
    EXPECT_EQ(prefilled.first, 0u);
    EXPECT_EQ(prefilled.flags, 0u);
    EXPECT_EQ(prefilled.packed, 0x800u);
    EXPECT_EQ(prefilled.last, 0xffffu);
    const auto written = sim.Calls()[1].PayloadAs<ShapeFilterRecord>();
    EXPECT_EQ(sim.Calls()[1].command, 0x10000008u);
    // The field holds the bias plus 64: -10 + 64 = 54.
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
    // The cached value is clamped to -64..64, while the packed one is bias + 64 cut to 7 bits. So
    // 5 gives 69 and -64 gives 0, but 64 gives 128, which also wraps to 0; the two ends can be
    // told apart only by the cached value.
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
    // The second call changes nothing in the component and still has to produce a write, hence the
    // two writes expected below.
    SimShape_SetShapeFlagB(&shape, 0);
    SimShape_SetShapeFlagB(&shape, 0);
    const auto writes = sim.CallsOf(0x10000008);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].PayloadAs<ShapeFilterRecord>().flags, 0u);
    // A nonzero argument counts as true: 9 is written as the single flag bit 0x2, not as its own
    // bits.
    SimShape_SetShapeFlagB(&shape, 9);
    EXPECT_EQ(sim.CallsOf(0x10000008).back().PayloadAs<ShapeFilterRecord>().flags, 0x2u);
    EXPECT_TRUE(SimShape_GetShapeFlagB(&shape));
    // Unlike the bias setter, which notifies once, the flag setter leaves the counter at 0.
    EXPECT_EQ(notified.Of(&shape), 0);

    // NaN is in the list because every ordered comparison with it is false: a check written as
    // value <= 0 would let it through. The capture is created inside the loop so that each value
    // is held to exactly one log entry.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        LogCapture log;
        SimShape_SetPositiveScalar(&shape, bad);
        EXPECT_EQ(log.Count(), 1u);
    }
    // Covers the three refused values and also the first call of the test, made before the shape
    // was live.
    EXPECT_TRUE(sim.CallsOf(0x1000000f).empty());
    SimShape_SetPositiveScalar(&shape, 2.5f);
    EXPECT_EQ(sim.CallsOf(0x1000000f).at(0).PayloadAs<ScalarPayload>().value, 2.5f);
}

TEST_F(SimShapeTest, MasksGoThroughTheVirtualApply) {
    // Overrides Apply to count the calls. This component never gets handles, so the count also
    // shows that the mask setters call Apply without a live shape.
    struct Counting : SimShapeComponent {
        Counting() : SimShapeComponent(1) {}
        void Apply() override { ++applied; }
        int applied = 0;
    } counting;
    const uint32_t mask = 3;
    SimShape_SetMaskC(&counting, &mask);
    SimShape_SetMaskC(&counting, &mask);
    SimShape_SetMaskD(&counting, &mask);
    // The first SetMaskC applies, the second finds the same mask and does not, and SetMaskD
    // applies once for its own field: 2 in all.
    EXPECT_EQ(counting.applied, 2);
}

TEST_F(SimShapeTest, ClosestPointFromTheBoxOrTheOwnerPosition) {
    ScopedHooks<SimShapeServices> shapeServices(g_simShapeServices);
    shapeServices.Edit().ownerWorldPosition = [](SimShapeComponent*) { return Vector3f{1, 2, 2}; };
    const Vector3f point{0, 0, 0};
    Vector3f closest{};
    float distanceSquared = 0;
    // Not live, so the owner's position is taken as the closest point: from the origin to (1, 2,
    // 2) is 1 + 4 + 4 = 9 squared.
    SimShape_ClosestPoint(&shape, &point, &closest, &distanceSquared);
    EXPECT_EQ(closest.y, 2.0f);
    EXPECT_EQ(distanceSquared, 9.0f);
    Live();
    // A box with half extents 1 about (5, 0, 0). Its near face lies at x = 5 - 1 = 4 and the
    // origin is within its y and z ranges, so the squared distance is 16.
    sim.SetAnswer(0x10000010, ShapeBoxPayload{{1, 1, 1}, {5, 0, 0}});
    SimShape_ClosestPoint(&shape, &point, &closest, &distanceSquared);
    EXPECT_EQ(closest.x, 4.0f);
    EXPECT_EQ(distanceSquared, 16.0f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimShapeTest, UserObjectNeedsKindThreeAndALiveShape) {
    static EngineObject object(1);
    // The answer is in place before the shape goes live, so the first null comes from the liveness
    // check and not from a lack of an answer. The object's address travels as a 64-bit integer
    // beside its kind.
    sim.SetAnswer(0x10000003, UserReferencePayload{reinterpret_cast<uint64_t>(&object), 3});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);  // not live: not asked
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    EXPECT_EQ(SimShape_UserObject(&shape), &object);
    sim.SetAnswer(0x10000003, UserReferencePayload{reinterpret_cast<uint64_t>(&object), 2});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);
    // The right kind with a zero reference still reads as null.
    sim.SetAnswer(0x10000003, UserReferencePayload{0, 3});
    EXPECT_EQ(SimShape_UserObject(&shape), nullptr);
}

TEST_F(SimShapeTest, ReferencedObjectOfAnUnknownIdIsNullAndStoredBackAsZero) {
    // The getter writes to the component: an id that resolves to nothing is replaced by 0, so
    // reading the reference can change the stored field.
    shape.referencedObjectId = -987654;
    EXPECT_EQ(SimShape_ReferencedObject(&shape), nullptr);
    EXPECT_EQ(shape.referencedObjectId, 0);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimShapeTest, WorldPointFromTheOwnerPositionAndTheWorldFrame) {
    ScopedHooks<SimShapeServices> shapeServices(g_simShapeServices);
    shapeServices.Edit().ownerWorldPosition = [](SimShapeComponent*) { return Vector3f{10, 0, 0}; };
    // A quarter turn about y: the argument (1, 0, 0) becomes (0, 0, -1).
    const float h = std::sqrt(0.5f);
    // The expected point is the sum of three parts: owner position (10, 0, 0), frame offset (0, 5,
    // 0) and turned argument (0, 0, -1), giving (10, 5, -1).
    sim.SetServiceAnswer("shape.worldFrame", SimShapeFrame{{0, h, 0, h}, {0, 5, 0}});
    const Vector3f argument{1, 0, 0};
    Vector3f point{};
    SimShape_GetWorldPoint(&shape, &argument, &point);
    EXPECT_NEAR(point.x, 10.0f, 1e-5f);
    EXPECT_NEAR(point.y, 5.0f, 1e-5f);
    EXPECT_NEAR(point.z, -1.0f, 1e-5f);
    const auto calls = sim.ServiceCallsOf("shape.worldPoint");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words[0], ExternalSimStandIn::Word(&shape));
    // The service is given the address of the caller's argument, not of a copy.
    EXPECT_EQ(calls[0].words[3], ExternalSimStandIn::Word(&argument));
}

TEST_F(SimShapeTest, QueryCopiesTheAnswerAndTheWholeRecord) {
    const int a = 1, b = 2;
    // The 7 here and the 99 below are leftovers that must be overwritten, which proves that both
    // outputs are written even when nothing answers.
    uint8_t answered = 7;
    SimHit record{};
    record.distance = 99;
    SimShape_RunQuery(&shape, &a, &b, &answered, &record);  // nothing answers: false and a zero record
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(record.distance, 0.0f);
    SimHit hit{{1, 2, 3}, {0, 1, 0}, 4.5f, 6, 0x99, 0x8};
    sim.SetServiceAnswer("shape.query", hit);
    SimShape_RunQuery(&shape, &a, &b, &answered, &record);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(std::memcmp(&record, &hit, sizeof(SimHit)), 0);
    const auto calls = sim.ServiceCallsOf("shape.query");
    ASSERT_EQ(calls.size(), 2u);
    // The fourth word is 0: the addresses of the caller's two outputs are not handed to the
    // service.
    EXPECT_EQ(calls[1].words,
              (std::vector<uint64_t>{ExternalSimStandIn::Word(&shape), ExternalSimStandIn::Word(&a),
                                     ExternalSimStandIn::Word(&b), 0}));
}

TEST_F(SimShapeTest, DerivedShapeSettersGoToTheServicesWithTheRawArgument) {
    SimTwoVectorShape two(1);
    SimScalarVectorShape scalar(1);
    const Vector3f v{1, 2, 3};
    SimTwoVectorShape_SetVectorFirst(&two, &v);
    SimTwoVectorShape_SetVectorSecond(&two, &v);
    SimScalarVectorShape_SetScalarFirst(&scalar, -4.0f);  // no clamp: the service owns the value
    SimScalarVectorShape_SetScalarSecond(&scalar, 5.0f);
    SimScalarVectorShape_SetScalarThird(&scalar, 6.0f);
    SimScalarVectorShape_SetVectorLast(&scalar, &v);
    using S = ExternalSimStandIn;
    const std::vector<std::pair<std::string, std::vector<uint64_t>>> expected = {
        {"shape.setVectorFirst", {S::Word(&two), S::Word(&v)}},
        {"shape.setVectorSecond", {S::Word(&two), S::Word(&v)}},
        {"shape.setScalarFirst", {S::Word(&scalar), S::Word(-4.0f)}},
        {"shape.setScalarSecond", {S::Word(&scalar), S::Word(5.0f)}},
        {"shape.setScalarThird", {S::Word(&scalar), S::Word(6.0f)}},
        {"shape.setVectorLast", {S::Word(&scalar), S::Word(&v)}},
    };
    // Asserted before the loop, which indexes the recorded calls by the expected count. The
    // comparison also fixes their order.
    ASSERT_EQ(sim.ServiceCalls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sim.ServiceCalls()[i].service, expected[i].first);
        EXPECT_EQ(sim.ServiceCalls()[i].words, expected[i].second);
    }
    // The service stores; the getters read what it stored.
    EXPECT_EQ(SimScalarVectorShape_GetScalarFirst(&scalar), 0.0f);
    EXPECT_TRUE(sim.Calls().empty());
}

TEST(SimShapeServicesTest, DerivedShapeSettersStoreWithoutTheServices) {
    SimTwoVectorShape two(1);
    SimScalarVectorShape scalar(1);
    const Vector3f v{1, 2, 3};
    SimTwoVectorShape_SetVectorSecond(&two, &v);
    SimScalarVectorShape_SetScalarFirst(&scalar, 2.5f);
    SimScalarVectorShape_SetVectorLast(&scalar, &v);
    Vector3f out{};
    SimTwoVectorShape_GetVectorSecond(&two, &out);
    EXPECT_EQ(out.z, 3.0f);
    SimScalarVectorShape_GetVectorLast(&scalar, &out);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(SimScalarVectorShape_GetScalarFirst(&scalar), 2.5f);
}

}  // namespace
}  // namespace orrery
