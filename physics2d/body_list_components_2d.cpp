/*
 * Builds the setters of the body-list kinds from three macros, so that clamping or normalising,
 * storing, notifying and the follow-up keep one order throughout. Store does the write and the
 * notification; the follow-up is a small function named in each row and pasted in as the last
 * call. Apply reaches the component's virtual method, EngineApply goes through a hook slot, and
 * Wake walks the component's list of bodies. The two-vector setters call Store directly, with
 * neither bounds nor a follow-up.
 */
#include "physics2d/body_list_components_2d.h"

#include <box2d/b2_body.h>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "physics2d/physics_units_2d.h"

namespace orrery {
namespace {

// The uint8_t return type matters: Store deduces Value from both the field and the argument, so
// returning int would not compile against a uint8_t field.
uint8_t Flag(bool value) { return value ? 1 : 0; }

// Kind is deduced from the component and from the member pointer, so a row has to name the class
// that declares the field, not one that inherits it. The old value is not compared, so storing an
// equal value still notifies. The write comes first so that the notification finds the new value
// in place.
template <class Kind, class Value>
void Store(Kind* component, Value Kind::*field, Value value) {
    component->*field = value;
    ChangeNotify_Fire(component);
}

// The follow-ups a setter runs after its store and notification, as the
// header names them.
void Plain(BodyListComponent2D*) {}
// The call is virtual, so a setter that only knows the base type still runs the override of the
// actual kind.
void Apply(BodyListComponent2D* component) { component->ApplyBodyListSettings(); }
void EngineApply(BodyListComponentE2D* component) {
    BodyListComponentE2D_ApplyFlagsEngine->applyFlags(component);
}
// Box2D's own wake-up sets the awake flag and restarts the sleep time, also
// for a body that is already awake; static bodies are left as they are.
void Wake(BodyListComponent2D* component) {
    for (const BodyListRecord2D& record : component->bodies) {
        // The null test has to come first, since GetType reads the body. Kinematic bodies pass the
        // type test and are woken like dynamic ones.
        if (record.body != nullptr && record.body->GetType() != b2_staticBody) record.body->SetAwake(true);
    }
}

}  // namespace

ORRERY_HOOK_SLOT(BodyListFlags2DHooks, BodyListComponentE2D_ApplyFlagsEngine, BodyListFlags2D,
                 ORRERY_HOOK_FIELD(BodyListFlags2DHooks, applyFlags))

void BodyListComponentE2D_ApplyFlags(BodyListComponentE2D*) {}

// Each row defines <Kind>_Set<Name>: store the field (floats clamped to the
// bounds, flags as 0 or 1, integers as given), notify, then the follow-up.
#define ORRERY_FLOAT_SETTER(Kind, Name, field, lower, upper, then)    \
    void Kind##_Set##Name(Kind* c, float value) {                     \
        Store(c, &Kind::field, Physics2D_Clamp(value, lower, upper)); \
        then(c);                                                      \
    }
#define ORRERY_FLAG_SETTER(Kind, Name, field, then) \
    void Kind##_Set##Name(Kind* c, bool value) {    \
        Store(c, &Kind::field, Flag(value));        \
        then(c);                                    \
    }
#define ORRERY_INT_SETTER(Kind, Name, field, then)  \
    void Kind##_Set##Name(Kind* c, int32_t value) { \
        Store(c, &Kind::field, value);              \
        then(c);                                    \
    }

// These two also serve the derived kinds: setting BaseValue to -7 on a D component stores it in
// the inherited field, then runs that component's own ApplyBodyListSettings.
ORRERY_FLAG_SETTER(BodyListComponent2D, BaseFlag, baseFlag, Apply)
ORRERY_INT_SETTER(BodyListComponent2D, BaseValue, baseValue, Apply)

ORRERY_FLOAT_SETTER(BodyListComponentA2D, ValueA1, valueA1, kBodyListRangeMin, kBodyListRangeMax, Plain)
ORRERY_FLAG_SETTER(BodyListComponentA2D, FlagA, flagA, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentA2D, ValueA2, valueA2, kPhysicsValueMin, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentA2D, ValueA3, valueA3, kPhysicsValueMin, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentA2D, ValueA4, valueA4, 0.0f, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentA2D, ValueA5, valueA5, 0.0f, kPhysicsValueMax, Plain)
ORRERY_INT_SETTER(BodyListComponentA2D, ModeA, modeA, Plain)

