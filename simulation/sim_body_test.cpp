#include "simulation/sim_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/math_module.h"
#include "math/transform_component.h"
#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// Base for all the tests here. The body starts with label 1, a recognisable instance id of -12
// that the log checks look for, and no handles.
class SimBodyTest : public ::testing::Test {
protected:
    // Each test starts from default-constructed services and swaps single entries through Edit(),
    // so a hook set by one test is not meant to be seen by the next.
    ScopedHooks<SimBodyServices> bodyServices{g_simBodyServices, SimBodyServices{}};
    SimBodyTest() : body(1) { body.instanceId = -12; }
    // Three different non-zero values make the body count as present in the simulation. Because
    // they differ, a check on a call's target can tell whether the body handle or the scene object
    // handle was used.
    void Live() {
        body.simHandle = 0x51;
        body.sceneObjectHandle = 0x52;
        body.sceneHandle = 0x53;
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
    SimBodyComponent body;
};

// Without handles the setter still stores and notifies but sends nothing. With them it sends the
// clamped value to the body handle itself, with a zero address.
TEST_F(SimBodyTest, ClampedScalarSendsTheStoredValueOnlyWithASimulationObject) {
    body.positiveVectorAuto = 0;
    SimBody_SetClampedScalar(&body, 0.5f);
    EXPECT_EQ(body.clampedScalar, 0.5f);
    EXPECT_EQ(notified.Of(&body), 1);
    EXPECT_TRUE(sim.Calls().empty());

    static int recomputed;
    recomputed = 0;
    recomputed = 0;
    bodyServices.Edit().recomputeDerived = [](SimBodyComponent*) { ++recomputed; };
    // positiveVectorAuto is still 0 from the top of the test, so the next call has to leave the
    // recompute hook alone.
    Live();
    SimBody_SetClampedScalar(&body, 7.0f);  // above the upper limit: the limit is stored and sent
    ASSERT_EQ(sim.Calls().size(), 1u);
    const ExternalSimCall& call = sim.Calls()[0];
    EXPECT_EQ(call.target, body.simHandle);
    EXPECT_EQ(call.address.scene, 0u);
    EXPECT_EQ(call.address.further, 0u);
    EXPECT_EQ(call.command, 0x1c000005u);
    EXPECT_EQ(call.PayloadAs<ScalarPayload>().value, kSimBodyClampUpper);
    EXPECT_EQ(recomputed, 0);
    SimBody_SetClampedScalar(&body, kSimBodyClampUpper + 1e-8f);  // within epsilon: unchanged
    EXPECT_EQ(sim.Calls().size(), 1u);
    // With the auto flag on, the same setter must also run recomputeDerived, once per change.
    body.positiveVectorAuto = 1;
    SimBody_SetClampedScalar(&body, 0.25f);
    EXPECT_EQ(recomputed, 1);
}

// Changing the buffer mode while query jobs are running would race with them, so the setter has to
// wait on the global fence before it sends its command.
TEST_F(SimBodyTest, BufferModeCompletesThePendingQueriesFirst) {
    static std::vector<int32_t> waits;
    static size_t callsAtWait;
    // 99 is a value the hook cannot produce here, so reading 0 later proves that the hook ran and
    // that no command had been sent by then.
    callsAtWait = 99;
    static ExternalSimStandIn* standIn = nullptr;
    waits.clear();
    standIn = &sim;
    JobScheduler* scheduler = JobScheduler_Global();
    // The scheduler is global. The copy is put back straight after the call, ahead of the first
    // ASSERT, because a failing ASSERT leaves the function and would otherwise keep the fake
    // complete hook installed.
    const JobScheduler previous = *scheduler;
    scheduler->complete = [](JobScheduler*, JobFence, int32_t mode) {
        waits.push_back(mode);
        callsAtWait = standIn->Calls().size();
    };
    static int job;
    // A non-null job and id mark the fence as pending. The setter must clear both after waiting,
    // which is why the second call below finds nothing to wait for.
    QueryJobFence = {&job, 7, 0};
    Live();
    SimBody_SetBufferMode(&body, 3);
    *scheduler = previous;
    EXPECT_EQ(waits, std::vector<int32_t>{0});
    EXPECT_EQ(callsAtWait, 0u);  // before the command
    EXPECT_EQ(QueryJobFence.job, nullptr);
    EXPECT_EQ(QueryJobFence.id, 0u);
    ASSERT_EQ(sim.Calls().size(), 1u);
    EXPECT_EQ(sim.Calls()[0].command, 0x1c000010u);
    EXPECT_EQ(sim.Calls()[0].PayloadAs<WordPayload>().value, 3u);
    SimBody_SetBufferMode(&body, 4);  // nothing pending: no wait
    EXPECT_EQ(waits.size(), 1u);
}

// The body-space variant first asks the simulation for the pose, rotates the vector by it and then
// sends the apply command, so two calls are expected in that order.
TEST_F(SimBodyTest, BodySpaceApplyRotatesByThePose) {
    Live();
    const float h = 0.7071068f;
    // (0, h, 0, h) is a quarter turn about y, which takes (1, 0, 0) to (0, 0, -1).
    sim.SetAnswer(0x1c00000a, PosePayload{{0, h, 0, h}, {0, 0, 0}, 1, 0});
    const Vector3f vector{1, 0, 0};
    SimBody_ApplyVectorBInBodySpace(&body, &vector, 2);
    ASSERT_EQ(sim.Calls().size(), 2u);
    // The recorded payload is the one that was sent, before the answer was written over it. That
    // is why w reads 1 here and not 0.707.
    const PosePayload sentPose = sim.Calls()[0].PayloadAs<PosePayload>();
    EXPECT_EQ(sentPose.rotation.w, 1.0f);  // pre-filled identity
    EXPECT_EQ(sentPose.one, 1u);
    const ExternalSimCall& apply = sim.Calls()[1];
    EXPECT_EQ(apply.command, 0x1c000012u);
    const auto payload = apply.PayloadAs<ApplyVectorPayload>();
    EXPECT_NEAR(payload.value.x, 0, 1e-6f);
    EXPECT_NEAR(payload.value.y, 0, 1e-6f);
    EXPECT_NEAR(payload.value.z, -1, 1e-6f);
    EXPECT_EQ(payload.mode, 2u);
    EXPECT_EQ(payload.wake, 1u);

    sim.ClearCalls();
    // Negative zero compares equal to zero, so this counts as a zero vector. Both functions must
    // drop it, and the body-space one must not even ask for the pose.
    const Vector3f zero{-0.0f, 0, 0};
    SimBody_ApplyVectorA(&body, &zero, 0);
    SimBody_ApplyVectorBInBodySpace(&body, &zero, 0);
    EXPECT_TRUE(sim.Calls().empty());
}

// Collects the cases where a setter does less than usual: storing silently, ignoring the call, or
// refusing it with a logged error and the old value kept.
TEST_F(SimBodyTest, SettersThatRefuseOrOnlyStore) {
    // refreshFlag true -> false: stored, no hook, no notification.
    static int placements;
    placements = 0;
    placements = 0;
    bodyServices.Edit().refreshPlacement = [](SimBodyComponent*) { ++placements; };
    // Turning the flag on runs the placement hook and notifies once; both totals must still be 1
    // after it is turned off again.
    SimBody_SetRefreshFlag(&body, true);
    EXPECT_EQ(placements, 1);
    SimBody_SetRefreshFlag(&body, false);
    EXPECT_EQ(body.refreshFlag, 0);
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(notified.Of(&body), 1);

    // sceneObjectFlag without a simulation object: not even stored.
    SimBody_SetSceneObjectFlag(&body, true);
    EXPECT_EQ(body.sceneObjectFlag, 0);

    // A link body refuses it with an error.
    Live();
    // A non-zero reply to this command makes the body a link body. The other tests use the same
    // command to switch between the two kinds.
    sim.SetAnswer<uint64_t>(0x1c000002, 0x99);
    {
        LogCapture log;
        SimBody_SetSceneObjectFlag(&body, true);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceId, -12);
    }
    EXPECT_EQ(body.sceneObjectFlag, 0);

