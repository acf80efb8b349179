// The 2D collider component: its owner, its layer masks, its surface
// material and settings, and its Box2D fixtures (the library shapes). Each
// fixture's user data points at its collider, each body's user data at its
// body component (or is 0). Script thread only.
#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "physics2d/body_component_2d.h"

class b2Body;
class b2Fixture;
class b2Shape;
#include "services/hooks/hook_registry.h"

namespace orrery {

// The surface values the engine applied to a collider's library shapes:
// value A (the friction), value B (the bounciness) and their combine modes.
struct SurfaceValues2D {
    float valueA;
    float valueB;
    int32_t modeA;
    int32_t modeB;
};

class ShapeComponent2D;
struct PhysicsWorld2D;
// Where a kind's shapes go while they are built: a fixture on the body per shape.
struct ShapeBuild2D {
    PhysicsWorld2D* world;
    b2Body* body;
    ShapeComponent2D* component;
};
// Adds the shape to the body as one of the component's fixtures.
void ShapeBuild2D_Add(ShapeBuild2D& build, const b2Shape& shape);

class ShapeComponent2D : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ShapeComponent2D(uint16_t label) : BaseComponent(label) {}
    // Takes its fixtures out of their bodies and its pairs out of the contact
    // lists, so nothing in a world names a freed collider.
    ~ShapeComponent2D() override;
    // Whether the component's kind lets guardedMode be set (0: no).
    virtual int32_t SupportsGuardedMode() const { return 0; }
    // Recreates the component's physics shapes (ShapeComponent2D_BuildShapes);
    // a collider built from bare fixtures keeps the ones it has.
    virtual void RecreateShapes(bool option);
    // Whether the kind makes its library shapes from its own data; the base
    // collider's fixtures are given to it by hand.
    virtual bool BuildsOwnShapes() const { return false; }
    // The kind's library shapes, placed by the transform (the offset, and on
    // the ground body the owner's pose as well), each added to the build.
    virtual void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
        (void)placement;
        (void)build;
    }

    // Active: its shapes join the owner's body (or the nearest ancestor
    // entity's), or the space's ground body when there is no body component
    // up the hierarchy. Inactive: they leave it.
    void Activate() override;
    void Deactivate() override;

    int32_t materialId = 0;  // the SurfaceMaterial2D assigned; 0: none
    int32_t intSetting = 0;
    uint32_t includeMask = 0;  // layers added to the effective collision mask
    uint32_t excludeMask = 0;  // layers removed from it
    uint32_t maskC = 0;
    uint32_t maskD = 0;
    uint32_t maskE = 0;  // set only through ShapeComponent2D_SetMaskEEngine
    uint32_t maskF = 0;  // stored with notification only
    b2Vec2 offset{0.0f, 0.0f};
    int32_t guardedMode = 0;
    int32_t modeParameter = 0;  // rebuilds the shapes on change while guardedMode is set
    uint8_t shapeFlag = 0;      // a trigger: its shapes sense overlap only; rebuilds the shapes on change
    uint8_t plainFlag = 0;
    LabeledArray<b2Fixture*> shapes{};
    EngineObject* attachedObject = nullptr;
    int32_t countField = 0;
    // What ShapeComponent2D_ApplyMaterialEngine last gave the library shapes;
    // Box2D's fixtures keep the two values but not the modes.
    SurfaceValues2D appliedSurface{0.4f, 0.0f, 0, 0};
};
ClassRecord* ShapeComponent2D_Class();

// Shape count: the number of library shapes the component has.
inline int32_t ShapeComponent2D_ShapeCount(const ShapeComponent2D* c) { return static_cast<int32_t>(c->shapes.count); }

// Setters: store (flags as 0 or 1), then the change notification, then the
// follow-up each names. The exact-comparison ones change nothing for an
// equal value.
void ShapeComponent2D_SetShapeFlag(ShapeComponent2D* component, bool value);      // exact; rebuild
void ShapeComponent2D_SetPlainFlag(ShapeComponent2D* component, bool value);      // exact
void ShapeComponent2D_SetModeParameter(ShapeComponent2D* component, int32_t value);  // exact; rebuild when guarded
// Refused with a logged error (nothing stored) when the kind does not
// support it; otherwise store, notify, rebuild.
void ShapeComponent2D_SetGuardedMode(ShapeComponent2D* component, int32_t value);
// The material's instance id (0 for null), notify, apply the material.
void ShapeComponent2D_SetMaterial(ShapeComponent2D* component, const EngineObject* material);
void ShapeComponent2D_SetIntSetting(ShapeComponent2D* component, int32_t value);
// The four masks that apply the settings again; maskF only stores.
void ShapeComponent2D_SetIncludeMask(ShapeComponent2D* component, const uint32_t* mask);
void ShapeComponent2D_SetExcludeMask(ShapeComponent2D* component, const uint32_t* mask);
void ShapeComponent2D_SetMaskC(ShapeComponent2D* component, const uint32_t* mask);
void ShapeComponent2D_SetMaskD(ShapeComponent2D* component, const uint32_t* mask);
void ShapeComponent2D_SetMaskF(ShapeComponent2D* component, const uint32_t* mask);

