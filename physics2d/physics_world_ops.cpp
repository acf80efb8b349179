/*
 * Looks up Box2D worlds by a 32-bit key and creates, steps, edits, queries and measures them. A
 * key is resolved afresh on each call, through the world manager for creation, stepping and
 * ownership and through PhysicsIds for direct b2World access. Plain reads mostly go through
 * ReadWorld, which gives a fallback for a key without a world, and edits through ChangeWorld,
 * which also leaves a locked world alone. Functions that take an area pointer fill the caller's
 * storage and return the same pointer. Bodies the layer did not make have body id 0, and many of
 * the walks use that to leave them out.
 */
#include "physics2d/physics_world_ops.h"

#include "physics2d/physics_body_ops.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "services/logging/log_report.h"

namespace orrery {

// Logs a refused call as a value warning. The caller passes its own __FILE__ and __LINE__, so the
// record points at the place of refusal and not at this helper.
void PhysicsOps_Refuse(const char* message, const char* file, int32_t line) {
    LogRecord record;
    record.message = message;
    record.file = file;
    record.line = line;
    record.kind = kLogKindValueWarning;
    LogReport(record);
}

// Gives each dynamic body whose centre of mass lies within the radius the same impulse straight
// away from the centre; the strength does not fall off with distance. With the centre at (0, 0),
// radius 5 and magnitude 10, a body at (3, 4) has distance 5, direction (0.6, 0.8) and receives
// (6, 8). A negative magnitude pulls inwards. Returns the number of bodies pushed.
int32_t PhysicsWorld_ApplyRadialImpulse(uint32_t key, const float* magnitude, const RadialImpulse2D* impulse) {
    b2World* world = PhysicsIds_World(key);
    // A locked world is in the middle of a step, for example inside a contact callback, so nothing
    // is pushed then.
    if (world == nullptr || world->IsLocked() || magnitude == nullptr) return 0;
    const b2Vec2 center{impulse->center.x, impulse->center.y};
    if (!PhysicsIds_VectorIsValid(center) || !std::isfinite(impulse->radius) || impulse->radius < 0.0f ||
        !std::isfinite(*magnitude))
        return 0;
    int32_t pushed = 0;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) continue;
        b2Vec2 away = body->GetWorldCenter() - center;
        const float distance = away.Length();
        // Only the centre of mass is tested, so a large body whose edge reaches into the radius is
        // still skipped. A body exactly on the radius is pushed.
        if (distance > impulse->radius) continue;
        // A body at the centre is pushed along +x.
        away = distance > b2_epsilon ? (1.0f / distance) * away : b2Vec2(1.0f, 0.0f);
        // The impulse goes through the centre of mass, so it adds no spin, and the true argument
        // wakes a sleeping body. A body counts as pushed only when PhysicsIds_KeepVelocityFinite
        // answers true.
        if (PhysicsIds_KeepVelocityFinite(body, [&] { body->ApplyLinearImpulseToCenter(*magnitude * away, true); }))
            ++pushed;
    }
    return pushed;
}

namespace {

// Resolves a key to the manager's own world entry, or null when there is no manager or the key is
// not valid. The && binds tighter than the ?:, so the lookup runs only after both tests pass.
PhysicsWorld2D* WorldOf(uint32_t key) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    return manager != nullptr && PhysicsIds_WorldKeyIsValid(key) ? PhysicsWorldManager2D_FindWorld(manager, key)
                                                                 : nullptr;
}

// Finds the registry's record for the world, which is separate from the manager's entry. Null is a
// normal answer, and callers read it as a world that is not paused.
PhysicsWorldRecord* RecordOf(uint32_t key) {
    PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    if (settings == nullptr || settings->registry == nullptr || !PhysicsIds_WorldKeyIsValid(key)) return nullptr;
    return PhysicsWorldRegistry_FindRecord(settings->registry, &key);
}

}  // namespace

// Makes the world through the manager, then copies the definition's switches onto the new b2World.
// Returns the new world's handle, the key used by the other calls here, or kPhysicsNoWorld when
// nothing was made.
uint32_t PhysicsWorld_Create(const WorldDefinition2D* d) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    const b2Vec2 gravity{d->gravity[0], d->gravity[1]};
    if (manager == nullptr || !PhysicsIds_VectorIsValid(gravity)) {
        PhysicsOps_Refuse("The world definition's gravity is not finite; no world was made.", __FILE__, __LINE__);
        return kPhysicsNoWorld;
    }
    PhysicsWorld2D* world = PhysicsWorldManager2D_CreateWorld(manager, gravity);
    if (world == nullptr) return kPhysicsNoWorld;
    // The definition keeps its switches as integers, and any nonzero value turns one on.
    world->world->SetAllowSleeping(d->allowSleep != 0);
    world->world->SetContinuousPhysics(d->continuous != 0);
    world->world->SetSubStepping(d->subStepping != 0);
    world->world->SetWarmStarting(d->warmStarting != 0);
    // Warm starting is held in two places, the b2World and the per-world option that
    // PhysicsWorld_GetLibraryFlag reads. Both are written here so that they start out equal.
    PhysicsIds_SetWorldOption(world->handle, d->warmStarting != 0);
    return world->handle;
}

// An unknown or already destroyed key does nothing. A non-null WorldOf also proves that the
// manager exists, so the second fetch of it can be passed on directly.
void PhysicsWorld_Destroy(uint32_t key) {
    if (WorldOf(key) != nullptr) PhysicsWorldManager2D_DestroyWorld(PhysicsWorldManager2D_Get(), key);
}

// Advances the world by dt seconds and returns false without stepping when the input or the
// world's state rules it out. A dt of zero is let through, while NaN, infinity and negative times
// are refused. Iterations are limited only from above here.
bool PhysicsWorld_Step(uint32_t key, float dt, int32_t iterations) {
    PhysicsWorld2D* world = WorldOf(key);
    if (world == nullptr || world->world->IsLocked() || !std::isfinite(dt) || dt < 0.0f ||
        iterations > kPhysicsMaxStepIterations)
        return false;
    // A paused world is refused here, before the manager sees the step. A world without a record
    // counts as running.
    if (const PhysicsWorldRecord* record = RecordOf(key); record != nullptr && PhysicsWorldRecord_IsPaused(*record, key))
        return false;
    return PhysicsWorldManager2D_StepWorld(PhysicsWorldManager2D_Get(), world, dt, iterations);
}

// The b2World's count less one, for the fixed body that the world holds for itself: three bodies
// made by a caller give a raw count of 4 and an answer of 3.
int32_t PhysicsWorld_GetBodyCount(uint32_t key) {
    const PhysicsWorld2D* world = WorldOf(key);
    return world != nullptr ? world->world->GetBodyCount() - 1 : 0;
}

// Tells whether the world's record marks it as paused, the same test that makes PhysicsWorld_Step
// refuse. No record means false.
bool PhysicsWorld_GetRecordFlag(uint32_t key) {
    const PhysicsWorldRecord* record = RecordOf(key);
    return record != nullptr && PhysicsWorldRecord_IsPaused(*record, key);
}

bool PhysicsWorld_GetLibraryFlag(uint32_t key) { return PhysicsIds_WorldOption(key); }

