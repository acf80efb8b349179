#include "physics2d/shape_component_2d.h"

#include "objects/types/class_declaration.h"

#include <box2d/box2d.h>

#include "objects/entities/game_entity.h"
#include "serialize/base_component_transfer.h"
#include "serialize/transfer.h"

namespace orrery {
namespace {

constexpr const char* kBodyComponent2DTypeName = "BodyComponent2D";

template <class T>
void BodyComponent2D_Transfer(BodyComponent2D& body, T& t) {
    t.template With<OwnerRefCodec>("", body.owner);
    t.Field("maskA", body.maskA);
    t.Field("maskB", body.maskB);
}

}  // namespace

ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture) {
    return reinterpret_cast<ShapeComponent2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

BodyComponent2D* Body_Component(const b2Body* body) {
    return reinterpret_cast<BodyComponent2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider) {
    return collider->owner != nullptr ? collider->owner->layer : 0;
}

BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider) {
    if (collider->shapes.count == 0) return nullptr;
    return Body_Component(collider->shapes.data[0]->GetBody());
}

void BodyComponent2D_SchemaTransfer(BodyComponent2D* body, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kBodyComponent2DTypeName, body, [&] {
        SchemaTransfer t{writer};
        BodyComponent2D_Transfer(*body, t);
    });
}

void BodyComponent2D_CheckedReadTransfer(BodyComponent2D* body, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kBodyComponent2DTypeName, body, [&] {
        CheckedReadTransfer t{reader};
        BodyComponent2D_Transfer(*body, t);
    });
}

void BodyComponent2D_BinaryReadTransfer(BodyComponent2D* body, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    BodyComponent2D_Transfer(*body, t);
}

void BodyComponent2D_BinaryWriteTransfer(BodyComponent2D* body, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    BodyComponent2D_Transfer(*body, t);
}

ORRERY_ENGINE_CLASS(BodyComponent2D, Component_Class(), 3020, kClassStored)

ORRERY_ENGINE_CLASS(ShapeComponent2D, Component_Class(), 3021, kClassPlain)

}  // namespace orrery
