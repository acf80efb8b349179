// Components that stand for one shape of the external simulation (command
// family 0x10). A shape is live while shapeHandle and sceneHandle are both
// set; every command then goes to shapeHandle with the address {scene,
// attach}. Settings are cached and read back from the cache. Main thread.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"
#include "simulation/external_dispatch.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimTwoVectorShape;
class SimScalarVectorShape;

class SimShapeComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimShapeComponent(uint16_t label) : BaseComponent(label) {}

    // Virtual operations, in slot order.
    virtual void SetShapeFlagA(bool value) { shapeFlagA = value ? 1 : 0; }
    virtual EngineObject* AssociatedObject() { return nullptr; }
    virtual void Bounds(float out[6]) {
        for (int i = 0; i < 6; ++i) out[i] = 0.0f;
    }
    virtual void Rebuild(bool) {}
    // Pushes the masks and filter settings to the simulation.
    virtual void Apply() {}

    int32_t referencedObjectId = 0;
    uint64_t shapeHandle = 0;
    uint64_t sceneHandle = 0;
    uint64_t attachHandle = 0;
    float positiveScalar = 1.0f;
    uint8_t shapeFlagA = 0;
    uint8_t shapeBits = 0;  // bit 3: shapeFlagB
    uint8_t shapeFlagC = 0;
    uint16_t ignoreSlot = 0;  // the collision switch's slot; 0: none
    int32_t biasValue = 0;
    uint32_t maskC = 0;
    uint32_t maskD = 0;
};
ClassRecord* SimShapeComponent_Class();

class SimTwoVectorShape : public SimShapeComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimTwoVectorShape(uint16_t label) : SimShapeComponent(label) {}
    Vector3f vectorFirst{};
    Vector3f vectorSecond{};
};
ClassRecord* SimTwoVectorShape_Class();

class SimScalarVectorShape : public SimShapeComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimScalarVectorShape(uint16_t label) : SimShapeComponent(label) {}
    float scalarFirst = 0.0f;
    float scalarSecond = 0.0f;
    float scalarThird = 0.0f;
    Vector3f vectorLast{};
};
ClassRecord* SimScalarVectorShape_Class();

inline constexpr DispatchCommandId kSimShapeGetUserReference = 0x10000003;
inline constexpr DispatchCommandId kSimShapeGetFilter = 0x10000007;
inline constexpr DispatchCommandId kSimShapeSetFilter = 0x10000008;
inline constexpr DispatchCommandId kSimShapeSetPositiveScalar = 0x1000000f;
inline constexpr DispatchCommandId kSimShapeGetBox = 0x10000010;
inline constexpr int32_t kSimShapeBiasMin = -64;
inline constexpr int32_t kSimShapeBiasMax = 64;

#pragma pack(push, 1)
struct UserReferencePayload {
    uint64_t object;
    uint16_t kind;  // 2 and 3: an engine component; 3 is handed to scripts
};
struct ShapeBoxPayload {
    Vector3f halfExtents;
    Vector3f centre;
};
#pragma pack(pop)
static_assert(sizeof(UserReferencePayload) == 10);
static_assert(sizeof(ShapeBoxPayload) == 24);

struct SimHit;

// The world frame of a shape, as the simulation side computes it.
struct SimShapeFrame {
    Quaternionf rotation;
    Vector3f position;
};

// The engine services the shape calls; unset ones do nothing.
struct SimShapeServices {
    void (*applyGroupWord)(SimShapeComponent* shape, uint32_t groupWord) = nullptr;
    // The owner's world position.
    Vector3f (*ownerWorldPosition)(SimShapeComponent* shape) = nullptr;
    void (*setReferencedObject)(SimShapeComponent* shape, const int32_t* instanceId) = nullptr;
    // The effective object for the resolved referenced one (unset: that one).
    EngineObject* (*effectiveObject)(EngineObject* referenced, SimShapeComponent* shape) = nullptr;
    void (*worldFrame)(SimShapeComponent* shape, SimShapeFrame* out) = nullptr;
    // The shape's point for the argument, from the owner's world position and the frame.
    void (*worldPoint)(Vector3f* out, SimShapeComponent* shape, const Vector3f* worldPosition,
                       const SimShapeFrame* frame, const Vector3f* argument) = nullptr;
    // A query of the shape: whether it answered, and its record.
    bool (*query)(SimShapeComponent* shape, const void* a, const void* b, int32_t zero,
                  SimHit* out) = nullptr;
    // The derived shapes' settings, which store and forward themselves
    // (unset: store only).
    void (*setVectorFirst)(SimTwoVectorShape* shape, const Vector3f* value) = nullptr;
    void (*setVectorSecond)(SimTwoVectorShape* shape, const Vector3f* value) = nullptr;
    void (*setScalarFirst)(SimScalarVectorShape* shape, float value) = nullptr;
    void (*setScalarSecond)(SimScalarVectorShape* shape, float value) = nullptr;
    void (*setScalarThird)(SimScalarVectorShape* shape, float value) = nullptr;
    void (*setVectorLast)(SimScalarVectorShape* shape, const Vector3f* value) = nullptr;
};
extern HookSlot<SimShapeServices> g_simShapeServices;
void SimShapeServices_InstallHooks(const SimShapeServices& hooks);
void SimShapeServices_UninstallHooks();
// The services by name; unset ones do nothing, answer false, and leave the
// out values as they were (the effective object: the referenced one).
void SimShape_ApplyGroupWord(SimShapeComponent* shape, uint32_t groupWord);
EngineObject* SimShape_EffectiveObject(EngineObject* referenced, SimShapeComponent* shape);
void SimShape_WorldFrame(SimShapeComponent* shape, SimShapeFrame* out);
void SimShape_WorldPoint(Vector3f* out, SimShapeComponent* shape, const Vector3f* worldPosition,
                         const SimShapeFrame* frame, const Vector3f* argument);
