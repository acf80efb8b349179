/*
 * Stores the settings of a navigation agent component and answers questions about its agent from
 * the crowd's record. Most property setters share one path that stores the value, applies the
 * settings and fires a change notification, while agent type, surface offset, transform sync and
 * the two plain flag bits take their own. Getters that need the record resolve the component's
 * handle anew on each call and keep no pointer between calls. A zero handle means there is no
 * agent, and some getters then answer from elsewhere, such as the owner's world position.
 */
#include "navigation/nav_agent.h"

#include "objects/types/class_declaration.h"

#include "math/transform_component.h"
#include "navigation/nav_component_support.h"
#include "navigation/navigation_service.h"
#include "objects/identity/change_notification.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

AgentCrowd* Crowd() { return g_navigationManager ? g_navigationManager->crowd : nullptr; }

// The settings are applied before the notification fires, so listeners run after
// NavAgent_ApplySettings has returned.
void Apply(NavAgentComponent* c) {
    NavAgent_ApplySettings(c);
    ChangeNotify_Fire(c);
}

// The member pointer picks the field to store into. There is no test for an equal value, so
// storing the same value again still applies the settings and notifies.
template <class T>
void SetApplied(NavAgentComponent* c, T NavAgentComponent::*field, T value) {
    c->*field = value;
    Apply(c);
}

}  // namespace

ORRERY_ENGINE_CLASS(NavAgentComponent, BaseComponent_Class(), 3060, kClassStored)

AgentRecord* NavAgent_ResolveRecord(const NavAgentComponent* component) {
    return AgentHandle_Resolve(Crowd(), component->agentHandle);
}

void NavAgent_SetAgentTypeId(NavAgentComponent* c, int32_t value) {
    // The early return matters because the steps below take the agent out of the crowd and add it
    // again, even for an unchanged type.
    if (c->agentTypeId == value) return;
    c->agentTypeId = value;
    ChangeNotify_Fire(c);
    // The new type id is already stored here, so the agent is added under the new type. The handle
    // can differ afterwards.
    NavAgent_RemoveFromCrowd(c);
    NavAgent_AddToCrowd(c);
}

void NavAgent_SetScalarA(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarA, value);
}
void NavAgent_SetScalarB(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarB, value);
}
void NavAgent_SetScalarC(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarC, value);
}
void NavAgent_SetScalarD(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarD, value);
}
void NavAgent_SetScalarE(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarE, value);
}
float NavAgent_GetScalarF(const NavAgentComponent* c) { return c->scalarF; }
void NavAgent_SetScalarF(NavAgentComponent* c, float value) {
    SetApplied(c, &NavAgentComponent::scalarF, value);
}
void NavAgent_SetIntA(NavAgentComponent* c, int32_t value) { SetApplied(c, &NavAgentComponent::intA, value); }
void NavAgent_SetIntB(NavAgentComponent* c, int32_t value) { SetApplied(c, &NavAgentComponent::intB, value); }
void NavAgent_SetIntC(NavAgentComponent* c, int32_t value) { SetApplied(c, &NavAgentComponent::intC, value); }
bool NavAgent_GetBoolA(const NavAgentComponent* c) { return c->boolA != 0; }
void NavAgent_SetBoolA(NavAgentComponent* c, bool value) {
    // The template argument is spelled out because the conditional yields an int, which would
    // conflict with the uint8_t deduced from the field.
    SetApplied<uint8_t>(c, &NavAgentComponent::boolA, value ? 1 : 0);
}
bool NavAgent_GetBoolB(const NavAgentComponent* c) { return c->boolB != 0; }
void NavAgent_SetBoolB(NavAgentComponent* c, bool value) {
    SetApplied<uint8_t>(c, &NavAgentComponent::boolB, value ? 1 : 0);
}
bool NavAgent_GetBoolC(const NavAgentComponent* c) { return c->boolC != 0; }
void NavAgent_SetBoolC(NavAgentComponent* c, bool value) {
    SetApplied<uint8_t>(c, &NavAgentComponent::boolC, value ? 1 : 0);
}

