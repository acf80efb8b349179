// The 2D physics settings as one value record: copied from the settings
// object the physics service hands out, or the defaults. Also the settings
// object of the handle-based 2D physics interface (PhysicsSettings2D): the
// world registry, the process-wide switches and the world-locking flag.
//
//   PhysicsSettingsRecord2D settings;
//   PhysicsSettings2D_GetSettings(true, &settings);
#pragma once

#include <cstddef>
#include <cstdint>
#include "scripting/binding_2d_values.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class StaticSettingsObject;
struct PhysicsWorldRegistry;
struct PhysicsEntryTable2D;

// Three words (the two counts and the word setting), twelve words (the
// twelve float settings), five bytes (the run of flags, the trigger default
// first), three bytes of padding.
struct PhysicsSettingsRecord2D {
    uint32_t words[3];
    uint32_t moreWords[12];
    uint8_t bytes[5];
    uint8_t padding[3];
};
static_assert(sizeof(PhysicsSettingsRecord2D) == 68);
static_assert(offsetof(PhysicsSettingsRecord2D, moreWords) == 12);
static_assert(offsetof(PhysicsSettingsRecord2D, bytes) == 60);

// The settings object the service hands out (null when there is none). The
// module's install step sets PhysicsService2D_GlobalSettingsObject; a test
// swaps it to count the calls or take the object away.
struct PhysicsSettingsSource2DHooks {
    StaticSettingsObject* (*settingsObject)() = nullptr;
};
extern HookSlot<PhysicsSettingsSource2DHooks> PhysicsService2D_GetSettingsObject;
void PhysicsSettingsSource2D_InstallHooks(const PhysicsSettingsSource2DHooks& hooks);
void PhysicsSettingsSource2D_UninstallHooks();
StaticSettingsObject* PhysicsService2D_GlobalSettingsObject();
// The values of a settings object freshly made.
void PhysicsSettings2D_MakeDefaults(PhysicsSettingsRecord2D* out);
// The record of the settings object; the defaults when it is null.
void PhysicsSettings2D_FromObject(const StaticSettingsObject* settings, PhysicsSettingsRecord2D* out);
// Copies the record from the settings object when fromService is set and
// there is one, else writes the defaults; asks for the object either way.
void PhysicsSettings2D_GetSettings(bool fromService, PhysicsSettingsRecord2D* out);

// The definition records scripts fill in and hand to the creation entry
// points, byte for byte as the managed structures lay them out. Fields the
// 2D library of this build does not use are carried unchanged.

// World: gravity, iteration counts, switches, then a table of 45 records.
// A table record is {32-bit word; three floats}: the shared QuadRecord.
inline constexpr int32_t kWorldDefinitionTableCount = 45;
struct WorldDefinitionTable2D {
    QuadRecord records[kWorldDefinitionTableCount];
};
static_assert(sizeof(WorldDefinitionTable2D) == 720);

struct WorldDefinition2D {
    float gravity[2];
    int32_t velocityIterations;
    int32_t positionIterations;
    uint32_t words[3];
    uint8_t allowSleep;
    uint8_t continuous;
    uint8_t subStepping;
    uint8_t warmStarting;
    uint8_t flags[5];
    uint8_t pad[3];
    uint8_t block40[16];
    float floats[3];
    uint32_t moreWords[3];
    uint8_t block80[16];
    float lastFloat;
    uint32_t lastWord;
    WorldDefinitionTable2D table;
};
static_assert(sizeof(WorldDefinition2D) == 824);
static_assert(offsetof(WorldDefinition2D, allowSleep) == 28);
static_assert(offsetof(WorldDefinition2D, block40) == 40);
static_assert(offsetof(WorldDefinition2D, floats) == 56);
static_assert(offsetof(WorldDefinition2D, moreWords) == 68);
static_assert(offsetof(WorldDefinition2D, block80) == 80);
static_assert(offsetof(WorldDefinition2D, lastFloat) == 96);
static_assert(offsetof(WorldDefinition2D, table) == 104);

// Body: kind (0 static, 1 kinematic, 2 dynamic), pose as position and
// (cosine, sine), velocities, damping, then switches.
struct BodyDefinition2D {
    uint32_t type;
    float position[2];
    float rotation[2];
    float linearVelocity[2];
    float angularVelocity;
    float linearDamping;
    float angularDamping;
    float gravityScale;
    float sleepThreshold;
    uint32_t userData[2];
    uint8_t enableSleep;
    uint8_t awake;
    uint8_t fixedRotation;
    uint8_t bullet;
    uint8_t enabled;
    uint8_t pad[7];
};
static_assert(sizeof(BodyDefinition2D) == 68);
static_assert(offsetof(BodyDefinition2D, userData) == 48);
inline constexpr uint32_t kBodyDefinitionTypeCount = 3;