    // positiveVector lanes must be > 0 (NaN too is refused).
    const int before = notified.Of(&body);
    // Each case has one bad lane: a zero, a negative and a NaN. NaN fails every ordered
    // comparison, so a test written as "greater than 0" refuses it, while one written as "not less
    // than or equal to 0" would let it through.
    for (Vector3f bad : {Vector3f{1, 0, 1}, Vector3f{1, 1, -2}, Vector3f{std::nanf(""), 1, 1}}) {
        LogCapture log;
        SimBody_SetPositiveVector(&body, &bad);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(notified.Of(&body), before);
    EXPECT_EQ(body.positiveVector.x, 1.0f);
    // The current value is still stored, clears the auto flag and notifies.
    const Vector3f same = body.positiveVector;
    body.pointVectorAuto = 0;
    sim.ClearCalls();
    SimBody_SetPositiveVector(&body, &same);
    EXPECT_EQ(body.positiveVectorAuto, 0);
    EXPECT_EQ(notified.Of(&body), before + 1);
    ASSERT_EQ(sim.CallsOf(0x1c00001d).size(), 1u);
}

// Without an object the pair is not stored. With one, an axis outside 0 to 2 logs one error and
// triggers no refresh.
TEST_F(SimBodyTest, AxisPairNeedsAnObjectAndAValidAxis) {
    static std::vector<int32_t> axes;
    axes.clear();
    bodyServices.Edit().refreshAxis = [](SimBodyComponent*, int32_t axis, bool) { axes.push_back(axis); };
    // -1 stands for the hook that takes no axis, so one list shows both which hooks ran and in
    // what order: first the single axis, then all of them.
    bodyServices.Edit().refreshAxes = [](SimBodyComponent*, bool) { axes.push_back(-1); };
    SimBody_SetAxisPair(&body, 1, -1, 1);
    EXPECT_EQ(body.axisBlocks[1].lower, 0.0f);
    Live();
    for (int32_t axis : {-1, 3}) {
        LogCapture log;
        SimBody_SetAxisPair(&body, axis, -1, 1);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_TRUE(axes.empty());
    SimBody_SetAxisPair(&body, 2, -1, 1);
    EXPECT_EQ(axes, (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(body.axisBlocks[2].upper, 1.0f);
    SimBody_SetAxisPair(&body, 2, -1, 1);  // unchanged
    EXPECT_EQ(axes.size(), 2u);
}

// The simulation takes both counts in one command, so setting one means reading the pair,
// replacing one half and writing both back.
TEST_F(SimBodyTest, CountPairIsReadModifiedAndWrittenWithAbsoluteValues) {
    Live();
    sim.SetAnswer(0x1c000050, CountPairPayload{4, 9});
    // The magnitude of INT32_MIN does not fit in an int32_t, so it is expected to become
    // INT32_MAX. The first count must go back as the 4 that was read.
    SimBody_SetCountSecond(&body, INT32_MIN);
    SimBody_SetCountFirst(&body, -3);
    const auto writes = sim.CallsOf(0x1c00004f);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].PayloadAs<CountPairPayload>().first, 4);
    EXPECT_EQ(writes[0].PayloadAs<CountPairPayload>().second, INT32_MAX);
    EXPECT_EQ(writes[1].PayloadAs<CountPairPayload>().first, 3);
    EXPECT_EQ(writes[1].target, body.sceneObjectHandle);
    EXPECT_EQ(writes[1].address.scene, body.sceneHandle);
    EXPECT_EQ(SimBody_GetCountSecond(&body), 9);
}

// Without an object the getters give their defaults, kSimDefaultVector and -1. A scalar of zero is
// refused before anything is sent, even though an answer is ready.
TEST_F(SimBodyTest, ScalarQueryWithZeroIsAnErrorAndDefaultsWithoutObject) {
    EXPECT_EQ(SimBody_QueryByScalarA(&body, 1).x, kSimDefaultVector.x);
    EXPECT_EQ(SimBody_GetIntProperty(&body), -1);
    Live();
    sim.SetAnswer(0x1c000025, ScalarQueryPayload{0, {4, 5, 6}});
    LogCapture log;
    EXPECT_EQ(SimBody_QueryByScalarA(&body, 0).y, kSimDefaultVector.y);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(sim.CallsOf(0x1c000025).empty());
    EXPECT_EQ(SimBody_QueryByScalarA(&body, 2).y, 5.0f);
}

// A mask change has to be applied to each shape the body's collectShapes service returns, but only
// with an object present and only when the value really changes.
TEST_F(SimBodyTest, MasksReachEveryAttachedShape) {
    struct CountingShape : SimShapeComponent {
        CountingShape() : SimShapeComponent(1) {}
        void Apply() override { ++applied; }
        int applied = 0;
    };
    // Static so that the collecting hook can reach them. They outlive the test, hence the reset of
    // the counters on the next line.
    static CountingShape shapes[2];
    for (CountingShape& shape : shapes) shape.applied = 0;
    bodyServices.Edit().collectShapes = [](const uint64_t*, LabeledArray<SimShapeComponent*>* out) {
        LabeledArray_PushBack(*out, static_cast<SimShapeComponent*>(&shapes[0]));
        LabeledArray_PushBack(*out, static_cast<SimShapeComponent*>(&shapes[1]));
    };
    const uint32_t mask = 6;
    SimBody_SetMaskA(&body, &mask);  // no object: cached only
    EXPECT_EQ(shapes[0].applied, 0);
    Live();
    const uint32_t other = 7;
    // Uses the other mask from the one cached above, so this is a first change and both shapes are
    // applied once. Repeating the same value must not apply them again.
    SimBody_SetMaskB(&body, &other);
    EXPECT_EQ(shapes[0].applied, 1);
    EXPECT_EQ(shapes[1].applied, 1);
    SimBody_SetMaskB(&body, &other);
    EXPECT_EQ(shapes[1].applied, 1);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The simulation lends its own memory for array answers. The getter copies the elements into the
// caller's array and must then return the view with a second command, or that memory would stay
// held.
TEST_F(SimBodyTest, ArrayGettersCopyTheAnswerAndHandBackOwnedViews) {
    LabeledArray<int32_t> out;
    LabeledArray_Init(out, 1);
    EXPECT_EQ(SimBody_GetArray(&body, 0x1c000053, &out), 0);  // no object
    EXPECT_EQ(out.count, 0u);
    Live();
    static int32_t elements[4] = {5, 6, 7, 8};
    // The last field marks the memory as belonging to the simulation; arrays sent the other way
    // below carry 0 there.
    sim.SetAnswer(0x1c000053, ArrayView{reinterpret_cast<uint64_t>(elements), 4, 1});
    EXPECT_EQ(SimBody_GetArray(&body, 0x1c000053, &out), 4);
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out.data[3], 8);
    const auto handBack = sim.CallsOf(0x1c00005e);
    ASSERT_EQ(handBack.size(), 1u);
    EXPECT_EQ(handBack[0].PayloadAs<ArrayView>().data, reinterpret_cast<uint64_t>(elements));
    EXPECT_EQ(handBack[0].target, body.sceneObjectHandle);
    // A count no managed array can hold gives nothing, but the view still goes back.
    sim.SetAnswer(0x1c000053, ArrayView{reinterpret_cast<uint64_t>(elements), uint64_t{1} << 40, 1});
    // Reset because the array still holds the four elements of the first call, which would hide
    // whether the oversized answer added any.
    out.count = 0;
    EXPECT_EQ(SimBody_GetArray(&body, 0x1c000053, &out), 0);
    EXPECT_EQ(out.count, 0u);
    EXPECT_EQ(sim.CallsOf(0x1c00005e).size(), 2u);
    LabeledArray_Free(out);

    const int32_t given[2] = {1, 2};
    SimBody_SetArray(&body, 0x1c000052, given, 2);
    const auto sent = sim.CallsOf(0x1c000052).at(0).PayloadAs<ArrayView>();
    EXPECT_EQ(sent.count, 2u);
    EXPECT_EQ(sent.ownedBySimulation, 0);
    // A negative count is sent as 0; converted directly to an unsigned count, -5 would become a
    // huge number.
    SimBody_SetArray(&body, 0x1c000052, given, -5);
    EXPECT_EQ(sim.CallsOf(0x1c000052).back().PayloadAs<ArrayView>().count, 0u);
}

// Each offset is the sum of what the earlier links take up, and the return value is the total.
// Only the first link's share depends on the scene flag, not on its own count.
TEST_F(SimBodyTest, LinkOffsetsStartByTheSceneFlag) {
    static SimBodyComponent links[3] = {SimBodyComponent(1), SimBodyComponent(1), SimBodyComponent(1)};
    // Handle 0x100 + i leads to link handle 0x1100 + i, from which the second handler below
    // derives the counts 1, 2 and 3.
    for (int i = 0; i < 3; ++i) links[i].simHandle = 0x100 + i;
    ScopedHooks<SimBodyLinkServices> linkServices(g_simBodyLinkServices);
    linkServices.Edit().collectLinks = [](const uint64_t*, LabeledArray<SimBodyComponent*>* out) {
        for (auto& link : links) LabeledArray_PushBack(*out, &link);
    };
    // Each link body's link handle is its own handle + 0x1000; its count is i + 1.
    sim.SetHandler(0x1c000002, [](uint64_t target, const SimAddress*, void* payload) {
        *static_cast<uint64_t*>(payload) = target + 0x1000;
    });
    sim.SetHandler(0x1c00003d, [](uint64_t target, const SimAddress*, void* payload) {
        *static_cast<uint32_t*>(payload) = static_cast<uint32_t>(target - 0x1100 + 1);
    });
    Live();
    // With bit 0x2 set the first link takes nothing: the offsets are 0, 0 and 0 + 2 = 2, and the
    // total is 2 + 3 = 5.
    sim.SetAnswer<uint8_t>(0x1c000048, 0x2);
    LabeledArray<uint32_t> offsets;
    LabeledArray_Init(offsets, 1);
    EXPECT_EQ(SimBody_LinkOffsets(&body, &offsets), 5u);
    ASSERT_EQ(offsets.count, 3u);
    EXPECT_EQ(offsets.data[0], 0u);
    EXPECT_EQ(offsets.data[1], 0u);
    EXPECT_EQ(offsets.data[2], 2u);
    // The array is reused, so it is emptied first. With the flag off the first link takes 6, which
    // puts the second at 6, the third at 6 + 2 = 8 and the total at 8 + 3 = 11.
    offsets.count = 0;
    sim.SetAnswer<uint8_t>(0x1c000048, 0);
    EXPECT_EQ(SimBody_LinkOffsets(&body, &offsets), 11u);
    EXPECT_EQ(offsets.data[1], 6u);
    LabeledArray_Free(offsets);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Runs through the getters in three states: no object (neutral defaults and no calls), an ordinary
// body, and a link body, where the pose setter is refused and link records become available.
TEST_F(SimBodyTest, LiveValuesPoseAndLinkRecords) {
    EXPECT_EQ(SimBody_GetLiveScalar(&body, 2), 0.0f);
    EXPECT_EQ(SimBody_GetMatrix(&body).m[15], 1.0f);
    EXPECT_EQ(SimBody_GetLiveQuad(&body).w, 1.0f);
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    sim.SetAnswer(0x1c00001a, ScalarPayload{4.5f});
    EXPECT_EQ(SimBody_GetLiveScalar(&body, 2), 4.5f);
    SimBody_SetLiveScalar(&body, 3, 1.0f);
    EXPECT_EQ(sim.Calls().back().command, 0x1c00001bu);
    // The simulation answers with a 3x3 matrix, and each row is widened with a 0. Element 4
    // therefore starts the second row as 4, element 7 is that row's padding and element 15 is the
    // 1 of the added last row.
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    sim.SetAnswerBytes(0x1c000023, m, sizeof m);
    const Matrix4x4Rows rows = SimBody_GetMatrix(&body);
    EXPECT_EQ(rows.m[4], 4.0f);
    EXPECT_EQ(rows.m[7], 0.0f);
    EXPECT_EQ(rows.m[15], 1.0f);

    // Not a link body: the pose goes out; link records answer zeros.
    const Vector3f position{1, 2, 3};
    const Quaternionf rotation{0, 0, 0, 1};
    SimBody_SetPose(&body, &position, &rotation);
    EXPECT_EQ(sim.CallsOf(0x1c000009).size(), 1u);
    EXPECT_EQ(SimBody_GetLinkRecord(&body, 1).first, 0u);

    sim.SetAnswer<uint64_t>(0x1c000002, 0x77);
    {
        LogCapture log;
        SimBody_SetPose(&body, &position, &rotation);  // a link body refuses
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(sim.CallsOf(0x1c000009).size(), 1u);
    // The third field of a record is a stamp that must match what this hook returns. With 5 in
    // force, the record stamped 4 is refused with an error and zeros, and the one stamped 5 gets
    // the answer.
    ScopedHooks<SimBodyStampHooks> stamp(SimBody_GetRecordStamp, {[](SimBodyComponent*) { return 5; }});
    sim.SetAnswer(0x1c00003a, LinkRecord{9, 9, 5});
    const LinkRecord wrong{1, 2, 4};
    {
        LogCapture log;
        EXPECT_EQ(SimBody_QueryLinkRecord(&body, &wrong).first, 0u);
        EXPECT_EQ(log.Count(), 1u);
    }
    const LinkRecord right{1, 2, 5};
    EXPECT_EQ(SimBody_QueryLinkRecord(&body, &right).first, 9u);
    // Record queries go to the link handle from the reply above, not to the body handle 0x51.
    EXPECT_EQ(sim.CallsOf(0x1c00003a).at(0).target, 0x77u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A body whose owner's transform is a one-node tree at (3, 4, 5), turned a
// quarter about y.
class SimBodyWorldPointTest : public SimBodyTest {
protected:
    void SetUp() override {
        // The class record is global, so it is copied before being changed and put back in
        // TearDown.
        saved = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 9;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
        const float h = std::sqrt(0.5f);
        local.position = {3, 4, 5, 0};
        local.rotation = {0, h, 0, h};
        local.scale = {1, 1, 1, 0};
        tree.localTransforms = &local;
        tree.parentIndices = &parent;
        // Node 0 is the only node and its parent index is -1, so its local position and rotation
        // are also its world pose.
        transform.transform = {&tree, 0};
        GameEntity_AddComponent(&entity, &transform);
        body.owner = &entity;
    }
    void TearDown() override {
        // The entity belongs to this derived fixture and is destroyed before the body in the base
        // one, so the pointer is cleared while both still exist.
        body.owner = nullptr;
        Math_Uninstall();
        *TransformComponent_Class() = saved;
    }
    ClassRecord saved{};
    LocalTransform local{};
    int32_t parent = -1;
    TransformTree tree{};
    GameEntity entity{1};
    TransformComponent transform{1};
};

TEST_F(SimBodyWorldPointTest, AsksWithTheOwnersWorldPoseAndAnswersThePointWithoutAnObject) {
    const Vector3f point{1, 2, 3};
    Vector3f answer = SimBody_QueryAtWorldPoint(&body, &point);  // no object: the point itself
    EXPECT_EQ(answer.z, 3.0f);
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    // Writes only the result field, so the pose and the point in the recorded payload are the ones
    // the body sent.
    sim.SetHandler(0x1c000029, [](uint64_t, const SimAddress*, void* payload) {
        static_cast<WorldPointQueryPayload*>(payload)->result = {7, 8, 9};
    });
    answer = SimBody_QueryAtWorldPoint(&body, &point);
    EXPECT_EQ(answer.y, 8.0f);
    const auto sent = sim.CallsOf(0x1c000029);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 0x51u);
    const auto& payload = sent[0].PayloadAs<WorldPointQueryPayload>();
    EXPECT_FLOAT_EQ(payload.position.x, 3.0f);
    EXPECT_FLOAT_EQ(payload.position.z, 5.0f);
    EXPECT_NEAR(payload.rotation.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(payload.one, 1u);
    // The point goes out unchanged; the owner's pose travels beside it and is not applied to it.
    EXPECT_EQ(payload.point.y, 2.0f);
}

// These operations go through named services and not commands, so the body needs no handles and
// Live() is not called.
TEST_F(SimBodyTest, ServiceOperationsComputeFindAndStamp) {
    EXPECT_EQ(SimBody_ComputeVector(&body).x, kSimDefaultVector.x);  // the stand-in answers nothing yet
    sim.SetServiceAnswer("body.computeVector", Vector3f{1, 2, 3});
    EXPECT_EQ(SimBody_ComputeVector(&body).z, 3.0f);
    const int argument = 0;
    EXPECT_TRUE(SimBody_HasNoAttachment(&body, &argument));
    sim.SetServiceAnswer("body.findAttachment", uint64_t{0x1000});
    EXPECT_FALSE(SimBody_HasNoAttachment(&body, &argument));
    // Index 1 is the second of the two lookups, and word 1 is the argument's address: the pointer
    // itself is passed on.
    EXPECT_EQ(sim.ServiceCallsOf("body.findAttachment").at(1).words[1], ExternalSimStandIn::Word(&argument));
    EXPECT_EQ(SimBody_RecordStamp(&body), 0);
    {
        ScopedHooks<SimBodyStampHooks> stamp(SimBody_GetRecordStamp, {[](SimBodyComponent*) { return 17; }});
        EXPECT_EQ(SimBody_RecordStamp(&body), 17);
    }
    float value = 1.5f;
    const size_t before = sim.ServiceCalls().size();
    // Tries six values, one on each side of 0 to 3, and expects exactly four service calls, so the
    // outer two must be dropped without one.
    for (int32_t accessor = -1; accessor <= 4; ++accessor) SimBody_RunAccessor(&body, accessor, &value);
    EXPECT_EQ(sim.ServiceCalls().size(), before + 4);
    EXPECT_EQ(sim.ServiceCallsOf("body.accessor3").at(0).words,
              (std::vector<uint64_t>{ExternalSimStandIn::Word(&body), ExternalSimStandIn::Word(&value)}));
}

}  // namespace
}  // namespace orrery