// Sets warm starting on a live world. The stored option and the b2World must change together,
// since PhysicsWorld_GetLibraryFlag reads the first and the solver the second; a locked world
// therefore changes neither.
void PhysicsWorld_ApplyLibraryFlag(uint32_t key, bool on) {
    b2World* world = PhysicsIds_World(key);
    if (world == nullptr || world->IsLocked()) return;
    PhysicsIds_SetWorldOption(key, on);
    world->SetWarmStarting(on);
}

WorldDefinition2D* PhysicsWorld_ReadDefinition(WorldDefinition2D* area, uint32_t key) {
    // The defaults go in first, so an invalid key yields a complete default definition, and any
    // field not overwritten below keeps its default.
    WorldDefinition2D_Copy(area, &WorldDefinition2D_Default());
    const PhysicsWorld2D* world = WorldOf(key);
    if (world == nullptr) return area;
    // These values come from the live b2World, so changes made after creation, such as a new
    // gravity, show up in the result.
    const b2Vec2 gravity = world->world->GetGravity();
    area->gravity[0] = gravity.x;
    area->gravity[1] = gravity.y;
    area->allowSleep = world->world->GetAllowSleeping() ? 1 : 0;
    area->continuous = world->world->GetContinuousPhysics() ? 1 : 0;
    area->subStepping = world->world->GetSubStepping() ? 1 : 0;
    area->warmStarting = world->world->GetWarmStarting() ? 1 : 0;
    return area;
}

WorldDefinitionTable2D* WorldDefinitionTable_BuildDefault(WorldDefinitionTable2D* area) {
    return WorldDefinitionTable_Copy(area, &WorldDefinitionTable2D_Default());
}

// Writes the world's owner id, or 0 when the key has no world, so a caller can't tell a missing
// world from one whose owner id is 0.
InstanceIdRef* PhysicsWorld_GetOwner(InstanceIdRef* area, uint32_t key) {
    const PhysicsWorld2D* world = WorldOf(key);
    area->instanceId = world != nullptr ? world->owner.instanceId : 0;
    return area;
}

void PhysicsWorld_SetOwner(uint32_t key, const InstanceIdRef* owner) {
    if (PhysicsWorld2D* world = WorldOf(key)) world->owner = *owner;
}

// Counts live worlds by rebuilding the key of every slot and testing it. Slots count from 0 but
// keys are made from slot + 1, so slot 0 is tested as PhysicsWorldKey_Make(1, generation of slot
// 0). The registry argument plays no part in the result.
int32_t PhysicsWorldRegistry_CountWorlds(PhysicsWorldRegistry*) {
    int32_t count = 0;
    for (uint32_t i = 0; i < kPhysicsMaxWorlds; ++i)
        count += PhysicsIds_WorldKeyIsValid(PhysicsWorldKey_Make(i + 1, PhysicsIds_WorldGeneration(i))) ? 1 : 0;
    return count;
}

namespace {

// Runs f on the key's world and returns its answer, or the fallback when the key has no world. The
// fallback also fixes the result type, so 0 gives an int32_t count and 0.0f a float. There is no
// lock test, so reads also run during a step; f must therefore not change the world.
template <class R, class F>
R ReadWorld(uint32_t key, R fallback, F&& f) {
    b2World* world = PhysicsIds_World(key);
    return world != nullptr ? f(world) : fallback;
}
// Runs f only when the world exists and is not locked, because Box2D does not allow changes such
// as disabling a body while a step is running. A skipped change is silent, so callers that need to
// know must count inside f, as ChangeBodies does.
template <class F>
void ChangeWorld(uint32_t key, F&& f) {
    b2World* world = PhysicsIds_World(key);
    if (world != nullptr && !world->IsLocked()) f(world);
}

}  // namespace

