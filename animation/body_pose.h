// Rotation and position reads of an animated body, and the angle setter of a
// component that keeps a direction beside its angle. Every rotation these
// return is normalised by Quaternion_Normalize's rule.
//
// The body's evaluation, its goal service and the weighted position read are
// engine services behind g_bodyPoseHooks; Animation_Install puts the engine's
// own in place and tests may swap in recording ones.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Written by the body's evaluation; the reference rotation comes first.
struct BodyPoseBlock {
    Quaternionf referenceRotation;
};

// Total mass at the head, then the mass-weighted sum of the part positions.
struct BodyMassBlock {
    float totalMass;
    Vector3f weightedPositionSum;
};

inline constexpr int32_t kBodyGoalCount = 4;

struct BodyContext {
    TransformTree* tree;  // the root node's tree and index
    uint32_t rootIndex;
    int32_t instanceId;     // reported with refused accesses
    uint8_t evaluated;      // set once the evaluation has run
    uint8_t accessAllowed;  // reads allowed before any evaluation
    int32_t blobIndex;      // rotation record of the baked blob, -1 none
    const BodyPoseBlock* overridePose;  // preferred when present
    const BodyPoseBlock* defaultPose;
    const BodyMassBlock* massBlock;
    // Baked blob: an int64 offset at its start, relative to the start, to the
    // rotation array (0: none), whose 16-byte records follow a header.
    const uint8_t* blob;
    uint64_t blobSize;
    // What the engine's goal service last received, per goal.
    Quaternionf goalRotations[kBodyGoalCount];
};

inline constexpr uint64_t kBodyBlobRotationHeader = 16;

struct BodyPoseHooks {
    void (*evaluate)(BodyContext* body) = nullptr;
    // goalSlot is 2 x the goal number.
    void (*setGoalRotation)(BodyContext* body, int32_t goalSlot, const Quaternionf* rotation) = nullptr;
    Vector3f (*weightedPositionSum)(const BodyMassBlock* block) = nullptr;
};
extern HookSlot<BodyPoseHooks> g_bodyPoseHooks;
void BodyPose_InstallHooks(const BodyPoseHooks& hooks);
void BodyPose_UninstallHooks();
// The engine's own services: evaluation fills nothing more, the goal service
// records the rotation on the body, the weighted sum is read from the block.
BodyPoseHooks BodyPose_EngineHooks();

// normalise(root world rotation ⊗ reference rotation of the current pose),
// evaluating the body first when it has not been.
Quaternionf* BodyPose_WorldRotationDelta(Quaternionf* out, BodyContext* body);
// Hands root ⊗ q ⊗ base[goal] and 2 x goal to the goal service; goals
// outside 0..3 are ignored.
void BodyPose_GoalRotation(BodyContext* body, int32_t goal, const Quaternionf* q);
// Weighted position / total mass; zero for no mass or a refused access.
Vector3f* BodyPose_CenterOfMass(Vector3f* out, const BodyContext* body);
// The blob's rotation record of the body, normalised; the fallback for a
// refused access, no record, or a record outside the blob.
Quaternionf* BodyPose_BlobRotation(Quaternionf* out, const BodyContext* body);

class AngleDirectionComponent : public EngineObject {
public:
    explicit AngleDirectionComponent(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    float angle = 0.0f;  // radians
    Vector3f direction{1.0f, 0.0f, 0.0f};
};
ClassRecord* AngleDirectionComponent_Class();

// Stores the angle and the reference direction turned by it about z, then
// runs the change notification.
void Component_SetAngle(AngleDirectionComponent* component, float angle);

}  // namespace orrery
