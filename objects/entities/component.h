// Component: an engine object that hangs off a GameEntity. BaseComponent
// adds the stored enabled flag and the run-time active flag, true exactly
// when the component is enabled and its owner is active in the hierarchy.
#pragma once

#include <cstdint>
#include <span>

#include "objects/identity/engine_object.h"
#include "objects/scheduling/update_pass_manager.h"

namespace orrery {

class GameEntity;

class Component : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit Component(uint16_t label) : EngineObject(label) {}

    // Called when attached and on activity changes: 8 when the owner is active, else 0.
    virtual void OnActivation(int32_t mode) { (void)mode; }
    // The owner's 7-bit group value (header bits 13..19).
    virtual void OnGroupValue(uint32_t value) { (void)value; }
    // What this component adds to the owner's combined mask.
    virtual uint32_t ComponentMask() const { return 0; }
    // The owner's combined mask changed.
    virtual void OnComponentMaskChanged(uint32_t mask) { (void)mask; }
    // The two steps of an immediate destroy from scripts: switching the
    // component off while its owner is active (mode 1), then its own
    // teardown before it leaves the owner's list.
    virtual void Disable(int32_t mode) { (void)mode; }
    virtual void Teardown() {}
    // A component is named after its owner; renaming an attached component
    // renames the owner, a detached one keeps no name.
    const char* GetName() const override;
    void SetName(const char* text) override;
    // Whether filters that pick objects by their entity may pick this one.
    virtual bool IsSelectable() const { return true; }

    GameEntity* owner = nullptr;  // null while detached
};
ClassRecord* Component_Class();

// Takes the component out of its owner's list (when the owner lists it) and
// clears owner; nothing else of the component changes.
void Component_DetachFromOwner(Component* component);

class BaseComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BaseComponent(uint16_t label) : Component(label) {}

    void OnActivation(int32_t mode) override;
    // Clears the stored enabled flag and brings the active flag in line.
    void Disable(int32_t mode) override;
    // Only while enabled and active.
    bool IsSelectable() const override;
    // The per-frame pass operations that the update pass managers call.
    virtual void PassOne() {}
    virtual void PassTwo() {}
    virtual void PassThree() {}
    // The update passes the component takes part in while it is active (its
    // own memberships); none for most components.
    virtual std::span<UpdatePassMembership> UpdatePasses() { return {}; }
    // Run after the active flag became true, or false; the flag is already stored.
    virtual void Activate() {}
    virtual void Deactivate() {}

    uint8_t enabled = 1;  // stored
    uint8_t active = 0;   // run time only, never stored
};
ClassRecord* BaseComponent_Class();

// Brings the active flag in line with owner and enabled; calls Activate or
// Deactivate only when the flag changes, after joining or leaving the
// component's update passes. The mode is not used here.
void Component_UpdateActiveState(BaseComponent* component, int32_t mode);
// Takes the component out of service: clears a set active flag, leaves the
// update passes, then Deactivate.
void Component_ClearActiveState(BaseComponent* component);
// Stores the enabled flag (when it changes), updates the active flag, then
// runs the change notification.
void BaseComponent_SetEnabled(BaseComponent* component, bool value);

// Enabled, and its owner active: the run-time active flag together with the
// stored one.
inline bool Component_IsActiveAndEnabled(const BaseComponent* component) {
    return component->enabled != 0 && component->active != 0;
}

// Whether the component is switched on: its stored enabled flag.
inline bool Component_IsSwitchedOn(const BaseComponent* component) { return component->enabled != 0; }
// Switches the component on or off (BaseComponent_SetEnabled).
void Component_SetSwitchedOn(BaseComponent* component, bool value);

}  // namespace orrery