ORRERY_FLOAT_SETTER(BodyListComponentB2D, ValueB1, valueB1, kPhysicsValueMin, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentB2D, WakingValue, wakingValue, 0.0f, kPhysicsValueMax, Wake)
ORRERY_FLOAT_SETTER(BodyListComponentB2D, ValueB3, valueB3, 0.0f, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentB2D, ValueB5, valueB5, kBodyListRangeMin, kBodyListRangeMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentB2D, ValueB6, valueB6, kPhysicsValueMin, kPhysicsValueMax, Plain)
ORRERY_FLOAT_SETTER(BodyListComponentB2D, ValueB7, valueB7, kPhysicsValueMin, kPhysicsValueMax, Plain)

ORRERY_FLOAT_SETTER(BodyListComponentC2D, ValueC1, valueC1, kMinTimeStep, kPhysicsValueMax, Plain)
ORRERY_INT_SETTER(BodyListComponentC2D, ModeC1, modeC1, Plain)
ORRERY_INT_SETTER(BodyListComponentC2D, ModeC2, modeC2, Plain)

ORRERY_FLAG_SETTER(BodyListComponentD2D, FlagD1, flagD1, Apply)
ORRERY_FLAG_SETTER(BodyListComponentD2D, FlagD2, flagD2, Apply)
ORRERY_FLAG_SETTER(BodyListComponentD2D, FlagD3, flagD3, Apply)
ORRERY_FLAG_SETTER(BodyListComponentD2D, FlagD4, flagD4, Apply)
ORRERY_FLOAT_SETTER(BodyListComponentD2D, ValueD1, valueD1, 0.0f, kBodyListUpperA, Apply)
ORRERY_FLOAT_SETTER(BodyListComponentD2D, ValueD2, valueD2, 0.0f, kBodyListUpperB, Apply)
ORRERY_FLOAT_SETTER(BodyListComponentD2D, ValueD3, valueD3, kBodyListRangeMin, kBodyListRangeMax, Apply)

ORRERY_FLOAT_SETTER(BodyListComponentE2D, ValueE1, valueE1, 0.0f, 1.0f, Plain)
ORRERY_FLAG_SETTER(BodyListComponentE2D, FlagE2, flagE2, EngineApply)
ORRERY_FLAG_SETTER(BodyListComponentE2D, FlagE3, flagE3, EngineApply)

#undef ORRERY_FLOAT_SETTER
#undef ORRERY_FLAG_SETTER
#undef ORRERY_INT_SETTER

void TwoVectorComponent2D_SetVectorA(TwoVectorComponent2D* c, const b2Vec2* value) {
    // The vector is copied into the component, so the caller's b2Vec2 need not outlive the call;
    // value must not be null, since it is read at once.
    Store(c, &TwoVectorComponent2D::vectorA, *value);
}
void TwoVectorComponent2D_SetVectorB(TwoVectorComponent2D* c, const b2Vec2* value) {
    Store(c, &TwoVectorComponent2D::vectorB, *value);
}

// The second argument is the parent class: the five lettered kinds hang under BodyListComponent2D,
// while TwoVectorComponent2D sits directly under Component.
ORRERY_ENGINE_CLASS(BodyListComponent2D, BaseComponent_Class(), 3208, kClassStored)
ORRERY_ENGINE_CLASS(BodyListComponentA2D, BodyListComponent2D_Class(), 3209, kClassStored)
ORRERY_ENGINE_CLASS(BodyListComponentB2D, BodyListComponent2D_Class(), 3210, kClassStored)
ORRERY_ENGINE_CLASS(BodyListComponentC2D, BodyListComponent2D_Class(), 3211, kClassStored)
ORRERY_ENGINE_CLASS(BodyListComponentD2D, BodyListComponent2D_Class(), 3212, kClassStored)
ORRERY_ENGINE_CLASS(BodyListComponentE2D, BodyListComponent2D_Class(), 3213, kClassStored)
ORRERY_ENGINE_CLASS(TwoVectorComponent2D, Component_Class(), 3214, kClassStored)

}  // namespace orrery
