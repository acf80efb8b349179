/*
 * Turns a body's root transform, pose blocks and baked blob into rotations and a centre of mass,
 * and keeps a component's direction in step with its angle. The world rotation read runs the
 * evaluate hook on first use and sets body->evaluated. The centre of mass and blob reads never
 * evaluate; they are refused with a logged warning until that flag or accessAllowed is set.
 * Evaluation, goal output and the weighted sum go through g_bodyPoseHooks, which must be filled
 * before those paths run.
 */
#include "animation/body_pose.h"

#include <cstring>

#include "math/matrix_services.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AngleDirectionComponent, RootClassDescriptor_Get(), 3755, kClassStored)

namespace {

// Sine and cosine of 45 degrees, so (0, s, 0, s) is a quarter turn about y and a negative y turns
// the other way.
constexpr float kHalfSqrt2 = 0.70710678f;
// The goals' rest rotations: hands as they are, feet turned to face forward.
constexpr Quaternionf kGoalBaseRotations[kBodyGoalCount] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2},
    {0.0f, -kHalfSqrt2, 0.0f, kHalfSqrt2},
};

// Component_SetAngle: angle / kAngleTurn x 2 x kHalfTurnDegrees turns
// radians into the degrees of Rotation_FromVector3.
constexpr float kAngleTurn = 6.28318530717959f;
constexpr float kHalfTurnDegrees = 180.0f;
constexpr Vector3f kAngleReferenceDirection{1.0f, 0.0f, 0.0f};

constexpr char kBodyAccessMessage[] = "The body has not been evaluated yet; its pose cannot be read";

// Passes the address of x as four floats in a row, so Quaternionf must keep x, y, z, w adjacent
// and in that order.
Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b) {
    float r[4];
    Quaternion_Multiply(&a.x, &b.x, r);
    return {r[0], r[1], r[2], r[3]};
}

Quaternionf RootWorldRotation(const BodyContext* body) {
    Float4 position{};
    Float4 rotation{};
    TransformTree_WorldPositionRotation({body->tree, body->rootIndex}, &position, &rotation);
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

// Takes the caller's line, so the warning points at the read that was refused. Callers must still
// write a result of their own when this returns false.
bool AccessAllowed(const BodyContext* body, int32_t line) {
    if (body->evaluated != 0 || body->accessAllowed != 0) return true;
    LogRecord record;
    record.message = kBodyAccessMessage;
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindValueWarning;
    record.mode = kLogKindValueWarning;
    record.instanceId = body->instanceId;
    LogReport(record);
    return false;
}

// The library runs no pose evaluation of its own: the rotation deltas are
// read from the default or override pose a script gave the body.
void EngineEvaluate(BodyContext*) {}

void EngineSetGoalRotation(BodyContext* body, int32_t goalSlot, const Quaternionf* rotation) {
    // Undoes the doubling done by BodyPose_GoalRotation: slot 4 lands in entry 2. The slot is not
    // checked here; that method lets only goals 0 to 3 through.
    body->goalRotations[goalSlot / 2] = *rotation;
}

Vector3f EngineWeightedPositionSum(const BodyMassBlock* block) { return block->weightedPositionSum; }

}  // namespace

ORRERY_HOOK_SLOT(BodyPoseHooks, g_bodyPoseHooks, BodyPose, ORRERY_HOOK_FIELD(BodyPoseHooks, evaluate),
                 ORRERY_HOOK_FIELD(BodyPoseHooks, setGoalRotation),
                 ORRERY_HOOK_FIELD(BodyPoseHooks, weightedPositionSum))

BodyPoseHooks BodyPose_EngineHooks() {
    return {&EngineEvaluate, &EngineSetGoalRotation, &EngineWeightedPositionSum};
}

