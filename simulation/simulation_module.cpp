/*
 * Brings the simulation module up and down around one table of its classes. Install registers that
 * table, creates the global settings and sets the rigid group hooks; uninstall finishes pending
 * queries, drops scenes and settings, unregisters the same table and empties the hook tables. The
 * dispatch and the service tables come from the simulation in use, so after an uninstall they have
 * to be filled again by it, not by install.
 */
#include "simulation/simulation_module.h"

#include "serialize/engine_classes.h"
#include "serialize/json/json_transfer.h"
#include "simulation/external_dispatch.h"
#include "simulation/external_sim_element.h"
#include "simulation/sim_body.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_joint.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_limit_joint.h"
#include "simulation/sim_module.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_six_axis_joint.h"
#include "simulation/sim_source_shape.h"
#include "simulation/sim_vector_settings.h"
#include "simulation/simulation_transfers.h"

namespace orrery {

std::span<const EngineClass> Simulation_Classes() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid, and register and unregister are given the same rows. A class that is to be stored
    // needs a row with its transfer entries; the two external classes at the end have null in that
    // place.
    static const EngineClass kClasses[] = {
        {SimBodyComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimBodyComponent, SimBodyComponent_Transfer)},         {SimShapeComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimShapeComponent, SimShapeComponent_Transfer)},
        {SimJointComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimJointComponent, SimJointComponent_Transfer)},        {SimRigidComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimRigidComponent, SimRigidComponent_Transfer)},
        {SimVectorSettings_Class(), ORRERY_STORED_CLASS_ENTRIES(SimVectorSettings, SimVectorSettings_Transfer)},        {SimMoverComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimMoverComponent, SimMoverComponent_Transfer)},
        {SimSourceShape_Class(), ORRERY_STORED_CLASS_ENTRIES(SimSourceShape, SimSourceShape_Transfer)},           {SimTwoVectorShape_Class(), ORRERY_STORED_CLASS_ENTRIES(SimTwoVectorShape, SimTwoVectorShape_Transfer)},
        {SimScalarVectorShape_Class(), ORRERY_STORED_CLASS_ENTRIES(SimScalarVectorShape, SimScalarVectorShape_Transfer)},     {SimKindJointComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimKindJointComponent, SimKindJointComponent_Transfer)},
        {SimRangeJointComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimRangeJointComponent, SimRangeJointComponent_Transfer)},   {SimLimitJointComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimLimitJointComponent, SimLimitJointComponent_Transfer)},
        {SimSixAxisJointComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SimSixAxisJointComponent, SimSixAxisJointComponent_Transfer)},
        {SimModePairAsset_Class(), ORRERY_STORED_CLASS_ENTRIES(SimModePairAsset, SimModePairAsset_Transfer)},
        {SimGlobalSettings_Class(), ORRERY_STORED_CLASS_ENTRIES(SimGlobalSettings, SimGlobalSettings_Transfer)},
        {ExternalSimObject_Class(), nullptr},
        {ExternalSimElement_Class(), nullptr},
    };
    return kClasses;
}

bool Simulation_Install() {
    EngineClasses_Register(Simulation_Classes());
    // The table registered above holds the settings object's class, so the class is known by the
    // time the object is created.
    SimGlobalSettings_Create();
    RigidGroupRegistry_InstallHooks({&RigidGroups_Changed, &RigidGroups_CollectShapes});
    // The dispatch and the service tables that a simulation answers are
    // installed by that simulation: the library's stand-in at start-up, or
    // a host's in its place.
    return true;
}

void Simulation_Uninstall() {
    // Comes first, while scenes, settings and service tables are all still there for queries that
    // have yet to finish.
    SimQuery_CompletePending();
    SimScene_Clear();
    SimGlobalSettings_Destroy();
    RigidGroupRegistry_UninstallHooks();
    SimOwner_UninstallHooks();
    SimRigidServices_UninstallHooks();
    SimQueryJobServices_UninstallHooks();
    SimObjectRegistry_UninstallHooks();
    SimMoverServices_UninstallHooks();
    SimModuleServices_UninstallHooks();
    ExternalSimServiceHooks_UninstallHooks();
    SimKindJointServiceSetters_UninstallHooks();
    SimKindJointServices_UninstallHooks();
    SimBodyServices_UninstallHooks();
    // Follows SimGlobalSettings_Destroy, so the settings object's class is still registered while
    // the object goes away.
    EngineClasses_Unregister(Simulation_Classes());
    SimSourceShapeHooks_UninstallHooks();
    SimBodyStamp_UninstallHooks();
    SimShapePose_UninstallHooks();
    SimSettingsServices_UninstallHooks();
    // Whatever simulation answered (the library's stand-in or a host's) is
    // gone after shutdown: nothing may call into it again.
    SimQuery_UninstallHooks();
    SimLookupServices_UninstallHooks();
    SimRigidServiceAccessors_UninstallHooks();
    SimJointServices_UninstallHooks();
    SimBodyQueryServices_UninstallHooks();
    SimBodyLinkServices_UninstallHooks();
    SimQueryEveryServices_UninstallHooks();
    SimShapeServices_UninstallHooks();
    SimSceneServices_UninstallHooks();
    SimSettingsObjectServices_UninstallHooks();
    SimSettingsServiceSetters_UninstallHooks();
    // The dispatch goes last and so stays in place through all the steps above.
    ExternalDispatch_UninstallHooks();
}

}  // namespace orrery
