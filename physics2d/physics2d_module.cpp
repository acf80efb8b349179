/*
 * Connects the 2D physics module to the rest of the engine at start-up and takes it out again at
 * shutdown. Install registers the classes, creates the static settings, fills the hook slots, then
 * makes sure a world manager with settings exists and publishes the 2D ray query back end.
 * Uninstall withdraws the back end first, frees the manager, empties the slots, and only then
 * destroys the static settings and unregisters the classes. The two functions must stay paired:
 * whatever one sets up, the other has to undo.
 */
#include "physics2d/body_list_transfers_2d.h"
#include "physics2d/physics2d_module.h"

#include "physics2d/shape_transfers_2d.h"
#include "serialize/json/json_transfer.h"

#include "physics2d/body_component_2d.h"
#include "physics2d/body_shape_queries_2d.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/body_list_components_2d.h"
#include "physics2d/path_shapes_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "physics2d/shape_kinds_2d.h"
#include "physics2d/surface_material_2d.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/engine_classes.h"

#include "physics2d/joint_component_2d.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/physics_query_filter.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/ray_queries_2d.h"
#include "physics2d/settings_services_2d.h"
#include "physics2d/world_queries_2d.h"
#include "physics2d/static_settings.h"
#include "scripting/binding_2d_values.h"

namespace orrery {

// Each row ties a class record to the entries made from its transfer function. BodyComponent2D
// alone uses the variant without remap. Joint classes have a table of their own, so a new joint
// does not belong here.
std::span<const EngineClass> Physics2D_Classes() {
    // Static because the returned span only points at the array: it is built on the first call and
    // outlives every caller, and registering and unregistering see the same rows.
    static const EngineClass kClasses[] = {
        {BodyComponent2D_Class(),
         ORRERY_STORED_CLASS_ENTRIES_WITHOUT_REMAP(BodyComponent2D, BodyComponent2D_Transfer)},
        {ShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(ShapeComponent2D, ShapeComponent2D_Transfer)},
        {SurfaceMaterial2D_Class(), ORRERY_STORED_CLASS_ENTRIES(SurfaceMaterial2D, SurfaceMaterial2D_Transfer)},
        {RadiusShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(RadiusShapeComponent2D, RadiusShapeComponent2D_Transfer)},
        {SizeModeShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(SizeModeShapeComponent2D, SizeModeShapeComponent2D_Transfer)},
        {EdgeChainShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(EdgeChainShapeComponent2D, EdgeChainShapeComponent2D_Transfer)},
        {SizeRadiusShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(SizeRadiusShapeComponent2D, SizeRadiusShapeComponent2D_Transfer)},
        {ShapeListShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(ShapeListShapeComponent2D, ShapeListShapeComponent2D_Transfer)},
        {PolygonPathShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(PolygonPathShapeComponent2D, PolygonPathShapeComponent2D_Transfer)},
        {GeneratedPathShapeComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(GeneratedPathShapeComponent2D, GeneratedPathShapeComponent2D_Transfer)},
        {BodyListComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponent2D, BodyListComponent2D_Transfer)},
        {BodyListComponentA2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponentA2D, BodyListComponentA2D_Transfer)},
        {BodyListComponentB2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponentB2D, BodyListComponentB2D_Transfer)},
        {BodyListComponentC2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponentC2D, BodyListComponentC2D_Transfer)},
        {BodyListComponentD2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponentD2D, BodyListComponentD2D_Transfer)},
        {BodyListComponentE2D_Class(), ORRERY_STORED_CLASS_ENTRIES(BodyListComponentE2D, BodyListComponentE2D_Transfer)},
        {TwoVectorComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(TwoVectorComponent2D, TwoVectorComponent2D_Transfer)},
        {StaticSettingsObject_Class(), ORRERY_STORED_CLASS_ENTRIES(StaticSettingsObject, StaticSettingsObject_Transfer)},
    };
    return kClasses;
}