// Unlike the scalar setters, this does not call NavAgent_ApplySettings. The offset is stored and
// announced in every case, and the transform is rewritten only if an agent exists and drives it.
void NavAgent_SetSurfaceOffset(NavAgentComponent* c, float value) {
    c->surfaceOffset = value;
    ChangeNotify_Fire(c);
    if (c->agentHandle != 0 && (c->agentFlags & kAgentSyncTransformBit) != 0) {
        NavAgent_Sync(c);
        NavAgent_WriteTransform(c);
    }
}

bool NavAgent_GetSyncTransform(const NavAgentComponent* c) {
    return (c->agentFlags & kAgentSyncTransformBit) != 0;
}

// Switches whether the agent drives its owner's transform, and registers or withdraws the
// navigation module's interest in that transform node. Without an agent or a transform tree, just
// the flag bit changes.
void NavAgent_SetSyncTransform(NavAgentComponent* c, bool value) {
    if (value == NavAgent_GetSyncTransform(c)) return;
    if (c->agentHandle != 0) {
        // Switching off syncs first, while the flag and the interest bit are still set.
        if (!value) NavAgent_Sync(c);
        TransformComponent* transform = c->owner ? GameEntity_TransformComponent(c->owner) : nullptr;
        TransformTree* tree = transform ? transform->transform.tree : nullptr;
        if (tree != nullptr) {
            // Work scheduled on the tree has to finish before its masks are edited on this thread.
            // Clearing the fence afterwards keeps later callers from waiting on the same job
            // again.
            if (tree->pendingFence.job != nullptr) {
                JobFence_Wait(JobSystem_Global(), tree->pendingFence, 1);
                tree->pendingFence = JobFence{};
            }
            const uint32_t node = transform->transform.index;
            // The one is 64 bits wide to match the masks; shifted by 11 it gives 0x800.
            const uint64_t bit = uint64_t{1} << kNavTransformInterestBit;
            if (value) {
                tree->interestMasks[node] |= bit;
                // This mask is shared by all trees, so switching one agent off leaves the bit set
                // for the others.
                g_transformChangeMasks.worldPositionBits |= bit;
            } else {
                // A change already recorded for navigation is dropped together with the interest.
                // A changed mask of 0x801 becomes 1, so the bits of other modules survive.
                tree->changedMasks[node] &= ~bit;
                tree->interestMasks[node] &= ~bit;
            }
        }
    }
    // Integer promotion turns both results into int, hence the cast back to the flag byte.
    // Clearing the sync bit in 0b101 leaves 0b100.
    c->agentFlags = static_cast<uint8_t>(value ? c->agentFlags | kAgentSyncTransformBit
                                               : c->agentFlags & ~kAgentSyncTransformBit);
}

bool NavAgent_GetFlagB(const NavAgentComponent* c) { return (c->agentFlags & kAgentFlagBBit) != 0; }
// Changes the bit alone: settings are not applied and no notification fires.
void NavAgent_SetFlagB(NavAgentComponent* c, bool value) {
    c->agentFlags =
        static_cast<uint8_t>(value ? c->agentFlags | kAgentFlagBBit : c->agentFlags & ~kAgentFlagBBit);
}
bool NavAgent_GetFlagC(const NavAgentComponent* c) { return (c->agentFlags & kAgentFlagCBit) != 0; }
void NavAgent_SetFlagC(NavAgentComponent* c, bool value) {
    c->agentFlags =
        static_cast<uint8_t>(value ? c->agentFlags | kAgentFlagCBit : c->agentFlags & ~kAgentFlagCBit);
}

// Tests the handle without resolving it, so a stale handle still counts as having an agent.
bool NavAgent_HasAgent(const NavAgentComponent* c) { return c->agentHandle != 0; }

Vector3f NavAgent_GetTarget(NavAgentComponent* c) {
    if (c->agentHandle == 0) return kNavDefaultTarget;
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return {0, 0, 0};
    // While a request is pending, pathTarget does not yet reflect it, so the requested target is
    // reported.
    return (record->flags & kAgentFlagRequestPending) ? record->requestedTarget : record->pathTarget;
}

