/*
 * Drives the pose reads with recording hooks and a one-node transform tree whose root is turned a
 * quarter about z. The hooks write into g_recorded, which the fixture clears, so a test can count
 * evaluations and see what the goal service received. The body starts without evaluation, access,
 * poses, masses or blob, and each test fills in what it needs. The angle setter is tested apart
 * from the fixture, since it needs no body.
 */
#include "animation/body_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kH = 0.70710678f;

// What the engine services received while a test ran.
struct Recorded {
    int evaluations = 0;
    int goalCalls = 0;
    // No goal maps to this slot, so a call that never came cannot pass for goal 0.
    int32_t goalSlot = -100;
    Quaternionf goalRotation{};
};
// Global because the hooks are plain function pointers, and lambdas turned into those cannot
// capture a test's state.
Recorded g_recorded;

BodyPoseHooks RecordingHooks() {
    return {[](BodyContext*) { ++g_recorded.evaluations; },
            [](BodyContext*, int32_t slot, const Quaternionf* rotation) {
                ++g_recorded.goalCalls;
                g_recorded.goalSlot = slot;
                g_recorded.goalRotation = *rotation;
            },
            [](const BodyMassBlock* block) { return block->weightedPositionSum; }};
}

class BodyPoseTest : public ::testing::Test {
protected:
    BodyPoseTest() : hooks_(g_bodyPoseHooks, RecordingHooks()) {
        g_recorded = {};
        tree_ = TransformTree_Create(1, 1);
        // The root turned a quarter about z.
        tree_->localTransforms[0].rotation = {0, 0, kH, kH};
        body_.tree = tree_;
        body_.rootIndex = 0;
        body_.instanceId = 57;
        // The other fields start at zero, but zero is a valid record index, so having no record
        // needs -1.
        body_.blobIndex = -1;
    }
    ~BodyPoseTest() override { TransformTree_Destroy(tree_); }

    ScopedHooks<BodyPoseHooks> hooks_;
    TransformTree* tree_ = nullptr;
    BodyContext body_{};
};

void ExpectQuaternion(const Quaternionf& q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

TEST_F(BodyPoseTest, WorldRotationDeltaEvaluatesOnceAndPrefersTheOverridePose) {
    const BodyPoseBlock defaultPose{{0, 0, 0, 2}};  // unnormalised: the result is normalised
    const BodyPoseBlock overridePose{{0, 0, kH, kH}};
    body_.defaultPose = &defaultPose;
    Quaternionf r{};
    BodyPose_WorldRotationDelta(&r, &body_);
    // (0, 0, h, h) times (0, 0, 0, 2) is (0, 0, 2h, 2h), which normalises back to the root's
    // quarter turn.
    ExpectQuaternion(r, 0, 0, kH, kH);
    EXPECT_EQ(g_recorded.evaluations, 1);
    EXPECT_EQ(body_.evaluated, 1);

    body_.overridePose = &overridePose;
    BodyPose_WorldRotationDelta(&r, &body_);
    // With h squared equal to 0.5, z is 0.5 + 0.5 = 1 and w is 0.5 - 0.5 = 0: a half turn about z.
    ExpectQuaternion(r, 0, 0, 1, 0);  // two quarter turns
    EXPECT_EQ(g_recorded.evaluations, 1);
}

TEST_F(BodyPoseTest, GoalRotationPassesTwiceTheGoalAndIgnoresOtherGoals) {
    const Quaternionf identity{0, 0, 0, 1};
    BodyPose_GoalRotation(&body_, 0, &identity);
    EXPECT_EQ(g_recorded.goalSlot, 0);
    ExpectQuaternion(g_recorded.goalRotation, 0, 0, kH, kH);

    // Goal 2's base rotation is a quarter about y, applied first.
    BodyPose_GoalRotation(&body_, 2, &identity);
    EXPECT_EQ(g_recorded.goalSlot, 4);
    // Root (0, 0, h, h) times base (0, h, 0, h) gives x = -h x h = -0.5 and 0.5 for the rest. The
    // reverse order would give x = +0.5, so the sign checks the order.
    ExpectQuaternion(g_recorded.goalRotation, -0.5f, 0.5f, 0.5f, 0.5f);

    // Both sides of the range 0 to 3 are tried; the count below stays at the two calls made above.
    for (const int32_t goal : {4, -1}) BodyPose_GoalRotation(&body_, goal, &identity);
    EXPECT_EQ(g_recorded.goalCalls, 2);
}

TEST_F(BodyPoseTest, CenterOfMassChecksAccessAndMass) {
    BodyMassBlock mass{2.0f, {4.0f, -2.0f, 6.0f}};
    body_.massBlock = &mass;
    // Nonzero start values show that a refused read still writes zeros.
    Vector3f c{9, 9, 9};
    {
        LogCapture log;
        BodyPose_CenterOfMass(&c, &body_);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.kind, kLogKindValueWarning);
        EXPECT_EQ(entry.instanceId, 57);
        EXPECT_GT(entry.line, 0);
    }
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.z, 0.0f);

    // Only accessAllowed is set; evaluated stays 0, so this flag alone must open the read. The sum
    // (4, -2, 6) over mass 2 gives (2, -1, 3).
    body_.accessAllowed = 1;
    BodyPose_CenterOfMass(&c, &body_);
    EXPECT_FLOAT_EQ(c.x, 2.0f);
    EXPECT_FLOAT_EQ(c.y, -1.0f);
    EXPECT_FLOAT_EQ(c.z, 3.0f);

    mass.totalMass = 0.0f;
    BodyPose_CenterOfMass(&c, &body_);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
}

