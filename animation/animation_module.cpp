/*
 * Brings the animation module up and takes it down around one table of engine classes. Install
 * registers the classes, prepares the graph-node pool and the playback system, then fills the hook
 * tables of the module's services. Uninstall goes back in almost the opposite order, so the
 * classes and the pool, set up first, go last. Both ends take their classes from the same table,
 * so what was registered is exactly what is unregistered.
 */
#include "animation/animation_module.h"

#include "animation/animation_transfers.h"
#include "animation/body_goals.h"
#include "animation/body_pose.h"
#include "animation/controller_component.h"
#include "animation/engine_requests.h"
#include "animation/graph_node.h"
#include "animation/guarded_object.h"
#include "animation/handle_parameters.h"
#include "animation/module_globals.h"
#include "animation/named_parameters.h"
#include "animation/playback_graph.h"
#include "animation/pose_stream.h"
#include "animation/rig_description.h"
#include "animation/rig_tables.h"
#include "animation/stream_values.h"
#include "animation/value_handles.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

// The array is a function-local static, built on the first call, so the returned span stays valid
// after the return and later calls see the same entries. A class without a stored form, such as
// GuardedObject, has nullptr where the others have their transfer entries; a class that gains a
// transfer needs its entry changed here too.
std::span<const EngineClass> Animation_Classes() {
    static const EngineClass kClasses[] = {
        {RigAsset_Class(), ORRERY_STORED_CLASS_ENTRIES(RigAsset, RigAsset_Transfer)},
        {ControllerComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ControllerComponent, ControllerComponent_Transfer)},
        {WeightedListComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(WeightedListComponent, WeightedListComponent_Transfer)},
        {GraphSource_Class(), ORRERY_STORED_CLASS_ENTRIES(GraphSource, GraphSource_Transfer)},
        {BodyComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyComponent, BodyComponent_Transfer)},
        {AngleDirectionComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(AngleDirectionComponent, AngleDirectionComponent_Transfer)},
        {EngineRequest_Class(), nullptr},
        {CountdownRequest_Class(), nullptr},
        {GuardedObject_Class(), nullptr},
        {SampleListObject_Class(), ORRERY_STORED_CLASS_ENTRIES(SampleListObject, SampleListObject_Transfer)},
        {PackedFlagsObject_Class(), ORRERY_STORED_CLASS_ENTRIES(PackedFlagsObject, PackedFlagsObject_Transfer)},
        {DualFlagsObject_Class(), ORRERY_STORED_CLASS_ENTRIES(DualFlagsObject, DualFlagsObject_Transfer)},
        {VectorFieldObject_Class(), ORRERY_STORED_CLASS_ENTRIES(VectorFieldObject, VectorFieldObject_Transfer)},
        {PointListObject_Class(), ORRERY_STORED_CLASS_ENTRIES(PointListObject, PointListObject_Transfer)},
    };
    return kClasses;
}

bool Animation_Install() {
    EngineClasses_Register(Animation_Classes());
    GraphNode_InitPool();
    playback::PlaybackSystem_Install();
    GraphNode_InstallHooks(GraphNode_EngineHooks());
    BodyPose_InstallHooks(BodyPose_EngineHooks());
    BodyGoal_InstallHooks(BodyGoal_EngineHooks());
    ParameterService_InstallHooks(ParameterService_EngineHooks());
    RigAsset_InstallHooks(RigAsset_EngineHooks());
    RigTables_InstallHooks(RigTables_EngineHooks());
    PoseStream_InstallHooks(PoseStream_EngineHooks());
    SceneProperty_InstallHooks(SceneProperty_EngineHooks());
    ControllerLayer_InstallHooks(ControllerLayer_EngineHooks());
    HandleParameter_InstallHooks(HandleParameter_EngineHooks());
    GuardedObject_InstallHooks(GuardedObject_EngineHooks());
    ValueHandle_InstallHooks(ValueHandle_EngineHooks());
    EngineRequest_InstallHooks(EngineRequest_EngineHooks());
    ModuleGlobals_InstallHooks(ModuleGlobals_EngineHooks());
    return true;
}

void Animation_Uninstall() {
    ModuleGlobals_UninstallHooks();
    // Neither this clearing nor the request reset below has a counterpart in Animation_Install:
    // they drop what was gathered while the module ran, so that it does not carry over into a
    // later install.
    InterfaceProviderRegistry_Clear();
    EngineRequest_UninstallHooks();
    EngineRequests_Reset();
    ValueHandle_UninstallHooks();
    GuardedObject_UninstallHooks();
    HandleParameter_UninstallHooks();
    ControllerLayer_UninstallHooks();
    SceneProperty_UninstallHooks();
    PoseStream_UninstallHooks();
    RigTables_UninstallHooks();
    RigAsset_UninstallHooks();
    ParameterService_UninstallHooks();
    BodyGoal_UninstallHooks();
    BodyPose_UninstallHooks();
    // Playback goes down while the graph nodes' hooks and pool still stand. This is the one place
    // that departs from the strict reverse of Animation_Install, which sets the graph-node hooks
    // after playback.
    playback::PlaybackSystem_Uninstall();
    GraphNode_UninstallHooks();
    GraphNode_DestroyPool();
    EngineClasses_Unregister(Animation_Classes());
}

}  // namespace orrery