// Bounds of every shape in the world, asleep or awake, as the union of the boxes of the shapes'
// children. A chain has one child per segment, so each segment is boxed on its own. A world
// without shapes gives a zeroed result.
Bounds2D* PhysicsWorld_GetBounds(Bounds2D* area, uint32_t key) {
    *area = ReadWorld(key, Bounds2D{}, [](b2World* w) {
        Bounds2D all{};
        bool any = false;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
                for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    b2AABB box;
                    f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                    const Bounds2D one{{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
                    // The first box replaces the zeroed start instead of being joined to it;
                    // otherwise the origin would always be inside. A single box from (5, 5) to (6,
                    // 6) would come out as (0, 0) to (6, 6).
                    all = any ? Bounds2D_Union(all, one) : one;
                    any = true;
                }
        return all;
    });
    return area;
}
// These are the raw b2World totals, so the body number includes the world's own fixed body: where
// PhysicsWorld_GetBodyCount gives 3, this gives 4.
WorldCounts2D* PhysicsWorld_GetCounts(WorldCounts2D* area, uint32_t key) {
    *area = ReadWorld(key, WorldCounts2D{}, [](b2World* w) {
        return WorldCounts2D{w->GetBodyCount(), w->GetJointCount(), w->GetContactCount(), w->GetProxyCount()};
    });
    return area;
}
// Timings of the latest step, which Box2D records in milliseconds, followed by the current height
// and balance of the broad-phase tree. The initialiser is positional, so its order must match the
// fields of WorldProfile2D.
WorldProfile2D* PhysicsWorld_GetProfile(WorldProfile2D* area, uint32_t key) {
    *area = ReadWorld(key, WorldProfile2D{}, [](b2World* w) {
        const b2Profile& p = w->GetProfile();
        return WorldProfile2D{p.step,          p.collide,       p.solve,      p.solveInit,
                              p.solveVelocity, p.solvePosition, p.broadphase, p.solveTOI,
                              w->GetTreeHeight(), w->GetTreeBalance()};
    });
    return area;
}
namespace {
int32_t ShapeCount(const b2Body* b) {
    int32_t n = 0;
    for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) ++n;
    return n;
}
}  // namespace
// Returns the index-th body that passes the filters, in list order, or a zeroed entry when there
// are too few or the index is negative. Box2D puts new bodies at the head of its list, so index 0
// is the newest match, and indices shift when bodies are created, destroyed or, with awakeOnly,
// fall asleep.
WorldBodyEntry2D* PhysicsWorld_FindBody(WorldBodyEntry2D* area, uint32_t key, uint8_t awakeOnly, int32_t index) {
    *area = ReadWorld(key, WorldBodyEntry2D{}, [&](b2World* w) {
        int32_t i = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            if (awakeOnly != 0 && !b->IsAwake()) continue;
            const uint64_t id = PhysicsIds_BodyIdOf(key, b);
            if (id == 0) continue;  // a body the layer did not make
            // The position advances only for bodies that got past both filters. With a list of A,
            // the fixed body and B, index 1 finds B, because the fixed body is passed over without
            // using up a number.
            if (i++ == index) return WorldBodyEntry2D{id, static_cast<int32_t>(b->GetType()), ShapeCount(b)};
        }
        return WorldBodyEntry2D{};
    });
    return area;
}
WorldBodyEntry2D* PhysicsWorld_GetBodyAt(WorldBodyEntry2D* area, uint32_t key, int32_t index) {
    return PhysicsWorld_FindBody(area, key, 0, index);
}
// Walks the joints as PhysicsWorld_FindBody walks bodies, numbering only joints that have an id.
// An end attached to a body the layer did not make shows body id 0 although the joint itself is
// listed.
WorldJointEntry2D* PhysicsWorld_GetJointAt(WorldJointEntry2D* area, uint32_t key, int32_t index) {
    *area = ReadWorld(key, WorldJointEntry2D{}, [&](b2World* w) {
        int32_t i = 0;
        for (b2Joint* j = w->GetJointList(); j != nullptr; j = j->GetNext()) {
            const uint64_t id = PhysicsIds_JointIdOf(key, j);
            if (id == 0) continue;
            if (i++ == index)
                return WorldJointEntry2D{id, PhysicsIds_BodyIdOf(key, j->GetBodyA()),
                                         PhysicsIds_BodyIdOf(key, j->GetBodyB()), static_cast<int32_t>(j->GetType()),
                                         0};
        }
        return WorldJointEntry2D{};
    });
    return area;
}
WorldBodyState2D* PhysicsWorld_GetBodyState(WorldBodyState2D* area, uint32_t key, uint64_t body) {
    *area = {};
    b2Body* b = PhysicsIds_Body(body);
    // A body id names its own world, so an id that resolves is still refused when it belongs to a
    // world other than the key's. The result then stays zeroed.
    if (b == nullptr || PhysicsIds_WorldKeyOf(body) != key || !PhysicsIds_WorldKeyIsValid(key)) return area;
    *area = {{b->GetPosition().x, b->GetPosition().y},
             {b->GetLinearVelocity().x, b->GetLinearVelocity().y},
             b->GetAngle(),
             b->GetAngularVelocity(),
             b->GetMass(),
             static_cast<int32_t>(b->GetType()),
             b->IsAwake() ? 1 : 0,
             ShapeCount(b)};
    return area;
}
namespace {
// The distance of two shapes' children of the world, the second moved by
// the offset; zero for shapes of another world, children they lack or a
// non-finite offset.
ShapeDistance2D Distance(uint32_t key, uint64_t shapeA, uint64_t shapeB, int32_t childA, int32_t childB, bool useRadii,
                         b2Vec2 offsetB) {
    b2Fixture* a = PhysicsIds_Shape(shapeA);
    b2Fixture* b = PhysicsIds_Shape(shapeB);
    // The child tests come after the null tests because they read the shapes, and the order of the
    // || chain guarantees that. The zeroed answer has distance 0 but also a zero last field, which
    // tells it apart from a real overlap, where that field is 1.
    if (a == nullptr || b == nullptr || PhysicsIds_WorldKeyOf(shapeA) != key || PhysicsIds_WorldKeyOf(shapeB) != key ||
        !PhysicsIds_WorldKeyIsValid(key) || childA < 0 || childA >= a->GetShape()->GetChildCount() || childB < 0 ||
        childB >= b->GetShape()->GetChildCount() || !PhysicsIds_VectorIsValid(offsetB))
        return ShapeDistance2D{};
    b2DistanceInput input;
    input.proxyA.Set(a->GetShape(), childA);
    input.proxyB.Set(b->GetShape(), childB);
    // The transforms are copied into the input, so adding the offset below moves shape B for this
    // query only and leaves its body where it is.
    input.transformA = a->GetBody()->GetTransform();
    input.transformB = b->GetBody()->GetTransform();
    input.transformB.p += offsetB;
    input.useRadii = useRadii;
    b2SimplexCache cache;
    // b2Distance reads the cache to start from an earlier simplex, so the count has to be 0 before
    // the first call; an unset count would make it read garbage indices.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // Rounding can leave a tiny gap between touching shapes, so anything below ten epsilons, about
    // 0.0000012, is reported as overlap. Only the closest point on shape A is returned.
    return {{output.pointA.x, output.pointA.y}, output.distance, output.distance < 10.0f * b2_epsilon ? 1 : 0};
}
}  // namespace
// Compares child 0 of each shape, which is the whole shape for circles, polygons and edges but
// only the first segment of a chain. PhysicsWorld_GetChildDistance reaches the others.
ShapeDistance2D* PhysicsWorld_GetShapeDistance(ShapeDistance2D* area, uint32_t key, uint64_t shapeA, uint64_t shapeB,
                                               int32_t useRadii) {
    *area = Distance(key, shapeA, shapeB, 0, 0, useRadii != 0, {0.0f, 0.0f});
    return area;
}
ShapeDistance2D* PhysicsWorld_GetChildDistance(ShapeDistance2D* area, uint32_t key, uint64_t shapeA, uint64_t shapeB,
                                               int32_t childA, int32_t childB) {
    *area = Distance(key, shapeA, shapeB, childA, childB, true, {0.0f, 0.0f});
    return area;
}
// Answers how far apart the shapes would be with shape B shifted by offsetB in world units,
// without moving anything.
ShapeDistance2D* PhysicsWorld_GetShapeDistanceMoved(ShapeDistance2D* area, uint32_t key, uint64_t shapeA,
                                                    uint64_t shapeB, int32_t useRadii, Vector2f offsetB) {
    *area = Distance(key, shapeA, shapeB, 0, 0, useRadii != 0, {offsetB.x, offsetB.y});
    return area;
}
ShapeSweep2D* PhysicsWorld_SweepShape(ShapeSweep2D* area, uint32_t key, uint64_t shape, const Vector2f* translation,
                                      float maxFraction, int32_t typeMask, int32_t skipOwnBody) {
    return PhysicsWorld_SweepShapeFrom(area, key, shape, translation, maxFraction, typeMask, skipOwnBody, {0.0f, 0.0f});
}
// Sweeps child 0 of a shape along the translation and reports the first shape it would meet, as
// its id and the fraction of the motion at contact. The moving shape itself is always skipped, and
// skipOwnBody also skips its siblings on the same body. The sweep is a query: no body moves. Bad
// input or a miss leaves the result zeroed.
ShapeSweep2D* PhysicsWorld_SweepShapeFrom(ShapeSweep2D* area, uint32_t key, uint64_t shape, const Vector2f* translation,
                                          float maxFraction, int32_t typeMask, int32_t skipOwnBody, Vector2f start) {
    *area = {};
    const Vector2f motion = *translation;
    b2Fixture* moving = PhysicsIds_Shape(shape);
    b2World* world = PhysicsIds_World(key);
    if (moving == nullptr || world == nullptr || PhysicsIds_WorldKeyOf(shape) != key || !Vector2f_IsValid(motion) ||
        !Vector2f_IsValid(start) || !std::isfinite(maxFraction))
        return area;
    // The moving shape's outline in world terms, from the start offset.
    b2DistanceProxy proxy;
    proxy.Set(moving->GetShape(), 0);
    ShapeCastInput2D cast{};
    const b2Transform& from = moving->GetBody()->GetTransform();
    for (int32 i = 0; i < proxy.m_count; ++i) {
        // The points are baked into world space here, start offset included, so the cast needs no
        // transform for the moving shape and only the target's is passed on. The radius stays
        // separate because a transform does not change it.
        const b2Vec2 p = b2Mul(from, proxy.m_vertices[i]);
        cast.points[i] = {p.x + start.x, p.y + start.y};
    }
    cast.count = proxy.m_count;
    cast.radius = proxy.m_radius;
    cast.translation = motion;
    cast.maxFraction = maxFraction;
    ShapeSweep2D best{};
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        // typeMask has one bit per Box2D body type: static is 0, kinematic 1 and dynamic 2, so
        // their bits are 1, 2 and 4. A mask of 5 sweeps against static and dynamic bodies and
        // ignores kinematic ones.
        if ((typeMask & (1 << b->GetType())) == 0 || (skipOwnBody != 0 && b == moving->GetBody())) continue;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f == moving) continue;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                CastOutput2D hit;
                LibraryShape_ShapeCast(&hit, *f->GetShape(), child, b->GetTransform(), &cast);
                // Keeps the smallest fraction. On a tie the earlier shape in list order stays, as
                // an equal fraction does not replace it.
                if (hit.hit == 0 || (best.hit != 0 && hit.fraction >= best.fraction)) continue;
                const uint64_t id = PhysicsIds_ShapeIdOf(key, f);
                // A shape without an id can't be named to the caller, so it never becomes the best
                // hit and a farther shape with an id may win.
                if (id == 0) continue;
                best = {id, hit.fraction, 1};
            }
        }
    }
    *area = best;
    return area;
}
int32_t* PhysicsWorld_GetBodyCountInto(int32_t* area, uint32_t key) {
    *area = PhysicsWorld_GetBodyCount(key);
    return area;
}
// Finds the index-th live world in slot order. Callers can list the worlds by counting up from 0
// until the entry's world is 0, as PhysicsWorlds_CountBodiesInCircle does.
WorldSlotSummary2D* PhysicsWorld_GetWorldAt(WorldSlotSummary2D* area, int32_t index) {
    *area = {};
    int32_t live = 0;
    for (uint32_t i = 0; i < kPhysicsMaxWorlds; ++i) {
        const uint32_t key = PhysicsWorldKey_Make(i + 1, PhysicsIds_WorldGeneration(i));
        // live++ runs only when the key is valid, because || stops at the first true operand. With
        // slots 0 and 3 in use, index 1 therefore picks slot 3.
        if (!PhysicsIds_WorldKeyIsValid(key) || live++ != index) continue;
        b2World* w = PhysicsIds_World(key);
        *area = {key, PhysicsWorld_GetBodyCount(key), w->GetJointCount(), w->GetContactCount()};
        break;
    }
    return area;
}
namespace {
// The bodies of the world with a shape the test accepts.
template <class Touches>
int32_t CountBodies(uint32_t key, Touches&& touches) {
    return ReadWorld(key, 0, [&](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            bool hit = false;
            // Stops at the first accepted shape, so a body with several matching shapes counts
            // once. Bodies without an id are not filtered out here.
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr && !hit; f = f->GetNext()) hit = touches(f);
            n += hit ? 1 : 0;
        }
        return n;
    });
}
}  // namespace
// Uses Box2D's point test, which is false for edges and chains because they have no inside; only
// circles and polygons can count.
int32_t PhysicsWorld_CountBodiesAtPoint(uint32_t key, const Vector2f* point) {
    const Vector2f p = *point;
    if (!Vector2f_IsValid(p)) return 0;
    return CountBodies(key, [&](b2Fixture* f) { return f->TestPoint({p.x, p.y}); });
}
int32_t PhysicsWorld_CountBodiesInCircle(uint32_t key, const Circle2D* circle) {
    const Circle2D c = *circle;
    b2CircleShape disc;
    if (!Circle2D_ToShape(c, &disc)) return 0;
    // The disc is already in world coordinates, so it is tested with an identity transform while
    // each shape uses that of its body.
    b2Transform identity;
    identity.SetIdentity();
    return CountBodies(key, [&](b2Fixture* f) {
        // Every child has to be tried, since a chain may touch the disc with any one of its
        // segments.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&disc, 0, f->GetShape(), child, identity, f->GetBody()->GetTransform())) return true;
        return false;
    });
}

