// The 2D collider component as far as the world queries and contact tests
// read it: its owner, its include and exclude layer masks and its Box2D
// fixtures. Each fixture's user data points at its collider, each body's
// user data at its body component (or is 0); the body component has a
// header of its own.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "physics2d/body_component_2d.h"

class b2Body;
class b2Fixture;

namespace orrery {

class ShapeComponent2D : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ShapeComponent2D(uint16_t label) : Component(label) {}
    // Takes its fixtures out of their bodies and its pairs out of the contact
    // lists, so nothing in a world names a freed collider.
    ~ShapeComponent2D() override;
    // Recreates the component's physics shapes; a collider built from bare
    // fixtures keeps the ones it has.
    virtual void RecreateShapes(bool option) { (void)option; }

    uint32_t includeMask = 0;  // layers added to the effective collision mask
    uint32_t excludeMask = 0;  // layers removed from it
    LabeledArray<b2Fixture*> shapes{};
};
ClassRecord* ShapeComponent2D_Class();

// The collider a fixture belongs to.
ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture);
// Layer of the collider's owner (0 without an owner).
int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider);
// The body component of the collider's first fixture, or null.
BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider);

}  // namespace orrery
