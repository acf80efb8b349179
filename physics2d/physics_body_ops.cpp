#include "physics2d/physics_body_ops.h"

#include <cmath>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"

namespace orrery {
namespace {

bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

uint64_t* PhysicsBody_Create(uint64_t* area, uint32_t world, const BodyDefinition2D* definition) {
    *area = 0;
    const BodyDefinition2D& d = *definition;
    const b2Vec2 position{d.position[0], d.position[1]};
    const b2Vec2 velocity{d.linearVelocity[0], d.linearVelocity[1]};
    if (d.type >= kBodyDefinitionTypeCount || !PhysicsIds_VectorIsValid(position) ||
        !PhysicsIds_RotationIsValid(d.rotation[0], d.rotation[1]) || !PhysicsIds_VectorIsValid(velocity) ||
        !std::isfinite(d.angularVelocity) || !NonNegative(d.linearDamping) || !NonNegative(d.angularDamping) ||
        !std::isfinite(d.gravityScale)) {
        PhysicsOps_Refuse("The body definition holds a value 2D physics cannot use; no body was made.", __FILE__, __LINE__);
        return area;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(d.type);
    def.position = position;
    def.angle = std::atan2(d.rotation[1], d.rotation[0]);
    def.linearVelocity = velocity;
    def.angularVelocity = d.angularVelocity;
    def.linearDamping = d.linearDamping;
    def.angularDamping = d.angularDamping;
    def.gravityScale = d.gravityScale;
    def.allowSleep = d.enableSleep != 0;
    def.awake = d.awake != 0;
    def.fixedRotation = d.fixedRotation != 0;
    def.bullet = d.bullet != 0;
    def.enabled = d.enabled != 0;
    *area = PhysicsIds_CreateBody(world, def);
    PhysicsIds_SetBodyScriptWord(*area, static_cast<uint64_t>(d.userData[0]) | (uint64_t{d.userData[1]} << 32));
    return area;
}

Vector2f* PhysicsBody_GetPosition(Vector2f* area, uint64_t body) {
    const b2Body* library = PhysicsIds_Body(body);
    const b2Vec2 position = library != nullptr ? library->GetPosition() : b2Vec2_zero;
    *area = {position.x, position.y};
    return area;
}

}  // namespace orrery
