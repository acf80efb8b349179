// The 2D body-list components: a family that keeps a list of records each
// naming a library body, with float, integer and flag properties the engine
// applies to those bodies, and a small component holding two 2D vectors.
//
// Every setter clamps (floats, NaN passing unchanged) or normalises (flags,
// to 0 or 1), stores, runs the change notification, then its follow-up:
// nothing (Plain), the component's ApplyBodyListSettings (Apply), the
// engine's flag apply of the fifth kind (EngineApply), or waking every
// listed non-static body (Wake). Follow-ups run whether or not the value
// changed and whether or not change tracking is on.
//
//   BodyListComponentD2D_SetValueD1(d, 0.5f);  // store, notify, apply
//   BodyListComponentB2D_SetWakingValue(b, 2); // store, notify, wake bodies
//
// Script thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <box2d/b2_math.h>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"

class b2Body;
#include "services/hooks/hook_registry.h"

namespace orrery {

// Bounds of the family's ranged values.
inline constexpr float kBodyListRangeMin = -1.0e6f;
inline constexpr float kBodyListRangeMax = 1.0e6f;
inline constexpr float kBodyListUpperA = 1.0e4f;
inline constexpr float kBodyListUpperB = 1.0e4f;

// One listed body; the other fields belong to the engine's use of the list.
struct BodyListRecord2D {
    b2Body* body;
    uint8_t engineData[72];
};
static_assert(sizeof(BodyListRecord2D) == 80);
static_assert(offsetof(BodyListRecord2D, body) == 0);

class BodyListComponent2D : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponent2D(uint16_t label) : BaseComponent(label) {}
    ~BodyListComponent2D() override { LabeledArray_Free(bodies); }
    // Hands the stored settings to the listed bodies; the kinds that apply
    // something of their own override it.
    virtual void ApplyBodyListSettings() {}

    LabeledArray<BodyListRecord2D> bodies{};
    uint8_t baseFlag = 0;
    int32_t baseValue = 0;
};
ClassRecord* BodyListComponent2D_Class();

class BodyListComponentA2D : public BodyListComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponentA2D(uint16_t label) : BodyListComponent2D(label) {}
    float valueA1 = 0.0f;  // [kBodyListRangeMin, kBodyListRangeMax]
    float valueA2 = 0.0f;  // [kPhysicsValueMin, kPhysicsValueMax]
    float valueA3 = 0.0f;  // same
    float valueA4 = 0.0f;  // [0, kPhysicsValueMax]
    float valueA5 = 0.0f;  // same
    int32_t modeA = 0;
    uint8_t flagA = 0;
};
ClassRecord* BodyListComponentA2D_Class();

class BodyListComponentB2D : public BodyListComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponentB2D(uint16_t label) : BodyListComponent2D(label) {}
    float valueB1 = 0.0f;      // [kPhysicsValueMin, kPhysicsValueMax]
    float wakingValue = 0.0f;  // [0, kPhysicsValueMax]; setting it wakes the bodies
    float valueB3 = 0.0f;      // [0, kPhysicsValueMax]
    int32_t engineWord = 0;
    float valueB5 = 0.0f;  // [kBodyListRangeMin, kBodyListRangeMax]
    float valueB6 = 0.0f;  // [kPhysicsValueMin, kPhysicsValueMax]
    float valueB7 = 0.0f;  // same
};
ClassRecord* BodyListComponentB2D_Class();

class BodyListComponentC2D : public BodyListComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponentC2D(uint16_t label) : BodyListComponent2D(label) {}
    float valueC1 = 0.0f;  // [kMinTimeStep, kPhysicsValueMax]
    int32_t modeC1 = 0;
    int32_t modeC2 = 0;
};
ClassRecord* BodyListComponentC2D_Class();

class BodyListComponentD2D : public BodyListComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponentD2D(uint16_t label) : BodyListComponent2D(label) {}
    uint8_t flagD1 = 0, flagD2 = 0, flagD3 = 0, flagD4 = 0;
    float valueD1 = 0.0f;  // [0, kBodyListUpperA]
    float valueD2 = 0.0f;  // [0, kBodyListUpperB]
    float valueD3 = 0.0f;  // [kBodyListRangeMin, kBodyListRangeMax]
};
ClassRecord* BodyListComponentD2D_Class();

class BodyListComponentE2D : public BodyListComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyListComponentE2D(uint16_t label) : BodyListComponent2D(label) {}
    float valueE1 = 0.0f;  // [0, 1]
    uint8_t flagE2 = 0;
    uint8_t flagE3 = 0;
};
ClassRecord* BodyListComponentE2D_Class();

