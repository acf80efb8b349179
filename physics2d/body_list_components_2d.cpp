#include "physics2d/body_list_components_2d.h"

#include <box2d/b2_body.h>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "physics2d/physics_units_2d.h"

namespace orrery {
namespace {

uint8_t Flag(bool value) { return value ? 1 : 0; }

template <class Kind, class Value>
void Store(Kind* component, Value Kind::*field, Value value) {
    component->*field = value;
    ChangeNotify_Fire(component);
}

template <class Kind>
void StoreClamped(Kind* component, float Kind::*field, float value, float lower, float upper) {
    Store(component, field, Physics2D_Clamp(value, lower, upper));
}

// Box2D's own wake-up sets the awake flag and restarts the sleep time, also
// for a body that is already awake; static bodies are left as they are.
void WakeListedBodies(BodyListComponent2D* component) {
    for (const BodyListRecord2D& record : component->bodies) {
        if (record.body != nullptr && record.body->GetType() != b2_staticBody) record.body->SetAwake(true);
    }
}

}  // namespace

ORRERY_HOOK_SLOT(BodyListFlags2DHooks, BodyListComponentE2D_ApplyFlagsEngine, BodyListFlags2D,
                 ORRERY_HOOK_FIELD(BodyListFlags2DHooks, applyFlags))

void BodyListComponentE2D_ApplyFlags(BodyListComponentE2D*) {}

void BodyListComponent2D_SetBaseFlag(BodyListComponent2D* c, bool value) {
    Store(c, &BodyListComponent2D::baseFlag, Flag(value));
    c->ApplyBodyListSettings();
}
void BodyListComponent2D_SetBaseValue(BodyListComponent2D* c, int32_t value) {
    Store(c, &BodyListComponent2D::baseValue, value);
    c->ApplyBodyListSettings();
}

void BodyListComponentA2D_SetValueA1(BodyListComponentA2D* c, float value) {
    StoreClamped(c, &BodyListComponentA2D::valueA1, value, kBodyListRangeMin, kBodyListRangeMax);
}
void BodyListComponentA2D_SetFlagA(BodyListComponentA2D* c, bool value) {
    Store(c, &BodyListComponentA2D::flagA, Flag(value));
}
void BodyListComponentA2D_SetValueA2(BodyListComponentA2D* c, float value) {
    StoreClamped(c, &BodyListComponentA2D::valueA2, value, kPhysicsValueMin, kPhysicsValueMax);
}
void BodyListComponentA2D_SetValueA3(BodyListComponentA2D* c, float value) {
    StoreClamped(c, &BodyListComponentA2D::valueA3, value, kPhysicsValueMin, kPhysicsValueMax);
}
void BodyListComponentA2D_SetValueA4(BodyListComponentA2D* c, float value) {
    StoreClamped(c, &BodyListComponentA2D::valueA4, value, 0.0f, kPhysicsValueMax);
}
void BodyListComponentA2D_SetValueA5(BodyListComponentA2D* c, float value) {
    StoreClamped(c, &BodyListComponentA2D::valueA5, value, 0.0f, kPhysicsValueMax);
}
void BodyListComponentA2D_SetModeA(BodyListComponentA2D* c, int32_t value) {
    Store(c, &BodyListComponentA2D::modeA, value);
}

void BodyListComponentB2D_SetValueB1(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::valueB1, value, kPhysicsValueMin, kPhysicsValueMax);
}
void BodyListComponentB2D_SetWakingValue(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::wakingValue, value, 0.0f, kPhysicsValueMax);
    WakeListedBodies(c);
}
void BodyListComponentB2D_SetValueB3(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::valueB3, value, 0.0f, kPhysicsValueMax);
}
void BodyListComponentB2D_SetValueB5(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::valueB5, value, kBodyListRangeMin, kBodyListRangeMax);
}
void BodyListComponentB2D_SetValueB6(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::valueB6, value, kPhysicsValueMin, kPhysicsValueMax);
}
void BodyListComponentB2D_SetValueB7(BodyListComponentB2D* c, float value) {
    StoreClamped(c, &BodyListComponentB2D::valueB7, value, kPhysicsValueMin, kPhysicsValueMax);
}

