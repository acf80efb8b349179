// The navigation operations of an agent component: placing and moving the
// agent, planning and handing over paths, geometric questions from the
// agent's position, and the links it traverses. Every operation resolves the
// agent's handle before it reads the agent's record.
#include <cmath>
#include <cstring>

#include "math/transform_component.h"
#include "navigation/nav_agent.h"
#include "navigation/nav_binding_utils.h"
#include "navigation/nav_link_component.h"
#include "navigation/navigation_service.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

AgentCrowd* Crowd() { return g_navigationManager ? g_navigationManager->crowd : nullptr; }

// Checks for a zero handle only. A stale handle passes without a log entry, so callers still have
// to test the resolved record. The logged file and line belong to this helper, which is why each
// message names its operation.
bool RequireAgent(NavAgentComponent* c, const char* message) {
    if (c->agentHandle != 0) return true;
    LogReport_Simple(message, __FILE__, __LINE__, c->instanceId);
    return false;
}

bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TransformComponent* OwnerTransform(NavAgentComponent* c) {
    return c->owner ? GameEntity_TransformComponent(c->owner) : nullptr;
}

}  // namespace

// Puts the agent where its owner would stand at the given point. Without an agent it returns
// silently, unlike NavAgent_MoveBy, which logs.
void NavAgent_PlaceAt(NavAgentComponent* c, const Vector3f* point) {
    if (c->agentHandle == 0) return;
    NavAgent_Sync(c);
    Vector3f up{0, 1, 0};
    NavCrowd_GetAgentUp(Crowd(), &up, c->agentHandle);
    Vector3f scale{1, 1, 1};
    Transform_GetWorldScale(OwnerTransform(c), &scale);
    // The offset scales with the owner's height alone. With scale.y 2 and offset 0.5, k is 1, so
    // for an up vector of (0, 1, 0) the point (0, 5, 0) puts the agent at y = 4.
    const float k = scale.y * c->surfaceOffset;
    const Vector3f p{point->x - up.x * k, point->y - up.y * k, point->z - up.z * k};
    NavCrowd_SetAgentPosition(Crowd(), c->agentHandle, false, &p);
    if (c->agentFlags & kAgentSyncTransformBit) NavAgent_WriteTransform(c);
}

void NavAgent_MoveBy(NavAgentComponent* c, const Vector3f* offset) {
    if (!RequireAgent(c, "MoveBy can only be called on an active agent that has been placed on a NavMesh."))
        return;
    // The sync runs before the record is resolved, so moveBase is read in its state after the
    // sync.
    NavAgent_Sync(c);
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return;  // stale: no change
    const Vector3f p{record->moveBase.x + offset->x, record->moveBase.y + offset->y,
                     record->moveBase.z + offset->z};
    NavCrowd_SetAgentPosition(Crowd(), c->agentHandle, false, &p);
    if (c->agentFlags & kAgentSyncTransformBit) NavAgent_WriteTransform(c);
}

// Moves the owner while it has no agent, then adds it again so that the agent starts from the new
// position. If adding fails, the handle stays zero and the result is false, but the owner has
// still been moved.
bool NavAgent_Relocate(NavAgentComponent* c, const Vector3f* point) {
    NavAgent_RemoveFromCrowd(c);
    Transform_SetPosition(OwnerTransform(c), point);
    NavAgent_AddToCrowd(c);
    return c->agentHandle != 0;
}

bool NavAgent_PlanPath(NavAgentComponent* c, const Vector3f* target, NavPath* path) {
    if (!RequireAgent(c, "PlanPath can only be called on an active agent that has been placed on a NavMesh."))
        return false;
    NavAgent_Sync(c);
    // A NaN or infinite coordinate is refused before the planner runs, which leaves the caller's
    // path as it was.
    if (!IsFinite(*target)) return false;
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    // The planner returns a number, and zero or less is reported as failure.
    return NavMesh_PlanPath(g_navigationManager, path, &record->surfacePosition, target,
                            NavAgent_GetFilter(c)) > 0;
}

// Casts from the agent's surface position with the agent's own filter. Without a resolved record,
// out is left untouched.
bool NavAgent_Raycast(NavAgentComponent* c, const Vector3f* target, NavHit* out) {
    if (!RequireAgent(c, "Raycast can only be called on an active agent that has been placed on a NavMesh."))
        return false;
    NavAgent_Sync(c);
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    return NavMesh_Raycast(g_navigationManager, out, &record->surfacePosition, target, NavAgent_GetFilter(c));
}

bool NavAgent_NearestBoundary(NavAgentComponent* c, NavHit* out) {
    if (!RequireAgent(
            c, "FindClosestEdge can only be called on an active agent that has been placed on a NavMesh."))
        return false;
    NavAgent_Sync(c);
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    return NavMesh_NearestBoundary(g_navigationManager, out, &record->surfacePosition, NavAgent_GetFilter(c));
}

// Hands a planned path to the agent and reports whether the agent's corridor really reaches the
// end of that path.
bool NavAgent_SetPath(NavAgentComponent* c, const NavPath* path) {
    if (!RequireAgent(c, "SetPath can only be called on an active agent that has been placed on a NavMesh."))
        return false;
    NavAgent_Sync(c);
    // An unusable path clears the agent's current one instead of leaving it in place. The count
    // test also keeps the index count - 1 below from wrapping around.
    if (path->status == kNavPathInvalid || path->polygons.count == 0) {
        NavAgent_ResetPath(c);
        return false;
    }
    NavCrowd_SetAgentPath(Crowd(), c->agentHandle, &path->sourcePoint, &path->targetPoint,
                          path->polygons.data, path->polygons.count, path->status == kNavPathPartial);
    // Resolved after the path is set, so the comparison sees the new corridor.
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) return false;
    const PolygonRef last = record->corridor.count ? record->corridor.data[record->corridor.count - 1] : 0;
    // For a path ending in polygon 9, a corridor ending in 9 succeeds. One that stops earlier
    // returns false, although the path was handed over.
    return last == path->polygons.data[path->polygons.count - 1];
}

