// The kind joint and the range joint. Setters compare the raw argument, so
// the same out-of-range value is clamped and sent again.
#pragma once

#include "simulation/sim_limit_joint.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The kind joint: its kind (2 and 6 have their own apply steps) and three
// flags decide what is re-sent or rebuilt.
struct DriveBlock {
    float values[5];
    uint32_t words[2];
};
static_assert(sizeof(DriveBlock) == 28);
struct RangeRecord {
    float first;
    float second;
    int32_t third;
};

class SimKindJointComponent : public SimJointComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimKindJointComponent(uint16_t label) : SimJointComponent(label) {}

    DriveBlock driveBlock{};
    Vector3f clampedVector{};
    RangeRecord rangeRecord{};
    uint8_t blockFlag = 0;
    uint8_t simFlag16Off = 0;
    uint8_t kindFlagA = 0, kindFlagB = 0, kindFlagC = 0;
    int32_t jointKind = 0;
};
ClassRecord* SimKindJointComponent_Class();

inline constexpr float kSimKindLane2Lower = -1e30f;
inline constexpr float kSimKindLane2Upper = 1e30f;
inline constexpr float kSimKindRangeFirstLower = -1e30f;

// Engine services of the kind joint; unset ones do nothing (the block is
// stored as given).
struct SimKindJointServices {
    void (*rebuild)(SimKindJointComponent* joint) = nullptr;
    void (*applyKind2)(SimKindJointComponent* joint) = nullptr;
    void (*applyKind6)(SimKindJointComponent* joint) = nullptr;
    void (*applyBlock)(SimKindJointComponent* joint) = nullptr;
    DriveBlock (*normalizeBlock)(const DriveBlock* block) = nullptr;
};
extern HookSlot<SimKindJointServices> g_simKindJointServices;
void SimKindJointServices_InstallHooks(const SimKindJointServices& hooks);
void SimKindJointServices_UninstallHooks();
void SimKindJoint_Rebuild(SimKindJointComponent* joint);
void SimKindJoint_ApplyKind2(SimKindJointComponent* joint);
void SimKindJoint_ApplyKind6(SimKindJointComponent* joint);
void SimKindJoint_ApplyBlock(SimKindJointComponent* joint);
DriveBlock SimKindJoint_NormalizeBlock(const DriveBlock* block);

void SimKindJoint_SetDriveBlock(SimKindJointComponent* joint, const DriveBlock* value);
void SimKindJoint_SetClampedVector(SimKindJointComponent* joint, const Vector3f* value);
void SimKindJoint_SetRangeRecord(SimKindJointComponent* joint, const RangeRecord* value);
void SimKindJoint_SetBlockFlag(SimKindJointComponent* joint, bool value);
void SimKindJoint_SetSimFlag16Off(SimKindJointComponent* joint, bool value);
void SimKindJoint_SetKindFlagA(SimKindJointComponent* joint, bool value);
void SimKindJoint_SetKindFlagB(SimKindJointComponent* joint, bool value);
void SimKindJoint_SetKindFlagC(SimKindJointComponent* joint, bool value);

// Setters the simulation answers itself, with the script's raw arguments;
// unset, the value is stored.
struct SimKindJointServiceSetters {
    void (*setJointKind)(SimKindJointComponent* joint, int32_t kind) = nullptr;
};
extern HookSlot<SimKindJointServiceSetters> SimKindJoint_ServiceSetters;
void SimKindJointServiceSetters_InstallHooks(const SimKindJointServiceSetters& hooks);
void SimKindJointServiceSetters_UninstallHooks();
void SimKindJoint_SetJointKind(SimKindJointComponent* joint, int32_t kind);

// The range joint: a clamped range sent in order, a clamped pair and a
// clamped scalar, each with its own command.
class SimRangeJointComponent : public SimJointComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimRangeJointComponent(uint16_t label) : SimJointComponent(label) {}

    float rangeLow = 0.0f;
    float rangeHigh = 0.0f;
    float pairLow = 0.0f;
    float pairHigh = 0.0f;
    float rangeScalar = 1.0f;
};
ClassRecord* SimRangeJointComponent_Class();

inline constexpr DispatchCommandId kSimJointSetRange = 0x18000017;
inline constexpr DispatchCommandId kSimJointSetRangePair = 0x18000018;
inline constexpr DispatchCommandId kSimJointSetRangeScalar = 0x18000019;

void SimRangeJoint_SetRangeLow(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetRangeHigh(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetPairLow(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetPairHigh(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetRangeScalar(SimRangeJointComponent* joint, float value);
Vector3f SimRangeJoint_GetReferenceVector(const SimRangeJointComponent* joint);

}  // namespace orrery
