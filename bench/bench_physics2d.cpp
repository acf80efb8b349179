// The 2D closest-point query, the filtered contact walk and the all-hits ray
// through a space, each beside the same work written directly against Box2D.
#include <benchmark/benchmark.h>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "bench/bench_pair.h"
#include "bindings/physics2d/physics_handle_bindings.h"
#include "objects/entities/game_entity.h"
#include "physics2d/body_frames_2d.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/world_control_2d.h"
#include "physics2d/world_queries_2d.h"

namespace orrery {
namespace {

// One installed module with a world; colliders on entities of that world.
struct Scene {
    Scene() {
        Physics2D_Install();
        manager = PhysicsWorldManager2D_Get();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    }
    ~Scene() {
        // The module goes down while the colliders and entities still exist. Colliders are freed
        // before entities because each one holds a plain pointer to its owner.
        Physics2D_Uninstall();
        colliders.clear();
        entities.clear();
    }
    // Makes one entity, one collider and one body, with a box fixture for each centre. The scene
    // owns the objects. The returned pointer stays valid as more are added, since the vectors move
    // only the unique_ptrs. Callers pass a different id for each collider.
    ShapeComponent2D* Collider(int32_t id, b2BodyType type, b2Vec2 position,
                               const std::vector<b2Vec2>& centres, float half) {
        entities.push_back(std::make_unique<GameEntity>(1));
        colliders.push_back(std::make_unique<ShapeComponent2D>(1));
        ShapeComponent2D* collider = colliders.back().get();
        collider->instanceId = id;
        collider->owner = entities.back().get();
        PhysicsWorld2D_AttachEntity(manager, collider->owner, world->handle);
        b2BodyDef def;
        def.type = type;
        def.position = position;
        b2Body* body = PhysicsWorld2D_AddBody(world, def, nullptr);
        for (const b2Vec2& centre : centres) {
            b2PolygonShape box;
            // Every box is tilted by 0.3 radians, so a box of half size 0.5 reaches about 0.63
            // from its centre along each axis.
            box.SetAsBox(half, half, centre, 0.3f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            PhysicsWorld2D_AddFixture(world, collider, body, fixture);
        }
        return collider;
    }

    PhysicsWorldManager2D* manager = nullptr;
    PhysicsWorld2D* world = nullptr;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<ShapeComponent2D>> colliders;
};

// Lays the centres out in a row, not a circle: x grows by 3 and y cycles through 0, 0.5 and 1, so
// i = 4 gives (12, 0.5). Boxes of half size 0.5 reach at most 0.71 from their centre and so never
// overlap.
std::vector<b2Vec2> Ring(int64_t count) {
    std::vector<b2Vec2> centres;
    for (int64_t i = 0; i < count; ++i)
        centres.push_back({3.0f * static_cast<float>(i), 0.5f * static_cast<float>(i % 3)});
    return centres;
}

void BM_ShapeComponent2D_ClosestPoint(benchmark::State& state) {
    Scene scene;
    ShapeComponent2D* collider = scene.Collider(1, b2_staticBody, {0, 0}, Ring(state.range(0)), 0.5f);
    // Done before the loop so that preparing the queries is not timed.
    scene.manager->PrepareQueries();
    b2Vec2 point{7.3f, 9.1f};
    b2Vec2 out{};
    for (auto _ : state) {
        ShapeComponent2D_ClosestPoint(&point, collider, &out);
        benchmark::DoNotOptimize(out);
        // Changes the input on each pass. Floats near 7.3 are about 4.8e-7 apart, so the step is
        // not lost in rounding. The baseline moves its point the same way.
        point.x += 1e-6f;
    }
}

void BM_Box2dDistance_ClosestPoint(benchmark::State& state) {
    Scene scene;
    ShapeComponent2D* collider = scene.Collider(1, b2_staticBody, {0, 0}, Ring(state.range(0)), 0.5f);
    // All the fixtures sit on one body, so the first one leads to the rest. This needs a count of
    // at least one.
    b2Body* body = collider->shapes.data[0]->GetBody();
    b2Vec2 point{7.3f, 9.1f};
    b2CircleShape probe;
    // A circle of radius zero stands for the point. Its centre is already in world coordinates,
    // hence the identity transform below.
    probe.m_radius = 0.0f;
    for (auto _ : state) {
        probe.m_p = point;
        b2DistanceInput input;
        input.proxyA.Set(&probe, 0);
        input.transformA.SetIdentity();
        input.transformB = body->GetTransform();
        // Box2D polygons carry a thin skin radius. With radii on, the distance and pointB are
        // taken at the outside of that skin.
        input.useRadii = true;
        // Just under the largest float, so the first measured distance replaces it. With no
        // fixtures the answer stays the query point itself.
        float best = 3.4e38f;
        b2Vec2 bestPoint = point;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                input.proxyB.Set(fixture->GetShape(), child);
                b2SimplexCache cache;
                // b2Distance reads the cache before writing it, so the count must be zero for a
                // fresh start on each shape.
                cache.count = 0;
                b2DistanceOutput output;
                b2Distance(&output, &cache, &input);
                // Strictly less, so on a tie the fixture met first in the body's list wins.
                if (output.distance < best) {
                    best = output.distance;
                    bestPoint = output.pointB;
                }
            }
        }
        benchmark::DoNotOptimize(bestPoint);
        point.x += 1e-6f;
    }
}

// A floor touched by `count` small boxes resting on it: count contacts, all
// involving the floor, with normals pointing up from it.
struct ContactScene : Scene {
    // Builds the floor through Collider, then swaps its small box for a flat one of half width
    // count, whose top is at y = 0.5. The boxes centred at 0.95 reach down to about 0.32 and so
    // overlap it. They stand 2 apart and reach 0.63 sideways, so they do not touch each other.
    explicit ContactScene(int64_t count) {
        floor = Collider(1, b2_staticBody, {0, 0}, {{0, 0}}, 0.5f);
        b2PolygonShape wide;
        wide.SetAsBox(static_cast<float>(count), 0.5f);
        b2FixtureDef def;
        def.shape = &wide;
        b2Body* floorBody = floor->shapes.data[0]->GetBody();
        floorBody->DestroyFixture(floor->shapes.data[0]);
        // The list must not keep the pointer to the fixture just destroyed. The plain walk later
        // reads entry 0 as the floor's fixture.
        floor->shapes.count = 0;
        PhysicsWorld2D_AddFixture(world, floor, floorBody, def);
        for (int64_t i = 0; i < count; ++i) {
            Collider(static_cast<int32_t>(2 + i), b2_dynamicBody,
                     {-static_cast<float>(count) + 1.0f + 2.0f * static_cast<float>(i), 0.95f}, {{0, 0}},
                     0.5f);
        }
        // In Box2D a step of zero time still finds and updates contacts but moves no body, so the
        // overlaps stay as placed.
        PhysicsWorldManager2D_StepWorld(manager, world, 0.0f, 1);
    }
    ShapeComponent2D* floor = nullptr;
};

void BM_HasAnyContactFiltered_Walk(benchmark::State& state) {
    ContactScene scene(state.range(0));
    PhysicsQueryFilter filter{};
    filter.angleTestOn = 1;
    filter.rangeMin = 0;
    filter.rangeMax = 1;
    filter.minNormalAngle = 180;  // the normals point up (90): every contact is walked and refused
    filter.maxNormalAngle = 200;
    for (auto _ : state)
        benchmark::DoNotOptimize(ShapeComponent2D_HasAnyContactFiltered(scene.floor, &filter));
    // Reports how many contacts the world held, to confirm that the walk had the intended length.
    state.counters["contacts"] = static_cast<double>(scene.world->contacts.contacts.count);
}

void BM_PlainContactWalk_Walk(benchmark::State& state) {
    ContactScene scene(state.range(0));
    const b2Fixture* floorFixture = scene.floor->shapes.data[0];
    for (auto _ : state) {
        bool found = false;
        for (b2Contact* c = scene.world->world->GetContactList(); c != nullptr; c = c->GetNext()) {
            // The world's list holds every contact, and the floor may be on either side of one, so
            // both fixtures are compared.
            if (c->GetFixtureA() != floorFixture && c->GetFixtureB() != floorFixture) continue;
            if (!c->IsEnabled() || !c->IsTouching()) continue;
            b2WorldManifold manifold;
            c->GetWorldManifold(&manifold);
            // The normal has unit length, so its y is never below -1. Testing it keeps the
            // manifold work in use.
            if (manifold.normal.y < -2.0f) found = true;  // never: keeps the walk going
        }
        benchmark::DoNotOptimize(found);
    }
}

// `count` boxes on the x axis, each a collider of its own, and a ray along
// the axis through all of them.
struct RayScene : Scene {
    // The ray starts at x = -2 and ends at 3 * count, past the last box at 3 * (count - 1). For
    // 1000 boxes it is 3002 long and ends at 3000, with the last centre at 2997.
    explicit RayScene(int64_t count) {
        for (int64_t i = 0; i < count; ++i)
            Collider(static_cast<int32_t>(1 + i), b2_staticBody, {3.0f * static_cast<float>(i), 0}, {{0, 0}},
                     0.5f);
        manager->PrepareQueries();
        distance = 3.0f * static_cast<float>(count) + 2.0f;
    }
    b2Vec2 origin{-2.0f, 0.01f};
    b2Vec2 direction{1.0f, 0.0f};
    float distance = 0;
};

struct Query2DOps {
    struct Hits {
        LabeledArray<CastHit2D> array{};
        Hits() { LabeledArray_Init(array, 1); }
        ~Hits() { LabeledArray_Free(array); }
    };
    static int64_t Run(RayScene& scene, Hits& hits) {
        static const QueryFilter2D filter{};
        // Only the count is reset. The buffer lives in Hits across passes, just as clear() keeps
        // the capacity of the baseline's vector.
        hits.array.count = 0;
        return SimSpace2D_RayQueryAll(scene.world, &scene.origin, &scene.direction, scene.distance, &filter,
                                      nullptr, false, &hits.array);
    }
};

// Box2D's own ray cast over its broad phase with a callback that keeps every hit.
struct B2WorldOps {
    struct Collect : b2RayCastCallback {
        std::vector<b2Vec2> points;
        float ReportFixture(b2Fixture*, const b2Vec2& point, const b2Vec2&, float) override {
            points.push_back(point);
            // Returning 1 leaves the ray at full length. Returning the fraction would clip it at
            // this hit, and 0 would end the cast.
            return 1.0f;
        }
    };
    using Hits = Collect;
    static int64_t Run(RayScene& scene, Hits& hits) {
        hits.points.clear();
        const b2Vec2 end = scene.origin + scene.distance * scene.direction;
        scene.world->world->RayCast(&hits, scene.origin, end);
        return static_cast<int64_t>(hits.points.size());
    }
};

template <class Ops>
void RayAll(benchmark::State& state) {
    RayScene scene(state.range(0));
    typename Ops::Hits hits;
    int64_t found = 0;
    for (auto _ : state) {
        found = Ops::Run(scene, hits);
        benchmark::DoNotOptimize(found);
    }
    // The count from the last pass, which shows whether both sides found the same boxes.
    state.counters["hits"] = static_cast<double>(found);
}
ORRERY_BENCH_PAIR(RayAll, Query2D, B2World, ->Arg(1000));

namespace point_overlap {

// `count` overlapping boxes around the origin, each a collider of its own,
// and a point inside all of them.
struct StackScene : Scene {
    // Each centre is 0.001 further along x, so 1000 boxes span 0 to 0.999 and the point lies
    // within all of them. Past roughly 1570 boxes the tilted sides of the last ones would no
    // longer reach it.
    explicit StackScene(int64_t count) {
        for (int64_t i = 0; i < count; ++i)
            Collider(static_cast<int32_t>(1 + i), b2_staticBody, {0.001f * static_cast<float>(i), 0}, {{0, 0}}, 1.0f);
        manager->PrepareQueries();
    }
    b2Vec2 point{0.5f, 0.1f};
};

// Shares its name with the ray version. The enclosing namespace keeps them apart, and the pair
// macro picks up the inner one.
struct Query2DOps {
    static int64_t Run(StackScene& scene, LabeledArray<ShapeComponent2D*>& found) {
        static const QueryFilter2D filter{};
        found.count = 0;
        return WorldOverlap2D_PointAll(scene.world->handle, &scene.point, &filter, &found);
    }
};

// Box2D's broad-phase query over the point's box, then the fixture's own
// point test, collecting the colliders.
struct B2WorldQueryAABBTestPointOps {
    struct Collect : b2QueryCallback {
        b2Vec2 point{0, 0};
        LabeledArray<ShapeComponent2D*>* found = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            // The broad phase compares only bounding boxes, which are larger than the tilted
            // shapes, so the exact test is still needed. Each collider here has one fixture; one
            // with several over the point would be added more than once.
            if (fixture->TestPoint(point)) LabeledArray_PushBack(*found, Fixture_Collider(fixture));
            // True carries on with the query; false would stop it at the first candidate.
            return true;
        }
    };
    static int64_t Run(StackScene& scene, LabeledArray<ShapeComponent2D*>& found) {
        found.count = 0;
        Collect collect;
        collect.point = scene.point;
        collect.found = &found;
        b2AABB box;
        // Both corners are the point, giving a box of zero size.
        box.lowerBound = scene.point;
        box.upperBound = scene.point;
        scene.world->world->QueryAABB(&collect, box);
        return static_cast<int64_t>(found.count);
    }
};

template <class Ops>
void PointOverlapAll(benchmark::State& state) {
    StackScene scene(state.range(0));
    LabeledArray<ShapeComponent2D*> found{};
    LabeledArray_Init(found, 1);
    int64_t n = 0;
    for (auto _ : state) {
        n = Ops::Run(scene, found);
        benchmark::DoNotOptimize(n);
    }
    state.counters["found"] = static_cast<double>(n);
    LabeledArray_Free(found);
}
ORRERY_BENCH_PAIR(PointOverlapAll, Query2D, B2WorldQueryAABBTestPoint, ->Arg(1000));

}  // namespace point_overlap

