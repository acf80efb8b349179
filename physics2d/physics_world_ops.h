// Operations on a 2D physics world named by its key, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/identity/instance_id_ref.h"
#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_settings_2d.h"

namespace orrery {

// The engine's report of a creation or change refused for a value the
// library would not accept (the object is not made, the world not changed).
void PhysicsOps_Refuse(const char* message, const char* file, int32_t line);

// A push away from a centre: every dynamic body of the world whose centre
// lies within the radius gets an impulse of the magnitude at its centre,
// pointing away from the centre. Answers the bodies pushed (0 for an
// invalid key, a non-finite value or a negative radius).
struct RadialImpulse2D {
    Vector2f center;
    float radius;
};
static_assert(sizeof(RadialImpulse2D) == 12);
int32_t PhysicsWorld_ApplyRadialImpulse(uint32_t world, const float* magnitude, const RadialImpulse2D* impulse);

// A world of the global service made from the definition (gravity and the
// library switches); its key, the none key when the definition holds a
// value the library refuses (reported) or all world slots are taken.
uint32_t PhysicsWorld_Create(const WorldDefinition2D* definition);
void PhysicsWorld_Destroy(uint32_t world);
// Advances the world by dt (finite, not negative) with the iteration count
// (none or fewer: the default); false for an invalid key, a world stepping
// already, a paused world, a refused dt or more iterations than a step
// takes, which would hold the caller for as long as the count says.
inline constexpr int32_t kPhysicsMaxStepIterations = 1000;
bool PhysicsWorld_Step(uint32_t world, float dt, int32_t iterations);
// The bodies of the world, its own fixed body not counted (0: invalid key).
int32_t PhysicsWorld_GetBodyCount(uint32_t world);
// Whether steps leave the world as it is (the world record's setting).
bool PhysicsWorld_GetRecordFlag(uint32_t world);
// The library option scripts set: warm starting of the solver.
bool PhysicsWorld_GetLibraryFlag(uint32_t world);
void PhysicsWorld_ApplyLibraryFlag(uint32_t world, bool on);
// The world's definition as it stands (the built-in one for an invalid key).
WorldDefinition2D* PhysicsWorld_ReadDefinition(WorldDefinition2D* area, uint32_t world);
WorldDefinitionTable2D* WorldDefinitionTable_BuildDefault(WorldDefinitionTable2D* area);
// The object named as the world's owner.
InstanceIdRef* PhysicsWorld_GetOwner(InstanceIdRef* area, uint32_t world);
void PhysicsWorld_SetOwner(uint32_t world, const InstanceIdRef* owner);
// A world's library settings and counts by key (zero for an invalid key;
// changes do nothing for it or inside a step).
Vector2f* PhysicsWorld_GetGravity(Vector2f* area, uint32_t world);
void PhysicsWorld_SetGravity(uint32_t world, const Vector2f* gravity);
bool PhysicsWorld_GetAllowSleep(uint32_t world);
void PhysicsWorld_SetAllowSleep(uint32_t world, uint8_t on);
bool PhysicsWorld_GetContinuous(uint32_t world);
void PhysicsWorld_SetContinuous(uint32_t world, uint8_t on);
bool PhysicsWorld_GetSubStepping(uint32_t world);
void PhysicsWorld_SetSubStepping(uint32_t world, uint8_t on);
int32_t PhysicsWorld_GetJointCount(uint32_t world);
int32_t PhysicsWorld_GetContactCount(uint32_t world);
int32_t PhysicsWorld_GetAwakeBodyCount(uint32_t world);
// Moves the world's origin: every position drops by the offset.
void PhysicsWorld_ShiftOrigin(uint32_t world, const Vector2f* offset);

// What a world holds, read by key (all zero for an invalid key).
// The bounds of every shape of the world.
Bounds2D* PhysicsWorld_GetBounds(Bounds2D* area, uint32_t world);
struct WorldCounts2D {
    int32_t bodies, joints, contacts, proxies;
};
static_assert(sizeof(WorldCounts2D) == 16);
WorldCounts2D* PhysicsWorld_GetCounts(WorldCounts2D* area, uint32_t world);
// The library's timings of the last step (milliseconds) and its tree's
// height and balance.
struct WorldProfile2D {
    float step, collide, solve, solveInit, solveVelocity, solvePosition, broadphase, solveTOI;
    int32_t treeHeight, treeBalance;
};
static_assert(sizeof(WorldProfile2D) == 40);
WorldProfile2D* PhysicsWorld_GetProfile(WorldProfile2D* area, uint32_t world);
// The world's body i in the world's order (counting only awake ones when
// asked), its type and shape count; zero past the last.
struct WorldBodyEntry2D {
    uint64_t body;
    int32_t type;
    int32_t shapeCount;
};
static_assert(sizeof(WorldBodyEntry2D) == 16);
WorldBodyEntry2D* PhysicsWorld_GetBodyAt(WorldBodyEntry2D* area, uint32_t world, int32_t index);
WorldBodyEntry2D* PhysicsWorld_FindBody(WorldBodyEntry2D* area, uint32_t world, uint8_t awakeOnly, int32_t index);
// The world's joint i, its bodies and kind; zero past the last.
struct WorldJointEntry2D {
    uint64_t joint, bodyA, bodyB;
    int32_t type;
    int32_t reserved;
};
static_assert(sizeof(WorldJointEntry2D) == 32);
WorldJointEntry2D* PhysicsWorld_GetJointAt(WorldJointEntry2D* area, uint32_t world, int32_t index);
// A body of the world as one record (zero for a body of another world).
struct WorldBodyState2D {
    Vector2f position, linearVelocity;
    float angle, angularVelocity, mass;
    int32_t type, awake, shapeCount;
};
static_assert(sizeof(WorldBodyState2D) == 40);
WorldBodyState2D* PhysicsWorld_GetBodyState(WorldBodyState2D* area, uint32_t world, uint64_t body);
// The nearest points of two shapes of the world and their distance (with
// their radii when asked); touching when it is about zero.
struct ShapeDistance2D {
    Vector2f pointA;
    float distance;
    int32_t touching;
};
static_assert(sizeof(ShapeDistance2D) == 16);
ShapeDistance2D* PhysicsWorld_GetShapeDistance(ShapeDistance2D* area, uint32_t world, uint64_t shapeA, uint64_t shapeB,
                                               int32_t useRadii);
// The same for given children of the two shapes, with their radii.
ShapeDistance2D* PhysicsWorld_GetChildDistance(ShapeDistance2D* area, uint32_t world, uint64_t shapeA, uint64_t shapeB,
                                               int32_t childA, int32_t childB);
// The same with the second shape moved by the offset.
ShapeDistance2D* PhysicsWorld_GetShapeDistanceMoved(ShapeDistance2D* area, uint32_t world, uint64_t shapeA,
                                                    uint64_t shapeB, int32_t useRadii, Vector2f offsetB);
// The shape moved along the translation (up to the fraction) through the
// world's shapes on bodies of the mask's types (its own body's left out when
// asked): the first one it meets, 0 for none. The second form starts the
// shape moved by an offset.
struct ShapeSweep2D {
    uint64_t shape;
    float fraction;
    int32_t hit;
};
static_assert(sizeof(ShapeSweep2D) == 16);
ShapeSweep2D* PhysicsWorld_SweepShape(ShapeSweep2D* area, uint32_t world, uint64_t shape, const Vector2f* translation,
                                      float maxFraction, int32_t typeMask, int32_t skipOwnBody);
ShapeSweep2D* PhysicsWorld_SweepShapeFrom(ShapeSweep2D* area, uint32_t world, uint64_t shape,
                                          const Vector2f* translation, float maxFraction, int32_t typeMask,
                                          int32_t skipOwnBody, Vector2f start);
// Static: a world's body count into the area, and the index-th live world
// of the table (its key and counts; zero past the last).
int32_t* PhysicsWorld_GetBodyCountInto(int32_t* area, uint32_t world);
struct WorldSlotSummary2D {
    uint32_t world;
    int32_t bodies, joints, contacts;
};
static_assert(sizeof(WorldSlotSummary2D) == 16);
WorldSlotSummary2D* PhysicsWorld_GetWorldAt(WorldSlotSummary2D* area, int32_t index);
// A world's switches with the library's fixed tuning values; the static
// form gives a new world's (the built-in definition's switches).
struct WorldSettings2D {
    Vector2f gravity;
    uint8_t allowSleep, warmStarting, continuous, subStepping;
    float linearSlop, angularSlop, polygonRadius, aabbExtension, aabbMultiplier;
    float maxTranslation, maxRotation, baumgarte, toiBaumgarte, timeToSleep;
    float linearSleepTolerance, angularSleepTolerance, maxLinearCorrection, maxAngularCorrection;
    int32_t maxPolygonVertices, maxSubSteps, maxTOIContacts, maxWorlds;
    int32_t bodyCount, jointCount, contactCount;
};
static_assert(sizeof(WorldSettings2D) == 96);
WorldSettings2D* PhysicsWorld_GetSettings(WorldSettings2D* area, uint32_t world);
WorldSettings2D* WorldSettings2D_GetDefault(WorldSettings2D* area);
// The bodies with a shape holding the point, and with a shape touching the
// circle (0 for refused values).
int32_t PhysicsWorld_CountBodiesAtPoint(uint32_t world, const Vector2f* point);
int32_t PhysicsWorld_CountBodiesInCircle(uint32_t world, const Circle2D* circle);

// Every body the layer made in the world whose type's bit (1 << type) the
// mask sets, woken or put to sleep, or given the velocities (finite ones
// only); the bodies changed (0 for an invalid key or inside a step).
int32_t PhysicsWorld_SetBodiesAwake(uint32_t world, int32_t typeMask, uint8_t awake);
int32_t PhysicsWorld_SetBodiesVelocity(uint32_t world, int32_t typeMask, float angular, Vector2f linear);

// World-wide switches of the bodies the layer made (every type), or of their
// shapes; each answers the bodies changed (0 for an invalid key or inside a
// step).
int32_t PhysicsWorld_SetBodiesEnabled(uint32_t world, uint8_t on);
int32_t PhysicsWorld_SetBodiesSleepAllowed(uint32_t world, uint8_t on);
int32_t PhysicsWorld_SetBodiesBullet(uint32_t world, uint8_t on);
int32_t PhysicsWorld_SetBodiesFixedRotation(uint32_t world, uint8_t on);
int32_t PhysicsWorld_SetBodiesAwakeAll(uint32_t world, uint8_t on);
int32_t PhysicsWorld_SetShapesSensor(uint32_t world, uint8_t on);

// Counts and tree figures of a world (0 for an invalid key). Body counts
// leave out the world's own fixed body.
int32_t PhysicsWorld_GetShapeCount(uint32_t world);
int32_t PhysicsWorld_GetSleepingBodyCount(uint32_t world);
int32_t PhysicsWorld_GetStaticBodyCount(uint32_t world);
int32_t PhysicsWorld_GetKinematicBodyCount(uint32_t world);
int32_t PhysicsWorld_GetDynamicBodyCount(uint32_t world);
int32_t PhysicsWorld_GetEnabledBodyCount(uint32_t world);
int32_t PhysicsWorld_GetProxyCount(uint32_t world);
int32_t PhysicsWorld_GetTreeHeight(uint32_t world);
int32_t PhysicsWorld_GetTreeBalance(uint32_t world);
float PhysicsWorld_GetTreeQuality(uint32_t world);
int32_t PhysicsWorld_GetBulletBodyCount(uint32_t world);
int32_t PhysicsWorld_GetSensorShapeCount(uint32_t world);
// Contacts whose shapes touch now (not only their bounds).
int32_t PhysicsWorld_GetTouchingContactCount(uint32_t world);
// The mass of the layer's bodies together, and their kinetic energy
// (linear and about their centres).
float PhysicsWorld_GetTotalMass(uint32_t world);
float PhysicsWorld_GetKineticEnergy(uint32_t world);
// Whether the world is inside a step (false for an invalid key).
bool PhysicsWorld_IsStepping(uint32_t world);

// More readings of a world, over the bodies the layer made (0 for an invalid
// key): whether steps clear forces; chains; joints and shapes of one library
// kind; bodies disabled, of fixed rotation, allowed to sleep, without shapes
// and with joints; the largest speed, turning rate and mass; the angular
// momentum about the origin; the potential energy in the world's gravity
// (zero at the origin); the manifold points of touching contacts, and the
// touching contacts with a sensor or with an awake body.
bool PhysicsWorld_GetAutoClearForces(uint32_t world);
int32_t PhysicsWorld_GetChainCount(uint32_t world);
int32_t PhysicsWorld_GetJointCountOfType(uint32_t world, int32_t type);
int32_t PhysicsWorld_GetShapeCountOfType(uint32_t world, int32_t type);
int32_t PhysicsWorld_GetDisabledBodyCount(uint32_t world);
int32_t PhysicsWorld_GetFixedRotationBodyCount(uint32_t world);
int32_t PhysicsWorld_GetSleepAllowedBodyCount(uint32_t world);
int32_t PhysicsWorld_GetShapelessBodyCount(uint32_t world);
int32_t PhysicsWorld_GetJointedBodyCount(uint32_t world);
float PhysicsWorld_GetMaxLinearSpeed(uint32_t world);
float PhysicsWorld_GetMaxAngularSpeed(uint32_t world);
float PhysicsWorld_GetHeaviestBodyMass(uint32_t world);
float PhysicsWorld_GetAngularMomentum(uint32_t world);
float PhysicsWorld_GetPotentialEnergy(uint32_t world);
int32_t PhysicsWorld_GetContactPointCount(uint32_t world);
int32_t PhysicsWorld_GetSensorContactCount(uint32_t world);
int32_t PhysicsWorld_GetActiveContactCount(uint32_t world);
// Summaries of a world as records (all zero for an invalid key), over the
// bodies the layer made.
// The centre of mass of the bodies with mass, their total mass and count.
struct WorldMassCenter2D {
    Vector2f center;
    float mass;
    int32_t bodies;
};
static_assert(sizeof(WorldMassCenter2D) == 16);
WorldMassCenter2D* PhysicsWorld_GetMassCenter(WorldMassCenter2D* area, uint32_t world);
// The linear momentum, the angular momentum about the origin and the
// kinetic energy.
struct WorldMomentum2D {
    Vector2f linear;
    float angular;
    float kineticEnergy;
};
static_assert(sizeof(WorldMomentum2D) == 16);
WorldMomentum2D* PhysicsWorld_GetMomentum(WorldMomentum2D* area, uint32_t world);
// The bodies by type and the awake ones.
struct WorldBodyTypeCounts2D {
    int32_t staticBodies, kinematicBodies, dynamicBodies, awakeBodies;
};
static_assert(sizeof(WorldBodyTypeCounts2D) == 16);
WorldBodyTypeCounts2D* PhysicsWorld_GetBodyTypeCounts(WorldBodyTypeCounts2D* area, uint32_t world);
// Contacts: all the library keeps, the touching ones, their manifold points
// and the touching ones with a sensor.
struct WorldContactCounts2D {
    int32_t contacts, touching, points, sensors;
};
static_assert(sizeof(WorldContactCounts2D) == 16);
WorldContactCounts2D* PhysicsWorld_GetContactCounts(WorldContactCounts2D* area, uint32_t world);
// The broad phase's tree: proxies, height, balance and quality.
struct WorldTree2D {
    int32_t proxies, height, balance;
    float quality;
};
static_assert(sizeof(WorldTree2D) == 16);
WorldTree2D* PhysicsWorld_GetTree(WorldTree2D* area, uint32_t world);
// The bounds of the awake bodies' shapes (zero when none is awake).
Bounds2D* PhysicsWorld_GetAwakeBounds(Bounds2D* area, uint32_t world);
// Motion and energy together.
struct WorldEnergy2D {
    WorldMomentum2D momentum;
    float potentialEnergy;
    float maxLinearSpeed;
    float maxAngularSpeed;
    int32_t movingBodies;  // with a speed or turn rate above zero
    int32_t awakeBodies;
    int32_t reserved;
};
static_assert(sizeof(WorldEnergy2D) == 40);
WorldEnergy2D* PhysicsWorld_GetEnergy(WorldEnergy2D* area, uint32_t world);
// The world's shape i and chain i in its bodies' order, with their body
// (zero past the last).
struct WorldShapeEntry2D {
    uint64_t shape;
    uint64_t body;
};
static_assert(sizeof(WorldShapeEntry2D) == 16);
WorldShapeEntry2D* PhysicsWorld_GetShapeAt(WorldShapeEntry2D* area, uint32_t world, int32_t index);
WorldShapeEntry2D* PhysicsWorld_GetChainAt(WorldShapeEntry2D* area, uint32_t world, int32_t index);
// The world's touching contact i: its id, manifold points and flags (1
// touching, 2 with a sensor); with its shapes and world normal in the
// detailed form (zero past the last).
inline constexpr uint32_t kWorldContactTouching = 1, kWorldContactSensor = 2;
struct WorldContactEntry2D {
    uint64_t contact;
    int32_t pointCount;
    uint32_t flags;
};
static_assert(sizeof(WorldContactEntry2D) == 16);
WorldContactEntry2D* PhysicsWorld_GetContactAt(WorldContactEntry2D* area, uint32_t world, int32_t index);
struct WorldContactDetail2D {
    uint64_t contact;
    uint64_t shapeA, shapeB;
    Vector2f normal;
};
static_assert(sizeof(WorldContactDetail2D) == 32);
WorldContactDetail2D* PhysicsWorld_GetContactDetail(WorldContactDetail2D* area, uint32_t world, int32_t index);
// The nearest points of two bodies of the world over all their shapes (with
// their radii when asked).
ShapeDistance2D* PhysicsWorld_GetBodyDistance(ShapeDistance2D* area, uint32_t world, uint64_t bodyA, uint64_t bodyB,
                                              int32_t useRadii);

// Every body the layer made given the gravity scale (finite) or damping
// (finite, not negative); the bodies changed (0 for a refused value, an
// invalid key or inside a step).
int32_t PhysicsWorld_SetBodiesGravityScale(uint32_t world, float scale);
int32_t PhysicsWorld_SetBodiesLinearDamping(uint32_t world, float damping);
int32_t PhysicsWorld_SetBodiesAngularDamping(uint32_t world, float damping);
// Drops the forces and torques gathered on every body since the last step.
void PhysicsWorld_ClearForces(uint32_t world);

// A world's switches and tuning values with the timings of its last step;
// the static form gives a new world's with a zero profile.
struct WorldReport2D {
    WorldSettings2D settings;
    WorldProfile2D profile;
};
static_assert(sizeof(WorldReport2D) == 136);
WorldReport2D* PhysicsWorld_GetReport(WorldReport2D* area, uint32_t world);
WorldReport2D* WorldReport2D_GetDefault(WorldReport2D* area);
// The bodies of every live world with a shape touching the circle (0 for a
// refused circle).
int32_t PhysicsWorlds_CountBodiesInCircle(const Circle2D* circle);

// The live worlds of the registry.
int32_t PhysicsWorldRegistry_CountWorlds(PhysicsWorldRegistry* registry);

}  // namespace orrery