namespace {
// change(body) on every body of the mask's types; how many.
template <class Change>
int32_t ChangeBodies(uint32_t key, int32_t typeMask, Change&& change) {
    // Stays 0 when the key has no world or the world is locked, because ChangeWorld then never
    // runs the walk. Otherwise it counts the bodies handed to change, including those that already
    // had the requested value.
    int32_t changed = 0;
    ChangeWorld(key, [&](b2World* w) {
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            // Bodies the layer did not make (the world's own fixed body) stay.
            if ((typeMask & (1 << b->GetType())) == 0 || PhysicsIds_BodyIdOf(key, b) == 0) continue;
            change(b);
            ++changed;
        }
    });
    return changed;
}
}  // namespace
int32_t PhysicsWorld_SetBodiesAwake(uint32_t key, int32_t typeMask, uint8_t awake) {
    return ChangeBodies(key, typeMask, [&](b2Body* b) { b->SetAwake(awake != 0); });
}
// Both velocities are checked before any body is touched, so a bad value changes nothing and
// returns 0. Box2D ignores velocities set on static bodies, yet such bodies still count when the
// mask includes them. A zero velocity does not wake a sleeping body.
int32_t PhysicsWorld_SetBodiesVelocity(uint32_t key, int32_t typeMask, float angular, Vector2f linear) {
    if (!std::isfinite(angular) || !Vector2f_IsValid(linear)) return 0;
    return ChangeBodies(key, typeMask, [&](b2Body* b) {
        b->SetLinearVelocity({linear.x, linear.y});
        b->SetAngularVelocity(angular);
    });
}

namespace {
// Collects the library's tuning constants. Lengths are multiplied by PhysicsLengthScale2D, while
// angles, times and factors are not: at a scale of 10, aabbExtension becomes 1.0 and angularSlop
// stays the same. Gravity, switches and counts are left at zero for the callers to fill in.
WorldSettings2D LibraryTuning() {
    WorldSettings2D t{};
    t.linearSlop = PhysicsIds_LinearSlop();
    t.angularSlop = b2_angularSlop;
    t.polygonRadius = 2.0f * t.linearSlop;
    t.aabbExtension = 0.1f * PhysicsLengthScale2D;
    t.aabbMultiplier = b2_aabbMultiplier;
    t.maxTranslation = b2_maxTranslation * PhysicsLengthScale2D;
    t.maxRotation = b2_maxRotation;
    t.baumgarte = b2_baumgarte;
    t.toiBaumgarte = b2_toiBaumgarte;
    t.timeToSleep = b2_timeToSleep;
    t.linearSleepTolerance = b2_linearSleepTolerance * PhysicsLengthScale2D;
    t.angularSleepTolerance = b2_angularSleepTolerance;
    t.maxLinearCorrection = b2_maxLinearCorrection * PhysicsLengthScale2D;
    t.maxAngularCorrection = b2_maxAngularCorrection;
    t.maxPolygonVertices = b2_maxPolygonVertices;
    t.maxSubSteps = b2_maxSubSteps;
    t.maxTOIContacts = b2_maxTOIContacts;
    t.maxWorlds = static_cast<int32_t>(kPhysicsMaxWorlds);
    return t;
}
}  // namespace
// Combines the library tuning with the live state of one world. An unknown key gives an all-zero
// result, with the tuning zero as well.
WorldSettings2D* PhysicsWorld_GetSettings(WorldSettings2D* area, uint32_t key) {
    *area = {};
    b2World* w = PhysicsIds_World(key);
    if (w == nullptr) return area;
    *area = LibraryTuning();
    // The per-world values must follow the LibraryTuning assignment, which overwrites the whole
    // struct.
    area->gravity = {w->GetGravity().x, w->GetGravity().y};
    area->allowSleep = w->GetAllowSleeping() ? 1 : 0;
    area->warmStarting = w->GetWarmStarting() ? 1 : 0;
    area->continuous = w->GetContinuousPhysics() ? 1 : 0;
    area->subStepping = w->GetSubStepping() ? 1 : 0;
    area->bodyCount = PhysicsWorld_GetBodyCount(key);
    area->jointCount = w->GetJointCount();
    area->contactCount = w->GetContactCount();
    return area;
}
// The settings a world made from the default definition would begin with. The body, joint and
// contact counts stay zero because no world is involved.
WorldSettings2D* WorldSettings2D_GetDefault(WorldSettings2D* area) {
    const WorldDefinition2D& d = WorldDefinition2D_Default();
    *area = LibraryTuning();
    area->gravity = {d.gravity[0], d.gravity[1]};
    area->allowSleep = d.allowSleep;
    area->warmStarting = d.warmStarting;
    area->continuous = d.continuous;
    area->subStepping = d.subStepping;
    return area;
}

