#include "physics2d/shape_component_2d.h"

#include "objects/types/class_declaration.h"

#include <box2d/box2d.h>

#include "objects/entities/game_entity.h"
#include "physics2d/physics_world_2d.h"

namespace orrery {

ShapeComponent2D::~ShapeComponent2D() {
    for (b2Fixture* fixture : shapes) fixture->GetBody()->DestroyFixture(fixture);
    shapes.count = 0;
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get()) {
        for (auto& [handle, world] : manager->worlds) {
            (void)handle;
            PhysicsContacts2D_Forget(&world->contacts, this);
        }
    }
    LabeledArray_Free(shapes);
}

ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture) {
    return reinterpret_cast<ShapeComponent2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider) {
    return collider->owner != nullptr ? collider->owner->layer : 0;
}

BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider) {
    if (collider->shapes.count == 0) return nullptr;
    return Body_Component(collider->shapes.data[0]->GetBody());
}

ORRERY_ENGINE_CLASS(ShapeComponent2D, Component_Class(), 3021, kClassPlain)

}  // namespace orrery
