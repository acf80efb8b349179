// Untrusted spans into the 2D physics batch operations: random element
// bytes (handles of every kind, stale and foreign generations, world
// indices past the table, NaN and infinite vectors, any flag bytes), null
// addresses and any counts, with world locking on or off. Whatever the
// bytes, nothing asserts, nothing is read past the span, and no world lock
// is left held.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bindings/physics2d/physics_handle_bindings.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "services/logging/log_report.h"

using namespace orrery;

namespace {

struct Fixture {
    Fixture() {
        Physics2D_Install();
        LogReport_SetHandler([](const LogRecord&, void*) {}, nullptr);
        manager = PhysicsWorldManager2D_Get();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, -10.0f});
    }
    // Bodies with a box each, two joined, a chain: what the batches act on.
    void Refill() {
        while (handles.size() < 6) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = {static_cast<float>(handles.size()), 0.0f};
            const uint64_t body = PhysicsIds_CreateBody(world->handle, def);
            b2PolygonShape box;
            box.SetAsBox(0.4f, 0.4f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            handles.push_back(body);
            handles.push_back(PhysicsIds_CreateShape(body, fixture));
        }
        if (!PhysicsIds_JointIsValid(joint) && PhysicsIds_BodyIsValid(handles[0]) &&
            PhysicsIds_BodyIsValid(handles[2])) {
            b2DistanceJointDef def;
            def.Initialize(PhysicsIds_Body(handles[0]), PhysicsIds_Body(handles[2]), {0, 0}, {1, 0});
            joint = PhysicsIds_CreateJoint(world->handle, def);
        }
    }
    void Forget() {
        std::vector<uint64_t> live;
        for (uint64_t h : handles)
            if (PhysicsIds_BodyIsValid(h) || PhysicsIds_ShapeIsValid(h)) live.push_back(h);
        handles.swap(live);
        if (handles.size() < 6) {
            for (uint64_t h : handles)
                if (PhysicsIds_BodyIsValid(h)) PhysicsIds_DestroyBody(h);
            handles.clear();
        }
    }
    PhysicsWorldManager2D* manager = nullptr;
    PhysicsWorld2D* world = nullptr;
    std::vector<uint64_t> handles;
    uint64_t joint = 0;
};

// Element bytes with some handle words replaced by live handles (chosen by
// the input), so valid and invalid elements mix.
void PlantHandles(std::vector<uint8_t>& bytes, size_t elementSize, const Fixture& f, uint8_t seed) {
    for (size_t at = 0, i = 0; at + 8 <= bytes.size(); at += elementSize, ++i) {
        if (((seed >> (i % 8)) & 1) == 0 || f.handles.empty()) continue;
        const uint64_t h = (i % 5 == 4 && f.joint != 0) ? f.joint : f.handles[(seed + i) % f.handles.size()];
        std::memcpy(bytes.data() + at, &h, sizeof h);
    }
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "physics batches: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture();
    if (size < 3) return 0;
    const uint8_t operation = data[0] % 7, mode = data[1], seed = data[2];
    data += 3;
    size -= 3;
    fixture->Refill();
    PhysicsHub2D_GetSettings()->worldLocking = (mode & 1) != 0 ? 1 : 0;

    static constexpr size_t kSizes[] = {8, 24, 32, 32, 28, 8, 8};
    const size_t elementSize = kSizes[operation];
    // The span holds what the input gives, in a buffer of exactly that size.
    const size_t elements = size / elementSize;
    std::vector<uint8_t> bytes(data, data + elements * elementSize);
    PlantHandles(bytes, elementSize, *fixture, seed);
    int32_t count = static_cast<int32_t>(elements);
    if ((mode & 2) != 0) count = -count - 1;  // negative counts do nothing
    const void* address = (mode & 4) != 0 || bytes.empty() ? nullptr : bytes.data();
    if (address == nullptr && (mode & 8) != 0) count = 0x7FFFFFFF;  // a count with nothing behind it
    const ScriptArraySpan span{const_cast<void*>(address), count};

    switch (operation) {
        case 0: BodyHandle_DestroyBatch(&span); break;
        case 1: BodyHandle_SetVelocityBatch(&span); break;
        case 2: BodyHandle_ApplyForceBatch(&span); break;
        case 3: BodyHandle_ApplyImpulseBatch(&span); break;
        case 4: BodyHandle_SetTransformBatch(&span); break;
        case 5: JointHandle_DestroyBatch(&span); break;
        default: ShapeHandle_DestroyBatch(&span, mode >> 4); break;
    }

    const uint32_t key = fixture->world->handle;
    if (PhysicsWorldRegistry_GetWorldLock(PhysicsHub2D_GetSettings()->registry, &key)->state.load() != 0)
        Fail("a world lock is still held after the batch");
    PhysicsWorldManager2D_StepWorld(fixture->manager, fixture->world, 1.0f / 60.0f, 4);
    for (b2Body* b = fixture->world->world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        const b2Vec2 p = b->GetPosition();
        // Finite but huge impulses may overflow a velocity: the batch
        // passes finite values on, as scripts may; the body is put back so
        // later inputs meet a sane world.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(b->GetAngle())) {
            b->SetTransform({0, 0}, 0);
            b->SetLinearVelocity({0, 0});
            b->SetAngularVelocity(0);
        }
    }
    fixture->Forget();
    return 0;
}