Vector2f* PhysicsWorld_GetGravity(Vector2f* area, uint32_t key) {
    *area = ReadWorld(key, Vector2f{}, [](b2World* w) { return Vector2f{w->GetGravity().x, w->GetGravity().y}; });
    return area;
}
// Ignores a gravity that is not finite. Box2D does not wake bodies for a gravity change, so
// sleeping ones stay put until something else wakes them; PhysicsWorld_SetBodiesAwakeAll can do
// that.
void PhysicsWorld_SetGravity(uint32_t key, const Vector2f* value) {
    const Vector2f gravity = *value;
    if (std::isfinite(gravity.x) && std::isfinite(gravity.y))
        ChangeWorld(key, [&](b2World* w) { w->SetGravity({gravity.x, gravity.y}); });
}
bool PhysicsWorld_GetAllowSleep(uint32_t key) { return ReadWorld(key, false, [](b2World* w) { return w->GetAllowSleeping(); }); }
// Turning sleep off makes Box2D wake every body in the world at once; turning it on only allows
// later steps to put them to sleep.
void PhysicsWorld_SetAllowSleep(uint32_t key, uint8_t on) { ChangeWorld(key, [&](b2World* w) { w->SetAllowSleeping(on != 0); }); }
bool PhysicsWorld_GetContinuous(uint32_t key) {
    return ReadWorld(key, false, [](b2World* w) { return w->GetContinuousPhysics(); });
}
void PhysicsWorld_SetContinuous(uint32_t key, uint8_t on) {
    ChangeWorld(key, [&](b2World* w) { w->SetContinuousPhysics(on != 0); });
}
bool PhysicsWorld_GetSubStepping(uint32_t key) { return ReadWorld(key, false, [](b2World* w) { return w->GetSubStepping(); }); }
void PhysicsWorld_SetSubStepping(uint32_t key, uint8_t on) { ChangeWorld(key, [&](b2World* w) { w->SetSubStepping(on != 0); }); }
int32_t PhysicsWorld_GetJointCount(uint32_t key) { return ReadWorld(key, 0, [](b2World* w) { return w->GetJointCount(); }); }
int32_t PhysicsWorld_GetContactCount(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) { return w->GetContactCount(); });
}
// Static bodies are left out whatever their awake flag says, since they never move.
int32_t PhysicsWorld_GetAwakeBodyCount(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) {
        int32_t awake = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            awake += b->GetType() != b2_staticBody && b->IsAwake() ? 1 : 0;
        return awake;
    });
}
// Makes the given point the new origin by subtracting it from all positions: with (100, 0), a body
// at (105, 3) ends up at (5, 3). Velocities are unchanged. World positions that a caller has
// stored must be shifted by the same amount.
void PhysicsWorld_ShiftOrigin(uint32_t key, const Vector2f* value) {
    const Vector2f offset = *value;
    if (std::isfinite(offset.x) && std::isfinite(offset.y))
        ChangeWorld(key, [&](b2World* w) { w->ShiftOrigin({offset.x, offset.y}); });
}

namespace {
// change(body) on every body the layer made in the world.
template <class Change>
int32_t ChangeAllBodies(uint32_t key, Change&& change) {
    // -1 has every bit set, so the type mask lets static, kinematic and dynamic bodies through.
    return ChangeBodies(key, -1, std::forward<Change>(change));
}
// The bodies the layer made in the world that the test accepts.
template <class Test>
int32_t CountLayerBodies(uint32_t key, Test&& test) {
    return ReadWorld(key, 0, [&](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            n += PhysicsIds_BodyIdOf(key, b) != 0 && test(b) ? 1 : 0;
        return n;
    });
}
}  // namespace
// Disabling a body removes its contacts and takes its shapes out of the broad phase, so it no
// longer collides or shows up in queries there; enabling puts the shapes back.
int32_t PhysicsWorld_SetBodiesEnabled(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) { b->SetEnabled(on != 0); });
}
// Forbidding sleep also wakes the body in Box2D, while allowing it leaves the body as it is.
int32_t PhysicsWorld_SetBodiesSleepAllowed(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) { b->SetSleepingAllowed(on != 0); });
}
int32_t PhysicsWorld_SetBodiesBullet(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) { b->SetBullet(on != 0); });
}
// When the setting changes, Box2D clears the body's angular velocity and recomputes its mass data,
// so a spinning body stops turning at once and does not resume when the flag is taken off.
int32_t PhysicsWorld_SetBodiesFixedRotation(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) { b->SetFixedRotation(on != 0); });
}
int32_t PhysicsWorld_SetBodiesAwakeAll(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) { b->SetAwake(on != 0); });
}
// Changes every shape of each body but returns the number of bodies, not shapes: two bodies with
// three shapes each give 2. A body without shapes counts too.
int32_t PhysicsWorld_SetShapesSensor(uint32_t key, uint8_t on) {
    return ChangeAllBodies(key, [&](b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) f->SetSensor(on != 0);
    });
}