// Shape: material (friction, restitution, restitution threshold, rolling
// resistance), user data, density, collision filter, then switches.
struct ShapeDefinition2D {
    float friction;
    float restitution;
    float restitutionThreshold;
    float rollingResistance;
    uint32_t userData[2];
    float density;
    float tangentSpeed;
    uint32_t categoryBits;
    uint32_t maskBits;
    int16_t groupIndex;
    uint16_t materialIndex;
    float floats[2];
    uint32_t word;
    float lastFloat;
    uint8_t sensor;
    uint8_t flags[7];
    uint8_t block68[8];
};
static_assert(sizeof(ShapeDefinition2D) == 76);
static_assert(offsetof(ShapeDefinition2D, groupIndex) == 40);
static_assert(offsetof(ShapeDefinition2D, floats) == 44);
static_assert(offsetof(ShapeDefinition2D, sensor) == 60);

// Chain: material, filter, then the loop and sensor switches; 2-aligned in
// the script's structure.
struct __attribute__((packed, aligned(2))) ChainDefinition2D {
    float friction;
    float restitution;
    uint32_t categoryBits;
    uint32_t maskBits;
    int16_t groupIndex;
    uint16_t materialIndex;
    float density;
    float restitutionThreshold;
    uint32_t word;
    uint8_t block32[16];
    uint32_t userData[2];
    uint8_t loop;
    uint8_t sensor;
};
static_assert(sizeof(ChainDefinition2D) == 58);
static_assert(offsetof(ChainDefinition2D, density) == 20);
static_assert(offsetof(ChainDefinition2D, block32) == 32);
static_assert(offsetof(ChainDefinition2D, loop) == 56);

// What every joint definition starts with: the two bodies by handle, the
// anchors in each body's frame and the user word.
struct __attribute__((packed, aligned(4))) JointDefinitionHeader2D {
    uint64_t bodyA;
    uint64_t bodyB;
    float localAnchorA[2];
    float localAnchorB[2];
    uint64_t userData;
};
static_assert(sizeof(JointDefinitionHeader2D) == 40);

// 1: distance joint.
struct __attribute__((packed, aligned(4))) DistanceJointDefinition2D {
    JointDefinitionHeader2D header;
    float length, minLength, maxLength;
    float hertz, dampingRatio;
    float maxMotorForce, motorSpeed;
    uint8_t enableSpring, enableLimit, enableMotor, collideConnected;
    uint8_t reserved[48];
};
static_assert(sizeof(DistanceJointDefinition2D) == 120);
// 2: motor joint.
struct __attribute__((packed, aligned(4))) MotorJointDefinition2D {
    JointDefinitionHeader2D header;
    float linearOffset[2];
    float angularOffset, maxForce, maxTorque, correctionFactor;
    uint8_t collideConnected;
    uint8_t reserved[23];
};
static_assert(sizeof(MotorJointDefinition2D) == 88);
// 3: revolute joint.
struct __attribute__((packed, aligned(4))) RevoluteJointDefinition2D {
    JointDefinitionHeader2D header;
    float referenceAngle, lowerAngle, upperAngle;
    float motorSpeed, maxMotorTorque;
    float hertz, dampingRatio;
    uint8_t enableLimit, enableMotor, enableSpring, collideConnected;
    uint8_t reserved[40];
};
static_assert(sizeof(RevoluteJointDefinition2D) == 112);
// 4: prismatic joint.
struct __attribute__((packed, aligned(4))) PrismaticJointDefinition2D {
    JointDefinitionHeader2D header;
    float localAxisA[2];
    float referenceAngle, lowerTranslation, upperTranslation;
    float motorSpeed, maxMotorForce;
    float hertz, dampingRatio;
    uint8_t enableLimit, enableMotor, enableSpring, collideConnected;
    uint8_t reserved[36];
};
static_assert(sizeof(PrismaticJointDefinition2D) == 116);
// 5: mouse joint (body B follows the target).
struct __attribute__((packed, aligned(4))) MouseJointDefinition2D {
    JointDefinitionHeader2D header;
    float target[2];
    float hertz, dampingRatio, maxForce;
    uint8_t collideConnected;
    uint8_t reserved[51];
};
static_assert(sizeof(MouseJointDefinition2D) == 112);
// 6: wheel joint.
struct __attribute__((packed, aligned(4))) WheelJointDefinition2D {
    JointDefinitionHeader2D header;
    float localAxisA[2];
    float lowerTranslation, upperTranslation;
    float motorSpeed, maxMotorTorque;
    float hertz, dampingRatio;
    uint8_t enableLimit, enableMotor, enableSpring, collideConnected;
    uint8_t reserved[32];
};
static_assert(sizeof(WheelJointDefinition2D) == 108);

