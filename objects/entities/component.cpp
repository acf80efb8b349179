#include "objects/entities/component.h"

#include "objects/types/class_declaration.h"

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"

namespace orrery {

void Component_DetachFromOwner(Component* component) {
    GameEntity* entity = component->owner;
    if (entity == nullptr) return;
    component->owner = nullptr;
    for (uint64_t i = 0; i < entity->components.count; ++i) {
        if (entity->components[i].component != component) continue;
        GameEntity_RemoveComponentAt(entity, static_cast<int32_t>(i));
        GameEntity_RecomputeComponentMask(entity);
        return;
    }
}

bool BaseComponent::IsSelectable() const { return Component_IsActiveAndEnabled(this); }

void BaseComponent::OnActivation(int32_t mode) { Component_UpdateActiveState(this, mode); }

void BaseComponent::Disable(int32_t mode) {
    enabled = 0;
    Component_UpdateActiveState(this, mode);
}

namespace {

// A component runs in its passes exactly while it is active; it joins before
// Activate and leaves before Deactivate, so neither override sees a pass
// membership that disagrees with the flag.
void JoinUpdatePasses(BaseComponent* component) {
    for (UpdatePassMembership& membership : component->UpdatePasses()) UpdatePassMembership_Join(&membership);
}
void LeaveUpdatePasses(BaseComponent* component) {
    for (UpdatePassMembership& membership : component->UpdatePasses()) UpdatePassMembership_Leave(&membership);
}

}  // namespace

void Component_UpdateActiveState(BaseComponent* component, int32_t /*mode*/) {
    const bool active =
        component->owner != nullptr && GameEntity_IsActiveCached(component->owner) && component->enabled != 0;
    if (active == (component->active != 0)) return;
    // Stored first, so an override that reads the flag sees the new value.
    component->active = active ? 1 : 0;
    if (active) {
        JoinUpdatePasses(component);
        component->Activate();
    } else {
        LeaveUpdatePasses(component);
        component->Deactivate();
    }
}

void Component_ClearActiveState(BaseComponent* component) {
    if (component->active == 0) return;
    component->active = 0;
    LeaveUpdatePasses(component);
    component->Deactivate();
}

void BaseComponent_SetEnabled(BaseComponent* component, bool value) {
    if ((component->enabled != 0) == value) return;
    component->enabled = value ? 1 : 0;
    Component_UpdateActiveState(component, 0);
    ChangeNotify_Fire(component);
}

void Component_SetSwitchedOn(BaseComponent* component, bool value) {
    BaseComponent_SetEnabled(component, value);
}

ORRERY_ENGINE_CLASS_NO_SETTINGS(Component, ::orrery::RootClassDescriptor_Get(), 3000,
                                "base of components: only the owner link, which the entity's hierarchy rebuilds")

ORRERY_ENGINE_CLASS_NO_SETTINGS(BaseComponent, Component_Class(), 3001,
                                "base of components: each component's form stores the enabled flag first")

}  // namespace orrery
