/*
 * Keeps a 2D collider's stored settings and its Box2D fixtures in step. Setters store a value,
 * fire the change notification and then, where needed, rebuild the fixtures or run a follow-up
 * through a hook slot. A rebuild removes the old fixtures, picks the body and placement, lets the
 * collider kind add its shapes, and applies the surface last. The surface getters read back from
 * the first fixture, or from the default surface when there is none.
 */
#include "physics2d/shape_component_2d.h"

#include <string>

#include <box2d/box2d.h>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/surface_material_2d.h"
#include "physics2d/world_queries_2d.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Reported as the log record's line, so the number stays the same when this code moves.
constexpr int32_t kGuardedModeLine = 498;

template <class T>
void StoreNotify(ShapeComponent2D* component, T& field, T value) {
    // Stored before notifying, so a listener that reads the field sees the new value. An equal
    // value still notifies.
    field = value;
    ChangeNotify_Fire(component);
}
// Exact comparison first: an equal value changes nothing.
template <class T>
bool StoreNotifyIfChanged(ShapeComponent2D* component, T& field, T value) {
    if (field == value) return false;
    StoreNotify(component, field, value);
    return true;
}

void ApplyMaterial(ShapeComponent2D* component) {
    SurfaceValues2D surface;
    // The id is resolved on each application. An id of 0, one that resolves to nothing, or an
    // object of another type all give null here and lead to the default surface.
    const auto* material = dynamic_cast<const SurfaceMaterial2D*>(ResolveInstanceId(&component->materialId));
    if (material != nullptr) {
        surface = {material->valueA, material->valueB, material->modeA, material->modeB};
    } else {
        ShapeComponent2D_DefaultSurfaceEngine->defaultSurface(component, &surface);
    }
    component->appliedSurface = surface;
    for (b2Fixture* fixture : component->shapes) {
        fixture->SetFriction(surface.valueA);
        fixture->SetRestitution(surface.valueB);
    }
}

void ApplySettings(ShapeComponent2D* component) { ShapeComponent2D_RefreshContacts(component); }

void SetMaskE(ShapeComponent2D* component, uint32_t mask) { StoreNotify(component, component->maskE, mask); }

// The first library shape's surface as the engine applied it.
SurfaceValues2D FirstShapeSurface(const ShapeComponent2D* component) {
    // Needs at least one shape; EffectiveSurface checks the count before calling.
    const b2Fixture* first = component->shapes.data[0];
    return {first->GetFriction(), first->GetRestitution(), CombineMode2D_Map(component->appliedSurface.modeA),
            CombineMode2D_Map(component->appliedSurface.modeB)};
}

// The assigned material is not consulted here: a collider without shapes reports the default
// surface even when materialId is set.
SurfaceValues2D EffectiveSurface(const ShapeComponent2D* component) {
    if (component->shapes.count != 0) return FirstShapeSurface(component);
    SurfaceValues2D surface;
    ShapeComponent2D_DefaultSurfaceEngine->defaultSurface(component, &surface);
    return surface;
}

}  // namespace

// The inline wrappers in the header call these entries without a null check of their own, so the
// hooks have to be installed before a setter or a build runs.
ORRERY_HOOK_SLOT(ShapeSettingsSteps2DHooks, ShapeComponent2D_SettingsSteps, ShapeSettingsSteps2D,
                 ORRERY_HOOK_FIELD(ShapeSettingsSteps2DHooks, applyMaterial),
                 ORRERY_HOOK_FIELD(ShapeSettingsSteps2DHooks, applySettings),
                 ORRERY_HOOK_FIELD(ShapeSettingsSteps2DHooks, setMaskE))
ShapeSettingsSteps2DHooks ShapeSettingsSteps2D_Defaults() {
    return {&ApplyMaterial, &ApplySettings, &SetMaskE};
}

ORRERY_HOOK_SLOT(ShapeSurface2DHooks, ShapeComponent2D_DefaultSurfaceEngine, ShapeSurface2D,
                 ORRERY_HOOK_FIELD(ShapeSurface2DHooks, defaultSurface))

void ShapeComponent2D_DefaultSurface(const ShapeComponent2D*, SurfaceValues2D* out) {
    const SurfaceMaterial2D defaults(1);
    *out = {defaults.valueA, defaults.valueB, defaults.modeA, defaults.modeB};
}

void ShapeComponent2D_SetShapeFlag(ShapeComponent2D* component, bool value) {
    // The sensor state is fixed when the fixtures are built, so a real change needs a rebuild.
    // Setting true on a flag already 1 neither notifies nor rebuilds.
    if (StoreNotifyIfChanged(component, component->shapeFlag, uint8_t{value})) component->RecreateShapes(false);
}