int32_t PhysicsWorld_GetShapeCount(uint32_t key) {
    return ReadWorld(key, 0, [&](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) n += ShapeCount(b);
        return n;
    });
}
// Static bodies are excluded, so this is the number of movable layer bodies that are at rest and
// asleep.
int32_t PhysicsWorld_GetSleepingBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetType() != b2_staticBody && !b->IsAwake(); });
}
int32_t PhysicsWorld_GetStaticBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetType() == b2_staticBody; });
}
int32_t PhysicsWorld_GetKinematicBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetType() == b2_kinematicBody; });
}
int32_t PhysicsWorld_GetDynamicBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetType() == b2_dynamicBody; });
}
int32_t PhysicsWorld_GetEnabledBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->IsEnabled(); });
}
int32_t PhysicsWorld_GetProxyCount(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) { return w->GetProxyCount(); });
}
int32_t PhysicsWorld_GetTreeHeight(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) { return w->GetTreeHeight(); });
}
int32_t PhysicsWorld_GetTreeBalance(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) { return w->GetTreeBalance(); });
}
// The ratio of the summed areas of the tree's nodes to the root's area; a lower value means a
// tighter tree. An unknown key gives 0.
float PhysicsWorld_GetTreeQuality(uint32_t key) {
    return ReadWorld(key, 0.0f, [](b2World* w) { return w->GetTreeQuality(); });
}
int32_t PhysicsWorld_GetBulletBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->IsBullet(); });
}
int32_t PhysicsWorld_GetSensorShapeCount(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) n += f->IsSensor() ? 1 : 0;
        return n;
    });
}
// Box2D makes a contact as soon as two shapes' enlarged boxes overlap, so only the contacts whose
// shapes really touch are counted, which can be fewer than PhysicsWorld_GetContactCount.
int32_t PhysicsWorld_GetTouchingContactCount(uint32_t key) {
    return ReadWorld(key, 0, [](b2World* w) {
        int32_t n = 0;
        for (b2Contact* c = w->GetContactList(); c != nullptr; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
        return n;
    });
}
namespace {
// value(body) over the layer's bodies, combined from 0 (0 for an invalid key).
template <class Value, class Combine>
float FoldOverBodies(uint32_t key, Value&& value, Combine&& combine) {
    return ReadWorld(key, 0.0f, [&](b2World* w) {
        // The fold begins at 0, which suits a sum, and suits a maximum only for values that are
        // never negative, such as speeds and masses.
        float result = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            if (PhysicsIds_BodyIdOf(key, b) != 0) result = combine(result, value(b));
        return result;
    });
}
template <class Value>
float SumOverBodies(uint32_t key, Value&& value) {
    return FoldOverBodies(key, std::forward<Value>(value), [](float a, float b) { return a + b; });
}
}  // namespace
// Box2D gives static and kinematic bodies a mass of 0, so only dynamic ones add to the total.
float PhysicsWorld_GetTotalMass(uint32_t key) {
    return SumOverBodies(key, [](b2Body* b) { return b->GetMass(); });
}
float PhysicsWorld_GetKineticEnergy(uint32_t key) {
    return SumOverBodies(key, [](b2Body* b) {
        const b2Vec2 v = b->GetLinearVelocity();
        const float w = b->GetAngularVelocity();
        // GetInertia is taken about the body's origin, so mass times the squared distance to the
        // centre of mass is removed to get the inertia about that centre. With mass 2, local
        // centre (3, 0) and inertia 20, this leaves 20 - 18 = 2. At speed 1 and spin 2 the energy
        // is 0.5 * (2 * 1 + 2 * 4) = 5. Without the subtraction, the motion of an off-centre mass
        // would be counted twice.
        const float aboutCentre = b->GetInertia() - b->GetMass() * b->GetLocalCenter().LengthSquared();
        return 0.5f * (b->GetMass() * v.LengthSquared() + aboutCentre * w * w);
    });
}
// True only while a step is running on the world, which is when edits through ChangeWorld are
// dropped. An unknown key gives false.
bool PhysicsWorld_IsStepping(uint32_t key) { return PhysicsIds_World(key) != nullptr && PhysicsIds_WorldIsLocked(key); }
// Drops forces and torques gathered since the last step. This matters when automatic clearing is
// off, where they would otherwise carry over into the next step.
void PhysicsWorld_ClearForces(uint32_t key) {
    ChangeWorld(key, [](b2World* w) { w->ClearForces(); });
}

bool PhysicsWorld_GetAutoClearForces(uint32_t key) {
    return ReadWorld(key, false, [](b2World* w) { return w->GetAutoClearForces(); });
}
// Adds up the chains of each body by id. There is no id filter here, so PhysicsBody_GetChainCount
// is also called with 0 for bodies the layer did not make.
int32_t PhysicsWorld_GetChainCount(uint32_t key) {
    return ReadWorld(key, 0, [key](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            n += PhysicsBody_GetChainCount(PhysicsIds_BodyIdOf(key, b));
        return n;
    });
}
// type is compared with Box2D's own joint type number, so a value outside that enumeration simply
// matches nothing and gives 0.
int32_t PhysicsWorld_GetJointCountOfType(uint32_t key, int32_t type) {
    return ReadWorld(key, 0, [type](b2World* w) {
        int32_t n = 0;
        for (b2Joint* j = w->GetJointList(); j != nullptr; j = j->GetNext()) n += j->GetType() == type ? 1 : 0;
        return n;
    });
}
// Takes Box2D's shape type number. A chain is a single fixture and counts once, however many
// segments it has.
int32_t PhysicsWorld_GetShapeCountOfType(uint32_t key, int32_t type) {
    return ReadWorld(key, 0, [type](b2World* w) {
        int32_t n = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) n += f->GetType() == type ? 1 : 0;
        return n;
    });
}
int32_t PhysicsWorld_GetDisabledBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return !b->IsEnabled(); });
}
int32_t PhysicsWorld_GetFixedRotationBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->IsFixedRotation(); });
}
int32_t PhysicsWorld_GetSleepAllowedBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->IsSleepingAllowed(); });
}
// Counts layer bodies with an empty fixture list; they can move but have nothing to collide with.
int32_t PhysicsWorld_GetShapelessBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetFixtureList() == nullptr; });
}
int32_t PhysicsWorld_GetJointedBodyCount(uint32_t key) {
    return CountLayerBodies(key, [](b2Body* b) { return b->GetJointList() != nullptr; });
}
namespace {
// The largest value(body) over the layer's bodies (0 for none).
template <class Value>
float MaxOverBodies(uint32_t key, Value&& value) {
    return FoldOverBodies(key, std::forward<Value>(value), [](float a, float b) { return std::max(a, b); });
}
// The touching contacts that the test accepts.
template <class Test>
int32_t CountTouching(uint32_t key, Test&& test) {
    // The test returns a number and not just yes or no, so the same walk can count contacts (0 or
    // 1 each) or add up their points.
    return ReadWorld(key, 0, [&](b2World* w) {
        int32_t n = 0;
        for (b2Contact* c = w->GetContactList(); c != nullptr; c = c->GetNext())
            if (c->IsTouching()) n += test(c);
        return n;
    });
}
}  // namespace
float PhysicsWorld_GetMaxLinearSpeed(uint32_t key) {
    return MaxOverBodies(key, [](b2Body* b) { return b->GetLinearVelocity().Length(); });
}
float PhysicsWorld_GetMaxAngularSpeed(uint32_t key) {
    // Spin is signed, so the absolute value is needed; otherwise a world with only clockwise spin
    // would report the fold's start value, 0.
    return MaxOverBodies(key, [](b2Body* b) { return std::fabs(b->GetAngularVelocity()); });
}
float PhysicsWorld_GetHeaviestBodyMass(uint32_t key) {
    return MaxOverBodies(key, [](b2Body* b) { return b->GetMass(); });
}
// Angular momentum about the world origin, made of each body's own spin and the motion of its
// centre of mass. A body of mass 2 at (3, 0) moving at (0, 4) without spin gives 2 * (3 * 4 - 0 *
// 0) = 24. The result depends on the origin, so PhysicsWorld_ShiftOrigin can change it.
float PhysicsWorld_GetAngularMomentum(uint32_t key) {
    return SumOverBodies(key, [](b2Body* b) {
        const float aboutCentre = b->GetInertia() - b->GetMass() * b->GetLocalCenter().LengthSquared();
        return aboutCentre * b->GetAngularVelocity() + b->GetMass() * b2Cross(b->GetWorldCenter(), b->GetLinearVelocity());
    });
}
// Potential energy relative to the world origin, using each body's gravity scale. With gravity (0,
// -10), a body of mass 2 at height 3 has -2 * (-30) = 60. Bodies below the origin give negative
// values, so only differences carry meaning.
float PhysicsWorld_GetPotentialEnergy(uint32_t key) {
    const b2World* w = PhysicsIds_World(key);
    if (w == nullptr) return 0.0f;
    const b2Vec2 g = w->GetGravity();
    return SumOverBodies(key, [g](b2Body* b) { return -b->GetMass() * b->GetGravityScale() * b2Dot(g, b->GetWorldCenter()); });
}
// Sensors produce no manifold points in Box2D, so a touching sensor contact adds 0 here although
// it is counted as touching.
int32_t PhysicsWorld_GetContactPointCount(uint32_t key) {
    return CountTouching(key, [](b2Contact* c) { return c->GetManifold()->pointCount; });
}
int32_t PhysicsWorld_GetSensorContactCount(uint32_t key) {
    return CountTouching(key, [](b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor() ? 1 : 0; });
}
// A contact is counted when at least one of its bodies is awake; a touching pair that is wholly
// asleep is left out.
int32_t PhysicsWorld_GetActiveContactCount(uint32_t key) {
    return CountTouching(key, [](b2Contact* c) {
        return c->GetFixtureA()->GetBody()->IsAwake() || c->GetFixtureB()->GetBody()->IsAwake() ? 1 : 0;
    });
}
// A negative scale is accepted and makes the bodies rise against gravity; only values that are not
// finite are refused.
int32_t PhysicsWorld_SetBodiesGravityScale(uint32_t key, float scale) {
    if (!std::isfinite(scale)) return 0;
    return ChangeAllBodies(key, [scale](b2Body* b) { b->SetGravityScale(scale); });
}
int32_t PhysicsWorld_SetBodiesLinearDamping(uint32_t key, float damping) {
    // Negative damping would make bodies gain speed with each step, so it is refused along with
    // NaN and infinity, and no body is changed.
    if (!std::isfinite(damping) || damping < 0.0f) return 0;
    return ChangeAllBodies(key, [damping](b2Body* b) { b->SetLinearDamping(damping); });
}
int32_t PhysicsWorld_SetBodiesAngularDamping(uint32_t key, float damping) {
    if (!std::isfinite(damping) || damping < 0.0f) return 0;
    return ChangeAllBodies(key, [damping](b2Body* b) { b->SetAngularDamping(damping); });
}