TEST_F(BodyPoseTest, BlobRotationReadsInsideTheBlobOnly) {
    // Offset 16 to the array; records after a 16-byte header.
    std::vector<uint8_t> blob(16 + kBodyBlobRotationHeader + 2 * sizeof(Quaternionf), 0);
    const int64_t offset = 16;
    std::memcpy(blob.data(), &offset, sizeof(offset));
    // Lengths 3 and 4 show that a record is normalised after it is read, and the different axes
    // show which record was picked.
    const Quaternionf records[2] = {{0, 0, 0, 3}, {0, 4, 0, 0}};
    std::memcpy(blob.data() + 16 + kBodyBlobRotationHeader, records, sizeof(records));
    body_.blob = blob.data();
    body_.blobSize = blob.size();
    body_.evaluated = 1;

    struct Case {
        int32_t index;
        uint64_t size;
        Quaternionf expected;
    };
    // The blob has 64 bytes. Record 1 fills bytes 48 to 63, so one byte less loses it. The largest
    // index gives an offset of about 34 billion, which 64 bits hold without wrapping back into the
    // blob.
    const Case cases[] = {
        {0, blob.size(), {0, 0, 0, 1}},
        {1, blob.size(), {0, 1, 0, 0}},
        {-1, blob.size(), QuaternionFallback},
        {2, blob.size(), QuaternionFallback},       // past the array
        {1, blob.size() - 1, QuaternionFallback},   // record cut short
        {0x7FFFFFFF, blob.size(), QuaternionFallback},
    };
    for (const Case& c : cases) {
        body_.blobIndex = c.index;
        body_.blobSize = c.size;
        Quaternionf r{};
        BodyPose_BlobRotation(&r, &body_);
        ExpectQuaternion(r, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }

    body_.blobSize = blob.size();
    body_.blobIndex = 1;
    body_.evaluated = 0;
    LogCapture log;
    Quaternionf r{};
    BodyPose_BlobRotation(&r, &body_);
    // Record 1 would have given (0, 1, 0, 0), so the identity shows that the refused read did not
    // use it.
    ExpectQuaternion(r, 0, 0, 0, 1);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(ComponentSetAngleTest, DirectionTurnsWithTheAngle) {
    AngleDirectionComponent component(1);
    const float pi = std::acos(-1.0f);
    struct Case {
        float angle;
        Vector3f direction;
    };
    // The direction starts on x and turns towards y for positive angles, so a quarter turn gives
    // (0, 1, 0) and a negative one (0, -1, 0).
    const Case cases[] = {{0.0f, {1, 0, 0}}, {pi / 2, {0, 1, 0}}, {pi, {-1, 0, 0}}, {-pi / 2, {0, -1, 0}}};
    for (const Case& c : cases) {
        Component_SetAngle(&component, c.angle);
        EXPECT_EQ(component.angle, c.angle);
        EXPECT_NEAR(component.direction.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(component.direction.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(component.direction.z, c.direction.z, 1e-6f);
    }
}

}  // namespace
}  // namespace orrery