Vector3f NavAgent_GetPathTarget(NavAgentComponent* c) {
    if (c->agentHandle == 0) {
        Vector3f point;
        // The result is copied out before the local point goes out of scope, so the returned
        // pointer may refer to it.
        return *NavAgent_ComputePoint(c, &point);
    }
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    return record ? record->pathTarget : Vector3f{0, 0, 0};
}

Vector3f NavAgent_GetComputedPoint(NavAgentComponent* c) {
    Vector3f point;
    return *NavAgent_ComputePoint(c, &point);
}

// Picks the point the agent is heading for: the link's end while crossing a link, else the first
// corner, else the path target.
Vector3f NavAgent_GetSteeringTarget(NavAgentComponent* c) {
    if (c->agentHandle == 0) {
        TransformComponent* transform = c->owner ? GameEntity_TransformComponent(c->owner) : nullptr;
        if (transform == nullptr || transform->transform.tree == nullptr) return {0, 0, 0};
        Float4 p;
        TransformTree_WorldPosition(transform->transform, &p);
        return {p.x, p.y, p.z};
    }
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return {0, 0, 0};
    // If the traversal does not resolve, control falls through to the corner and path target
    // below.
    if (record->state == kAgentStateOnLink) {
        const LinkTraversalRecord* traversal = AgentHandle_ResolveTraversal(Crowd(), c->agentHandle);
        if (traversal != nullptr) return traversal->linkEnd;
    }
    return record->cornerCount > 0 ? record->firstCorner : record->pathTarget;
}

// A stale handle reads no record: it answers zero like no agent.
Vector3f NavAgent_GetReadVectorA(NavAgentComponent* c) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    return record ? record->readVectorA : Vector3f{0, 0, 0};
}

Vector3f NavAgent_GetReadVectorB(NavAgentComponent* c) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    return record ? record->readVectorB : Vector3f{0, 0, 0};
}

void NavAgent_SetWritableVector(NavAgentComponent* c, const Vector3f* value) {
    if (AgentRecord* record = NavAgent_ResolveRecord(c)) record->writableVector = *value;
}

float NavAgent_GetCrowdScalar(NavAgentComponent* c) {
    if (c->agentHandle == 0) {
        LogReport_Simple(
            "GetCrowdScalar can only be called on an active agent that has been placed on a NavMesh.",
            __FILE__, __LINE__, c->instanceId);
        return kNavNoPosition;
    }
    // The sync comes before the crowd is asked, as in the operations that read the agent's
    // position.
    NavAgent_Sync(c);
    return NavCrowd_GetAgentScalar(Crowd(), c->agentHandle);
}

bool NavAgent_HasPath(NavAgentComponent* c) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    // A corridor of a single polygon does not count as a path by itself; two or more do.
    if (record->cornerCount > 0 || record->corridor.count > 1) return true;
    const LinkTraversalRecord* traversal = AgentHandle_ResolveTraversal(Crowd(), c->agentHandle);
    return traversal != nullptr && traversal->linkRef != 0;
}

bool NavAgent_IsRequestPending(NavAgentComponent* c) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    return record != nullptr && (record->flags & kAgentFlagRequestPending) != 0;
}

bool NavAgent_IsPathStale(NavAgentComponent* c) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    // A stamp of zero marks an agent without a planned path, which counts as stale. Otherwise the
    // stamp must equal the source's current value: 4 against 4 is fresh, 3 against 4 is stale.
    if (record->pathStamp == 0) return true;
    return record->pathSource == nullptr || static_cast<uint32_t>(record->pathStamp) != *record->pathSource;
}

// Calling this without an agent logs an error, while a stale handle gives false silently.
bool NavAgent_IsStopped(NavAgentComponent* c) {
    if (c->agentHandle == 0) {
        LogReport_Simple("IsStopped can only be called on an active agent that has been placed on a NavMesh.",
                         __FILE__, __LINE__, c->instanceId);
        return false;
    }
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    return record != nullptr && (record->flags & kAgentFlagStopped) != 0;
}

}  // namespace orrery
