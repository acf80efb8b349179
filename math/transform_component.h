// TransformComponent: the component that places an entity in the hierarchy.
// Here only what the object model walks: the parent transform, the children
// and the node's index in its hierarchy.
//
//   TransformComponent_InstallHierarchyAccess();   // once, at start-up
//   TransformComponent_SetParent(child, parent);
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "objects/component.h"

namespace orrery {

class TransformComponent : public Component {
public:
    explicit TransformComponent(uint16_t label);
    ~TransformComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    TransformComponent* parent = nullptr;
    LabeledArray<TransformComponent*> children;
    int32_t hierarchyIndex = -1;
};

ClassRecord* TransformComponent_Class();

// Makes the entity activity rule walk parents through transform components.
void TransformComponent_InstallHierarchyAccess();

// Re-parents (null: a root), keeping both child lists in step.
void TransformComponent_SetParent(TransformComponent* transform, TransformComponent* parent);

}  // namespace orrery