void ShapeComponent2D_SetPlainFlag(ShapeComponent2D* component, bool value) {
    StoreNotifyIfChanged(component, component->plainFlag, uint8_t{value});
}

void ShapeComponent2D_SetModeParameter(ShapeComponent2D* component, int32_t value) {
    // The store comes first in the condition, so the value is kept and notified even while
    // guardedMode is 0; only the rebuild is left out.
    if (StoreNotifyIfChanged(component, component->modeParameter, value) && component->guardedMode != 0)
        component->RecreateShapes(false);
}

void ShapeComponent2D_SetGuardedMode(ShapeComponent2D* component, int32_t value) {
    if (component->SupportsGuardedMode() == 0) {
        std::string message;
        FormatString(message, "%s (%s) does not support the guarded mode: the value is not set",
                     component->ClassDescriptor()->name, component->GetName());
        LogRecord log;
        log.message = message.c_str();
        log.file = __FILE__;
        log.line = kGuardedModeLine;
        log.kind = kLogKindError;
        log.instanceId = component->instanceId;
        LogReport(log);
        return;
    }
    // No comparison here: setting the same mode again still notifies and rebuilds.
    StoreNotify(component, component->guardedMode, value);
    component->RecreateShapes(false);
}

void ShapeComponent2D_SetMaterial(ShapeComponent2D* component, const EngineObject* material) {
    // Keeps the id rather than the pointer, so a material that no longer resolves falls back to
    // the default surface at the next application.
    StoreNotify(component, component->materialId, material != nullptr ? material->instanceId : 0);
    ShapeComponent2D_ApplyMaterialEngine(component);
}

void ShapeComponent2D_SetIntSetting(ShapeComponent2D* component, int32_t value) {
    StoreNotify(component, component->intSetting, value);
    ShapeComponent2D_ApplySettingsEngine(component);
}

#define ORRERY_APPLIED_MASK_SETTER(Name, field)                                  \
    void ShapeComponent2D_Set##Name(ShapeComponent2D* component, const uint32_t* mask) { \
        StoreNotify(component, component->field, *mask);                         \
        ShapeComponent2D_ApplySettingsEngine(component);                         \
    }
ORRERY_APPLIED_MASK_SETTER(IncludeMask, includeMask)
ORRERY_APPLIED_MASK_SETTER(ExcludeMask, excludeMask)
ORRERY_APPLIED_MASK_SETTER(MaskC, maskC)
ORRERY_APPLIED_MASK_SETTER(MaskD, maskD)
#undef ORRERY_APPLIED_MASK_SETTER

void ShapeComponent2D_SetMaskF(ShapeComponent2D* component, const uint32_t* mask) {
    StoreNotify(component, component->maskF, *mask);
}

float ShapeComponent2D_GetValueA(const ShapeComponent2D* component) { return EffectiveSurface(component).valueA; }
float ShapeComponent2D_GetValueB(const ShapeComponent2D* component) { return EffectiveSurface(component).valueB; }
int32_t ShapeComponent2D_GetModeA(const ShapeComponent2D* component) { return EffectiveSurface(component).modeA; }
int32_t ShapeComponent2D_GetModeB(const ShapeComponent2D* component) { return EffectiveSurface(component).modeB; }

uint32_t ShapeComponent2D_GetEffectiveMask(const ShapeComponent2D* component) {
    return ShapeComponent2D_DeriveFilter(component).layerMask;
}

namespace {

b2Transform PoseOf(const GameEntity* entity) {
    const Pose2D pose = Transform_Pose2D(GameEntity_TransformComponent(const_cast<GameEntity*>(entity)));
    b2Transform out;
    out.p = {pose.px, pose.py};
    out.q.s = pose.s;
    out.q.c = pose.c;
    return out;
}

}  // namespace

void ShapeBuild2D_Add(ShapeBuild2D& build, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    // With density 1, Box2D gives a shape a mass equal to its area: a 2 by 3 box contributes 6.
    def.density = 1.0f;
    // A trigger's shapes sense what they overlap and push nothing.
    def.isSensor = build.component->shapeFlag != 0;
    PhysicsWorld2D_AddFixture(build.world, build.component, build.body, def);
}

