/*
 * Adapts engine functions that return a vector by value to the form scripts call, where the result
 * is written through an out pointer. The wrappers keep the engine's names and sit in a nested
 * namespace, so each call inside them names orrery:: explicitly. The local macro then binds the
 * wrapper and not the engine function.
 */
#include "bindings/physics2d/body_frames_2d_script.h"

#include <cstdint>

#include "physics2d/body_frames_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
// The entry points share their names with the engine operations they call.
namespace entry {

// Vectors arrive by reference and results leave through the out record.
void BodyComponent2D_WorldToLocalPoint(BodyComponent2D* c, const b2Vec2* point, b2Vec2* out) {
    *out = orrery::BodyComponent2D_WorldToLocalPoint(c, point);
}
void BodyComponent2D_LocalToWorldPoint(BodyComponent2D* c, const b2Vec2* point, b2Vec2* out) {
    *out = orrery::BodyComponent2D_LocalToWorldPoint(c, point);
}
void BodyComponent2D_WorldToLocalVector(BodyComponent2D* c, const b2Vec2* direction, b2Vec2* out) {
    *out = orrery::BodyComponent2D_WorldToLocalVector(c, direction);
}
void BodyComponent2D_LocalToWorldVector(BodyComponent2D* c, const b2Vec2* direction, b2Vec2* out) {
    *out = orrery::BodyComponent2D_LocalToWorldVector(c, direction);
}
void BodyComponent2D_GetVelocityAtPoint(BodyComponent2D* c, const b2Vec2* point, b2Vec2* out) {
    *out = orrery::BodyComponent2D_GetVelocityAtPoint(c, point);
}
void BodyComponent2D_GetLocalPointVelocity(BodyComponent2D* c, const b2Vec2* point, b2Vec2* out) {
    *out = orrery::BodyComponent2D_GetLocalPointVelocity(c, point);
}
void BodyComponent2D_ApplyForceAtPoint(BodyComponent2D* c, const b2Vec2* value, const b2Vec2* point,
                                       int32_t kind) {
    // The qualifier matters most here: this wrapper takes the same four arguments, so an
    // unqualified call would also consider the wrapper itself.
    orrery::BodyComponent2D_ApplyForceAtPoint(c, value, point, kind);
}
// The engine writes straight into the caller's floats. No length is passed, so the buffer must
// have room for the whole matrix.
void BodyComponent2D_GetPoseMatrix(BodyComponent2D* c, float* out) {
    orrery::BodyComponent2D_GetPoseMatrix(c, out);
}
// The point comes first here: the body may be missing, which answers the point.
void Query2D_ClosestPointOnBody(const b2Vec2* point, BodyComponent2D* c, b2Vec2* out) {
    *out = orrery::Query2D_ClosestPointOnBody(point, c);
}

}  // namespace entry

// The registered name is the bare function name, while the address comes from entry. Renaming a
// wrapper therefore changes the name scripts must ask for.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)

const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_WorldToLocalPoint),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_LocalToWorldPoint),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_WorldToLocalVector),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_LocalToWorldVector),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetVelocityAtPoint),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetLocalPointVelocity),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_ApplyForceAtPoint),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetPoseMatrix),
    ORRERY_LOCAL_ENTRY_POINT(Query2D_ClosestPointOnBody),
};

}  // namespace

BindingTable BodyFrames2DScript_Bindings() { return kBindings; }

void BodyFrames2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