void NavAgent_CopyPath(NavAgentComponent* c, NavPath* path) {
    const AgentRecord* record = NavAgent_ResolveRecord(c);
    if (record == nullptr) {  // no agent, or a stale one
        path->polygons.count = 0;
        path->status = kNavPathInvalid;
        return;
    }
    const uint64_t n = record->corridor.count;
    // Rounds up to a multiple of 32 so that slowly growing paths do not reallocate each time: 33
    // gives 64, 70 gives 96, and 32 stays 32. A buffer that is already large enough is kept.
    const uint64_t rounded = (n + 31) & ~uint64_t{31};
    if (rounded > path->polygons.Capacity()) LabeledArray_Realloc8(&path->polygons, rounded);
    // An empty corridor may have no buffer, and memcpy does not accept null pointers even for zero
    // bytes.
    if (n) std::memcpy(path->polygons.data, record->corridor.data, n * sizeof(PolygonRef));
    path->polygons.count = n;
    path->targetPoint = record->pathTarget;
    path->sourcePoint = record->surfacePosition;
    path->status = NavAgent_GetPathStatus(c);
}

void NavAgent_SetStopped(NavAgentComponent* c, bool stopped) {
    if (stopped)
        NavAgent_Stop(c);
    else
        NavAgent_Resume(c);
}

// Closes or reopens the link under the agent. Closing stores the link and its owner in the
// component, and reopening works from those stored values rather than from the traversal. Both
// directions require NavAgent_IsOnLink to hold.
void NavAgent_ActivateCurrentLink(NavAgentComponent* c, bool activate) {
    if (!NavAgent_IsOnLink(c)) return;
    if (!activate) {
        const LinkTraversalRecord* traversal = NavCrowd_GetTraversal(Crowd(), c->agentHandle);
        if (traversal == nullptr) return;
        c->heldLinkRef = traversal->linkRef;
        NavMesh_GetLinkOwner(g_navigationManager ? g_navigationManager->navMesh : nullptr, c->heldLinkRef,
                             &c->heldLinkOwnerId);
    }
    // Instance ids are signed in the lookup but stored unsigned here. Zero means no owner and
    // skips the lookup.
    const int32_t ownerId = static_cast<int32_t>(c->heldLinkOwnerId);
    EngineObject* owner = ownerId != 0 ? ResolveInstanceId(&ownerId) : nullptr;
    // The id may resolve to nothing or to another kind of object, so the class is checked before
    // the static_cast. In those cases the mesh link is switched directly.
    if (owner != nullptr && ClassRecord_Contains(NavLinkComponent_Class(), Object_ClassIndex(owner)))
        NavLinkComponent_SetActivatedByAgent(static_cast<NavLinkComponent*>(owner), activate);
    else
        NavLinks_SetActivated(g_navigationManager, c->heldLinkRef, activate);
    // Once reopened, the link is forgotten. After closing, it stays held for the later activation.
    if (activate) {
        c->heldLinkOwnerId = 0;
        c->heldLinkRef = 0;
    }
}

void NavAgent_GetCurrentLinkData(NavAgentComponent* c, NavLinkData* out) {
    *out = NavLinkData{};
    // The output is already zeroed, so each early return below reports that there is no link.
    if (!NavAgent_IsOnLink(c)) return;
    const LinkTraversalRecord* traversal = NavCrowd_GetTraversal(Crowd(), c->agentHandle);
    if (traversal == nullptr || g_navigationManager == nullptr) return;
    // Owner, kind and activation come from the mesh's link record, while the end points come from
    // the traversal. A reference that no longer resolves gives the all-zero answer.
    const NavLinkRecord* link = PolygonRef_ResolveLink(g_navigationManager->navMesh, traversal->linkRef);
    if (link == nullptr) return;
    *out = {1,
            link->activated != 0 ? 1 : 0,
            static_cast<int32_t>(link->ownerInstanceId),
            link->linkKind,
            traversal->linkStart,
            traversal->linkEnd};
}

void NavAgent_GetNextLinkData(NavAgentComponent* c, NavLinkData* out) {
    // The query fills a zeroed local, so fields it leaves alone reach the caller as zero rather
    // than as old contents of out.
    NavLinkData record{};
    NavAgent_QueryNextLink(c, &record);
    out->valid = record.valid;
    out->activated = record.activated;
    out->ownerInstanceId = record.ownerInstanceId;
    out->linkKind = record.linkKind;
    out->linkStart = record.linkStart;
    out->linkEnd = record.linkEnd;
}

void NavAgent_CompleteLink(NavAgentComponent* c) {
    if (!RequireAgent(
            c,
            "CompleteOffMeshLink can only be called on an active agent that has been placed on a NavMesh."))
        return;
    // A stale handle ends here without a log entry, since RequireAgent rejects just the zero
    // handle.
    if (AgentRecord* record = NavAgent_ResolveRecord(c)) NavCrowd_CompleteTraversal(Crowd(), record, true);
}

}  // namespace orrery
