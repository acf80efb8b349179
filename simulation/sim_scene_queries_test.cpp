/*
 * Checks the scene queries against ExternalSimStandIn, which records the commands sent to the
 * simulation and can answer them through handlers or fixed payloads. A test calls a SimScene_
 * function, then reads the recorded target, address and payload to see what the simulation would
 * have received. The fixture registers scene 4 with handle 0xc4, so a query given the id 4 is
 * expected to arrive at target 0xc4. Settings are changed directly through g_simGlobalSettings and
 * last until TearDown destroys them.
 */
#include "simulation/sim_scene_queries.h"

#include <gtest/gtest.h>

#include <cstring>

#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"

namespace orrery {
namespace {

class SimSceneQueriesTest : public ::testing::Test {
protected:
    // The settings and the scene registry are global state, so they are rebuilt for each test and
    // no flag or scene carries over.
    void SetUp() override {
        SimGlobalSettings_Create();
        SimScene_Add(4, 0xc4);
    }
    void TearDown() override {
        SimGlobalSettings_Destroy();
        SimScene_Clear();
    }
    const int32_t scene = 4;
    // SetUp does not register this id, so looking it up finds no record.
    const int32_t unknown = 5;
    ExternalSimStandIn sim;
};

// Mode 0 takes bit 0x04 from queryIncludeDefault, mode 2 sets it whatever the setting says, and
// modes 1 and 7 leave it out. In the first row, mode 0 with the setting on turns 0x43 into 0x47.
TEST_F(SimSceneQueriesTest, FlagsFromModeSettingsAndBase) {
    struct Case {
        int32_t mode;
        uint8_t includeDefault;
        uint8_t extra;
        uint32_t check, cast;
    };
    const Case cases[] = {
        {0, 1, 0, 0x47, 0x07}, {0, 0, 0, 0x43, 0x03}, {1, 1, 0, 0x43, 0x03},
        {2, 0, 0, 0x47, 0x07}, {7, 1, 0, 0x43, 0x03}, {2, 0, 1, 0x47, 0x17},
    };
    for (const Case& c : cases) {
        g_simGlobalSettings->queryIncludeDefault = c.includeDefault;
        g_simGlobalSettings->queryExtraFlag = c.extra;
        EXPECT_EQ(SimQuery_Flags(c.mode, 0x43), c.check) << c.mode;
        // The extra flag comes in through the cast base, not through SimQuery_Flags. In the last
        // row the check value stays 0x47, while the cast gives 0x03 | 0x10 | 0x04 = 0x17.
        EXPECT_EQ(SimQuery_Flags(c.mode, SimQuery_CastBase()), c.cast) << c.mode;
    }
    g_simGlobalSettings->queryExtraFlag = 1;
    const SimRay ray{{0, 0, 0}, {1, 0, 0}};
    // Mode 1 leaves out 0x04 and the extra flag adds 0x10, so the ray carries 0x43 | 0x10 = 0x53.
    SimScene_RayAny(&scene, &ray, 10, 1, 1);
    EXPECT_EQ(sim.Calls().back().PayloadAs<RayAnyPayload>().flags, 0x53u);
}

TEST_F(SimSceneQueriesTest, BoxCastCarriesTheRotationAndSphereCastTheIdentity) {
    g_simGlobalSettings->queryExtraFlag = 1;
    SimHit answer{};
    answer.distance = 2.5f;
    CastPayload answered{};
    answered.hit = answer;
    answered.hitFlag = 1;
    // The handler answers by writing into the payload in place, so the query has to read its hit
    // from the same memory it dispatched.
    sim.SetHandler(kSimQueryCast, [&](uint64_t, const SimAddress*, void* payload) {
        auto* p = static_cast<CastPayload*>(payload);
        p->hit = answer;
        p->hitFlag = 1;
    });
    const Vector3f centre{1, 2, 3}, half{0.5f, 0.5f, 0.5f}, direction{0, 0, 1};
    // A quarter turn about y, easy to tell from the identity that the sphere cast sends below.
    const Quaternionf rotation{0, 0.7071068f, 0, 0.7071068f};
    SimHit out{};
    EXPECT_TRUE(SimScene_BoxCast(&scene, &centre, &half, &rotation, &direction, 10, &out, 0xff, 2));
    EXPECT_EQ(out.distance, 2.5f);
    ASSERT_EQ(sim.Calls().size(), 1u);
    const ExternalSimCall& call = sim.Calls()[0];
    EXPECT_EQ(call.command, 0x14000009u);
    EXPECT_EQ(call.target, 0xc4u);
    // The scene handle is already the target, so the address leaves its scene word at 0.
    EXPECT_EQ(call.address.scene, 0u);
    const auto sent = call.PayloadAs<CastPayload>();
    EXPECT_EQ(sent.flags, 0x17u);
    EXPECT_EQ(sent.pose.rotation.y, rotation.y);
    EXPECT_EQ(sent.pose.position.z, 3.0f);
    EXPECT_EQ(sent.geometry.kind, kSimGeometryBox);
    EXPECT_EQ(sent.layerMask, 0xffu);

    SimScene_SphereCast(&scene, &centre, 1, &direction, 10, &out, 0xff, 2);
    const auto sphere = sim.Calls().back().PayloadAs<CastPayload>();
    // A sphere cast takes no rotation, so the pose must hold the identity and nothing left from
    // the box cast before it.
    EXPECT_EQ(sphere.pose.rotation.w, 1.0f);
    EXPECT_EQ(sphere.pose.rotation.y, 0.0f);
    EXPECT_EQ(sphere.geometry.kind, kSimGeometrySphere);
}

TEST_F(SimSceneQueriesTest, UnknownScenesAndEmptyArraysSendNothing) {
    const Vector3f p{0, 0, 0}, d{1, 0, 0};
    SimHit out{};
    SimHit hits[2];
    EXPECT_FALSE(SimScene_SphereCast(&unknown, &p, 1, &d, 1, &out, 1, 0));
    EXPECT_FALSE(SimScene_CheckSphere(&unknown, &p, 1, 1, 0));
    // Zero and negative counts both mean no room. INT32_MIN is included because it would turn into
    // a huge capacity if it were read as unsigned.
    for (int32_t count : {0, -1, INT32_MIN}) {
        const SimHitArray array{hits, count};
        EXPECT_EQ(SimScene_SphereCastIntoArray(&scene, &p, 1, &d, &array, 1, 1, 0), 0);
        const SimRay ray{p, d};
        EXPECT_EQ(SimScene_RayIntoArray(&scene, &ray, &array, 1, 1, 0), 0);
    }
    EXPECT_TRUE(sim.Calls().empty());
    EXPECT_FALSE(SimScene_Exists(&unknown));
    EXPECT_TRUE(SimScene_IsEmpty(&unknown));
}

TEST_F(SimSceneQueriesTest, SinksNeverWritePastTheCallersArray) {
    // The simulation answers ten hits whatever the capacity.
    auto flood = [](uint64_t, const SimAddress*, void* payload, uint64_t sinkWord, uint64_t callbackWord) {
        (void)payload;
        // The payload carries the sink and the callback as 64-bit words, which are cast back to
        // pointers before the call.
        auto* sink = reinterpret_cast<HitSink*>(sinkWord);
        auto callback = reinterpret_cast<HitSinkCallback>(callbackWord);
        for (int i = 0; i < 10; ++i) {
            SimHit hit{};
            hit.faceIndex = 100 + i;
            callback(sink, &hit);
        }
    };
    sim.SetHandler(kSimQueryCastArray, [&](uint64_t t, const SimAddress* a, void* payload) {
        auto* p = static_cast<CastArrayPayload*>(payload);
        flood(t, a, payload, p->sink, p->callback);
    });
    sim.SetHandler(kSimQueryRayArray, [&](uint64_t t, const SimAddress* a, void* payload) {
        auto* p = static_cast<RayArrayPayload*>(payload);
        flood(t, a, payload, p->sink, p->callback);
    });
    SimHit hits[5];
    // The fill makes an untouched byte recognisable. The array has five elements, but the calls
    // below are told of three and then two.
    std::memset(hits, 0xAB, sizeof hits);
    const SimHitArray three{hits, 3};
    const Vector3f p{0, 0, 0}, h{1, 1, 1}, d{1, 0, 0};
    const Quaternionf q{0, 0, 0, 1};
    EXPECT_EQ(SimScene_BoxCastIntoArray(&scene, &p, &h, &q, &d, &three, 5, 1, 0), 3);
    // Hits are stored in arrival order, so the third slot holds 100 + 2 = 102 and the seven later
    // hits are dropped.
    EXPECT_EQ(hits[2].faceIndex, 102u);
    const SimRay ray{p, d};
    const SimHitArray two{hits, 2};
    EXPECT_EQ(SimScene_RayIntoArray(&scene, &ray, &two, 5, 1, 0), 2);
    // hits[3] and hits[4] lie beyond both capacities, so every byte of them must still be 0xAB.
    const uint8_t* tail = reinterpret_cast<const uint8_t*>(&hits[3]);
    for (size_t i = 0; i < 2 * sizeof(SimHit); ++i) ASSERT_EQ(tail[i], 0xAB) << i;
    EXPECT_EQ(sim.CallsOf(kSimQueryCastArray).at(0).PayloadAs<CastArrayPayload>().one, 1);
}

TEST_F(SimSceneQueriesTest, PreparesOnlyWhenAskedAndSceneCounters) {
    // Static, so the lambda below can count without a capture. It outlives the test body, hence
    // the reset before use.
    static int prepared;
    prepared = 0;
    prepared = 0;
    ScopedHooks<SimQueryHooks> query(SimQuery_Prepare);
    query.Edit().prepare = [] { ++prepared; };
    const Vector3f p{0, 0, 0};
    SimScene_CheckSphere(&scene, &p, 1, 1, 0);
    EXPECT_EQ(prepared, 0);
    g_simGlobalSettings->prepareQueries = 1;
    SimScene_CheckSphere(&scene, &p, 1, 1, 0);
    EXPECT_EQ(prepared, 1);
    sim.SetAnswer(kSimSceneCounters, SceneCountersPayload{{0, 0, 0}});
    EXPECT_TRUE(SimScene_IsEmpty(&scene));
    // One nonzero counter is enough to make the scene count as occupied.
    sim.SetAnswer(kSimSceneCounters, SceneCountersPayload{{0, 1, 0}});
    EXPECT_FALSE(SimScene_IsEmpty(&scene));
    // A registered scene with handle 0 reads as not empty, whereas an unknown id reads as empty.
    SimScene_Add(9, 0);
    const int32_t noHandle = 9;
    EXPECT_FALSE(SimScene_IsEmpty(&noHandle));
}

TEST_F(SimSceneQueriesTest, PenetrationNeedsBothShapesInOneScene) {
    SimShapeComponent a(1), b(1);
    a.shapeHandle = 0x11;
    a.sceneHandle = 0x20;
    b.shapeHandle = 0x12;
    b.sceneHandle = 0x21;
    const Vector3f p{0, 0, 0};
    const Quaternionf q{0, 0, 0, 1};
    Vector3f direction{};
    float distance = 0;
    // The scene handles 0x20 and 0x21 differ, so the pair is refused before anything is sent. A
    // null shape is refused in the same way.
    EXPECT_FALSE(SimScene_Penetration(&a, &p, &q, &b, &p, &q, &direction, &distance));
    EXPECT_FALSE(SimScene_Penetration(&a, &p, &q, nullptr, &p, &q, &direction, &distance));
    EXPECT_TRUE(sim.Calls().empty());
    b.sceneHandle = 0x20;
    sim.SetHandler(kSimQueryPenetration, [](uint64_t, const SimAddress*, void* payload) {
        auto* pp = static_cast<PenetrationPayload*>(payload);
        pp->direction = {0, 1, 0};
        pp->distance = 0.25f;
        pp->answer = 1;
    });
    EXPECT_TRUE(SimScene_Penetration(&a, &p, &q, &b, &p, &q, &direction, &distance));
    EXPECT_EQ(distance, 0.25f);
    // The target is the scene handle the two shapes share; the shapes themselves travel in the
    // payload.
    EXPECT_EQ(sim.Calls()[0].target, 0x20u);
    EXPECT_EQ(sim.Calls()[0].PayloadAs<PenetrationPayload>().shapeB, 0x12u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimSceneQueriesTest, CapsuleGeometryLiesBetweenItsEnds) {
    SimGeometry geometry{};
    SimPose pose{};
    const Vector3f a{0, 0, 0}, b{0, 4, 0};
    // The ends are 4 apart, so the second parameter is the half length 4 / 2 = 2 and the centre
    // lies at y = 2. The first parameter is the radius.
    SimGeometry_FromCapsule(&a, &b, 0.5f, &geometry, &pose);
    EXPECT_EQ(geometry.kind, kSimGeometryCapsule);
    EXPECT_EQ(geometry.parameters[0], 0.5f);
    EXPECT_EQ(geometry.parameters[1], 2.0f);
    EXPECT_EQ(pose.position.y, 2.0f);
    // The local x axis turned onto the capsule's direction.
    const Vector3f x{1, 0, 0};
    Vector3f turned{};
    Quaternion_RotateVector(&turned, &pose.rotation, &x);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Opposite directions have a zero cross product, which gives no rotation axis, so this half
    // turn is a case of its own.
    const Vector3f c{-3, 0, 0};  // opposite to x
    SimGeometry_FromCapsule(&a, &c, 0.5f, &geometry, &pose);
    Quaternion_RotateVector(&turned, &pose.rotation, &x);
    EXPECT_NEAR(turned.x, -1.0f, 1e-6f);

    SimHit hits[2];
    const SimHitArray array{hits, 2};
    const Vector3f d{1, 0, 0};
    // No handler answers, so the count is 0, but the command is still recorded and can be
    // inspected.
    EXPECT_EQ(SimScene_CapsuleCastIntoArray(&scene, &a, &b, 0.5f, &d, &array, 3, 1, 2), 0);
    const auto sent = sim.CallsOf(kSimQueryCastArray).at(0).PayloadAs<CastArrayPayload>();
    EXPECT_EQ(sent.geometry.kind, kSimGeometryCapsule);
    EXPECT_EQ(sent.flags, 0x7u);
}

}  // namespace
}  // namespace orrery