void BodyListComponentC2D_SetValueC1(BodyListComponentC2D* c, float value) {
    StoreClamped(c, &BodyListComponentC2D::valueC1, value, kMinTimeStep, kPhysicsValueMax);
}
void BodyListComponentC2D_SetModeC1(BodyListComponentC2D* c, int32_t value) {
    Store(c, &BodyListComponentC2D::modeC1, value);
}
void BodyListComponentC2D_SetModeC2(BodyListComponentC2D* c, int32_t value) {
    Store(c, &BodyListComponentC2D::modeC2, value);
}

namespace {
void StoreFlagApply(BodyListComponentD2D* c, uint8_t BodyListComponentD2D::*field, bool value) {
    Store(c, field, Flag(value));
    c->ApplyBodyListSettings();
}
void StoreValueApply(BodyListComponentD2D* c, float BodyListComponentD2D::*field, float value, float lower,
                     float upper) {
    StoreClamped(c, field, value, lower, upper);
    c->ApplyBodyListSettings();
}
void StoreFlagEngineApply(BodyListComponentE2D* c, uint8_t BodyListComponentE2D::*field, bool value) {
    Store(c, field, Flag(value));
    BodyListComponentE2D_ApplyFlagsEngine->applyFlags(c);
}
}  // namespace

void BodyListComponentD2D_SetFlagD1(BodyListComponentD2D* c, bool value) {
    StoreFlagApply(c, &BodyListComponentD2D::flagD1, value);
}
void BodyListComponentD2D_SetFlagD2(BodyListComponentD2D* c, bool value) {
    StoreFlagApply(c, &BodyListComponentD2D::flagD2, value);
}
void BodyListComponentD2D_SetFlagD3(BodyListComponentD2D* c, bool value) {
    StoreFlagApply(c, &BodyListComponentD2D::flagD3, value);
}
void BodyListComponentD2D_SetFlagD4(BodyListComponentD2D* c, bool value) {
    StoreFlagApply(c, &BodyListComponentD2D::flagD4, value);
}
void BodyListComponentD2D_SetValueD1(BodyListComponentD2D* c, float value) {
    StoreValueApply(c, &BodyListComponentD2D::valueD1, value, 0.0f, kBodyListUpperA);
}
void BodyListComponentD2D_SetValueD2(BodyListComponentD2D* c, float value) {
    StoreValueApply(c, &BodyListComponentD2D::valueD2, value, 0.0f, kBodyListUpperB);
}
void BodyListComponentD2D_SetValueD3(BodyListComponentD2D* c, float value) {
    StoreValueApply(c, &BodyListComponentD2D::valueD3, value, kBodyListRangeMin, kBodyListRangeMax);
}

void BodyListComponentE2D_SetValueE1(BodyListComponentE2D* c, float value) {
    StoreClamped(c, &BodyListComponentE2D::valueE1, value, 0.0f, 1.0f);
}
void BodyListComponentE2D_SetFlagE2(BodyListComponentE2D* c, bool value) {
    StoreFlagEngineApply(c, &BodyListComponentE2D::flagE2, value);
}
void BodyListComponentE2D_SetFlagE3(BodyListComponentE2D* c, bool value) {
    StoreFlagEngineApply(c, &BodyListComponentE2D::flagE3, value);
}

void TwoVectorComponent2D_SetVectorA(TwoVectorComponent2D* c, const b2Vec2* value) {
    Store(c, &TwoVectorComponent2D::vectorA, *value);
}
void TwoVectorComponent2D_SetVectorB(TwoVectorComponent2D* c, const b2Vec2* value) {
    Store(c, &TwoVectorComponent2D::vectorB, *value);
}

ORRERY_ENGINE_CLASS(BodyListComponent2D, BaseComponent_Class(), 3208, kClassPlain)
ORRERY_ENGINE_CLASS(BodyListComponentA2D, BodyListComponent2D_Class(), 3209, kClassPlain)
ORRERY_ENGINE_CLASS(BodyListComponentB2D, BodyListComponent2D_Class(), 3210, kClassPlain)
ORRERY_ENGINE_CLASS(BodyListComponentC2D, BodyListComponent2D_Class(), 3211, kClassPlain)
ORRERY_ENGINE_CLASS(BodyListComponentD2D, BodyListComponent2D_Class(), 3212, kClassPlain)
ORRERY_ENGINE_CLASS(BodyListComponentE2D, BodyListComponent2D_Class(), 3213, kClassPlain)
ORRERY_ENGINE_CLASS(TwoVectorComponent2D, Component_Class(), 3214, kClassPlain)

}  // namespace orrery