void ShapeComponent2D_DestroyBuiltShapes(ShapeComponent2D* component) {
    if (!component->BuildsOwnShapes()) return;
    // Box2D does not allow fixtures to be destroyed while its world is stepping, so this must not
    // run from a contact callback. Destroying a fixture also ends its contacts, which is why the
    // pairs are forgotten only afterwards.
    for (b2Fixture* fixture : component->shapes) fixture->GetBody()->DestroyFixture(fixture);
    component->shapes.count = 0;
    if (PhysicsWorld2D* world = PhysicsWorld2D_OfCollider(component))
        PhysicsContacts2D_Forget(&world->contacts, component);
}

void ShapeComponent2D_BuildShapes(ShapeComponent2D* component) {
    if (!component->BuildsOwnShapes()) return;
    // Comes before the active check, so an inactive or ownerless collider ends up with no shapes
    // instead of keeping old ones.
    ShapeComponent2D_DestroyBuiltShapes(component);
    if (component->active == 0 || component->owner == nullptr) return;
    BodyComponent2D* bodyComponent = GameEntity_OwningBodyComponent2D(component->owner);
    b2Transform placement;
    placement.Set(component->offset, 0.0f);
    b2Body* body = nullptr;
    PhysicsWorld2D* world = nullptr;
    if (bodyComponent != nullptr) {
        // The body brings its shapes along when it joins its space. A
        // child's shapes sit on it where the child stands in the body's
        // entity's frame.
        body = bodyComponent->body;
        world = bodyComponent->space;
        // The child's pose is taken relative to the body's entity, then the offset is added in the
        // child's frame. With unrotated entities, a body at (10, 0), a child at (12, 1) and an
        // offset of (0.5, 0) give (2.5, 1).
        if (bodyComponent->owner != component->owner && bodyComponent->owner != nullptr)
            placement = b2Mul(b2MulT(PoseOf(bodyComponent->owner), PoseOf(component->owner)), placement);
    } else {
        world = PhysicsService2D_SpaceOfEntity(PhysicsWorldManager2D_Get(), component->owner);
        body = world != nullptr ? world->anchor : nullptr;
        // Here the owner's full pose goes into the placement: an owner at (3, 4) turned by 90
        // degrees with offset (1, 0) puts the shape at (3, 5).
        placement = b2Mul(PoseOf(component->owner), placement);
    }
    // The old shapes are already gone by now, so a missing body or world, or a position that is
    // not finite, leaves the collider without any.
    if (body == nullptr || world == nullptr || !placement.p.IsValid()) return;
    ShapeBuild2D build{world, body, component};
    component->MakeShapes(placement, build);
    // Must follow MakeShapes: ShapeBuild2D_Add sets no friction or restitution, and only fixtures
    // already in the list receive the surface.
    ShapeComponent2D_ApplyMaterialEngine(component);
    if (bodyComponent != nullptr) Body2D_ResetMass(body);
}

// The option has no effect here; both values lead to the same full rebuild.
void ShapeComponent2D::RecreateShapes(bool) { ShapeComponent2D_BuildShapes(this); }

void ShapeComponent2D::Activate() { ShapeComponent2D_BuildShapes(this); }

void ShapeComponent2D::Deactivate() { ShapeComponent2D_DestroyBuiltShapes(this); }

ShapeComponent2D::~ShapeComponent2D() {
    // Written out instead of calling ShapeComponent2D_DestroyBuiltShapes: in this destructor
    // BuildsOwnShapes resolves to the base version, which returns false, so that call would leave
    // the fixtures in place. Fixtures given by hand are removed here too.
    for (b2Fixture* fixture : shapes) fixture->GetBody()->DestroyFixture(fixture);
    shapes.count = 0;
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get()) {
        // Goes through all the manager's worlds rather than looking up the collider's own, so no
        // contact list keeps a pointer to it.
        for (auto& [handle, world] : manager->worlds) {
            (void)handle;
            PhysicsContacts2D_Forget(&world->contacts, this);
        }
    }
    // Comes last, because the loop above still reads the list's storage.
    LabeledArray_Free(shapes);
}

ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture) {
    // The const_cast is there because GetUserData is not a const method in Box2D.
    return reinterpret_cast<ShapeComponent2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider) {
    // Layer 0 is also a real layer, so the result alone does not tell a missing owner apart.
    return collider->owner != nullptr ? collider->owner->layer : 0;
}

BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider) {
    // Goes by the body the fixtures sit on, not by the entity hierarchy, so a collider whose
    // shapes are not built gives null even if its owner has a body component.
    if (collider->shapes.count == 0) return nullptr;
    return Body_Component(collider->shapes.data[0]->GetBody());
}

ORRERY_ENGINE_CLASS(ShapeComponent2D, BaseComponent_Class(), 3021, kClassStored)

}  // namespace orrery