// A shape group value: {0.6, 0, 1, 4, 0, 0, 0, 0} as its default.
struct DefaultRecord32 {
    float first;
    float second;
    int32_t third;
    int32_t fourth;
    int32_t fifth;
    float sixth;
    float seventh;
    int32_t eighth;
};
static_assert(sizeof(DefaultRecord32) == 32);
// A filter mask: every category, nothing else set.
struct DefaultMaskRecord {
    uint64_t mask;
    uint32_t words[5];
    uint8_t padding[4];
};
static_assert(sizeof(DefaultMaskRecord) == 32);

// The engine's built-in defaults.
const WorldDefinition2D& WorldDefinition2D_Default();
const WorldDefinitionTable2D& WorldDefinitionTable2D_Default();
const BodyDefinition2D& BodyDefinition2D_Default();
const ShapeDefinition2D& ShapeDefinition2D_Default();
const ChainDefinition2D& ChainDefinition2D_Default();
const DistanceJointDefinition2D& DistanceJointDefinition2D_Default();
const MotorJointDefinition2D& MotorJointDefinition2D_Default();
const RevoluteJointDefinition2D& RevoluteJointDefinition2D_Default();
const PrismaticJointDefinition2D& PrismaticJointDefinition2D_Default();
const MouseJointDefinition2D& MouseJointDefinition2D_Default();
const WheelJointDefinition2D& WheelJointDefinition2D_Default();

// Copies the 104 leading bytes, then the table through its own copy.
WorldDefinition2D* WorldDefinition2D_Copy(WorldDefinition2D* destination, const WorldDefinition2D* source);
// Whole-record copies; each answers the destination.
inline ShapeDefinition2D* ShapeDefinition2D_Copy(ShapeDefinition2D* destination, const ShapeDefinition2D* source) {
    *destination = *source;
    return destination;
}
inline ChainDefinition2D* ChainDefinition2D_Copy(ChainDefinition2D* destination, const ChainDefinition2D* source) {
    *destination = *source;
    return destination;
}
// The 45 records through the shared block copy.
WorldDefinitionTable2D* WorldDefinitionTable_Copy(WorldDefinitionTable2D* destination,
                                                  const WorldDefinitionTable2D* source);

// The settings object of the handle-based interface, in its members' order.
struct PhysicsSettings2D {
    PhysicsWorldRegistry* registry = nullptr;
    PhysicsEntryTable2D* entryTable = nullptr;
    uint32_t settingsValue = 0;
    int64_t setting64 = 0;
    WorldDefinition2D worldDefinition = WorldDefinition2D_Default();
    BodyDefinition2D bodyDefinition = BodyDefinition2D_Default();
    ShapeDefinition2D shapeDefinition = ShapeDefinition2D_Default();
    ChainDefinition2D chainDefinition = ChainDefinition2D_Default();
    DistanceJointDefinition2D jointDefinition1 = DistanceJointDefinition2D_Default();
    MotorJointDefinition2D jointDefinition2 = MotorJointDefinition2D_Default();
    RevoluteJointDefinition2D jointDefinition3 = RevoluteJointDefinition2D_Default();
    PrismaticJointDefinition2D jointDefinition4 = PrismaticJointDefinition2D_Default();
    MouseJointDefinition2D jointDefinition5 = MouseJointDefinition2D_Default();
    WheelJointDefinition2D jointDefinition6 = WheelJointDefinition2D_Default();
    int32_t settingInt = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    // Changes from scripts run under the world's write lock while set.
    uint8_t worldLocking = 1;
};
static_assert(offsetof(PhysicsSettings2D, settingsValue) == 16);

// Made with its registry (the module's install step); null destroys nothing.
PhysicsSettings2D* PhysicsSettings2D_Create();
void PhysicsSettings2D_Destroy(PhysicsSettings2D* settings);
// The settings object of the global 2D physics service, null while there is
// none.
PhysicsSettings2D* PhysicsHub2D_GetSettings();

}  // namespace orrery