WorldMassCenter2D* PhysicsWorld_GetMassCenter(WorldMassCenter2D* area, uint32_t key) {
    WorldMassCenter2D m{};
    b2Vec2 weighted{0, 0};
    // The walk works through the captured locals; ReadWorld needs a value to return, so the 0 here
    // and at the end of the lambda is ignored.
    ReadWorld(key, 0, [&](b2World* w) {
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            // Bodies without mass are left out of both the sum and the body count. Writing the
            // test as not greater than zero also drops a NaN mass.
            if (PhysicsIds_BodyIdOf(key, b) == 0 || !(b->GetMass() > 0.0f)) continue;
            weighted += b->GetMass() * b->GetWorldCenter();
            m.mass += b->GetMass();
            ++m.bodies;
        }
        return 0;
    });
    // The mass-weighted mean of the centres: mass 1 at (0, 0) and mass 3 at (4, 0) give 12 / 4 = 3
    // on the x axis. The test avoids dividing by zero in a world with no massive bodies, whose
    // centre stays zeroed.
    if (m.mass > 0.0f) m.center = {weighted.x / m.mass, weighted.y / m.mass};
    *area = m;
    return area;
}
// Each value comes from its own walk over the bodies, so the cost is four passes. The numbers
// agree with one another as long as the world is not stepped in between.
WorldMomentum2D* PhysicsWorld_GetMomentum(WorldMomentum2D* area, uint32_t key) {
    const float px = SumOverBodies(key, [](b2Body* b) { return b->GetMass() * b->GetLinearVelocity().x; });
    const float py = SumOverBodies(key, [](b2Body* b) { return b->GetMass() * b->GetLinearVelocity().y; });
    *area = {{px, py}, PhysicsWorld_GetAngularMomentum(key), PhysicsWorld_GetKineticEnergy(key)};
    return area;
}
// The three type counts add up to the layer's bodies. The awake count overlaps them, so it must
// not be added in.
WorldBodyTypeCounts2D* PhysicsWorld_GetBodyTypeCounts(WorldBodyTypeCounts2D* area, uint32_t key) {
    *area = {PhysicsWorld_GetStaticBodyCount(key), PhysicsWorld_GetKinematicBodyCount(key),
             PhysicsWorld_GetDynamicBodyCount(key), CountLayerBodies(key, [](b2Body* b) { return b->IsAwake(); })};
    return area;
}
// The first count includes pairs whose boxes overlap without the shapes touching; the other three
// look at touching contacts only.
WorldContactCounts2D* PhysicsWorld_GetContactCounts(WorldContactCounts2D* area, uint32_t key) {
    *area = {PhysicsWorld_GetContactCount(key), PhysicsWorld_GetTouchingContactCount(key),
             PhysicsWorld_GetContactPointCount(key), PhysicsWorld_GetSensorContactCount(key)};
    return area;
}
WorldTree2D* PhysicsWorld_GetTree(WorldTree2D* area, uint32_t key) {
    *area = {PhysicsWorld_GetProxyCount(key), PhysicsWorld_GetTreeHeight(key), PhysicsWorld_GetTreeBalance(key),
             PhysicsWorld_GetTreeQuality(key)};
    return area;
}
// Like PhysicsWorld_GetBounds, but limited to awake bodies that have an id, so sleeping bodies do
// not stretch the box. Nothing awake gives a zeroed result.
Bounds2D* PhysicsWorld_GetAwakeBounds(Bounds2D* area, uint32_t key) {
    Bounds2D all{};
    bool first = true;
    ReadWorld(key, 0, [&](b2World* w) {
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            if (!b->IsAwake() || PhysicsIds_BodyIdOf(key, b) == 0) continue;
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
                for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    b2AABB box;
                    f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                    const Bounds2D one{{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
                    all = first ? one : Bounds2D_Union(all, one);
                    first = false;
                }
        }
        return 0;
    });
    *area = all;
    return area;
}
// Gathers the world's mechanical totals. The result is built in a local and copied to area once it
// is complete.
WorldEnergy2D* PhysicsWorld_GetEnergy(WorldEnergy2D* area, uint32_t key) {
    WorldEnergy2D e{};
    PhysicsWorld_GetMomentum(&e.momentum, key);
    e.potentialEnergy = PhysicsWorld_GetPotentialEnergy(key);
    e.maxLinearSpeed = PhysicsWorld_GetMaxLinearSpeed(key);
    e.maxAngularSpeed = PhysicsWorld_GetMaxAngularSpeed(key);
    // A body is moving when either velocity is not exactly zero, with no tolerance. An awake body
    // that stands still therefore counts as awake but not as moving.
    e.movingBodies = CountLayerBodies(key, [](b2Body* b) {
        return b->GetLinearVelocity().LengthSquared() > 0.0f || b->GetAngularVelocity() != 0.0f;
    });
    e.awakeBodies = CountLayerBodies(key, [](b2Body* b) { return b->IsAwake(); });
    *area = e;
    return area;
}
namespace {
// The index-th (shape, body) pair of the world that pick(body, shape)
// answers with a nonzero handle, in the bodies' order.
template <class Pick>
WorldShapeEntry2D NthPair(uint32_t key, int32_t index, Pick&& pick) {
    return ReadWorld(key, WorldShapeEntry2D{}, [&](b2World* w) {
        int32_t i = 0;
        for (b2Body* b = w->GetBodyList(); b != nullptr; b = b->GetNext()) {
            const uint64_t body = PhysicsIds_BodyIdOf(key, b);
            if (body == 0) continue;
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                const uint64_t picked = pick(f);
                // Shapes for which pick answers 0 do not use up a position, because i++ is reached
                // only for a nonzero answer. This is what lets PhysicsWorld_GetChainAt number
                // chains with the same walk.
                if (picked != 0 && i++ == index) return WorldShapeEntry2D{picked, body};
            }
        }
        return WorldShapeEntry2D{};
    });
}
// The index-th touching contact of the world.
b2Contact* NthTouching(uint32_t key, int32_t index) {
    // The world owns the returned contact, and a later step may destroy it, so use the pointer at
    // once and do not keep it. A null answer means a missing world, a negative index or too few
    // touching contacts.
    return ReadWorld(key, static_cast<b2Contact*>(nullptr), [index](b2World* w) -> b2Contact* {
        int32_t i = 0;
        for (b2Contact* c = w->GetContactList(); c != nullptr; c = c->GetNext())
            if (c->IsTouching() && i++ == index) return c;
        return nullptr;
    });
}
}  // namespace
WorldShapeEntry2D* PhysicsWorld_GetShapeAt(WorldShapeEntry2D* area, uint32_t key, int32_t index) {
    *area = NthPair(key, index, [key](b2Fixture* f) { return PhysicsIds_ShapeIdOf(key, f); });
    return area;
}
WorldShapeEntry2D* PhysicsWorld_GetChainAt(WorldShapeEntry2D* area, uint32_t key, int32_t index) {
    // Each chain counted at its first segment.
    *area = NthPair(key, index, [key](b2Fixture* f) {
        const uint64_t shape = PhysicsIds_ShapeIdOf(key, f);
        const uint64_t chain = PhysicsIds_ShapeChain(shape);
        // Only the shape that is segment 0 answers with the chain's id. A chain of three segments
        // thus gives its id once and 0 twice, and takes a single position in the numbering.
        return chain != 0 && PhysicsIds_ChainSegment(chain, 0) == shape ? chain : uint64_t{0};
    });
    return area;
}
WorldContactEntry2D* PhysicsWorld_GetContactAt(WorldContactEntry2D* area, uint32_t key, int32_t index) {
    *area = {};
    if (b2Contact* c = NthTouching(key, index)) {
        const bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        *area = {PhysicsIds_ContactOf(key, c), c->GetManifold()->pointCount,
                 kWorldContactTouching | (sensor ? kWorldContactSensor : 0u)};
    }
    return area;
}
WorldContactDetail2D* PhysicsWorld_GetContactDetail(WorldContactDetail2D* area, uint32_t key, int32_t index) {
    *area = {};
    // Uses the same numbering as PhysicsWorld_GetContactAt, so one index gives the same contact in
    // both as long as the world has not changed in between.
    if (b2Contact* c = NthTouching(key, index)) {
        b2WorldManifold manifold;
        c->GetWorldManifold(&manifold);
        *area = {PhysicsIds_ContactOf(key, c), PhysicsIds_ShapeIdOf(key, c->GetFixtureA()),
                 PhysicsIds_ShapeIdOf(key, c->GetFixtureB()), {manifold.normal.x, manifold.normal.y}};
    }
    return area;
}
ShapeDistance2D* PhysicsWorld_GetBodyDistance(ShapeDistance2D* area, uint32_t key, uint64_t bodyA, uint64_t bodyB,
                                              int32_t useRadii) {
    *area = {};
    b2Body* a = PhysicsIds_Body(bodyA);
    b2Body* b = PhysicsIds_Body(bodyB);
    if (a == nullptr || b == nullptr || PhysicsIds_WorldKeyOf(bodyA) != key || PhysicsIds_WorldKeyOf(bodyB) != key)
        return area;
    // Marks whether a first distance has been stored. The result starts with distance 0, which no
    // measured distance could go below, so without the flag it would never be replaced.
    bool found = false;
    for (b2Fixture* fa = a->GetFixtureList(); fa != nullptr; fa = fa->GetNext())
        for (b2Fixture* fb = b->GetFixtureList(); fb != nullptr; fb = fb->GetNext())
            for (int32 i = 0; i < fa->GetShape()->GetChildCount(); ++i)
                for (int32 j = 0; j < fb->GetShape()->GetChildCount(); ++j) {
                    // Every child of one body is measured against every child of the other, so two
                    // chains of 100 segments each cost 10,000 distance queries. Bodies without
                    // shapes leave the result zeroed.
                    const ShapeDistance2D one = Distance(key, PhysicsIds_ShapeIdOf(key, fa), PhysicsIds_ShapeIdOf(key, fb),
                                                         i, j, useRadii != 0, {0.0f, 0.0f});
                    if (!found || one.distance < area->distance) *area = one;
                    found = true;
                }
    return area;
}

// Fills both halves from the same key; an unknown key leaves settings and profile zeroed.
WorldReport2D* PhysicsWorld_GetReport(WorldReport2D* area, uint32_t key) {
    PhysicsWorld_GetSettings(&area->settings, key);
    PhysicsWorld_GetProfile(&area->profile, key);
    return area;
}
WorldReport2D* WorldReport2D_GetDefault(WorldReport2D* area) {
    WorldSettings2D_GetDefault(&area->settings);
    // There is no world and so no step to take timings from; the profile is cleared so that old
    // values in the caller's storage do not remain.
    area->profile = {};
    return area;
}
int32_t PhysicsWorlds_CountBodiesInCircle(const Circle2D* circle) {
    int32_t n = 0;
    WorldSlotSummary2D slot;
    // GetWorldAt returns the address of slot, so the loop test fills slot and checks it in one go,
    // and the body then uses slot.world. Past the last live world the entry is zeroed, which ends
    // the loop.
    for (int32_t i = 0; PhysicsWorld_GetWorldAt(&slot, i)->world != 0; ++i)
        n += PhysicsWorld_CountBodiesInCircle(slot.world, circle);
    return n;
}

}  // namespace orrery
