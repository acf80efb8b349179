// TransformComponent: the component that places an entity in the hierarchy:
// its parent transform, its children and its index in the hierarchy (what the
// object model walks), its node in the transform tree, and its scene mask.
//
//   TransformComponent_InstallHierarchyAccess();   // once, at start-up
//   TransformComponent_SetParent(child, parent);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/transform_tree.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"

namespace orrery {

// Names one transform component for the script bindings: the address of the
// component's node reference and the component's instance id. All zero names
// none.
struct TransformAccess {
    TransformHandle* node;
    uint32_t instanceId;
};
static_assert(sizeof(TransformAccess) == 16);

class TransformComponent : public Component {
public:
    explicit TransformComponent(uint16_t label);
    ~TransformComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    TransformComponent* parent = nullptr;
    LabeledArray<TransformComponent*> children;
    int32_t hierarchyIndex = -1;
    TransformHandle transform{};
    uint64_t sceneMask = 0;  // 0: in no scene
    TransformAccess access{};  // built on first use (TransformComponent_Access), then kept
    TransformTree* ownedTree =
        nullptr;  // a tree this root made for its copy, freed with it (its users unbound)
};

ClassRecord* TransformComponent_Class();

// Makes the entity activity rule and the hierarchy walks of the object model
// (objects/entities/entity_hierarchy.h) go through transform components.
void TransformComponent_InstallHierarchyAccess();

// Re-parents (null: a root), keeping both child lists in step.
void TransformComponent_SetParent(TransformComponent* transform, TransformComponent* parent);

// Binds the component to its node of a transform tree (tree null: unbound),
// so the node's changes lead back to the component.
void TransformComponent_BindNode(TransformComponent* transform, TransformHandle handle);
// The component's access, built on first use and kept.
const TransformAccess& TransformComponent_Access(TransformComponent* transform);

// The component bound to the node, or null.
TransformComponent* TransformComponent_AtNode(const TransformTree* tree, uint32_t index);

// The world position of a point given in the transform's own frame, through
// the node the transform's access record names; an unbound transform (or a
// null record) leaves the point as it is.
Vector3f* TransformComponent_TransformPoint(Vector3f* out, const TransformHandle* access, const Vector3f* local);

// The entity's first component in the transform class range, or null.
TransformComponent* GameEntity_TransformComponent(GameEntity* entity);

// The class range GameEntity_FindComponentOfFixedRange looks in; set by the
// class registry at start-up.
extern ClassIndexRange g_fixedComponentClassRange;

// The first component (in list order) whose class lies in the fixed range,
// or null.
Component* GameEntity_FindComponentOfFixedRange(GameEntity* entity);

// Scene mask of the entity's transform, else all bits (no scene known).
uint64_t GameEntity_GetSceneMask(GameEntity* entity);

}  // namespace orrery