namespace closest_point {

// A dynamic body of `count` box fixtures and a point outside all of them.
struct BodyScene : Scene {
    // The body sits at (1, 2), so local centre (9, 0) lies at (10, 2) in the world. That fourth
    // box is the nearest to the point (7.5, -6).
    explicit BodyScene(int64_t count) {
        body = std::make_unique<BodyComponent2D>(1);
        b2BodyDef def;
        def.position = {1, 2};
        BodyComponent2D_AttachBody(body.get(), world, def);
        for (const b2Vec2& centre : Ring(count)) {
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f, centre, 0.3f);
            // Box2D copies the shape, so the local box may go out of scope.
            body->body->CreateFixture(&box, 1.0f);
        }
        manager->PrepareQueries();
    }
    // Frees the body component before ~Scene runs and uninstalls the module.
    ~BodyScene() { body.reset(); }
    std::unique_ptr<BodyComponent2D> body;
    b2Vec2 point{7.5f, -6.0f};
};

struct Query2DOps {
    static b2Vec2 Run(BodyScene& scene) { return Query2D_ClosestPointOnBody(&scene.point, scene.body.get()); }
};

// The same distance calls in a plain loop over the fixtures.
struct B2DistanceLoopOps {
    static b2Vec2 Run(BodyScene& scene) {
        b2CircleShape probe;
        probe.m_radius = 0.0f;
        probe.m_p = scene.point;
        b2DistanceInput input;
        input.proxyA.Set(&probe, 0);
        input.transformA.SetIdentity();
        input.transformB = scene.body->body->GetTransform();
        input.useRadii = true;
        float best = 3.4e38f;
        b2Vec2 result = scene.point;
        for (b2Fixture* f = scene.body->body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            // Child 0 is enough here because a polygon has exactly one child.
            input.proxyB.Set(f->GetShape(), 0);
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            if (output.distance < best) {
                best = output.distance;
                result = output.pointB;
            }
        }
        return result;
    }
};

