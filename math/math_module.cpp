#include "math/math_module.h"

#include "math/tetra_mesh_build.h"
#include "math/transform_component.h"
#include "objects/entity_hierarchy.h"
#include "objects/game_entity.h"
#include "objects/probe_data_build.h"

namespace orrery {

void Math_Install() {
    TransformComponent_InstallHierarchyAccess();
    TetraMesh_SetBuilder(&TetraMesh_BuildCombinedSet);
}

void Math_Uninstall() {
    TetraMesh_SetBuilder(nullptr);
    EntityHierarchy = {};
    TransformParentEntity = nullptr;
    TransformClassRange = {0, 0};
}

}  // namespace orrery