bool SimShape_Query(SimShapeComponent* shape, const void* a, const void* b, int32_t zero, SimHit* out);

bool SimShape_IsLive(const SimShapeComponent* shape);
SimAddress SimShape_Address(const SimShapeComponent* shape);

void SimShape_SetPositiveScalar(SimShapeComponent* shape, float value);
bool SimShape_GetShapeFlagA(const SimShapeComponent* shape);
void SimShape_SetShapeFlagA(SimShapeComponent* shape, uint8_t value);
bool SimShape_GetShapeFlagB(const SimShapeComponent* shape);
void SimShape_SetShapeFlagB(SimShapeComponent* shape, uint8_t value);
bool SimShape_GetShapeFlagC(const SimShapeComponent* shape);
void SimShape_SetShapeFlagC(SimShapeComponent* shape, uint8_t value);
int32_t SimShape_GetBiasValue(const SimShapeComponent* shape);
void SimShape_SetBiasValue(SimShapeComponent* shape, int32_t value);
void SimShape_GetMaskC(const SimShapeComponent* shape, uint32_t* out);
void SimShape_SetMaskC(SimShapeComponent* shape, const uint32_t* value);
void SimShape_GetMaskD(const SimShapeComponent* shape, uint32_t* out);
void SimShape_SetMaskD(SimShapeComponent* shape, const uint32_t* value);
// The user object: when live and the user reference has kind 3 and an
// object, that object; else null.
EngineObject* SimShape_UserObject(SimShapeComponent* shape);
// The effective referenced object; its id is stored back (0 when none).
EngineObject* SimShape_ReferencedObject(SimShapeComponent* shape);
void SimShape_SetReferencedObject(SimShapeComponent* shape, EngineObject* object);
void SimShape_GetBounds(SimShapeComponent* shape, float out[6]);
// The shape's world point for the argument (zero without the services).
void SimShape_GetWorldPoint(SimShapeComponent* shape, const Vector3f* argument, Vector3f* out);
// Runs the shape's query; the answer goes to the caller's byte and the
// record is copied out whole (all zero without the service).
void SimShape_RunQuery(SimShapeComponent* shape, const void* a, const void* b, uint8_t* outAnswered,
                       SimHit* outRecord);

void SimTwoVectorShape_GetVectorFirst(const SimTwoVectorShape* shape, Vector3f* out);
void SimTwoVectorShape_SetVectorFirst(SimTwoVectorShape* shape, const Vector3f* value);
void SimTwoVectorShape_GetVectorSecond(const SimTwoVectorShape* shape, Vector3f* out);
void SimTwoVectorShape_SetVectorSecond(SimTwoVectorShape* shape, const Vector3f* value);
float SimScalarVectorShape_GetScalarFirst(const SimScalarVectorShape* shape);
void SimScalarVectorShape_SetScalarFirst(SimScalarVectorShape* shape, float value);
void SimScalarVectorShape_SetScalarSecond(SimScalarVectorShape* shape, float value);
void SimScalarVectorShape_SetScalarThird(SimScalarVectorShape* shape, float value);
void SimScalarVectorShape_GetVectorLast(const SimScalarVectorShape* shape, Vector3f* out);
void SimScalarVectorShape_SetVectorLast(SimScalarVectorShape* shape, const Vector3f* value);

// The packed word with bits 5..11 replaced by (bias + 64) mod 128.
uint16_t SimShape_PackBias(uint16_t packed, int32_t bias);
// Closest point of the shape to the point and its squared distance: the
// simulation's box when live, else the owner's world position.
void SimShape_ClosestPoint(SimShapeComponent* shape, const Vector3f* point, Vector3f* outPoint,
                           float* outDistanceSquared);

}  // namespace orrery