template <class Ops>
void ClosestPointOnBody(benchmark::State& state) {
    BodyScene scene(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Run(scene));
}
ORRERY_BENCH_PAIR(ClosestPointOnBody, Query2D, B2DistanceLoop, ->Arg(16));

}  // namespace closest_point

namespace velocity_batch {

// `count` dynamic bodies of one world, each given a linear and an angular
// velocity: through the batch entry point (world locking on) or directly.
struct BodiesScene : Scene {
    // Fills both vectors in step, so entry i of each refers to the same body. Linear y is i & 7,
    // so body 10 gets the velocity (1, 2) and a spin of 0.5.
    explicit BodiesScene(int64_t count) {
        PhysicsHub2D_GetSettings()->worldLocking = 1;
        for (int64_t i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = {static_cast<float>(i), 0};
            const uint64_t id = PhysicsIds_CreateBody(world->handle, def);
            bodies.push_back(PhysicsIds_Body(id));
            elements.push_back({id, 1.0f, static_cast<float>(i & 7), 0.5f, 1, 1, {}});
        }
    }
    std::vector<PhysicsVelocityElement> elements;
    std::vector<b2Body*> bodies;
};

struct BodyHandleOps {
    static void Run(BodiesScene& scene) {
        // The span only points into the scene's vector, which is not resized while the benchmark
        // runs.
        const ScriptArraySpan span{scene.elements.data(), static_cast<int32_t>(scene.elements.size())};
        BodyHandle_SetVelocityBatch(&span);
    }
};
// Uses body pointers looked up during set-up, so turning ids into bodies is no part of the
// baseline's time.
struct B2BodyLoopOps {
    static void Run(BodiesScene& scene) {
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            const PhysicsVelocityElement& e = scene.elements[i];
            scene.bodies[i]->SetLinearVelocity({e.linearX, e.linearY});
            scene.bodies[i]->SetAngularVelocity(e.angular);
        }
    }
};

template <class Ops>
void SetVelocityBatch(benchmark::State& state) {
    BodiesScene scene(state.range(0));
    for (auto _ : state) {
        Ops::Run(scene);
        // The velocities are results left in memory that nothing here reads back. This makes the
        // compiler treat those writes as observed.
        benchmark::ClobberMemory();
    }
}
ORRERY_BENCH_PAIR(SetVelocityBatch, BodyHandle, B2BodyLoop, ->Arg(10000));

}  // namespace velocity_batch

// As with the pair macro, ours is registered ahead of its baseline, and both take the same
// argument.
BENCHMARK(BM_ShapeComponent2D_ClosestPoint)->Arg(8);
BENCHMARK(BM_Box2dDistance_ClosestPoint)->Arg(8);
BENCHMARK(BM_HasAnyContactFiltered_Walk)->Arg(1000);
BENCHMARK(BM_PlainContactWalk_Walk)->Arg(1000);

}  // namespace
}  // namespace orrery