bool Physics2D_Install() {
    // Classes come before any object is created: the table includes StaticSettingsObject, and the
    // static settings are created two steps later.
    EngineClasses_Register(Physics2D_Classes());
    EngineClasses_Register(JointComponents2D_Classes());
    StaticSettings_Create();
    // The module state starts afresh with every start-up: no sync counted.
    g_globalModuleState = GlobalModuleState{};
    // The services are set by field name and installed as one set, so a field left out here keeps
    // its default from the struct.
    StaticSettingsServices settingsServices;
    settingsServices.apply = &StaticSettings2D_ApplyToWorlds;
    settingsServices.applyVector = &StaticSettings2D_ApplyGravity;
    settingsServices.normalizeBlock = &StaticSettings2D_NormalizeJobOptions;
    settingsServices.layerPairSet = &StaticSettings2D_SetLayerPair;
    settingsServices.layerPairOther = &StaticSettings2D_IgnoreLayerPair;
    StaticSettingsServices_InstallHooks(settingsServices);
    ShapeContacts_InstallHooks(ShapeContacts_Box2DHooks());
    ObjectRegistryWorld_InstallHooks({&World2D_HandleOfObject});
    // These two are matched by position, not by name: the sync function must stay first and the
    // automatic sync second.
    GlobalModuleState_InstallHooks({&Physics2D_SyncTransforms, &Physics2D_ApplyAutoSync});
    JointBaseValues_InstallHooks({&JointComponent2D_WatchBreak});
    ShapeDepth_InstallHooks({&ShapeComponent2D_Depth});
    LineQuery2D_InstallHooks({&SimSpace2D_WalkLineQuery});  // every collider lies at depth 0
    SurfaceCombine2D_InstallHooks({&SurfaceMaterial2D_Combine});
    BodyListFlags2D_InstallHooks({&BodyListComponentE2D_ApplyFlags});
    PhysicsSettingsSource2D_InstallHooks({&PhysicsService2D_GlobalSettingsObject});
    ShapeSurface2D_InstallHooks({&ShapeComponent2D_DefaultSurface});
    CapsuleOverlap2D_InstallHooks({&WorldOverlap2D_PrepareKindFour});
    // From here on the hook sets come from Defaults functions, so a changed default is edited
    // there and not in this list.
    ShapeSettingsSteps2D_InstallHooks(ShapeSettingsSteps2D_Defaults());
    OverlapRun2D_InstallHooks(OverlapRun2D_Defaults());
    BodyExchange2D_InstallHooks(BodyExchange2D_Defaults());
    ShapeQuerySteps2D_InstallHooks(ShapeQuerySteps2D_Defaults());
    ShapeListSteps2D_InstallHooks(ShapeListSteps2D_Defaults());
    // Supplies both generated-path steps, regeneration and taking paths from an object. Both
    // pointers are null in a default-constructed set, and the inline wrappers call them without a
    // test.
    GeneratedPathSteps2D_InstallHooks(GeneratedPathSteps2D_Defaults());
    // A manager that already exists is kept, so a second install neither leaks it nor replaces it.
    if (PhysicsWorldManager2D_Get() == nullptr) PhysicsWorldManager2D_Set(new PhysicsWorldManager2D());
    // Tested apart from the manager, because one that was already there may have no settings yet.
    if (PhysicsWorldManager2D_Get()->settings == nullptr)
        PhysicsWorldManager2D_Get()->settings = PhysicsSettings2D_Create();
    // Published last, when the hooks, the manager and its settings are in place for the queries
    // that may now arrive.
    PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D] = PhysicsRayQuery2D_Get();
    return true;
}

void Physics2D_Uninstall() {
    // Cleared only while the slot still holds this module's back end; one put there since by other
    // code stays. It goes before the manager is freed, the reverse of the order in install.
    if (PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D] == PhysicsRayQuery2D_Get())
        PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D] = nullptr;
    // With no manager this block is skipped, so uninstalling without one frees nothing here.
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get()) {
        PhysicsSettings2D_Destroy(manager->settings);
        // Cleared before the delete, so that code running during the manager's destruction finds
        // null instead of a freed object.
        manager->settings = nullptr;
        delete manager;
    }
    // The null test in install relies on this: without it, the next start-up would find the old
    // pointer and use a deleted manager.
    PhysicsWorldManager2D_Set(nullptr);
    // The slots are emptied after the manager is gone, so the hooks are still there while it is
    // destroyed. The calls match the installs one for one, and a hook set added above needs its
    // line here too.
    StaticSettingsServices_UninstallHooks();
    ShapeContacts_UninstallHooks();
    ObjectRegistryWorld_UninstallHooks();
    GlobalModuleState_UninstallHooks();
    JointBaseValues_UninstallHooks();
    ShapeDepth_UninstallHooks();
    LineQuery2D_UninstallHooks();
    SurfaceCombine2D_UninstallHooks();
    BodyListFlags2D_UninstallHooks();
    PhysicsSettingsSource2D_UninstallHooks();
    ShapeSurface2D_UninstallHooks();
    CapsuleOverlap2D_UninstallHooks();
    ShapeSettingsSteps2D_UninstallHooks();
    OverlapRun2D_UninstallHooks();
    BodyExchange2D_UninstallHooks();
    ShapeQuerySteps2D_UninstallHooks();
    ShapeListSteps2D_UninstallHooks();
    GeneratedPathSteps2D_UninstallHooks();
    // Destroyed while its class is still registered, mirroring install, where registration comes
    // before creation.
    StaticSettings_Destroy();
    // Unregisters in the opposite order to install, joints first, passing the same tables that
    // were registered.
    EngineClasses_Unregister(JointComponents2D_Classes());
    EngineClasses_Unregister(Physics2D_Classes());
}

}  // namespace orrery
