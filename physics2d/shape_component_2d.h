// The 2D collider and body components as far as the world queries and
// contact tests read them: a collider's owner, its include and exclude layer
// masks and its Box2D fixtures; a body component's masks and Box2D body, and
// its stored form.
// Each fixture's user data points at its collider, each body's user data at
// its body component (or is 0).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"

class b2Body;
class b2Fixture;

namespace orrery {

struct BinaryStreamReader;
struct BinaryStreamWriter;
struct CheckedFieldReader;
struct SchemaTreeWriter;

class BodyComponent2D : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyComponent2D(uint16_t label) : Component(label) {}

    uint32_t maskA = 0;  // layers added to the collision mask of every shape of the body
    uint32_t maskB = 0;  // layers removed from it
    b2Body* body = nullptr;
};
ClassRecord* BodyComponent2D_Class();

// The body component's stored form: its owner, then the two layer masks. The
// Box2D body is made again from the settings and is never stored.
void BodyComponent2D_SchemaTransfer(BodyComponent2D* body, SchemaTreeWriter* writer);
void BodyComponent2D_CheckedReadTransfer(BodyComponent2D* body, CheckedFieldReader* reader);
void BodyComponent2D_BinaryReadTransfer(BodyComponent2D* body, BinaryStreamReader* reader);
void BodyComponent2D_BinaryWriteTransfer(BodyComponent2D* body, BinaryStreamWriter* writer);

class ShapeComponent2D : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ShapeComponent2D(uint16_t label) : Component(label) {}
    ~ShapeComponent2D() override { LabeledArray_Free(shapes); }

    uint32_t includeMask = 0;  // layers added to the effective collision mask
    uint32_t excludeMask = 0;  // layers removed from it
    LabeledArray<b2Fixture*> shapes{};
};
ClassRecord* ShapeComponent2D_Class();

// The collider a fixture belongs to, and the body component a body carries.
ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture);
BodyComponent2D* Body_Component(const b2Body* body);
// Layer of the collider's owner (0 without an owner).
int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider);
// The body component of the collider's first fixture, or null.
BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider);

}  // namespace orrery
