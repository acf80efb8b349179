#include "physics2d/physics_world_ops.h"

#include <cmath>

#include "physics2d/physics_ids.h"
#include "services/logging/log_report.h"

namespace orrery {

void PhysicsOps_Refuse(const char* message, const char* file, int32_t line) {
    LogRecord record;
    record.message = message;
    record.file = file;
    record.line = line;
    record.kind = kLogKindValueWarning;
    LogReport(record);
}

int32_t PhysicsWorld_ApplyRadialImpulse(uint32_t key, const float* magnitude, const RadialImpulse2D* impulse) {
    b2World* world = PhysicsIds_World(key);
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
        if (distance > impulse->radius) continue;
        // A body at the centre is pushed along +x.
        away = distance > b2_epsilon ? (1.0f / distance) * away : b2Vec2(1.0f, 0.0f);
        body->ApplyLinearImpulseToCenter(*magnitude * away, true);
        ++pushed;
    }
    return pushed;
}

}  // namespace orrery
