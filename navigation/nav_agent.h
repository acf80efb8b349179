// NavAgentComponent: puts its owner into the crowd as an agent. Settings live
// in the component so they can be read and written with or without an agent;
// getters that read the agent resolve its handle first, and a stale handle
// (non-zero, not resolving) is answered with a default without reading a
// record. Main thread.
#pragma once

#include <cstdint>

#include "navigation/nav_handles.h"
#include "navigation/nav_path.h"
#include "navigation/nav_query.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr uint8_t kAgentSyncTransformBit = 1u << 0;
inline constexpr uint8_t kAgentFlagBBit = 1u << 1;
inline constexpr uint8_t kAgentFlagCBit = 1u << 2;
// The transform-interest bit of the navigation module on transform trees.
inline constexpr int kNavTransformInterestBit = 11;
// What NavAgent_GetTarget answers while there is no agent.
inline constexpr Vector3f kNavDefaultTarget{0, 0, 0};

class NavAgentComponent : public BaseComponent {
public:
    explicit NavAgentComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    int32_t agentTypeId = 0;
    float scalarA = 0, scalarB = 0;
    float surfaceOffset = 0;
    float scalarC = 0, scalarD = 0, scalarE = 0, scalarF = 0;
    PackedComponentHandle agentHandle = 0;
    uint32_t heldLinkOwnerId = 0;
    PolygonRef heldLinkRef = 0;
    int32_t intA = 0, intB = 0, intC = 0;
    uint8_t boolA = 0, boolB = 0, boolC = 0;
    uint8_t agentFlags = 0;
};

ClassRecord* NavAgentComponent_Class();

// The agent record, or null for no agent or a stale handle.
AgentRecord* NavAgent_ResolveRecord(const NavAgentComponent* component);

// Setters (store, then the pattern of each property).
void NavAgent_SetAgentTypeId(NavAgentComponent* c, int32_t value);
void NavAgent_SetScalarA(NavAgentComponent* c, float value);
void NavAgent_SetScalarB(NavAgentComponent* c, float value);
void NavAgent_SetSurfaceOffset(NavAgentComponent* c, float value);
void NavAgent_SetScalarC(NavAgentComponent* c, float value);
void NavAgent_SetScalarD(NavAgentComponent* c, float value);
void NavAgent_SetScalarE(NavAgentComponent* c, float value);
float NavAgent_GetScalarF(const NavAgentComponent* c);
void NavAgent_SetScalarF(NavAgentComponent* c, float value);
void NavAgent_SetIntA(NavAgentComponent* c, int32_t value);
void NavAgent_SetIntB(NavAgentComponent* c, int32_t value);
void NavAgent_SetIntC(NavAgentComponent* c, int32_t value);
bool NavAgent_GetBoolA(const NavAgentComponent* c);
void NavAgent_SetBoolA(NavAgentComponent* c, bool value);
bool NavAgent_GetBoolB(const NavAgentComponent* c);
void NavAgent_SetBoolB(NavAgentComponent* c, bool value);
bool NavAgent_GetBoolC(const NavAgentComponent* c);
void NavAgent_SetBoolC(NavAgentComponent* c, bool value);
bool NavAgent_GetSyncTransform(const NavAgentComponent* c);
void NavAgent_SetSyncTransform(NavAgentComponent* c, bool value);
bool NavAgent_GetFlagB(const NavAgentComponent* c);
void NavAgent_SetFlagB(NavAgentComponent* c, bool value);
bool NavAgent_GetFlagC(const NavAgentComponent* c);
void NavAgent_SetFlagC(NavAgentComponent* c, bool value);

// Getters that read the agent.
bool NavAgent_HasAgent(const NavAgentComponent* c);
Vector3f NavAgent_GetTarget(NavAgentComponent* c);
Vector3f NavAgent_GetPathTarget(NavAgentComponent* c);
Vector3f NavAgent_GetComputedPoint(NavAgentComponent* c);
Vector3f NavAgent_GetSteeringTarget(NavAgentComponent* c);
Vector3f NavAgent_GetReadVectorA(NavAgentComponent* c);
Vector3f NavAgent_GetReadVectorB(NavAgentComponent* c);
void NavAgent_SetWritableVector(NavAgentComponent* c, const Vector3f* value);
float NavAgent_GetCrowdScalar(NavAgentComponent* c);
bool NavAgent_HasPath(NavAgentComponent* c);
bool NavAgent_IsRequestPending(NavAgentComponent* c);
bool NavAgent_IsPathStale(NavAgentComponent* c);
bool NavAgent_IsStopped(NavAgentComponent* c);

// ---- Navigation operations ----------------------------------------------------------

// Script-facing description of a link; all zero: no link.
struct NavLinkData {
    int32_t valid;
    int32_t activated;
    int32_t ownerInstanceId;
    int32_t linkKind;
    Vector3f linkStart;
    Vector3f linkEnd;
};
static_assert(sizeof(NavLinkData) == 40);

void NavAgent_PlaceAt(NavAgentComponent* c, const Vector3f* point);
void NavAgent_MoveBy(NavAgentComponent* c, const Vector3f* offset);
bool NavAgent_Relocate(NavAgentComponent* c, const Vector3f* point);
bool NavAgent_PlanPath(NavAgentComponent* c, const Vector3f* target, NavPath* path);
bool NavAgent_Raycast(NavAgentComponent* c, const Vector3f* target, NavHit* out);
bool NavAgent_NearestBoundary(NavAgentComponent* c, NavHit* out);
bool NavAgent_SetPath(NavAgentComponent* c, const NavPath* path);
void NavAgent_CopyPath(NavAgentComponent* c, NavPath* path);
void NavAgent_SetStopped(NavAgentComponent* c, bool stopped);
void NavAgent_ActivateCurrentLink(NavAgentComponent* c, bool activate);
void NavAgent_GetCurrentLinkData(NavAgentComponent* c, NavLinkData* out);
void NavAgent_GetNextLinkData(NavAgentComponent* c, NavLinkData* out);
void NavAgent_CompleteLink(NavAgentComponent* c);

}  // namespace orrery
