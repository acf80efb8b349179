#include "math/math_module.h"

#include "serialize/engine_classes.h"

#include "math/entity_transfers.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/json/json_transfer.h"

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
    if (g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, renderer);
}

}  // namespace

std::span<const EngineClass> Math_Classes() {
    static const EngineClass kClasses[] = {
        {TransformComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(TransformComponent, TransformComponent_Transfer)},
    };
    return kClasses;
}

void Math_Install() {
    EngineClasses_Register(Math_Classes());
    // The entity's record is the registry's own; its entries come with the
    // transform's, whose module owns the hierarchy.
    ClassTransferTable_Register(GameEntity_Class(), ORRERY_STORED_CLASS_ENTRIES(GameEntity, GameEntity_Transfer));
    RendererTransformDirty_InstallHooks({&MarkRendererTransformDirty});
    RendererJobScheduler_InstallHooks({&TransformChangeJobs_Schedule});
    TransformComponent_InstallHierarchyAccess();
    TransformNode_InstallHooks({&NodeOfTransform});
    TetraMesh_InstallHooks({&TetraMesh_BuildCombinedSet});
    // The renderer kinds register with the table as they start; the frame
    // asks it for their pending refreshes before cameras cull.
    if (g_rendererTypeTable == nullptr) RendererTypeTable_Create();
}

void Math_Uninstall() {
    RendererTypeTable_Destroy();
    RendererTransformDirty_UninstallHooks();
    RendererJobScheduler_UninstallHooks();
    TetraMesh_UninstallHooks();
    TransformNode_UninstallHooks();
    EntityHierarchy_UninstallHooks();
    TransformParent_UninstallHooks();
    TransformClassRange = {0, 0};
    EngineClasses_Unregister(Math_Classes());
    ClassTransferTable_Unregister(GameEntity_Class());
}

}  // namespace orrery