Quaternionf* BodyPose_WorldRotationDelta(Quaternionf* out, BodyContext* body) {
    // Read before the evaluation, so changes an evaluate hook makes to the tree do not reach this
    // result, while the pose pointers below are read after it.
    const Quaternionf world = RootWorldRotation(body);
    if (body->evaluated == 0) {
        // Set before the hook runs, so a hook that reads this body's pose finds it evaluated and
        // does not start a second evaluation.
        body->evaluated = 1;
        g_bodyPoseHooks->evaluate(body);
    }
    const BodyPoseBlock* pose = body->overridePose != nullptr ? body->overridePose : body->defaultPose;
    const Quaternionf reference = pose != nullptr ? pose->referenceRotation : QuaternionFallback;
    const Quaternionf product = Multiply(world, reference);
    return Quaternion_Normalize(out, &product);
}

void BodyPose_GoalRotation(BodyContext* body, int32_t goal, const Quaternionf* q) {
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295, which is not below
    // 4.
    if (static_cast<uint32_t>(goal) >= static_cast<uint32_t>(kBodyGoalCount)) return;
    const Quaternionf root = RootWorldRotation(body);
    // The rightmost factor acts first: the goal's rest rotation, then q, then the root's world
    // rotation.
    const Quaternionf combined = Multiply(Multiply(root, *q), kGoalBaseRotations[goal]);
    Quaternionf rotation{};
    Quaternion_Normalize(&rotation, &combined);
    g_bodyPoseHooks->setGoalRotation(body, 2 * goal, &rotation);
}

Vector3f* BodyPose_CenterOfMass(Vector3f* out, const BodyContext* body) {
    *out = {0.0f, 0.0f, 0.0f};
    if (!AccessAllowed(body, __LINE__)) return out;
    if (body->massBlock == nullptr) return out;
    const float m = body->massBlock->totalMass;
    if (m == 0.0f) return out;
    const Vector3f sum = g_bodyPoseHooks->weightedPositionSum(body->massBlock);
    *out = {sum.x / m, sum.y / m, sum.z / m};
    return out;
}

Quaternionf* BodyPose_BlobRotation(Quaternionf* out, const BodyContext* body) {
    // Access is tested first, so a refused read is logged even when the body has no blob. The size
    // test makes sure the eight offset bytes can be read.
    if (!AccessAllowed(body, __LINE__) || body->blob == nullptr || body->blobIndex < 0 ||
        body->blobSize < sizeof(int64_t)) {
        return Quaternion_Normalize(out, &QuaternionFallback);
    }
    int64_t offset = 0;
    std::memcpy(&offset, body->blob, sizeof(offset));
    // The record must lie wholly inside the blob; anything else is missing data.
    const uint64_t recordSize = sizeof(Quaternionf);
    if (offset <= 0 || static_cast<uint64_t>(offset) > body->blobSize) {
        return Quaternion_Normalize(out, &QuaternionFallback);
    }
    // A non-negative i32 index keeps the sum far from overflowing.
    const uint64_t at = static_cast<uint64_t>(offset) + recordSize * static_cast<uint64_t>(body->blobIndex) +
                        kBodyBlobRotationHeader;
    // Testing at against the size first keeps the unsigned subtraction from wrapping. In a 64-byte
    // blob with offset 16, record 1 starts at 48 and fits exactly; record 2 starts at 64 and has
    // no bytes left.
    if (at > body->blobSize || body->blobSize - at < recordSize) {
        return Quaternion_Normalize(out, &QuaternionFallback);
    }
    Quaternionf stored{};
    std::memcpy(&stored, body->blob + at, sizeof(stored));
    return Quaternion_Normalize(out, &stored);
}

void Component_SetAngle(AngleDirectionComponent* component, float angle) {
    component->angle = angle;
    // An angle of pi / 2 gives 0.25 x 2 x 180 = 90 degrees.
    const float a = (angle / kAngleTurn) * 2.0f * kHalfTurnDegrees;
    const float angles[3] = {0.0f, 0.0f, a};
    float turn[4];
    Rotation_FromVector3(turn, angles, kRotationOrderZXY);
    const Quaternionf rotation{turn[0], turn[1], turn[2], turn[3]};
    Quaternion_RotateVector(&component->direction, &rotation, &kAngleReferenceDirection);
    // Fired last, so a listener sees the new angle together with its direction.
    if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(component);
}

}  // namespace orrery
