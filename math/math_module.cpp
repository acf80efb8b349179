#include "math/math_module.h"

#include "math/renderer_type_table.h"
#include "math/tetra_mesh_build.h"
#include "math/transform_component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "objects/scenes/probe_data_build.h"

namespace orrery {
namespace {

TransformNodeRef NodeOfTransform(Component* transform) {
    const TransformHandle& handle = static_cast<TransformComponent*>(transform)->transform;
    return {handle.tree, handle.index};
}

void MarkRendererTransformDirty(RendererComponent* renderer) {
    if (RendererTypeTableGlobal != nullptr)
        RendererTypeTable_MarkTransformDirty(RendererTypeTableGlobal, renderer);
}

}  // namespace

void Math_Install() {
    RendererComponent_MarkTransformDirtyHook = &MarkRendererTransformDirty;
    TransformComponent_InstallHierarchyAccess();
    TransformComponent_Node = &NodeOfTransform;
    TetraMesh_SetBuilder(&TetraMesh_BuildCombinedSet);
}

void Math_Uninstall() {
    RendererComponent_MarkTransformDirtyHook = nullptr;
    TetraMesh_SetBuilder(nullptr);
    TransformComponent_Node = nullptr;
    EntityHierarchy = {};
    TransformParentEntity = nullptr;
    TransformClassRange = {0, 0};
}

}  // namespace orrery
