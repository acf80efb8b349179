#include "bindings/animation/body_bindings.h"

#include "animation/body_goals.h"
#include "animation/body_pose.h"
#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

void Body_SetEvaluationEnabled(BodyComponent* component, uint8_t enabled) {
    orrery::Body_SetEvaluationEnabled(component, Script_BoolArgument(enabled));
}

// The error-pair shape: an index outside the list is the script's argument error.
ScriptObject* Body_GetSubObject(BodyComponent* component, int32_t index) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> ScriptObject* {
        EngineObject* entry = nullptr;
        if (!Body_SubObjectAt(component, index, &entry)) {
            Script_MakeArgumentError(error, "Index %d is out of range of the body's %llu sub-objects", index,
                                     static_cast<unsigned long long>(component->subObjects.count));
            return nullptr;
        }
        return ObjectResult(entry);
    });
}

void Body_InsertKey(BodyComponent* component, const int32_t* key) {
    if (!orrery::Body_InsertKey(component, key)) Script_RaiseException("The body's key list is full");
}

// A node reference or body record the engine made names a live tree; any
// other (a zeroed or forged one, or one whose tree is destroyed) is the
// invalid-operation error before the tree is read.
constexpr char kNoBodyTreeMessage[] =
    "The body record names no live transform tree: the engine did not make it, or destroyed its tree";
constexpr char kNoNodeTreeMessage[] =
    "The node reference names no live transform tree: the engine did not make it, or destroyed its tree";

void RequireLiveTree(const TransformTree* tree, const char* message) {
    if (!HeldObjects_IsLive(tree, &kTransformTreeHeld)) [[unlikely]]
        Script_RaiseInvalidOperation(message);
}

// A tree the engine built keeps its node count: an index at or past it would
// walk memory past the tree's arrays, so it is the range error before any
// read. A tree without a count (none built it) is taken as it is.
void RequireNodeInTree(const TransformTree* tree, uint32_t index) {
    if (tree->nodeCount == 0 || index < tree->nodeCount) [[likely]]
        return;
    ScriptError error{};
    Script_MakeOutOfRangeError(&error, "Node index %d is outside the transform tree", static_cast<int32_t>(index));
    FatalError(&error);
}

Quaternionf* TransformTree_WorldRotation2(Quaternionf* out, const uint32_t* nodeIndex, TransformTree* const* tree) {
    RequireLiveTree(*tree, kNoNodeTreeMessage);
    RequireNodeInTree(*tree, *nodeIndex);
    return orrery::TransformTree_WorldRotation2(out, nodeIndex, tree);
}
Quaternionf* BodyPose_WorldRotationDelta(Quaternionf* out, BodyContext* body) {
    RequireLiveTree(body->tree, kNoBodyTreeMessage);
    RequireNodeInTree(body->tree, body->rootIndex);
    return orrery::BodyPose_WorldRotationDelta(out, body);
}
void BodyPose_GoalRotation(BodyContext* body, int32_t goal, const Quaternionf* q) {
    RequireLiveTree(body->tree, kNoBodyTreeMessage);
    RequireNodeInTree(body->tree, body->rootIndex);
    orrery::BodyPose_GoalRotation(body, goal, q);
}

}  // namespace
}  // namespace script

namespace {

// Results go to the out records the runtime passes; the routines take their
// arguments as scripts give them, so each entry point is its engine call.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Quaternion_RotateVector),
    ORRERY_ENTRY_POINT(Quaternion_Normalize),
    ORRERY_SCRIPT_ENTRY(TransformTree_WorldRotation2),
    ORRERY_SCRIPT_ENTRY(BodyPose_WorldRotationDelta),
    ORRERY_SCRIPT_ENTRY(BodyPose_GoalRotation),
    ORRERY_ENTRY_POINT(BodyPose_CenterOfMass),
    ORRERY_ENTRY_POINT(BodyPose_BlobRotation),
    ORRERY_ENTRY_POINT(Component_SetAngle),
    ORRERY_ENTRY_POINT(Body_IsSideAMapped),
    ORRERY_ENTRY_POINT(Body_IsSideBMapped),
    ORRERY_ENTRY_POINT(Body_IsMapped),
    ORRERY_ENTRY_POINT(Body_GetFlagA),
    ORRERY_ENTRY_POINT(Body_GetFlagB),
    ORRERY_ENTRY_POINT(Body_GetRootPosition),
    ORRERY_ENTRY_POINT(Body_SetRootPosition),
    ORRERY_ENTRY_POINT(Body_GetRootRotation),
    ORRERY_ENTRY_POINT(Body_SetRootRotation),
    ORRERY_ENTRY_POINT(Body_GetGoalPosition),
    ORRERY_ENTRY_POINT(Body_SetGoalPosition),
    ORRERY_ENTRY_POINT(Body_GetGoalRotation),
    ORRERY_ENTRY_POINT(Body_SetGoalRotation),
    ORRERY_ENTRY_POINT(Body_GetGoalPositionWeight),
    ORRERY_ENTRY_POINT(Body_SetGoalPositionWeight),
    ORRERY_ENTRY_POINT(Body_GetGoalRotationWeight),
    ORRERY_ENTRY_POINT(Body_SetGoalRotationWeight),
    ORRERY_ENTRY_POINT(Body_GetGoalHint),
    ORRERY_ENTRY_POINT(Body_SetGoalHint),
    ORRERY_ENTRY_POINT(Body_GetGoalRootPosition),
    ORRERY_ENTRY_POINT(Body_SetGoalRootPosition),
    ORRERY_ENTRY_POINT(Body_GetGoalRootRotation),
    ORRERY_ENTRY_POINT(Body_SetGoalRootRotation),
    ORRERY_ENTRY_POINT(Body_GetBlobValueA),
    ORRERY_ENTRY_POINT(Body_GetBlobValueB),
    ORRERY_ENTRY_POINT(Body_GetTimePairA),
    ORRERY_ENTRY_POINT(Body_GetTimePairB),
    ORRERY_ENTRY_POINT(Body_GetTimePairC),
    ORRERY_ENTRY_POINT(Body_RefreshPose),
    ORRERY_SCRIPT_ENTRY(Body_SetEvaluationEnabled),
    ORRERY_ENTRY_POINT(Body_IsSettled),
    ORRERY_SCRIPT_ENTRY(Body_GetSubObject),
    ORRERY_SCRIPT_ENTRY(Body_InsertKey),
};

}  // namespace

BindingTable BodyBindings_Table() { return kBindings; }

void BodyBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