// The engine's follow-ups. Applying the material gives every library shape
// its values (a missing material: the default surface); applying the
// settings refilters the shapes. Installed by the 2D physics module's
// start-up with ShapeSettingsSteps2D_Defaults(); a test swaps them through
// ScopedHooks to see them run.
struct ShapeSettingsSteps2DHooks {
    void (*applyMaterial)(ShapeComponent2D* component) = nullptr;
    void (*applySettings)(ShapeComponent2D* component) = nullptr;
    void (*setMaskE)(ShapeComponent2D* component, uint32_t mask) = nullptr;
};
extern HookSlot<ShapeSettingsSteps2DHooks> ShapeComponent2D_SettingsSteps;
void ShapeSettingsSteps2D_InstallHooks(const ShapeSettingsSteps2DHooks& hooks);
void ShapeSettingsSteps2D_UninstallHooks();
ShapeSettingsSteps2DHooks ShapeSettingsSteps2D_Defaults();
inline void ShapeComponent2D_ApplyMaterialEngine(ShapeComponent2D* component) {
    ShapeComponent2D_SettingsSteps->applyMaterial(component);
}
inline void ShapeComponent2D_ApplySettingsEngine(ShapeComponent2D* component) {
    ShapeComponent2D_SettingsSteps->applySettings(component);
}
inline void ShapeComponent2D_SetMaskEEngine(ShapeComponent2D* component, uint32_t mask) {
    ShapeComponent2D_SettingsSteps->setMaskE(component, mask);
}
// The surface a collider without a material gets: the module's install step
// sets ShapeComponent2D_DefaultSurface (a fresh material's values).
struct ShapeSurface2DHooks {
    void (*defaultSurface)(const ShapeComponent2D* component, SurfaceValues2D* out) = nullptr;
};
extern HookSlot<ShapeSurface2DHooks> ShapeComponent2D_DefaultSurfaceEngine;
void ShapeSurface2D_InstallHooks(const ShapeSurface2DHooks& hooks);
void ShapeSurface2D_UninstallHooks();
void ShapeComponent2D_DefaultSurface(const ShapeComponent2D* component, SurfaceValues2D* out);

// Effective surface values: the first library shape's (modes outside 0..4
// read as 0); without shapes the default record's, modes as they are.
float ShapeComponent2D_GetValueA(const ShapeComponent2D* component);
float ShapeComponent2D_GetValueB(const ShapeComponent2D* component);
int32_t ShapeComponent2D_GetModeA(const ShapeComponent2D* component);
int32_t ShapeComponent2D_GetModeB(const ShapeComponent2D* component);
// (body maskA | includeMask | the owner layer's collision mask) &
// ~(body maskB | excludeMask).
uint32_t ShapeComponent2D_GetEffectiveMask(const ShapeComponent2D* component);

// Destroys the shapes the kind built and, while the component is active,
// builds them again on the body they belong to: the body of the owner's body
// component, or of the nearest ancestor entity's (none while it has no
// body), or the ground body of the owner's space when no entity up the
// hierarchy has a body component. A trigger's shapes are sensors. A body with a body
// component takes its mass from its shapes afterwards.
void ShapeComponent2D_BuildShapes(ShapeComponent2D* component);
// Takes the kind's shapes out of the space (nothing for a hand-built collider).
void ShapeComponent2D_DestroyBuiltShapes(ShapeComponent2D* component);

// The collider a fixture belongs to.
ShapeComponent2D* Fixture_Collider(const b2Fixture* fixture);
// Layer of the collider's owner (0 without an owner).
int32_t ShapeComponent2D_OwnerLayer(const ShapeComponent2D* collider);
// The body component of the collider's first fixture, or null.
BodyComponent2D* ShapeComponent2D_BodyComponent(const ShapeComponent2D* collider);

}  // namespace orrery