// The fifth kind's flags handed to the engine. The module's install step
// sets BodyListComponentE2D_ApplyFlags (the library's bodies take nothing
// from them); a test swaps it to see it run.
struct BodyListFlags2DHooks {
    void (*applyFlags)(BodyListComponentE2D* component) = nullptr;
};
extern HookSlot<BodyListFlags2DHooks> BodyListComponentE2D_ApplyFlagsEngine;
void BodyListFlags2D_InstallHooks(const BodyListFlags2DHooks& hooks);
void BodyListFlags2D_UninstallHooks();
void BodyListComponentE2D_ApplyFlags(BodyListComponentE2D* component);

void BodyListComponent2D_SetBaseFlag(BodyListComponent2D* component, bool value);     // Apply
void BodyListComponent2D_SetBaseValue(BodyListComponent2D* component, int32_t value);  // Apply

void BodyListComponentA2D_SetValueA1(BodyListComponentA2D* component, float value);
void BodyListComponentA2D_SetFlagA(BodyListComponentA2D* component, bool value);
void BodyListComponentA2D_SetValueA2(BodyListComponentA2D* component, float value);
void BodyListComponentA2D_SetValueA3(BodyListComponentA2D* component, float value);
void BodyListComponentA2D_SetValueA4(BodyListComponentA2D* component, float value);
void BodyListComponentA2D_SetValueA5(BodyListComponentA2D* component, float value);
void BodyListComponentA2D_SetModeA(BodyListComponentA2D* component, int32_t value);

void BodyListComponentB2D_SetValueB1(BodyListComponentB2D* component, float value);
// Stores, notifies, then wakes every listed body that is not static.
void BodyListComponentB2D_SetWakingValue(BodyListComponentB2D* component, float value);
void BodyListComponentB2D_SetValueB3(BodyListComponentB2D* component, float value);
void BodyListComponentB2D_SetValueB5(BodyListComponentB2D* component, float value);
inline float BodyListComponentB2D_GetValueB6(const BodyListComponentB2D* component) { return component->valueB6; }
void BodyListComponentB2D_SetValueB6(BodyListComponentB2D* component, float value);
inline float BodyListComponentB2D_GetValueB7(const BodyListComponentB2D* component) { return component->valueB7; }
void BodyListComponentB2D_SetValueB7(BodyListComponentB2D* component, float value);

void BodyListComponentC2D_SetValueC1(BodyListComponentC2D* component, float value);
inline int32_t BodyListComponentC2D_GetModeC1(const BodyListComponentC2D* component) { return component->modeC1; }
void BodyListComponentC2D_SetModeC1(BodyListComponentC2D* component, int32_t value);
inline int32_t BodyListComponentC2D_GetModeC2(const BodyListComponentC2D* component) { return component->modeC2; }
void BodyListComponentC2D_SetModeC2(BodyListComponentC2D* component, int32_t value);

// Every D setter applies.
void BodyListComponentD2D_SetFlagD1(BodyListComponentD2D* component, bool value);
void BodyListComponentD2D_SetFlagD2(BodyListComponentD2D* component, bool value);
void BodyListComponentD2D_SetFlagD3(BodyListComponentD2D* component, bool value);
inline bool BodyListComponentD2D_GetFlagD4(const BodyListComponentD2D* component) { return component->flagD4 != 0; }
void BodyListComponentD2D_SetFlagD4(BodyListComponentD2D* component, bool value);
void BodyListComponentD2D_SetValueD1(BodyListComponentD2D* component, float value);
void BodyListComponentD2D_SetValueD2(BodyListComponentD2D* component, float value);
void BodyListComponentD2D_SetValueD3(BodyListComponentD2D* component, float value);

void BodyListComponentE2D_SetValueE1(BodyListComponentE2D* component, float value);
void BodyListComponentE2D_SetFlagE2(BodyListComponentE2D* component, bool value);  // EngineApply
inline bool BodyListComponentE2D_GetFlagE3(const BodyListComponentE2D* component) { return component->flagE3 != 0; }
void BodyListComponentE2D_SetFlagE3(BodyListComponentE2D* component, bool value);  // EngineApply

class TwoVectorComponent2D : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit TwoVectorComponent2D(uint16_t label) : Component(label) {}
    b2Vec2 vectorA{0.0f, 0.0f};
    b2Vec2 vectorB{0.0f, 0.0f};
};
ClassRecord* TwoVectorComponent2D_Class();

// Stored as given, then notified.
void TwoVectorComponent2D_SetVectorA(TwoVectorComponent2D* component, const b2Vec2* value);
void TwoVectorComponent2D_SetVectorB(TwoVectorComponent2D* component, const b2Vec2* value);

}  // namespace orrery
