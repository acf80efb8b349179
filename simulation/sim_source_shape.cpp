/*
 * Setters and lookup for a shape that takes its geometry from another object. A change is stored
 * in the component and then takes effect through a rebuild, which runs only while the owner is
 * active.
 */
#include "simulation/sim_source_shape.h"

#include "objects/types/class_declaration.h"

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimSourceShapeHooks, SimSourceShape_SetSourceObject, SimSourceShapeHooks,
                 ORRERY_STANDIN_HOOK_FIELD(SimSourceShapeHooks, setSourceObject))

namespace {

constexpr int32_t kSourceFlagLine = 812;

// Without an owner, or with an inactive one, the new value is only stored.
void RebuildWhenActive(SimSourceShape* shape) {
    if (shape->owner != nullptr && GameEntity_IsActiveCached(shape->owner)) shape->Rebuild(false);
}

}  // namespace

void SimSourceShape_SetSourceFlag(SimSourceShape* shape, bool value) {
    if (shape->shapeFlagA && !value) {
        LogReport_Simple("The source cannot be switched off while the shape's first flag is set", __FILE__,
                         kSourceFlagLine, shape->instanceId);
        // The refusal changes no field but still notifies.
        ChangeNotify_Fire(shape);
        return;
    }
    const uint8_t flag = value ? 1 : 0;
    // Only a real change notifies, and it does so before the store; the rebuild below runs even
    // for an equal value.
    if (shape->sourceFlag != flag) ChangeNotify_Fire(shape);
    shape->sourceFlag = flag;
    RebuildWhenActive(shape);
}

void SimSourceShape_SetSourceOptions(SimSourceShape* shape, int32_t value) {
    if (shape->sourceOptions == value) return;
    ChangeNotify_Fire(shape);
    shape->sourceOptions = value;
    RebuildWhenActive(shape);
}

EngineObject* SimSourceShape_SourceObject(const SimSourceShape* shape) {
    if (shape->sourceObjectId == 0) return nullptr;
    return ResolveInstanceId(&shape->sourceObjectId);
}

ORRERY_ENGINE_CLASS(SimSourceShape, SimShapeComponent_Class(), 3046, kClassStored)

}  // namespace orrery
